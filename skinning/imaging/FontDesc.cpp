#include "skinning/imaging/FontDesc.h"

#include "skinning/imaging/AdjustOperation.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinXml.h"

namespace {

void ReadStyleBit(pugi::xml_node element, const char* child, std::int32_t bit, FontDesc* desc) {
    bool on = false;
    if (!XmlReadFlag(element, child, on)) return;
    desc->style = on ? (desc->style | bit) : (desc->style & ~bit);
}

void ReadSize(pugi::xml_node element, FontDesc* desc) {
    const pugi::xml_node value = XmlChildValue(element, "size");
    if (!value) return;
    desc->size = XmlGetInt(value);
    desc->unit = UnitPoint;
    const std::optional<QString> unit = XmlGetAttribute(value.parent(), "unit");
    if (!unit) return;
    if (unit->compare(QLatin1String("pixels"), Qt::CaseInsensitive) == 0) desc->unit = UnitPixel;
}

void LoadOwnFont(pugi::xml_node element, FontDesc* desc) {
    XmlReadString(element, "file", desc->file);
    XmlReadString(element, "name", desc->name);
    ReadSize(element, desc);
    ReadStyleBit(element, "underline", FontStyleUnderline, desc);
    ReadStyleBit(element, "italic", FontStyleItalic, desc);
    ReadStyleBit(element, "bold", FontStyleBold, desc);
    ReadStyleBit(element, "strikeout", FontStyleStrikeout, desc);
    if (const pugi::xml_node color = XmlSelectSingleNode(element, "color"))
        desc->color = ReadColor(color);
    QString trimming;
    if (XmlReadString(element, "trimming", trimming)) {
        const int value = TrimmingFromKeyword(trimming);
        if (value >= 0) desc->trimming = value;
    }
}

}  // namespace

int TrimmingFromKeyword(const QString& keyword) {
    static const char* const kWords[] = {"none",         "character",   "word", "ellipsischaracter",
                                         "ellipsisword", "ellipsispath"};
    for (int i = 0; i < int(std::size(kWords)); ++i)
        if (keyword.compare(QLatin1String(kWords[i]), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void LoadFont(pugi::xml_node element, FontDesc* desc) {
    if (!desc) return;
    LoadWithInherit(element, "font", [desc](pugi::xml_node own) { LoadOwnFont(own, desc); });
}
