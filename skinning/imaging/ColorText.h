// Colour texts that are not 6 or 8 hex digits, which the program reads as opaque black
// (or worse), and what a skin author most likely meant by them: "#F2F5FA" and "0xF2F5FA"
// mean F2F5FA, "F00" means FF0000, "red" means FF0000.
#pragma once

#include <QRgb>
#include <QString>
#include <pugixml.hpp>

// True for the two forms a colour's text takes: exactly RRGGBB or AARRGGBB.
bool IsColorText(const QString& text);

// The colour text in one of those forms that `text` most likely stands for: without a
// leading "#" or "0x" and the blanks around it, a three-digit short form spelt out, or a
// colour name (SVG's, as "red" or "steelblue") in hex; empty when nothing is likely.
QString NearestColorText(const QString& text);

// Tells the skin checker of the colour element whose `text` is in neither form: what it
// counts as (`color`, read from the text alone) and what was likely meant.
void NoteColorText(pugi::xml_node element, const QString& text, QRgb color);
