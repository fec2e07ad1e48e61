/*
 * Applies the operations of an adjust element to a texture's picture, picked by element name from
 * a fixed table, and holds the text helpers they share. ApplyAdjustOperation checks the picture,
 * finds the table entry with the same name and calls it inside a note context for that element.
 * Text operations append themselves to the canvas's list. An image operation then draws those
 * texts again on top, and canvassize adds its shift to each listed text and moves the boxes
 * already given to screen readers. Colour, hexadecimal and decimal parsing and translatable-string
 * lookup are also used outside the operations.
 */
#include "skinning/imaging/AdjustOperation.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/StartupTrace.h"
#include "skinning/imaging/ColorText.h"
#include "skinning/imaging/FontDesc.h"
#include "skinning/imaging/ImageOperation.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/PrivateFontCollection.h"
#include "skinning/imaging/SkinFont.h"
#include "skinning/imaging/SkinText.h"
#include "skinning/imaging/TextFit.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {

// The same six characters that isspace accepts in the C locale.
bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

// Skips leading white space and one sign, as the C number conversions do; answers
// whether the sign was a minus.
bool SkipBlanksAndSign(const QString& text, int* i) {
    while (*i < text.size() && IsBlank(text[*i])) ++*i;
    // Without a sign, *i stays on the first non-blank character (or at the end) and the value
    // counts as positive.
    if (*i >= text.size() || (text[*i] != QLatin1Char('+') && text[*i] != QLatin1Char('-')))
        return false;
    // The post-increment steps past the sign whether it is a plus or a minus.
    return text[(*i)++] == QLatin1Char('-');
}

// Gives 0 to 15, or -1 for any other character; callers treat -1 as the end of the digits.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The comparison ignores case, and any other word, including an unknown one, gives Near; e.g.
// "Right" with far "right" gives Far.
CanvasAnchor AnchorFromWord(const QString& word, const char* centre, const char* far) {
    if (word.compare(QLatin1String(centre), Qt::CaseInsensitive) == 0) return CanvasAnchor::Center;
    if (word.compare(QLatin1String(far), Qt::CaseInsensitive) == 0) return CanvasAnchor::Far;
    return CanvasAnchor::Near;
}

// "left"/"top" near, "center"/"middle" centre, "right"/"bottom" far; else near.
int AlignmentFromWord(const QString& word, const char* far) {
    if (word.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0 ||
        word.compare(QLatin1String("middle"), Qt::CaseInsensitive) == 0)
        return StringAlignmentCenter;
    // The far word depends on the axis ("right" for align, "bottom" for valign), so "bottom" given
    // as align falls back to near.
    if (word.compare(QLatin1String(far), Qt::CaseInsensitive) == 0) return StringAlignmentFar;
    return StringAlignmentNear;
}

void CanvasSize(pugi::xml_node op, const AdjustCanvas& canvas) {
    QImage* picture = canvas.picture;
    int width = 0, height = 0;
    QString hanchor = QStringLiteral("left"), vanchor = QStringLiteral("top");
    XmlReadExtent(op, "width", width);
    XmlReadExtent(op, "height", height);
    XmlReadString(op, "hanchor", hanchor);
    XmlReadString(op, "vanchor", vanchor);
    const CanvasAnchor horizontal = AnchorFromWord(hanchor, "center", "right");
    const CanvasAnchor vertical = AnchorFromWord(vanchor, "center", "bottom");
    // Both shifts come from the old picture's logical size, so they must be worked out before
    // *picture is replaced.
    const QPoint shift(AnchoredPosition(width, LogicalWidth(*picture), horizontal),
                       AnchoredPosition(height, LogicalHeight(*picture), vertical));
    *picture = ResizeCanvas(*picture, width, height, horizontal, vertical);
    // The texts drawn so far move with the old picture, and show only on the new canvas.
    if (canvas.textOperations)
        for (TextOperationDrawn& drawn : *canvas.textOperations) drawn.shift += shift;
    // Each box is moved and then cut to the new picture, so a text pushed off the canvas ends up
    // with an empty box.
    if (!canvas.drawnTexts) return;
    for (DrawnText& drawn : *canvas.drawnTexts)
        drawn.box = drawn.box.translated(shift).intersected(UnitRect(*picture));
}

// When no color child is given, the shape is drawn in opaque black.
struct ShapeArea {
    int x = 0, y = 0, width = 0, height = 0;
    QRgb color = 0xFF000000u;
};

// Width and height start at the picture's logical size, so a shape without them spans the picture
// from its offset.
ShapeArea ReadShapeArea(pugi::xml_node op, const QImage& picture) {
    ShapeArea area;
    area.width = LogicalWidth(picture);
    area.height = LogicalHeight(picture);
    XmlReadExtent(op, "offsetx", area.x);
    XmlReadExtent(op, "offsety", area.y);
    XmlReadExtent(op, "width", area.width);
    XmlReadExtent(op, "height", area.height);
    if (const pugi::xml_node color = XmlSelectSingleNode(op, "color"))
        area.color = ReadColor(color);
    return area;
}

