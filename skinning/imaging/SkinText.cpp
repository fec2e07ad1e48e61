/*
 * Lays out a string as a list of lines that can be drawn or measured. Build splits the text at
 * newlines and drops a carriage return before each one. BreakParagraph wraps each paragraph into
 * Line records when there is a box. In a box, LimitToBoxHeight and then TrimToBoxWidth shorten the
 * lines to fit. Place gives each line its own one-line QTextLayout and its position. Draw and the
 * measuring methods only read the placed lines, and a font that is not usable leaves no lines at
 * all.
 */
#include "skinning/imaging/SkinText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// The horizontal ellipsis character, which stands in for text that was trimmed away.
const QChar kEllipsis(0x2026);
// How far repeated tab stops reach past the last stop the skin gave.
constexpr double kTabReach = 8192.0;
// Caps the list of tab stops when the last distance is tiny: a distance of 0.001 would otherwise
// take millions of stops to reach kTabReach.
constexpr int kMaxTabs = 512;

// Turns distances into absolute stop positions. For example, an offset of 10 with distances {20,
// 30} gives stops at 30 and 60, then 90, 120 and so on, until 8192 or 512 stops is reached. When
// no distance is positive, nothing repeats.
QList<QTextOption::Tab> TabArray(const CSkinStringFormat& format) {
    QList<QTextOption::Tab> tabs;
    double position = format.firstTabOffset;
    double last = 0;
    for (double distance : format.tabStops) {
        // Written this way so that NaN is skipped along with zero and negative distances.
        if (!(distance > 0)) continue;
        position += distance;
        last = distance;
        tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
    }
    while (last > 0 && position < kTabReach && tabs.size() < kMaxTabs) {
        position += last;
        tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
    }
    return tabs;
}

// Every other hint, the system default among them, leaves the choice to Qt.
QFont::HintingPreference HintingFor(int renderingHint) {
    switch (renderingHint) {
        case TextRenderingHintClearTypeGridFit:
            return QFont::PreferFullHinting;
        case TextRenderingHintAntiAliasGridFit:
            return QFont::PreferVerticalHinting;
        default:
            return QFont::PreferDefaultHinting;
    }
}

double Offset(int alignment, double room) {
    switch (alignment) {
        case StringAlignmentCenter:
            return room / 2.0;
        case StringAlignmentFar:
            return room;
        default:
            return 0.0;
    }
}

// Positions where a string may be cut so that it keeps whole characters (grapheme
// clusters), in increasing order, 0 excluded, the length included.
std::vector<int> CharacterCuts(const QString& text) {
    std::vector<int> cuts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary returns -1 once it passes the end, which ends the loop.
    for (int p = int(finder.toNextBoundary()); p > 0; p = int(finder.toNextBoundary()))
        cuts.push_back(p);
    return cuts;
}

// Positions just after a word (before the blanks that follow it), in increasing order.
std::vector<int> WordCuts(const QString& text) {
    std::vector<int> cuts;
    // For "ab  cd" this gives 2 and 6; leading blanks give no cut.
    for (int i = 1; i <= text.size(); ++i) {
        const bool endOfText = i == text.size();
        if (!text[i - 1].isSpace() && (endOfText || text[i].isSpace())) cuts.push_back(i);
    }
    return cuts;
}

}  // namespace

// sourceStart and sourceLength index m_text even after `text` has been trimmed, so character
// ranges stay tied to the string. Place fills in layout, width and position.
struct CSkinTextLayout::Line {
    int sourceStart = 0;   // index of the line's first character in the string
    int sourceLength = 0;  // characters of the string the line stands for
    QString text;          // what it shows (may be trimmed)
    std::unique_ptr<QTextLayout> layout;
    double width = 0;
    QPointF position;
    bool cutOff = false;  // text after it did not fit in the box
};

CSkinTextLayout::CSkinTextLayout(const QString& text, const CSkinFont& font,
                                 const CSkinStringFormat& format, const QRectF& box,
                                 const QPaintDevice* device)
    : m_hasBox(true), m_box(box) {
    Build(text, font, format, device);
}

CSkinTextLayout::CSkinTextLayout(const QString& text, const CSkinFont& font,
                                 const CSkinStringFormat& format, const QPointF& origin,
                                 const QPaintDevice* device)
    : m_origin(origin) {
    Build(text, font, format, device);
}

