// The adjust operations and the colour value, driven through skin snippets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstring>

#include "ImagingSupport.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/SkinArchive.h"

namespace {

// Wraps the operations in one adjust element and hands each child node, in order, to
// ApplyAdjustOperation; pugixml's first_child and next_sibling also visit comments and processing
// instructions, so those reach it too.
void Apply(const QString& operationXml, QImage* picture) {
    SkinSnippet skin(QStringLiteral("<adjust>%1</adjust>").arg(operationXml));
    for (pugi::xml_node op = skin.Element("adjust").first_child(); op; op = op.next_sibling())
        ApplyAdjustOperation(op, picture);
}

TEST(Desaturate, GreyIsTruncatedFromTheWeightedSumAndAlphaIsKept) {
    struct Case {
        QRgb pixel;
        int grey;
    } cases[] = {
        {qRgba(255, 255, 255, 77), 255}, {qRgba(128, 128, 128, 77), 127},
        {qRgba(51, 51, 51, 77), 50},     {qRgba(80, 80, 80, 77), 80},
        {qRgba(255, 0, 0, 77), 76},  // 255 * 0.299 = 76.245
        {qRgba(0, 0, 255, 77), 29},  // 255 * 0.114 = 29.07
    };
    // Grey comes from 0.299 R + 0.587 G + 0.114 B with the fraction dropped, so a pure red of 255
    // gives 76 and equal channels such as 128 or 51 can land one below; alpha 77 passes through.
    for (const Case& c : cases) {
        QImage picture = Filled(3, 2, c.pixel);
        Apply(QStringLiteral("<desaturate/>"), &picture);
        EXPECT_EQ(picture.pixel(2, 1), qRgba(c.grey, c.grey, c.grey, 77)) << std::hex << c.pixel;
    }
}

TEST(Opacity, AlphaIsScaledWithTruncationAndPercentIsCapped) {
    struct Case {
        const char* percent;
        int alphaIn;
        int alphaOut;
    } cases[] = {
        {"50", 255, 127},  // 255 / 100.0 * 50 lies just below 127.5
        {"50", 200, 100}, {"0", 255, 0},   {"250", 255, 255}, {"250", 130, 130},
        {"101", 17, 17},  {"abc", 255, 0}, {"33", 3, 1},
    };
    // A percent above 100 behaves as 100, leaving alpha as it was, and text that is no number
    // reads as 0; 3 at 33 percent is 3 / 100.0 * 33 = 0.99, expected as 1.
    for (const Case& c : cases) {
        QImage picture = Filled(2, 2, qRgba(10, 20, 30, c.alphaIn));
        Apply(QStringLiteral("<opacity><percent>%1</percent></opacity>")
                  .arg(QLatin1String(c.percent)),
              &picture);
        EXPECT_EQ(picture.pixel(1, 1), qRgba(10, 20, 30, c.alphaOut))
            << c.percent << " " << c.alphaIn;
    }
    // With no percent element at all, alpha stays untouched, unlike the unreadable "abc" that
    // clears it.
    QImage untouched = Filled(2, 2, qRgba(10, 20, 30, 200));
    Apply(QStringLiteral("<opacity/>"), &untouched);
    EXPECT_EQ(qAlpha(untouched.pixel(0, 0)), 200);
}

TEST(ReadColor, TextThenRgbThenAlpha) {
    struct Case {
        const char* xml;
        QRgb color;
    } cases[] = {
        {"<color>505050</color>", 0xFF505050u},
        {"<color>FF0000</color>", 0xFFFF0000u},
        {"<color>80FF0000</color>", 0x80FF0000u},
        {"<color>F00</color>", 0xFF000000u},
        {"<color/>", 0xFF000000u},
        {"<color>zzzzzz</color>", 0xFF000000u},
        {"<color><rgb>FF0000</rgb><alpha>80</alpha></color>", 0x80FF0000u},
        {"<color>00FF00<rgb>0000FF</rgb></color>", 0xFF00FFFFu},
        {"<color>505050<alpha>1234</alpha></color>", 0x34505050u},
        {"<color><rgb> 0x10</rgb></color>", 0xFF000010u},
    };
    // Six hex digits get an opaque alpha and eight carry their own; three digits, an empty element
    // or non-hex text give opaque black. Text and an rgb child combine, 00FF00 with 0000FF giving
    // 00FFFF; an alpha child keeps only its low byte, 1234 giving 34; the rgb child accepts a
    // leading space and a 0x prefix.
    for (const Case& c : cases) {
        SkinSnippet skin(QString::fromLatin1(c.xml));
        EXPECT_EQ(ReadColor(skin.Element("color")), c.color) << c.xml;
    }
}

TEST(CanvasSize, OldPictureLandsAtTheAnchoredPositionOnATransparentCanvas) {
    struct Case {
        const char* hanchor;
        const char* vanchor;
        QPoint at;
    } cases[] = {
        {"center", "bottom", {100, 150}},
        {"LEFT", "Top", {0, 0}},
        {"right", "center", {200, 75}},
        {"sideways", "nowhere", {0, 0}},
    };
    // A 100 x 50 picture on a 300 x 200 canvas: centred across, (300 - 100) / 2 = 100, at the
    // bottom 200 - 50 = 150; right gives 200 and centred down (200 - 50) / 2 = 75. Anchor words
    // match whatever their case, and unknown ones fall back to left and top.
    for (const Case& c : cases) {
        QImage picture = Filled(100, 50, 0xFF336699u);
        // A translucent pixel checks that the copy keeps colours as they were rather than blending
        // them.
        picture.setPixel(1, 1, 0x80112233u);
        Apply(
            QStringLiteral("<canvassize><width>300</width><height>200</height><hanchor>%1</hanchor>"
                           "<vanchor>%2</vanchor></canvassize>")
                .arg(QLatin1String(c.hanchor), QLatin1String(c.vanchor)),
            &picture);
        ASSERT_EQ(picture.size(), QSize(300, 200)) << c.hanchor;
        EXPECT_EQ(InkBounds(picture), QRect(c.at, QSize(100, 50))) << c.hanchor << " " << c.vanchor;
        EXPECT_EQ(picture.pixel(c.at), 0xFF336699u);
        EXPECT_EQ(picture.pixel(c.at + QPoint(1, 1)), 0x80112233u);  // translucent pixels unchanged
        // Picks a corner the old picture does not cover: the far corner when the picture sits at
        // the origin.
        const QPoint outside = c.at.x() > 0 ? QPoint(0, 0) : QPoint(299, 199);
        EXPECT_EQ(picture.pixel(outside), 0x00FFFFFFu);
    }
}

TEST(CanvasSize, ZeroSizeLeavesAnEmptyPictureThatLaterOperationsIgnore) {
    QImage picture = Filled(10, 10, 0xFF000000u);
    // Only a width is given, so a height of 0 leaves a null picture, and the desaturate and
    // fillrect after it leave it null.
    Apply(QStringLiteral("<canvassize><width>30</width></canvassize><desaturate/>"
                         "<fillrect><color>FF0000</color></fillrect>"),
          &picture);
    EXPECT_TRUE(picture.isNull());
}

TEST(Shapes, RectangleOutlineRunsFromTheCornerToWidthMinusOne) {
    QImage picture = Filled(10, 10, 0);
    // With no area or colour, the outline covers the whole 10 x 10 picture in opaque black, at
    // columns and rows 0 and 9.
    Apply(QStringLiteral("<rectangle/>"), &picture);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool edge = x == 0 || y == 0 || x == 9 || y == 9;
            EXPECT_EQ(picture.pixel(x, y), edge ? 0xFF000000u : 0u) << x << "," << y;
        }
    }
}

