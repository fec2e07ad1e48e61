// What a skin author most likely meant by a colour text that is not 6 or 8 hex digits:
// "#F2F5FA" and "0xF2F5FA" mean F2F5FA, "F00" means FF0000, "red" means FF0000.
#pragma once

#include <QString>

// True for the two forms a colour's text takes: exactly RRGGBB or AARRGGBB.
bool IsColorText(const QString& text);

// The colour text in one of those forms that `text` most likely stands for: without a
// leading "#" or "0x" and the blanks around it, a three-digit short form spelt out, or a
// colour name (SVG's, as "red" or "steelblue") in hex; empty when nothing is likely.
QString NearestColorText(const QString& text);