// Used for every shape, filled or outlined, so the half-pixel shift applies to both.
void PrepareShapePainter(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->translate(kShapePixelOffset, kShapePixelOffset);
}

void DrawShape(pugi::xml_node op, QImage* picture, bool ellipse, bool filled) {
    const ShapeArea a = ReadShapeArea(op, *picture);
    QPainter painter(picture);
    // If the picture cannot be painted on, the shape is skipped and nothing is reported.
    if (!painter.isActive()) return;
    PrepareShapePainter(&painter);
    const QColor color = QColor::fromRgba(a.color);
    if (filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const QRectF rect(a.x, a.y, a.width, a.height);
        ellipse ? painter.drawEllipse(rect) : painter.drawRect(rect);
        return;
    }
    // The outline is filled as an area so that its corners get their full mitre; a stroked
    // thin pen leaves them partly covered.
    QPen pen(color, 1.0);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    QPainterPath outline;
    // One less than the size because the 1-pixel stroke is centred on the path: with width 10 and
    // the 0.5 shift, the path runs from x+0.5 to x+9.5 and the stroke covers x to x+10, which is
    // ten pixels.
    const QRectF rect(a.x, a.y, double(a.width) - 1.0, double(a.height) - 1.0);
    ellipse ? outline.addEllipse(rect) : outline.addRect(rect);
    // createStroke turns the outline into the area the pen would cover, which is then filled
    // solidly.
    painter.fillPath(QPainterPathStroker(pen).createStroke(outline), color);
}

// Tells the skin checker whether the whole string shows: laid out as it is drawn, but with
// nothing trimmed, it must lie within its box and the picture, and break only between
// words.
template <class Place>
void NoteTextFit(pugi::xml_node op, const TranslatableText& string, const CSkinFont& font,
                 CSkinStringFormat format, const Place& place, const QImage& picture) {
    // An empty string or a font that cannot be used has nothing to check.
    if (string.text.isEmpty() || !font.IsUsable()) return;
    // Trimming is turned off so that an ellipsis or a cut cannot hide text that overflows.
    format.trimming = StringTrimmingNone;
    const CSkinTextLayout layout(string.text, font, format, place, &picture);
    const QRectF whole(UnitRect(picture));
    QRectF room = whole;
    QString roomName = QStringLiteral("the picture");
    // A text placed at a point has only the picture to fit in. A boxed one fits the part of its
    // box inside the picture, and that part is named "its box" only when the box lies wholly
    // inside the picture.
    if constexpr (std::is_same_v<Place, QRectF>) {
        room = whole.intersected(place);
        if (room == place) roomName = QStringLiteral("its box");
    }
    const QString why = TextFitProblem(layout, room, roomName);
    if (why.isEmpty()) return;
    // With a string id the text depends on the translation, so the note is kept per language.
    if (string.id)
        NoteSkinPerLanguage(op, QStringLiteral("string %1 does not fit its box").arg(*string.id),
                            why);
    else
        NoteSkin(op, QStringLiteral("text \"%1\" does not fit its box: %2").arg(string.text, why));
}

// Where a laid-out string shows: its lines, cut to its box (when it has one) and to the
// picture.
QRect ShownBox(const CSkinTextLayout& layout, std::optional<QRectF> box, const QImage& picture) {
    // The lines' bounds are cut to the box, rounded outward to whole pixels and then cut to the
    // picture.
    QRectF shown = layout.BoundingRect();
    if (box) shown = shown.intersected(*box);
    return shown.toAlignedRect().intersected(UnitRect(picture));
}

