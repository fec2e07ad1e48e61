/*
 * Reads skin font elements into a FontDesc. It first gathers, along the element's inherit chain, a
 * FontChange holding what the chain sets, and then applies that change to the description. Each
 * link starts from a copy of its base's change and overlays its own children, so later elements
 * win. Only settings some element names are touched.
 */
#include "skinning/imaging/FontDesc.h"

#include <optional>
#include <tuple>
#include <utility>

#include "skinning/imaging/AdjustOperation.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinXml.h"

namespace {

// What a chain of font elements changes in a description: each setting the last element
// that names it gives, each style bit as the last element that names it sets it.
struct FontChange {
    std::optional<QString> file;
    std::optional<QString> name;
    std::optional<std::pair<std::uint32_t, std::int32_t>> sizeAndUnit;
    // ReadStyleBit keeps styleOn and styleOff disjoint, so each bit is forced on, forced off or
    // left as it was.
    std::int32_t styleOn = 0;
    std::int32_t styleOff = 0;
    std::optional<QRgb> color;
    std::optional<std::int32_t> trimming;

    void ApplyTo(FontDesc* desc) const {
        if (file) desc->file = *file;
        if (name) desc->name = *name;
        if (sizeAndUnit) std::tie(desc->size, desc->unit) = *sizeAndUnit;
        // Bits forced on are ORed in, then bits forced off are cleared. For example, bold|italic
        // with underline on and italic off gives bold|underline.
        desc->style = (desc->style | styleOn) & ~styleOff;
        if (color) desc->color = *color;
        if (trimming) desc->trimming = *trimming;
    }
};

void ReadStyleBit(pugi::xml_node element, const char* child, std::int32_t bit, FontChange* change) {
    bool on = false;
    if (!XmlReadFlag(element, child, on)) return;
    // Turning a bit on removes it from styleOff and the reverse, so a later element naming the
    // same bit overrides an earlier one.
    change->styleOn = on ? (change->styleOn | bit) : (change->styleOn & ~bit);
    change->styleOff = on ? (change->styleOff & ~bit) : (change->styleOff | bit);
}

void ReadSize(pugi::xml_node element, FontChange* change) {
    const pugi::xml_node value = XmlChildValue(element, "size");
    if (!value) return;
    std::int32_t unit = UnitPoint;
    // The unit is read from the parent of the value node. Only "pixels", in any letter case,
    // selects pixels; any other text, or none, means points.
    const std::optional<QString> unitName = XmlGetAttribute(value.parent(), "unit");
    if (unitName && unitName->compare(QLatin1String("pixels"), Qt::CaseInsensitive) == 0)
        unit = UnitPixel;
    // Size and unit are set together, so a size given without a unit resets an inherited pixel
    // unit to points.
    change->sizeAndUnit = {XmlGetInt(value), unit};
}

void LoadOwnFont(pugi::xml_node element, FontChange* change) {
    QString text;
    if (XmlReadString(element, "file", text)) change->file = text;
    if (XmlReadString(element, "name", text)) change->name = text;
    ReadSize(element, change);
    ReadStyleBit(element, "underline", FontStyleUnderline, change);
    ReadStyleBit(element, "italic", FontStyleItalic, change);
    ReadStyleBit(element, "bold", FontStyleBold, change);
    ReadStyleBit(element, "strikeout", FontStyleStrikeout, change);
    if (const pugi::xml_node color = XmlSelectSingleNode(element, "color"))
        change->color = ReadColor(color);
    QString trimming;
    if (XmlReadString(element, "trimming", trimming)) {
        const int value = TrimmingFromKeyword(trimming);
        // An unknown keyword is ignored, keeping the trimming inherited or already set.
        if (value >= 0) change->trimming = value;
    }
}

}  // namespace

// The result is the keyword's place in the list, from none 0 to ellipsispath 5, so "word" gives 2.
int TrimmingFromKeyword(const QString& keyword) {
    static const char* const kWords[] = {"none",         "character",   "word", "ellipsischaracter",
                                         "ellipsisword", "ellipsispath"};
    for (int i = 0; i < int(std::size(kWords)); ++i)
        if (keyword.compare(QLatin1String(kWords[i]), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void LoadFont(pugi::xml_node element, FontDesc* desc) {
    if (!desc) return;
    // What the chain changes is the same whatever the description it changes, so a chain
    // that many fonts inherit is read once.
    const FontChange change = LoadSharedWithInherit<FontChange>(
        element, "font", [](pugi::xml_node e, bool*) { return FindInheritBase(e, "font"); },
        [](pugi::xml_node own, const FontChange* base) {
            // Copying the base's change makes the chain cumulative; the root of the chain starts
            // from an empty change.
            FontChange loaded = base ? *base : FontChange();
            LoadOwnFont(own, &loaded);
            return loaded;
        });
    change.ApplyTo(desc);
}
