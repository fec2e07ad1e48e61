// The operations an adjust element lists, applied to a texture's picture one by one:
// canvassize, desaturate, opacity, rectangle, circle, fillrect, fillcircle, text and image.
// Also the colour value every skin element uses.
#pragma once

#include <QImage>
#include <QPoint>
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

// A text operation that drew on a picture, and how far the picture has moved under it
// since (by canvassize): an image drawn under the texts draws it again there.
struct TextOperationDrawn {
    pugi::xml_node operation;
    QPoint shift;
};
using TextOperationsDrawn = std::vector<TextOperationDrawn>;

// The picture the operations of one texture work on, with what they tell about it.
struct AdjustCanvas {
    QImage* picture = nullptr;
    // Each text drawn, with the box its lines take; canvassize moves the boxes.
    DrawnTexts* drawnTexts = nullptr;
    // The text operations drawn so far, for an image that goes under them.
    TextOperationsDrawn* textOperations = nullptr;
    // Set when a message about a picture file was shown (the picture must not be kept).
    bool* told = nullptr;
};

// Performs one operation on the canvas's picture. Nodes that are not elements, and element
// names that are not operations, change nothing; so does a null picture. canvassize
// replaces the picture (with a null one when its width or height is 0). Each part of the
// canvas but the picture may be null. Throws CSkinError as the document queries do.
void ApplyAdjustOperation(pugi::xml_node operation, const AdjustCanvas& canvas);
// The same with only the texts drawn told.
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