TEST(Shapes, FilledAndOutlinedShapesStayInTheirRectangleInTheirColour) {
    // 40 x 40 picture; shape at (8, 6) size 20 x 16, half-transparent green. Shapes are
    // drawn with their corners on pixel centres, so their edges cover half a pixel more on
    // each side: a filled rectangle inks (8, 6) to (28, 22), its outline the same edges.
    const QString area = QStringLiteral(
        "<offsetx>8</offsetx><offsety>6</offsety><width>20</width>"
        "<height>16</height><color>8000FF00</color>");
    struct Case {
        const char* op;
        bool centreInked;
        QRect ink;  // exact for rectangles; for circles the rectangle they must stay in
    } cases[] = {{"fillrect", true, {8, 6, 21, 17}},
                 {"rectangle", false, {8, 6, 20, 16}},
                 {"fillcircle", true, {7, 5, 23, 19}},
                 {"circle", false, {7, 5, 22, 18}}};
    for (const Case& c : cases) {
        QImage picture = Filled(40, 40, 0);
        Apply(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(c.op), area), &picture);
        const QRect ink = InkBounds(picture);
        // Circles are only held inside a bound, as their partly covered edges give no exact box;
        // (9, 7), a pixel in from the area's corner, lies outside the circle.
        if (QByteArray(c.op).contains("circle")) {
            EXPECT_TRUE(c.ink.contains(ink)) << c.op;
            EXPECT_EQ(qAlpha(picture.pixel(9, 7)), 0) << c.op << ": the corners stay empty";
        } else {
            EXPECT_EQ(ink, c.ink) << c.op;
        }
        // (18, 14) is the area's middle, 8 + 10 and 6 + 8: inked by the filled shapes and left
        // empty by the outlines.
        const QRgb centre = picture.pixel(18, 14);
        EXPECT_EQ(qAlpha(centre), c.centreInked ? 0x80 : 0) << c.op;
        // No pixel is more opaque than the colour, and every inked one is its green.
        int mostOpaque = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const QRgb p = picture.pixel(x, y);
                mostOpaque = std::max(mostOpaque, qAlpha(p));
                if (qAlpha(p) != 0) {
                    // Partly covered pixels must keep pure green and differ only in alpha.
                    EXPECT_EQ(p & 0x00FFFFFFu, 0x0000FF00u) << c.op << " at " << x << "," << y;
                }
            }
        }
        // A thin circle never covers a whole pixel; everything else reaches the colour's alpha.
        if (std::strcmp(c.op, "circle") == 0)
            EXPECT_LE(mostOpaque, 0x80) << c.op;
        else
            EXPECT_EQ(mostOpaque, 0x80) << c.op;
    }
}

