// Text layout and drawing for every skinned text: the text adjust operation, the static
// text and its relatives, the list box and the edit field's caret.
//
// A string is laid out either in a box or at a point. In a box it wraps at word
// boundaries (inside a word when a word alone is too wide) unless the no-wrap flag is
// set, is aligned horizontally and vertically inside the box, and is clipped to the box;
// lines that overflow are trimmed as the format says. At a point nothing wraps, and the
// alignments place the text after, around or before the point. Tab stops are distances,
// the first from the start of the line plus the first-tab offset, each next one from the
// stop before; past the last stop the last distance repeats.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

#include "skinning/imaging/SkinFont.h"

class QPainter;
class QPaintDevice;
class QTextLayout;

constexpr int StringAlignmentNear = 0;
constexpr int StringAlignmentCenter = 1;
constexpr int StringAlignmentFar = 2;

constexpr int StringTrimmingNone = 0;
constexpr int StringTrimmingCharacter = 1;
constexpr int StringTrimmingWord = 2;
constexpr int StringTrimmingEllipsisCharacter = 3;
constexpr int StringTrimmingEllipsisWord = 4;
constexpr int StringTrimmingEllipsisPath = 5;

constexpr unsigned StringFormatFlagsMeasureTrailingSpaces = 0x0800;
constexpr unsigned StringFormatFlagsNoWrap = 0x1000;

// How glyphs are fitted to the pixel grid. The two grid-fitting hints differ in how hard
// the outlines are pulled to whole pixels; both draw anti-aliased.
constexpr int TextRenderingHintSystemDefault = 0;
constexpr int TextRenderingHintAntiAliasGridFit = 3;
constexpr int TextRenderingHintClearTypeGridFit = 5;

struct CSkinStringFormat {
    int alignment = StringAlignmentNear;
    int lineAlignment = StringAlignmentNear;
    int trimming = StringTrimmingCharacter;
    unsigned flags = 0;
    double firstTabOffset = 0;
    std::vector<double> tabStops;  // distances, see above
    int renderingHint = TextRenderingHintSystemDefault;

    bool NoWrap() const { return (flags & StringFormatFlagsNoWrap) != 0; }
    bool MeasureTrailingSpaces() const {
        return (flags & StringFormatFlagsMeasureTrailingSpaces) != 0;
    }
};

// One laid-out string. Lay out once, then draw or measure as often as needed.
class CSkinTextLayout {
public:
    // In the box `box` (coordinates of the surface that will be drawn on).
    CSkinTextLayout(const QString& text, const CSkinFont& font, const CSkinStringFormat& format,
                    const QRectF& box, const QPaintDevice* device);
    // At the point `origin`, without a box.
    CSkinTextLayout(const QString& text, const CSkinFont& font, const CSkinStringFormat& format,
                    const QPointF& origin, const QPaintDevice* device);
    ~CSkinTextLayout();
    CSkinTextLayout(const CSkinTextLayout&) = delete;
    CSkinTextLayout& operator=(const CSkinTextLayout&) = delete;

    // Draws in `color`; an unusable font draws nothing.
    void Draw(QPainter* painter, const QColor& color) const;

    // The lines shown, after wrapping and trimming.
    int LineCount() const { return int(m_lines.size()); }
    QString LineText(int line) const;
    // The area the shown lines take (before clipping to the box); empty without lines.
    QRectF BoundingRect() const;
    // The area the letters themselves cover (their ink), which a line's height exceeds by
    // the room the font keeps above and below them; empty without lines.
    QRectF InkRect() const;
    // The distance from one line to the next.
    double LineSpacing() const { return m_lineSpacing; }
    // The area the characters [first, first + length) of the string take, over all lines
    // that show them; empty when none of them is shown.
    QRectF MeasureCharacterRange(int first, int length) const;
    // True when a line had to be broken inside a word, which was too wide for the box.
    bool BreaksWords() const { return m_breaksWords; }

private:
    struct Line;

    void Build(const QString& text, const CSkinFont& font, const CSkinStringFormat& format,
               const QPaintDevice* device);
    void BreakParagraph(int start, int length);
    void LimitToBoxHeight();
    void TrimToBoxWidth();
    void Place();
    std::unique_ptr<QTextLayout> MakeLineLayout(const QString& text) const;
    // Trailing blanks take no room unless the format measures them.
    double LineWidth(const QTextLayout& layout) const;
    double WidthOf(const QString& text) const;
    QString Trim(const QString& text, int trimming, double width) const;

    QString m_text;
    CSkinStringFormat m_format;
    QFont m_font;
    bool m_usable = false;
    bool m_hasBox = false;
    QRectF m_box;
    QPointF m_origin;
    double m_lineSpacing = 0;
    bool m_breaksWords = false;
    std::vector<std::unique_ptr<Line>> m_lines;
};

// Lays out and draws in one step.
void DrawSkinString(QPainter* painter, const QString& text, const CSkinFont& font,
                    const CSkinStringFormat& format, const QRectF& box, const QColor& color);
void DrawSkinString(QPainter* painter, const QString& text, const CSkinFont& font,
                    const CSkinStringFormat& format, const QPointF& origin, const QColor& color);