// Draws a text operation moved by `shift`. Drawn again (`again`), it tells the skin checker
// nothing new.
void DrawText(pugi::xml_node op, QImage* picture, DrawnTexts* drawnTexts, QPoint shift,
              bool again) {
    const StartupTrace::Scope trace(StartupTrace::Phase::TextAndFonts);
    const FontDesc font = TextOperationFont(op);
    int x = 0, y = 0, width = LogicalWidth(*picture), height = LogicalHeight(*picture);
    XmlReadExtent(op, "offsetx", x);
    XmlReadExtent(op, "offsety", y);
    XmlReadExtent(op, "width", width);
    XmlReadExtent(op, "height", height);
    // The shift is added after the offsets are read, so a text drawn again after canvassize lands
    // where the picture moved it.
    x += shift.x();
    y += shift.y();
    // Only the first drawing is checked, so redrawing texts over an image does not repeat notes.
    const bool noteFit = SkinListening() && !again;
    const TranslatableText string = ReadTranslatable(op, "string");
    // What screen readers read of the picture: the text as given, where it is drawn.
    DrawnText drawn{string.text, {}};
    // Used on both exits, so a text still reaches screen readers, with an empty box, when the
    // picture cannot be painted on.
    const auto keep = [&] {
        if (drawnTexts && !string.text.isEmpty()) drawnTexts->append(drawn);
    };

    // Kept for the whole call, so it is still alive while the layouts below draw with skinFont.
    std::unique_ptr<CPrivateFontCollection> collection;
    if (!font.file.isEmpty()) {
        collection = std::make_unique<CPrivateFontCollection>();
        AddSkinFontFile(collection.get(), font.file);
    }
    const CSkinFont skinFont =
        CreateSkinFont(collection.get(), font.name, double(font.size), font.style, font.unit);

    CSkinStringFormat format;
    QString align, valign;
    if (XmlReadString(op, "align", align)) format.alignment = AlignmentFromWord(align, "right");
    if (XmlReadString(op, "valign", valign))
        format.lineAlignment = AlignmentFromWord(valign, "bottom");
    // Sizes below 12, in the font's own unit, get ClearType grid fitting; 12 and above get
    // antialiased grid fitting.
    format.renderingHint =
        font.size < 12 ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAliasGridFit;
    QPainter painter(picture);
    if (!painter.isActive()) return keep();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QColor color = QColor::fromRgba(font.color);
    // An explicit width or height of 0 lays the text out from the point (x, y) without a box.
    if (width != 0 && height != 0) {
        const QRectF box(x, y, width, height);
        const CSkinTextLayout layout(string.text, skinFont, format, box, picture);
        layout.Draw(&painter, color);
        drawn.box = ShownBox(layout, box, *picture);
        if (noteFit) NoteTextFit(op, string, skinFont, format, box, *picture);
    } else {
        const CSkinTextLayout layout(string.text, skinFont, format, QPointF(x, y), picture);
        layout.Draw(&painter, color);
        drawn.box = ShownBox(layout, std::nullopt, *picture);
        if (noteFit) NoteTextFit(op, string, skinFont, format, QPointF(x, y), *picture);
    }
    keep();
}

void Text(pugi::xml_node op, const AdjustCanvas& canvas) {
    DrawText(op, canvas.picture, canvas.drawnTexts, QPoint(), false);
    // Recorded with no shift; a later canvassize adds its own shift.
    if (canvas.textOperations) canvas.textOperations->push_back({op, QPoint()});
}

// The texts stay on top of an image drawn under them: they are drawn again, each where its
// operation drew it. Screen readers already have them.
void Image(pugi::xml_node op, const AdjustCanvas& canvas) {
    // Texts are drawn again only when the image was drawn. They are passed no drawn-text list and
    // again=true, so they add no screen-reader entries and no fit notes.
    if (!DrawImageOperation(op, canvas.picture, canvas.told) || !canvas.textOperations) return;
    for (const TextOperationDrawn& drawn : *canvas.textOperations)
        DrawText(drawn.operation, canvas.picture, nullptr, drawn.shift, true);
}

void Opacity(pugi::xml_node op, const AdjustCanvas& canvas) {
    // Without a percent attribute the opacity is set to 100.
    unsigned percent = 100;
    XmlReadInt(op, "percent", percent);
    SetPictureOpacity(canvas.picture, percent);
}

struct AdjustOperationEntry {
    const char* name;
    void (*apply)(pugi::xml_node op, const AdjustCanvas& canvas);
};

// Searched in order by exact name; each name appears once.
const AdjustOperationEntry kOperations[] = {
    {"canvassize", CanvasSize},
    {"desaturate", [](pugi::xml_node, const AdjustCanvas& c) { DesaturatePicture(c.picture); }},
    {"opacity", Opacity},
    {"rectangle",
     [](pugi::xml_node op, const AdjustCanvas& c) { DrawShape(op, c.picture, false, false); }},
    {"circle",
     [](pugi::xml_node op, const AdjustCanvas& c) { DrawShape(op, c.picture, true, false); }},
    {"fillrect",
     [](pugi::xml_node op, const AdjustCanvas& c) { DrawShape(op, c.picture, false, true); }},
    {"fillcircle",
     [](pugi::xml_node op, const AdjustCanvas& c) { DrawShape(op, c.picture, true, true); }},
    {"text", Text},
    {"image", Image},
};

}  // namespace

// Defaults are set first, so LoadFont overrides only what the font element gives.
FontDesc TextOperationFont(pugi::xml_node op) {
    FontDesc font;
    font.name = QStringLiteral("Arial");
    font.size = 12;
    font.unit = UnitPoint;
    if (const pugi::xml_node fontElement = XmlSelectSingleNode(op, "font"))
        LoadFont(fontElement, &font);
    return font;
}