TEST(AdjustList, NonElementsAndUnknownNamesChangeNothing) {
    QImage picture = Filled(4, 4, 0xFF204060u);
    // A comment, Desaturate in capitals, an unknown blur and a processing instruction all reach
    // ApplyAdjustOperation and leave the pixels as they were, so operation names are matched with
    // their case.
    Apply(QStringLiteral("<!-- note --><Desaturate/><blur><radius>3</radius></blur><?pi x?>"),
          &picture);
    EXPECT_EQ(picture.pixel(1, 1), 0xFF204060u);
}

TEST(TextOperation, WithoutSizeTheBoxRunsFromTheOffsetOverThePictureSize) {
    // Centred in a box from x = 50 to 50 + 120: the text sits around x = 110, not 60.
    QImage picture = Filled(120, 40, 0);
    // No width is given, so the box runs from x = 50 over the picture's own 120 pixels to 170,
    // centring the text at 110 although much of that box lies past the picture's right edge.
    Apply(QStringLiteral("<text><offsetx>50</offsetx><align>middle</align>"
                         "<font><name>Liberation Sans</name><size unit=\"pixels\">14</size></font>"
                         "<string>II</string></text>"),
          &picture);
    const QRect ink = InkBounds(picture, 60);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 110, 2);
}

TEST(TextOperation, FontFileIsReadLooseFromTheSkinFolderThenFromTheArchive) {
    // The block font draws every character as a solid box 0.5 em wide and 0.7 em high, so
    // "II" at 20 pixels inks about 2 x 10 x 14 pixels; any installed font inks far fewer.
    const QString op = QStringLiteral(
        "<text><font><file>fonts\\block.ttf</file><name>Fitscout Block</name>"
        "<size unit=\"pixels\">20</size></font><string>II</string></text>");
    // Each call draws II on a fresh 60 x 30 picture; more than 200 light pixels means block
    // glyphs, whose two boxes give about 280.
    auto blocksDrawn = [&] {
        QImage picture = Filled(60, 30, 0);
        Apply(op, &picture);
        return CountInk(picture, 127) > 200;
    };
    CurrentDirSandbox dir;
    const QString font = FixturePath(QStringLiteral("block-font.ttf"));
    // Closed first so no archive left open by another test can serve the font.
    CloseSkinArchive();

    // Beside the program, not in the skin folder: not a file of the skin.
    ASSERT_TRUE(QDir().mkpath(dir.Path("fonts")));
    ASSERT_TRUE(QFile::copy(font, dir.Path("fonts/block.ttf")));
    EXPECT_FALSE(blocksDrawn()) << "a file outside the skin";

    // In the archive.
    ASSERT_EQ(QProcess::execute("zip", {"-q", dir.Path("skin.zip"), "fonts/block.ttf"}), 0);
    // With the loose copy gone, only the archive holds the font.
    QFile::remove(dir.Path("fonts/block.ttf"));
    ASSERT_TRUE(OpenSkinArchive(dir.Path("skin.zip")));
    EXPECT_TRUE(blocksDrawn()) << "the archive member";
    CloseSkinArchive();
    // No copy is left anywhere the skin looks, so fallback glyphs are drawn.
    EXPECT_FALSE(blocksDrawn()) << "nothing once the archive is gone";

    // A loose file of the skin folder.
    ASSERT_TRUE(QDir().mkpath(dir.Path("skin/fonts")));
    ASSERT_TRUE(QFile::copy(font, dir.Path("skin/fonts/block.ttf")));
    EXPECT_TRUE(blocksDrawn()) << "the loose skin file";
}

}  // namespace

namespace {

// Draws one string element on a fresh 200 x 30 picture at 14 pixels, so two calls with equal text
// give equal pictures.
QImage TextPicture(const QString& stringElement) {
    QImage picture = Filled(200, 30, 0);
    Apply(QStringLiteral("<text><font><name>Liberation Sans</name><size "
                         "unit=\"pixels\">14</size></font>%1</text>")
              .arg(stringElement),
          &picture);
    return picture;
}

TEST(TextOperation, TranslatedStringsAreLookedUpByTheirLeadingNumber) {
    const QString localized = LoadLocalizedString(139);
    ASSERT_FALSE(localized.isEmpty());
    const QImage expected = TextPicture(QStringLiteral("<string>%1</string>").arg(localized));
    // With translate="1" the number after the leading space selects string 139 and the trailing
    // words are dropped, so the picture matches the one drawn from the looked-up string itself.
    EXPECT_EQ(TextPicture(QStringLiteral("<string translate=\"1\"> 139 apples</string>")),
              expected);
    // With translate="0" the digits are drawn as written: some ink, but a different picture.
    EXPECT_NE(TextPicture(QStringLiteral("<string translate=\"0\">139</string>")), expected);
    EXPECT_GT(CountInk(TextPicture(QStringLiteral("<string translate=\"0\">139</string>"))), 0);
}

}  // namespace