CSkinTextLayout::~CSkinTextLayout() = default;

void CSkinTextLayout::Build(const QString& text, const CSkinFont& font,
                            const CSkinStringFormat& format, const QPaintDevice* device) {
    m_text = text;
    m_format = format;
    m_usable = font.IsUsable();
    // With no usable font, m_lines stays empty, so Draw does nothing and every measure comes back
    // empty.
    if (!m_usable) return;
    m_font = font.ForDevice(device);
    m_font.setHintingPreference(HintingFor(format.renderingHint));
    m_lineSpacing = QFontMetricsF(m_font, device).lineSpacing();

    int start = 0;
    // The test uses <=, so an empty string, and the end after a final newline, still give an empty
    // line; "a\n" gives "a" and "".
    while (start <= text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last) end = text.size();
        int length = end - start;
        // Handles CRLF line ends: the CR is not shown and is not counted in the line.
        if (length > 0 && text[start + length - 1] == QLatin1Char('\r')) --length;
        BreakParagraph(start, length);
        if (last) break;
        start = end + 1;
    }
    // Height comes first: the last line that is kept is marked cutOff, so that TrimToBoxWidth
    // trims it.
    if (m_hasBox) {
        LimitToBoxHeight();
        TrimToBoxWidth();
    }
    Place();
}

