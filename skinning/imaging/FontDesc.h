// The font description a skin's font element gives, and how it is read.
#pragma once

#include <QRgb>
#include <QString>
#include <cstdint>
#include <pugixml.hpp>

#include "skinning/imaging/SkinFont.h"
#include "skinning/imaging/SkinText.h"

struct FontDesc {
    QString name;
    QString file;
    std::uint32_t size = 0;
    std::int32_t unit = 0;
    std::int32_t style = FontStyleRegular;
    QRgb color = 0xFF000000u;
    std::int32_t trimming = StringTrimmingNone;
};

// Reads a font element into desc: the font it inherits from first (//font[@name=...]),
// then its own children; an absent child leaves its field as it was. Throws CSkinError
// as the document queries do.
void LoadFont(pugi::xml_node element, FontDesc* desc);

// The trimming a keyword names (letter case ignored), or -1 for any other text.
int TrimmingFromKeyword(const QString& keyword);
