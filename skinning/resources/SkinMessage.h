// Message boxes about a skin. Each keeps the program's own words as its text and tells,
// as its detail, where in the skin the cause stands, in the skin checker's form
// ("skin.xml:72"), so a skin author finds the place without running the checker.
#pragma once

#include <QString>
#include <pugixml.hpp>

// "skin.xml:72" for a line of the skin text; empty for line 0 (no place known).
QString SkinPlaceAtLine(int line);
// The place of `node` in the skin text of its open document; empty when it has none.
QString SkinPlace(pugi::xml_node node);
// The place of a picture or font file that is itself at fault: "bad.png, named at
// skin.xml:20" (`naming` is the element that names it).
QString SkinFilePlace(const QString& file, pugi::xml_node naming);

// Shows `text` with the place of `node` as its detail.
void SkinMessageBox(const QString& text, pugi::xml_node node);
