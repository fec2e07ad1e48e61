// Text layout in a box and at a point, measured on the block font: at 20 pixels each
// printable character is a 12-pixel advance with a box of ink from x + 1 to x + 11, rows
// from the line top + 2 to the line top + 16; a blank advances 6; a line is 20 high.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include "ImagingSupport.h"
#include "skinning/imaging/PrivateFontCollection.h"
#include "skinning/imaging/SkinText.h"

namespace {

// U+2026, the single horizontal ellipsis character that the ellipsis trimmings end with.
const QChar kEllipsis(0x2026);

class TextLayout : public ::testing::Test {
protected:
    // The block font is loaded once for the whole suite into a private collection. Every test
    // reaches it through s_collection, and it is deleted after the last test.
    static void SetUpTestSuite() {
        QFile file(FixturePath(QStringLiteral("block-font.ttf")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        s_collection = new CPrivateFontCollection;
        ASSERT_TRUE(s_collection->AddMemoryFont(file.readAll()));
    }
    static void TearDownTestSuite() {
        delete s_collection;
        s_collection = nullptr;
    }

    static CSkinFont Block() {
        // Size 20 in pixel units, style 0. Every width and position in these tests assumes this
        // size.
        return CreateSkinFont(s_collection, QStringLiteral("Fitscout Block"), 20, 0, UnitPixel);
    }

    QImage DrawInBox(const QString& text, const CSkinStringFormat& format, const QRectF& box) {
        // Each call draws in black on a fresh fully transparent 200 x 100 picture, so any ink
        // found afterwards comes from this text alone.
        QImage picture = Filled(200, 100, 0);
        QPainter painter(&picture);
        DrawSkinString(&painter, text, Block(), format, box, Qt::black);
        return picture;
    }

    // A 1 x 1 picture that the layouts measure against when nothing is drawn.
    QImage m_device = Filled(1, 1, 0);
    static CPrivateFontCollection* s_collection;
};
CPrivateFontCollection* TextLayout::s_collection = nullptr;

TEST_F(TextLayout, AlignmentsPlaceTheTextInsideTheBox) {
    const QRectF box(10, 10, 180, 80);
    // "AAA" is three 12-pixel advances, 36 wide, with its ink starting one pixel in. Near, centre
    // and far therefore give 11, 83 and 155. Vertically the ink starts two rows into the 20-pixel
    // line, giving 12, 42 and 72.
    const int lefts[] = {11, 10 + (180 - 36) / 2 + 1, 10 + 180 - 36 + 1};
    const int tops[] = {12, 10 + (80 - 20) / 2 + 2, 10 + 80 - 20 + 2};
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            CSkinStringFormat format;
            format.alignment = h;
            format.lineAlignment = v;
            const QRect ink = InkBounds(DrawInBox(QStringLiteral("AAA"), format, box), 127);
            EXPECT_NEAR(ink.left(), lefts[h], 1) << h << "," << v;
            EXPECT_NEAR(ink.top(), tops[v], 1) << h << "," << v;
            // The ink is 34 wide, from x + 1 of the first advance to x + 11 of the third, and 14
            // high, from rows 2 to 16.
            EXPECT_NEAR(ink.width(), 34, 1);
            EXPECT_NEAR(ink.height(), 14, 1);
        }
    }
}

// At a point, near puts the text after and below it, so the ink starts at (101, 52). Centre moves
// the text back by half of 36 x 20, giving (83, 42). Far moves it back by the whole size, giving
// (65, 32).
TEST_F(TextLayout, AtAPointAlignmentsPlaceTheTextAfterAroundOrBeforeIt) {
    struct Case {
        int align;
        QPoint inkTopLeft;
    } cases[] = {{StringAlignmentNear, {101, 52}},
                 {StringAlignmentCenter, {83, 42}},
                 {StringAlignmentFar, {65, 32}}};
    for (const Case& c : cases) {
        CSkinStringFormat format;
        format.alignment = format.lineAlignment = c.align;
        QImage picture = Filled(200, 100, 0);
        QPainter painter(&picture);
        DrawSkinString(&painter, QStringLiteral("AAA"), Block(), format, QPointF(100, 50),
                       Qt::black);
        painter.end();
        const QRect ink = InkBounds(picture, 127);
        EXPECT_NEAR(ink.left(), c.inkTopLeft.x(), 1) << c.align;
        EXPECT_NEAR(ink.top(), c.inkTopLeft.y(), 1) << c.align;
    }
}

// No-wrap keeps a single line, so only trimming can shorten it. "AAA AA" is 5 x 12 + 6 = 66 wide
// and fits; one more A would make 78. Word trimming drops the partial word, leaving "AAA".
TEST_F(TextLayout, TrimmingShortensALineThatIsTooWide) {
    // "AAA AAAAAA" is 114 pixels wide; the box is 70.
    const QString text = QStringLiteral("AAA AAAAAA");
    struct Case {
        int trimming;
        QString shown;
    } cases[] = {
        {StringTrimmingNone, text},
        {StringTrimmingCharacter, QStringLiteral("AAA AA")},
        {StringTrimmingWord, QStringLiteral("AAA")},
        {StringTrimmingEllipsisWord, QStringLiteral("AAA") + kEllipsis},
    };
    const QRectF box(0, 0, 70, 40);
    for (const Case& c : cases) {
        CSkinStringFormat format;
        format.trimming = c.trimming;
        format.flags = StringFormatFlagsNoWrap;
        CSkinTextLayout layout(text, Block(), format, box, &m_device);
        ASSERT_EQ(layout.LineCount(), 1);
        EXPECT_EQ(layout.LineText(0), c.shown) << c.trimming;
        // Whatever is shown stays inside the box.
        EXPECT_LE(InkBounds(DrawInBox(text, format, box)).right(), 69) << c.trimming;
    }
}

// With and without no-wrap, a box only 22 high fits one 20-pixel line. Ellipsis trimming therefore
// must bring the text down to one line within 90 pixels.
TEST_F(TextLayout, EllipsisTrimmedTextStaysOnOneLineAndEndsInAnEllipsis) {
    for (unsigned flags : {0u, StringFormatFlagsNoWrap}) {
        for (int trimming : {StringTrimmingEllipsisCharacter, StringTrimmingEllipsisWord}) {
            CSkinStringFormat format;
            format.trimming = trimming;
            format.flags = flags;
            // One line high: wrapping would need three.
            CSkinTextLayout layout(QStringLiteral("AAAA AAAA AAAA"), Block(), format,
                                   QRectF(0, 0, 90, 22), &m_device);
            ASSERT_EQ(layout.LineCount(), 1) << flags << " " << trimming;
            EXPECT_TRUE(layout.LineText(0).endsWith(kEllipsis)) << layout.LineText(0).toStdString();
            EXPECT_TRUE(layout.LineText(0).startsWith(QStringLiteral("AAAA")))
                << layout.LineText(0).toStdString();
            EXPECT_LE(layout.BoundingRect().width(), 90.0);
        }
    }
}

// The text is 10 x 12 = 120 wide in a box of 100. Path trimming keeps the final backslash segment
// whole and shortens the front, putting the ellipsis right before "\BBB".
TEST_F(TextLayout, EllipsisPathKeepsTheLastSegment) {
    CSkinStringFormat format;
    format.trimming = StringTrimmingEllipsisPath;
    format.flags = StringFormatFlagsNoWrap;
    CSkinTextLayout layout(QStringLiteral("AAAAAA\\BBB"), Block(), format, QRectF(0, 0, 100, 20),
                           &m_device);
    ASSERT_EQ(layout.LineCount(), 1);
    const QString shown = layout.LineText(0);
    EXPECT_TRUE(shown.endsWith(QString(kEllipsis) + QStringLiteral("\\BBB")))
        << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QLatin1Char('A'))) << shown.toStdString();
    EXPECT_LE(layout.BoundingRect().width(), 100.0);
}

