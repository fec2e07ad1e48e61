// The operations an adjust element lists, applied to a texture's picture one by one:
// canvassize, desaturate, opacity, rectangle, circle, fillrect, fillcircle and text.
// Also the colour value every skin element uses.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "platform/DrawnText.h"
#include "platform/WinTypes.h"
#include "skinning/imaging/FontDesc.h"

// Performs one operation on *picture. Nodes that are not elements, and element names
// that are not operations, change nothing; so does a null picture. canvassize replaces
// the picture (with a null one when its width or height is 0). A text operation that
// draws a text adds it, with the box its lines take, to *drawnTexts when given; canvassize
// moves the boxes with the picture. Throws CSkinError as the document queries do.
void ApplyAdjustOperation(pugi::xml_node operation, QImage* picture,
                          DrawnTexts* drawnTexts = nullptr);

// The text of parent's child element `child`, as a text operation reads its string: the
// child's own text, or, when a child of that name carries translate="1", the localised
// string whose id that child holds. A string id without a text in the chosen language is
// noted for the skin checker.
QString ReadTranslatableText(pugi::xml_node parent, const char* child);

// The same with the string id, when the text was looked up by one.
struct TranslatableText {
    QString text;
    std::optional<UINT> id;
};
TranslatableText ReadTranslatable(pugi::xml_node parent, const char* child);

// The font a text operation draws with: its font element (and what that inherits), on
// Arial 12 pt where the element gives nothing.
FontDesc TextOperationFont(pugi::xml_node op);

// The element names of the operations, in no particular order.
const std::vector<const char*>& AdjustOperationNames();

// A colour element: its own text as RRGGBB (opaque) or AARRGGBB, else opaque black; then
// an rgb child OR-ed in; then an alpha child replacing the alpha byte.
QRgb ReadColor(pugi::xml_node element);

// Hexadecimal text read as a C "%X" conversion: blanks, an optional sign and 0x prefix,
// digits up to the first other character; nothing readable gives 0.
std::uint32_t ParseHexValue(const QString& text);

// Decimal text as a string id: blanks, an optional sign, digits up to the first other
// character; no digits give 0.
int ParseLeadingDecimal(const QString& text);

// The drawing surface quirk of the shapes: whole coordinates name pixel centres, as on
// the surface the skins were drawn for.
constexpr double kShapePixelOffset = 0.5;
