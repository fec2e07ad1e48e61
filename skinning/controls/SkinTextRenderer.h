// The text drawing the text controls share (static, edit field, combo box and its drop
// list): a font of the skin's or an installed one, a text colour, a single-line string
// format and four paddings, drawn through the skin text layout.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "platform/WinTypes.h"
#include "skinning/imaging/SkinFont.h"
#include "skinning/imaging/SkinText.h"

class CPrivateFontCollection;
class QPaintDevice;
class QPainter;
struct FontDesc;

class CSkinTextRenderer {
public:
    CSkinTextRenderer();
    ~CSkinTextRenderer();
    CSkinTextRenderer(const CSkinTextRenderer&) = delete;
    CSkinTextRenderer& operator=(const CSkinTextRenderer&) = delete;

    // The text colour (ARGB). Until one is set no text is drawn.
    void SetBrushColor(QRgb color);
    // Adds a font file held in memory to this renderer's own collection and makes the font
    // from `family` there (the generic sans-serif family when the file brings no such
    // family). `unit` and `style` as CreateSkinFont takes them.
    void SetFontFromMemory(const QByteArray& bytes, const QString& family, double emSize, int unit,
                           int style);
    // Makes the font from an installed family.
    void SetFontByName(const QString& family, double emSize, int unit, int style);
    // The font a skin's font description gives a text control: with a file, from the bytes
    // of that skin file (ReadSkinFileBytes); without, from the installed family. A file that
    // cannot be read whole leaves the font as it was and answers false.
    bool SetFontFromSkin(const FontDesc& desc);
    // The font `other` draws with, in `style`. A font from `other`'s own collection lives
    // only as long as `other`: it must outlive this renderer's drawing.
    void SetFontLike(const CSkinTextRenderer& other, int style);

    // Draws `text` (up to a zero character) in `rect` less the paddings, with the font,
    // format and colour; nothing without a usable font or a colour.
    void RenderText(QPainter* painter, const QString& text, const CRect& rect) const;
    // Tells the skin checker when `text` would not show whole drawn in `rect`, as "`what`
    // does not fit `where`: <why>" (see TextFitProblem; `where` names the rectangle, "its
    // box") about `element`. Nothing while no one listens, or when this renderer draws no
    // text.
    void NoteTextFit(pugi::xml_node element, const QString& what, const QString& text,
                     const CRect& rect, const QString& where) const;
    // Where the characters [first, first + length) of `text` lie when laid out with the
    // font and format in `box` on `device`; empty when none of them is shown.
    QRectF MeasureCharacterRange(const QString& text, int first, int length, const QRectF& box,
                                 const QPaintDevice* device) const;

    // Set directly by the creation code.
    CSkinStringFormat& StringFormat() { return m_format; }
    const CSkinStringFormat& StringFormat() const { return m_format; }
    void SetPaddings(int left, int right, int top, int bottom);

    const CSkinFont& Font() const { return m_font; }
    std::optional<QColor> TextColor() const { return m_textColor; }
    int PaddingLeft() const { return m_paddingLeft; }
    int PaddingRight() const { return m_paddingRight; }
    int PaddingTop() const { return m_paddingTop; }
    int PaddingBottom() const { return m_paddingBottom; }

private:
    // The box the text is laid out in: `rect` less the paddings.
    QRectF TextBox(const CRect& rect) const;

    std::unique_ptr<CPrivateFontCollection> m_fontCollection;
    CSkinFont m_font;  // unusable until one is made
    std::optional<QColor> m_textColor;
    CSkinStringFormat m_format;
    int m_paddingLeft = 0;
    int m_paddingRight = 0;
    int m_paddingTop = 0;
    int m_paddingBottom = 0;
};

// Tab stop positions (pixels from the left of the text box, in any order) as the distances
// a string format takes: sorted, each from the one before, the first from 0.
std::vector<double> TabStopDistances(std::vector<UINT> positions);