// A 50-wide box holds four characters (48 pixels). "AAA AAA AAA" wraps into three lines of "AAA".
// Nine A's break inside the word as 4 + 4 + 1. Both \n and \r\n break even with no-wrap. Each line
// adds 20 to the height.
TEST_F(TextLayout, WrapsAtWordsInABoxUnlessNoWrapAndBreaksAtNewlines) {
    struct Case {
        const char* text;
        unsigned flags;
        int lines;
    } cases[] = {
        {"AAA AAA AAA", 0, 3},
        {"AAA AAA AAA", StringFormatFlagsNoWrap, 1},
        {"AAAAAAAAA", 0, 3},  // a word wider than the box breaks inside
        {"AA\nA\r\nA", StringFormatFlagsNoWrap, 3},
    };
    for (const Case& c : cases) {
        CSkinStringFormat format;
        format.trimming = StringTrimmingNone;
        format.flags = c.flags;
        CSkinTextLayout layout(QString::fromLatin1(c.text), Block(), format, QRectF(0, 0, 50, 100),
                               &m_device);
        EXPECT_EQ(layout.LineCount(), c.lines) << c.text;
        EXPECT_NEAR(layout.BoundingRect().height(), 20.0 * c.lines, 0.5) << c.text;
    }
}

// A box 45 high fits two full 20-pixel lines. Word trimming drops the third line. Without trimming
// the layout keeps all three lines, but drawing is clipped so no ink falls below row 44.
TEST_F(TextLayout, LinesBelowTheBoxAreDroppedWhenTrimming) {
    CSkinStringFormat format;
    format.trimming = StringTrimmingWord;
    CSkinTextLayout trimmed(QStringLiteral("AAA AAA AAA"), Block(), format, QRectF(0, 0, 50, 45),
                            &m_device);
    EXPECT_EQ(trimmed.LineCount(), 2);
    format.trimming = StringTrimmingNone;
    CSkinTextLayout clipped(QStringLiteral("AAA AAA AAA"), Block(), format, QRectF(0, 0, 50, 45),
                            &m_device);
    EXPECT_EQ(clipped.LineCount(), 3);
    EXPECT_LE(
        InkBounds(DrawInBox(QStringLiteral("AAA AAA AAA"), format, QRectF(0, 0, 50, 45))).bottom(),
        44);
}

