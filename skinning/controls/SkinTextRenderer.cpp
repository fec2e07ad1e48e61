/*
 * Holds one text control's font, colour, single-line format and paddings, and draws, checks or
 * measures text with them through the skin text layout. A font comes either from this renderer's
 * own private collection (font bytes in memory or a skin font file) or from an installed family.
 * RenderText and NoteTextFit both cut the text at a zero character and lay it out in the rectangle
 * less the paddings; MeasureCharacterRange takes the text and box as given. Nothing is drawn or
 * noted until a colour is set.
 */
#include "skinning/controls/SkinTextRenderer.h"

#include <QPainter>
#include <algorithm>

#include "skinning/imaging/FontDesc.h"
#include "skinning/imaging/PrivateFontCollection.h"
#include "skinning/imaging/TextFit.h"
#include "skinning/resources/SkinNotes.h"

namespace {

// What the controls draw of a text: up to a zero character.
QString UpToZero(const QString& text) {
    // "ab\0cd" gives "ab"; text without a zero character is returned whole.
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

}  // namespace

CSkinTextRenderer::CSkinTextRenderer()
    : m_fontCollection(std::make_unique<CPrivateFontCollection>()) {
    // Added to the format's existing flags: no wrapping keeps the text on one line, and trailing
    // spaces count in measurements.
    m_format.flags |= StringFormatFlagsNoWrap | StringFormatFlagsMeasureTrailingSpaces;
    m_format.renderingHint = TextRenderingHintClearTypeGridFit;
}

CSkinTextRenderer::~CSkinTextRenderer() = default;

void CSkinTextRenderer::SetBrushColor(QRgb color) {
    m_textColor = QColor::fromRgba(color);
}

void CSkinTextRenderer::SetFontFromMemory(const QByteArray& bytes, const QString& family,
                                          double emSize, int unit, int style) {
    m_fontCollection->AddMemoryFont(bytes);
    m_font = CreateSkinFont(m_fontCollection.get(), family, emSize, style, unit);
}

void CSkinTextRenderer::SetFontByName(const QString& family, double emSize, int unit, int style) {
    m_font = CreateSkinFont(nullptr, family, emSize, style, unit);
}

bool CSkinTextRenderer::SetFontFromSkin(const FontDesc& desc) {
    // Without a file the installed family is used and the answer is always true; a file that
    // cannot be added returns false before the font is touched.
    if (desc.file.isEmpty()) {
        SetFontByName(desc.name, double(desc.size), desc.unit, desc.style);
        return true;
    }
    if (!AddSkinFontFile(m_fontCollection.get(), desc.file)) return false;
    m_font =
        CreateSkinFont(m_fontCollection.get(), desc.name, double(desc.size), desc.style, desc.unit);
    return true;
}

void CSkinTextRenderer::SetFontLike(const CSkinTextRenderer& other, int style) {
    const CSkinFont& font = other.m_font;
    // Only the family and pixel size are carried over, with the new style; an unusable font in
    // `other` gives a default-constructed font.
    m_font = font.IsUsable() ? CSkinFont(font.Family(), font.EmPixels(), style) : CSkinFont();
}

void CSkinTextRenderer::SetPaddings(int left, int right, int top, int bottom) {
    m_paddingLeft = left;
    m_paddingRight = right;
    m_paddingTop = top;
    m_paddingBottom = bottom;
}

void CSkinTextRenderer::RenderText(QPainter* painter, const QString& text,
                                   const CRect& rect) const {
    // Nothing is drawn on a missing or inactive painter or before a colour is set.
    if (!painter || !painter->isActive() || !m_textColor) return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    DrawSkinString(painter, UpToZero(text), m_font, m_format, TextBox(rect), *m_textColor);
}

QRectF CSkinTextRenderer::TextBox(const CRect& rect) const {
    // Padding arithmetic in double: the sums of large paddings must not wrap.
    const double left = double(rect.left) + m_paddingLeft;
    const double top = double(rect.top) + m_paddingTop;
    // Left padding 5, right 15 on a rect from 10 to 110 gives a box from 15, width 110 - 15 - 15 =
    // 80.
    return QRectF(left, top, double(rect.right) - m_paddingRight - left,
                  double(rect.bottom) - m_paddingBottom - top);
}

void CSkinTextRenderer::NoteTextFit(pugi::xml_node element, const QString& what,
                                    const QString& text, const CRect& rect,
                                    const QString& where) const {
    if (!SkinListening() || !m_textColor || text.isEmpty()) return;
    // Trimming is switched off on a copy, so text that drawing would shorten with an ellipsis
    // still counts as not fitting.
    CSkinStringFormat whole = m_format;
    whole.trimming = StringTrimmingNone;
    const QRectF box = TextBox(rect);
    const QString why =
        TextFitProblem(CSkinTextLayout(UpToZero(text), m_font, whole, box, nullptr), box, where);
    if (!why.isEmpty())
        NoteSkin(element,
                 QStringLiteral("%1 \"%2\" does not fit %3: %4").arg(what, text, where, why));
}

QRectF CSkinTextRenderer::MeasureCharacterRange(const QString& text, int first, int length,
                                                const QRectF& box,
                                                const QPaintDevice* device) const {
    // No zero cut and no paddings here: the caller's text and box are used as they are.
    return CSkinTextLayout(text, m_font, m_format, box, device)
        .MeasureCharacterRange(first, length);
}

std::vector<double> TabStopDistances(std::vector<UINT> positions) {
    // The positions arrive by value, so sorting leaves the caller's list alone. {60, 20, 40} sorts
    // to 20, 40, 60 and gives distances 20, 20, 20; a repeated position gives 0, and an empty list
    // gives none.
    std::sort(positions.begin(), positions.end());
    std::vector<double> distances;
    double previous = 0;
    for (UINT position : positions) {
        distances.push_back(double(position) - previous);
        previous = double(position);
    }
    return distances;
}