std::unique_ptr<QTextLayout> CSkinTextLayout::MakeLineLayout(const QString& text) const {
    auto layout = std::make_unique<QTextLayout>(text, m_font);
    QTextOption option;
    // Each line is laid out alone and unwrapped, with the line width set very wide. The same tab
    // stops as the breaker keep the widths consistent with the wrapping.
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabs(TabArray(m_format));
    if (m_format.MeasureTrailingSpaces()) option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

// Without the flag, the width runs to just after the last character that is not blank, so "ab  "
// measures as "ab", and a blank line measures 0.
double CSkinTextLayout::LineWidth(const QTextLayout& layout) const {
    if (layout.lineCount() == 0) return 0.0;
    const QTextLine line = layout.lineAt(0);
    if (m_format.MeasureTrailingSpaces()) return line.naturalTextWidth();
    const QString& text = layout.text();
    int end = int(text.size());
    while (end > 0 && text[end - 1].isSpace()) --end;
    return end == 0 ? 0.0 : line.cursorToX(end);
}

double CSkinTextLayout::WidthOf(const QString& text) const {
    return LineWidth(*MakeLineLayout(text));
}

void CSkinTextLayout::BreakParagraph(int start, int length) {
    const QString paragraph = m_text.mid(start, length);
    std::vector<std::pair<int, int>> pieces;
    // Wraps only in a box of positive width without the no-wrap flag. An empty paragraph skips the
    // breaker and becomes one empty line.
    const bool wrap = m_hasBox && !m_format.NoWrap() && m_box.width() > 0 && !paragraph.isEmpty();
    if (wrap) {
        QTextLayout breaker(paragraph, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabs(TabArray(m_format));
        breaker.setTextOption(option);
        breaker.beginLayout();
        // Each createLine takes as much of the remaining text as fits the box width.
        for (QTextLine line = breaker.createLine(); line.isValid(); line = breaker.createLine()) {
            line.setLineWidth(m_box.width());
            pieces.emplace_back(line.textStart(), line.textLength());
        }
        breaker.endLayout();
        if (pieces.size() > 1) {
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
            // A piece that starts where line breaking is not allowed means a word was split.
            // m_breaksWords is never reset afterwards.
            for (size_t i = 1; i < pieces.size(); ++i) {
                breaks.setPosition(pieces[i].first);
                if (!breaks.isAtBoundary()) m_breaksWords = true;
            }
        }
    }
    // With no wrapping, the whole paragraph is a single piece.
    if (pieces.empty()) pieces.emplace_back(0, paragraph.size());
    for (auto [pieceStart, pieceLength] : pieces) {
        auto line = std::make_unique<Line>();
        line->sourceStart = start + pieceStart;
        line->sourceLength = pieceLength;
        line->text = paragraph.mid(pieceStart, pieceLength);
        m_lines.push_back(std::move(line));
    }
}

// Only whole lines fit; when text is left over, the last whole line takes the rest of
// its paragraph and is trimmed. Without trimming every line stays and the box clips.
void CSkinTextLayout::LimitToBoxHeight() {
    if (m_format.trimming == StringTrimmingNone || m_lineSpacing <= 0) return;
    // Whole lines only, with a small epsilon against rounding. Height 30 with spacing 14 holds 2
    // lines; height 10 still keeps 1.
    const int fit = std::max(1, int(std::floor(m_box.height() / m_lineSpacing + 1e-6)));
    if (int(m_lines.size()) <= fit) return;
    Line& last = *m_lines[fit - 1];
    // The kept last line is extended to the end of its paragraph, so that trimming shows an
    // ellipsis for the text that was dropped.
    int paragraphEnd = m_text.indexOf(QLatin1Char('\n'), last.sourceStart);
    if (paragraphEnd < 0) paragraphEnd = m_text.size();
    // Drops a carriage return before the newline, as Build does.
    if (paragraphEnd > last.sourceStart && m_text[paragraphEnd - 1] == QLatin1Char('\r'))
        --paragraphEnd;
    last.sourceLength = paragraphEnd - last.sourceStart;
    last.text = m_text.mid(last.sourceStart, last.sourceLength);
    last.cutOff = true;
    m_lines.resize(fit);
}

void CSkinTextLayout::TrimToBoxWidth() {
    for (auto& line : m_lines) {
        if (m_format.trimming == StringTrimmingNone) continue;
        // A line with text cut off after it is trimmed even when its own text fits.
        if (!line->cutOff && WidthOf(line->text) <= m_box.width() + 1e-6) continue;
        line->text = Trim(line->text, m_format.trimming, m_box.width());
    }
}

// Returns the longest prefix (plus an ellipsis for the ellipsis modes) whose width is within
// `width`.
QString CSkinTextLayout::Trim(const QString& text, int trimming, double width) const {
    const bool ellipsis =
        trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord;
    // Keeps everything from the last separator onward and shortens the part before it; "a/bcd/f"
    // can become "a/b…/f". When the separator is at 0, or there is none, or nothing fits, the text
    // is trimmed by character.
    if (trimming == StringTrimmingEllipsisPath) {
        int separator =
            std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
        if (separator > 0) {
            const QString tail = text.mid(separator);
            const std::vector<int> cuts = CharacterCuts(text.left(separator));
            QString best;
            bool found = false;
            if (WidthOf(kEllipsis + tail) <= width) {
                best = kEllipsis + tail;
                found = true;
            }
            // The cuts increase, so the first candidate that is too wide ends the search.
            for (int cut : cuts) {
                const QString candidate = text.left(cut) + kEllipsis + tail;
                if (WidthOf(candidate) > width) break;
                best = candidate;
                found = true;
            }
            if (found) return best;
        }
        return Trim(text, StringTrimmingEllipsisCharacter, width);
    }
    std::vector<int> cuts =
        (trimming == StringTrimmingWord || trimming == StringTrimmingEllipsisWord)
            ? WordCuts(text)
            : CharacterCuts(text);
    auto candidate = [&](int cut) {
        return text.left(cut) + (ellipsis ? QString(kEllipsis) : QString());
    };
    // Widths grow with the cut, so the longest cut that fits is found by bisection.
    auto fits = [&](int cut) { return WidthOf(candidate(cut)) <= width + 1e-6; };
    // partition_point needs every cut that fits to come before every cut that does not.
    auto firstTooWide = std::partition_point(cuts.begin(), cuts.end(), fits);
    if (firstTooWide != cuts.begin()) return candidate(*(firstTooWide - 1));
    // When not even the first word fits, the word modes fall back to cutting characters.
    if (trimming == StringTrimmingWord) return Trim(text, StringTrimmingCharacter, width);
    if (trimming == StringTrimmingEllipsisWord)
        return Trim(text, StringTrimmingEllipsisCharacter, width);
    // Nothing fits: only the ellipsis is left (which may itself be too wide), or nothing.
    return ellipsis ? QString(kEllipsis) : QString();
}

void CSkinTextLayout::Place() {
    const double total = m_lineSpacing * double(m_lines.size());
    // At a point, Far alignment puts the bottom of the last line at origin.y and Center puts the
    // middle there.
    double y = m_hasBox ? m_box.top() + Offset(m_format.lineAlignment, m_box.height() - total)
                        : m_origin.y() - Offset(m_format.lineAlignment, total);
    for (auto& line : m_lines) {
        // The layout is built from the text after trimming, so the width and the drawing match
        // what is shown.
        line->layout = MakeLineLayout(line->text);
        line->width = LineWidth(*line->layout);
        const double x =
            m_hasBox ? m_box.left() + Offset(m_format.alignment, m_box.width() - line->width)
                     : m_origin.x() - Offset(m_format.alignment, line->width);
        line->position = QPointF(x, y);
        y += m_lineSpacing;
    }
}

void CSkinTextLayout::Draw(QPainter* painter, const QColor& color) const {
    if (!painter || !painter->isActive() || !m_usable || m_lines.empty()) return;
    // A box with no area shows nothing, so nothing is drawn.
    if (m_hasBox && (m_box.width() <= 0 || m_box.height() <= 0)) return;
    painter->save();
    // IntersectClip keeps any clip the painter already had; save and restore put it back
    // afterwards.
    if (m_hasBox) painter->setClipRect(m_box, Qt::IntersectClip);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(color);
    for (const auto& line : m_lines) line->layout->draw(painter, line->position);
    painter->restore();
}

QString CSkinTextLayout::LineText(int line) const {
    // An index out of range gives an empty string rather than failing.
    return line >= 0 && line < LineCount() ? m_lines[line]->text : QString();
}

QRectF CSkinTextLayout::BoundingRect() const {
    QRectF bounds;
    for (const auto& line : m_lines)
        bounds = bounds.united(QRectF(line->position, QSizeF(line->width, m_lineSpacing)));
    return bounds;
}

QRectF CSkinTextLayout::InkRect() const {
    QRectF ink;
    for (const auto& line : m_lines)
        for (const QGlyphRun& run : line->layout->glyphRuns()) {
            // The run's own rectangle is the line's height: the glyphs' outlines tell the ink.
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                const QRectF part =
                    font.boundingRect(glyphs[i]).translated(positions[i] + line->position);
                // Glyphs with empty bounds, such as spaces, add no ink.
                if (!part.isEmpty()) ink = ink.isNull() ? part : ink.united(part);
            }
        }
    return ink;
}

QRectF CSkinTextLayout::MeasureCharacterRange(int first, int length) const {
    QRectF bounds;
    if (length <= 0) return bounds;
    const int last = first + length;
    for (const auto& line : m_lines) {
        // Converts the string indices into offsets within this line; lines that share no
        // characters with the range are skipped.
        const int from = std::max(first, line->sourceStart) - line->sourceStart;
        const int to = std::min(last, line->sourceStart + line->sourceLength) - line->sourceStart;
        if (from >= to || line->layout->lineCount() == 0) continue;
        const QTextLine textLine = line->layout->lineAt(0);
        const int shown = line->text.size();
        // Characters that were trimmed away measure as the end of the shown text.
        const double x1 = textLine.cursorToX(std::min(from, shown));
        const double x2 = textLine.cursorToX(std::min(to, shown));
        // min and abs keep the width positive when x2 lies left of x1, as in right-to-left text.
        const QRectF part(line->position.x() + std::min(x1, x2), line->position.y(),
                          std::abs(x2 - x1), m_lineSpacing);
        bounds = bounds.isNull() ? part : bounds.united(part);
    }
    return bounds;
}

void DrawSkinString(QPainter* painter, const QString& text, const CSkinFont& font,
                    const CSkinStringFormat& format, const QRectF& box, const QColor& color) {
    if (!painter || !painter->isActive()) return;
    // The layout is temporary: it is built, drawn and destroyed in this one statement.
    CSkinTextLayout(text, font, format, box, painter->device()).Draw(painter, color);
}

void DrawSkinString(QPainter* painter, const QString& text, const CSkinFont& font,
                    const CSkinStringFormat& format, const QPointF& origin, const QColor& color) {
    if (!painter || !painter->isActive()) return;
    CSkinTextLayout(text, font, format, origin, painter->device()).Draw(painter, color);
}