TranslatableText ReadTranslatable(pugi::xml_node parent, const char* child) {
    TranslatableText text;
    XmlReadString(parent, child, text.text);
    // The child's plain text is read first; a child of that name marked translate="1" then
    // replaces it with the localised string for the id it holds.
    const QString translated = QStringLiteral("%1[@translate=\"1\"]").arg(QLatin1String(child));
    if (const pugi::xml_node node = XmlSelectSingleNode(parent, translated.toUtf8().constData())) {
        text.id = static_cast<UINT>(ParseLeadingDecimal(XmlGetText(node)));
        text.text = LoadLocalizedString(*text.id);
        // Checks whether the language chosen for the system locale has this id; only then is a gap
        // noted.
        if (SkinListening() && !LoadStringInLanguage(ChosenLanguageId(QLocale::system()), *text.id))
            NoteSkinPerLanguage(node, QStringLiteral("no text for string %1").arg(*text.id));
    }
    return text;
}

QString ReadTranslatableText(pugi::xml_node parent, const char* child) {
    return ReadTranslatable(parent, child).text;
}

std::uint32_t ParseHexValue(const QString& text) {
    int i = 0;
    const bool negative = SkipBlanksAndSign(text, &i);
    // The 0x prefix is skipped only when a hex digit follows, so "0xG" reads the 0 and gives 0.
    if (i + 2 < text.size() && text[i] == QLatin1Char('0') &&
        (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X')) &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + std::uint64_t(HexDigit(text[i]));
        // Once set, the flag stays set, so it does not matter if the 64-bit value wraps after many
        // more digits.
        if (value > 0xFFFFFFFFu) saturated = true;
    }
    // Saturation ignores the sign: "-100000000" gives 0xFFFFFFFF.
    if (saturated) return 0xFFFFFFFFu;
    const auto result = static_cast<std::uint32_t>(value);
    // A minus wraps the value as unsigned: "-1" gives 0xFFFFFFFF and "-10" gives 0xFFFFFFF0.
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

int ParseLeadingDecimal(const QString& text) {
    int i = 0;
    const bool negative = SkipBlanksAndSign(text, &i);
    long long value = 0;
    for (; i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Clamps to 2147483647, or to 2147483648 when negative, so "-99999999999" becomes
        // -2147483648 after negation.
        if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL + (negative ? 1 : 0);  // saturates like atoi
    }
    return static_cast<int>(negative ? -value : value);
}

QRgb ReadColor(pugi::xml_node element) {
    QRgb color = 0xFF000000u;
    if (!element) return color;
    const QString text = QString::fromUtf8(element.text().get());
    // Only 6- and 8-character texts are read: "FF0000" gives 0xFFFF0000. Any other length keeps
    // opaque black.
    if (text.size() == 6)
        color = 0xFF000000u | (ParseHexValue(text) & 0x00FFFFFFu);
    else if (text.size() == 8)
        color = ParseHexValue(text);
    // The colour checked is the one taken from the element's own text, before the children below
    // change it.
    NoteColorText(element, text, color);
    if (const pugi::xml_node rgb = XmlChildValue(element, "rgb"))
        color |= ParseHexValue(XmlGetString(rgb));
    if (const pugi::xml_node alpha = XmlChildValue(element, "alpha"))
        color = (color & 0x00FFFFFFu) | ((ParseHexValue(XmlGetString(alpha)) & 0xFFu) << 24);
    return color;
}

const std::vector<const char*>& AdjustOperationNames() {
    // Built once on the first call; the pointers refer to the table's string literals.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> list;
        for (const AdjustOperationEntry& entry : kOperations) list.push_back(entry.name);
        return list;
    }();
    return names;
}

void ApplyAdjustOperation(pugi::xml_node operation, const AdjustCanvas& canvas) {
    QImage* picture = canvas.picture;
    // Text nodes, comments and other non-elements are ignored, as is a missing or null picture.
    if (!picture || picture->isNull() || operation.type() != pugi::node_element) return;
    EnsureArgb32(picture);
    for (const AdjustOperationEntry& entry : kOperations) {
        // The comparison is exact and case-sensitive, so "Text" matches no operation.
        if (std::strcmp(operation.name(), entry.name) != 0) continue;
        TraceSkinRead(operation);  // an operation without children is read all the same
        const CSkinNoteContext context(operation);
        entry.apply(operation, canvas);
        // Only the first match runs; a name not in the table falls through and changes nothing.
        return;
    }
}

void ApplyAdjustOperation(pugi::xml_node operation, QImage* picture, DrawnTexts* drawnTexts) {
    // With no text-operation list, an image drawn this way does not draw the texts again.
    ApplyAdjustOperation(operation, AdjustCanvas{picture, drawnTexts});
}