TEST_F(TextLayout, TabStopsPutTheNextCharacterAtTheStop) {
    CSkinStringFormat format;
    // The stops fall at 40, then 30 further on at 70, and later ones repeat the last interval, at
    // 100. "AAAA" is 48 wide and already past 40, so its B goes to 70.
    format.tabStops = {40, 30};
    struct Case {
        const char* text;
        int lastInkLeft;
    } cases[] = {{"A\tB", 41}, {"A\tB\tC", 71}, {"A\tB\tC\tD", 101}, {"AAAA\tB", 71}};
    for (const Case& c : cases) {
        const QImage picture =
            DrawInBox(QString::fromLatin1(c.text), format, QRectF(0, 0, 200, 40));
        // The last character's box starts at its stop plus the one-pixel bearing.
        EXPECT_TRUE(qAlpha(picture.pixel(c.lastInkLeft + 1, 10)) > 127) << c.text;
        // Row 10 lies within the ink rows 2 to 16. Two pixels before the stop must be clear, and
        // the last ink column is the stop plus 10, which is lastInkLeft + 9.
        EXPECT_EQ(qAlpha(picture.pixel(c.lastInkLeft - 2, 10)), 0) << c.text;
        EXPECT_EQ(InkBounds(picture, 127).right(), c.lastInkLeft + 9) << c.text;
    }
}

TEST_F(TextLayout, TrailingBlanksCountOnlyWhenAsked) {
    // Far alignment in a 100-wide box. Without the flag, the two trailing blanks (6 each) are
    // ignored, so the text is 24 wide and ends at 100. With the flag they count, making it 36
    // wide, so "AA" moves 12 to the left and ends at 88.
    CSkinStringFormat format;
    format.alignment = StringAlignmentFar;
    CSkinTextLayout ignored(QStringLiteral("AA  "), Block(), format, QRectF(0, 0, 100, 20),
                            &m_device);
    format.flags = StringFormatFlagsMeasureTrailingSpaces;
    CSkinTextLayout measured(QStringLiteral("AA  "), Block(), format, QRectF(0, 0, 100, 20),
                             &m_device);
    EXPECT_NEAR(ignored.BoundingRect().width(), 24, 0.5);
    EXPECT_NEAR(measured.BoundingRect().width(), 36, 0.5);
    EXPECT_NEAR(ignored.BoundingRect().right(), 100, 0.5);
    EXPECT_NEAR(measured.MeasureCharacterRange(0, 2).right(), 88, 0.5);
}

TEST_F(TextLayout, MeasureCharacterRangeGivesTheAreaOfThoseCharacters) {
    CSkinStringFormat format;
    // The text is "AAA", then "A A" on a second line, in a box at (10, 10). An A is 12 wide, so "A
    // " measures 18.
    CSkinTextLayout layout(QStringLiteral("AAA\nA A"), Block(), format, QRectF(10, 10, 180, 80),
                           &m_device);
    struct Case {
        int first, length;
        QRectF area;
    } cases[] = {
        {0, 1, {10, 10, 12, 20}},
        {1, 2, {22, 10, 24, 20}},
        {4, 2, {10, 30, 18, 20}},
        {2, 3, {10, 10, 36, 40}},  // over two lines: the newline itself takes no room
        {9, 2, {}},
    };
    for (const Case& c : cases) {
        const QRectF area = layout.MeasureCharacterRange(c.first, c.length);
        EXPECT_NEAR(area.left(), c.area.left(), 0.5) << c.first;
        EXPECT_NEAR(area.top(), c.area.top(), 0.5) << c.first;
        EXPECT_NEAR(area.width(), c.area.width(), 0.5) << c.first;
        EXPECT_NEAR(area.height(), c.area.height(), 0.5) << c.first;
    }
}

TEST_F(TextLayout, UnusableFontDrawsAndMeasuresNothing) {
    // A default-constructed font gives no lines, an empty measurement and no ink when drawn.
    const CSkinFont none;
    CSkinTextLayout layout(QStringLiteral("AAA"), none, CSkinStringFormat(), QRectF(0, 0, 100, 20),
                           &m_device);
    EXPECT_EQ(layout.LineCount(), 0);
    EXPECT_TRUE(layout.MeasureCharacterRange(0, 2).isEmpty());
    QImage picture = Filled(100, 20, 0);
    QPainter painter(&picture);
    layout.Draw(&painter, Qt::black);
    painter.end();
    EXPECT_EQ(CountInk(picture), 0);
}

}  // namespace
