// Font descriptions read from the skin, and fonts made from installed families and from
// private collections.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include "ImagingSupport.h"
#include "skinning/imaging/FontDesc.h"
#include "skinning/imaging/PrivateFontCollection.h"
#include "skinning/imaging/SkinFont.h"
#include "skinning/imaging/SkinText.h"

namespace {

// The family name the block font fixture carries; the collection test below also finds it written
// in lower case, so family lookup in a collection ignores case.
const char kBlockFamily[] = "Fitscout Block";

// Reads the whole fixture font; a failed open is recorded as a test failure, and the test then
// goes on with whatever bytes readAll gives.
QByteArray BlockFontBytes() {
    QFile file(FixturePath(QStringLiteral("block-font.ttf")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Draws the text in black onto a fully transparent picture with the default string format, so
// every pixel with any alpha afterwards is glyph ink.
QImage Render(const CSkinFont& font, const QString& text, QSize size = {160, 40}) {
    QImage picture = Filled(size.width(), size.height(), 0);
    QPainter painter(&picture);
    DrawSkinString(&painter, text, font, CSkinStringFormat(), QRectF(QPointF(0, 0), size),
                   Qt::black);
    return picture;
}

// "big" is the base. Each other font names it, or "plain", in inherit, takes its values and
// overrides them with its own children. "loop" names itself.
const char* const kFontSkin = R"(<xml>
  <font name="big"><name>Liberation Serif</name><size unit="pixels">20</size><bold>1</bold>
    <italic>1</italic><color>80102030</color><trimming>word</trimming></font>
  <font name="plain"><name>Liberation Sans</name></font>
  <font id="derived" inherit="big"><underline>1</underline></font>
  <font id="unbold0" inherit="big"><bold>0</bold></font>
  <font id="unbold2" inherit="big"><bold>2</bold></font>
  <font id="points" inherit="big"><size>10</size></font>
  <font id="Pixels" inherit="plain"><size unit="Pixels">11</size></font>
  <font id="furlongs" inherit="plain"><size unit="furlongs">9</size></font>
  <font id="trim" inherit="big"><trimming>EllipsisWord</trimming><strikeout>1</strikeout></font>
  <font id="badtrim" inherit="big"><trimming>shorten</trimming><file>fonts/x.ttf</file></font>
  <font id="loop" name="loop" inherit="loop"><size>7</size></font>
</xml>)";

// Per the table: bold 0 and bold 2 both clear the inherited bold. The unit is matched without
// regard to case, and an unknown unit or a missing one gives points. "EllipsisWord" reads as 4,
// and an unknown trimming keeps the inherited 2. A font inheriting itself must neither throw nor
// loop, and ends with only its own size.
TEST(LoadFont, InheritedValuesAndOwnChildren) {
    SkinSnippet skin(QString::fromLatin1(kFontSkin));
    struct Case {
        const char* id;
        std::uint32_t size;
        int unit;
        int style;
        int trimming;
        const char* name;
    } cases[] = {
        {"derived", 20, UnitPixel, FontStyleBold | FontStyleItalic | FontStyleUnderline, 2,
         "Liberation Serif"},
        {"unbold0", 20, UnitPixel, FontStyleItalic, 2, "Liberation Serif"},
        {"unbold2", 20, UnitPixel, FontStyleItalic, 2, "Liberation Serif"},
        {"points", 10, UnitPoint, FontStyleBold | FontStyleItalic, 2, "Liberation Serif"},
        {"Pixels", 11, UnitPixel, 0, 0, "Liberation Sans"},
        {"furlongs", 9, UnitPoint, 0, 0, "Liberation Sans"},
        {"trim", 20, UnitPixel, FontStyleBold | FontStyleItalic | FontStyleStrikeout, 4,
         "Liberation Serif"},
        {"badtrim", 20, UnitPixel, FontStyleBold | FontStyleItalic, 2, "Liberation Serif"},
        {"loop", 7, UnitPoint, 0, 0, ""},
    };
    // A fresh FontDesc per case, so values read for one id cannot leak into the next.
    for (const Case& c : cases) {
        FontDesc desc;
        EXPECT_NO_THROW(LoadFont(skin.Element("font", "id", c.id), &desc)) << c.id;
        EXPECT_EQ(desc.size, c.size) << c.id;
        EXPECT_EQ(desc.unit, c.unit) << c.id;
        EXPECT_EQ(desc.style, c.style) << c.id;
        EXPECT_EQ(desc.trimming, c.trimming) << c.id;
        EXPECT_EQ(desc.name, QString::fromLatin1(c.name)) << c.id;
    }
    // The colour and the file are outside the table: badtrim keeps the colour inherited from big
    // and reads its own file child.
    FontDesc desc;
    LoadFont(skin.Element("font", "id", "badtrim"), &desc);
    EXPECT_EQ(desc.color, 0x80102030u);
    EXPECT_EQ(desc.file, QStringLiteral("fonts/x.ttf"));
}

// Worked sizes: 30 pixels × 0.7 = 21 rows of ink. 15 points at 96 dpi is 20 pixels, so 14 rows. 40
// pixels gives 28.
TEST(CreateSkinFont, SizesInPixelsOrInPointsAt96DotsPerInch) {
    // The block font's box is 0.7 em high.
    CPrivateFontCollection collection;
    // ASSERT, so the cases never run without the block font in the collection.
    ASSERT_TRUE(collection.AddMemoryFont(BlockFontBytes()));
    struct Case {
        double size;
        int unit;
        int inkHeight;
    } cases[] = {{30, UnitPixel, 21}, {15, UnitPoint, 14}, {40, UnitPixel, 28}};
    for (const Case& c : cases) {
        const CSkinFont font = CreateSkinFont(&collection, QString::fromLatin1(kBlockFamily),
                                              c.size, FontStyleRegular, c.unit);
        ASSERT_TRUE(font.IsUsable());
        // Only pixels more than half opaque count, so antialiased edge rows do not widen the
        // measured height; one row either way is still accepted.
        EXPECT_NEAR(InkBounds(Render(font, QStringLiteral("A")), 127).height(), c.inkHeight, 1)
            << c.size;
    }
}

// A font added to one collection must not be visible through another, nor through the installed
// fonts reached with a null collection.
TEST(CreateSkinFont, PrivateMemoryFontIsFoundOnlyInItsOwnCollection) {
    CPrivateFontCollection own;
    CPrivateFontCollection other;
    ASSERT_TRUE(own.AddMemoryFont(BlockFontBytes()));
    ASSERT_TRUE(other.AddFontFile(
        QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf")));
    // The lower-case lookup succeeds, so HasFamily compares family names without regard to case.
    EXPECT_TRUE(own.HasFamily(QStringLiteral("fitscout block")));
    EXPECT_FALSE(other.HasFamily(QString::fromLatin1(kBlockFamily)));

    const QString family = QString::fromLatin1(kBlockFamily);
    const CSkinFont mine = CreateSkinFont(&own, family, 20, 0, UnitPixel);
    const CSkinFont theirs = CreateSkinFont(&other, family, 20, 0, UnitPixel);
    const CSkinFont installed = CreateSkinFont(nullptr, family, 20, 0, UnitPixel);
    EXPECT_EQ(mine.Family(), family);
    // A family absent from the given collection falls back to the generic sans serif family rather
    // than failing.
    EXPECT_EQ(theirs.Family(), GenericSansSerifFamily());
    EXPECT_EQ(installed.Family(), GenericSansSerifFamily());

    // Drawn in the block font "AAAA" is four solid boxes: 4 x (10 x 14) pixels of ink.
    const QImage blocks = Render(mine, QStringLiteral("AAAA"));
    // Four boxes of 10 × 14 give 560 pixels. The slack of 40 allows one row of 10 pixels per box
    // to land either way.
    EXPECT_NEAR(CountInk(blocks, 127), 4 * 10 * 14, 4 * 10);
    // The fallback must draw exactly like the generic sans serif font, pixel for pixel, not merely
    // report its family name.
    EXPECT_EQ(Render(theirs, QStringLiteral("AAAA")),
              Render(CreateSkinFont(nullptr, GenericSansSerifFamily(), 20, 0, UnitPixel),
                     QStringLiteral("AAAA")));
}

// None of the failed loads may register a family, not even a font file cut short to its first 100
// bytes.
TEST(CreateSkinFont, UnreadableFontFilesAddNothing) {
    CPrivateFontCollection collection;
    EXPECT_FALSE(collection.AddFontFile(QStringLiteral("/nonexistent/font.ttf")));
    EXPECT_FALSE(collection.AddMemoryFont(QByteArray("not a font at all")));
    EXPECT_FALSE(collection.AddMemoryFont(BlockFontBytes().left(100)));
    EXPECT_TRUE(collection.Families().isEmpty());
}

// An unknown family draws real text, pixel for pixel the same as the generic sans serif font.
TEST(CreateSkinFont, MissingFamilyDrawsInSansSerif) {
    const QString text = QStringLiteral("Quick brown fox");
    const QImage missing =
        Render(CreateSkinFont(nullptr, QStringLiteral("No Such Family 9"), 16, 0, UnitPixel), text);
    const QImage sans =
        Render(CreateSkinFont(nullptr, GenericSansSerifFamily(), 16, 0, UnitPixel), text);
    const QImage serif =
        Render(CreateSkinFont(nullptr, QStringLiteral("Liberation Serif"), 16, 0, UnitPixel), text);
    EXPECT_GT(CountInk(missing), 0);
    EXPECT_EQ(missing, sans);
    // This shows that the picture comparison can tell two families apart, so the equality above
    // means something.
    EXPECT_NE(serif, sans);
}

// A size of zero or below, the display unit and an unknown unit value each make the font unusable.
// Drawing with it then puts no ink down rather than failing.
TEST(CreateSkinFont, ZeroSizeOrAUnitWithoutLengthIsUnusableAndDrawsNothing) {
    struct Case {
        double size;
        int unit;
    } cases[] = {{0, UnitPoint}, {0, UnitPixel}, {-4, UnitPixel}, {12, UnitDisplay}, {12, 77}};
    for (const Case& c : cases) {
        const CSkinFont font =
            CreateSkinFont(nullptr, QStringLiteral("Liberation Sans"), c.size, 0, c.unit);
        EXPECT_FALSE(font.IsUsable()) << c.size << " " << c.unit;
        EXPECT_EQ(CountInk(Render(font, QStringLiteral("Hello"))), 0);
    }
}

// Style value 15 carries all four flags checked below, and each must survive into the QFont.
TEST(CreateSkinFont, StyleBitsReachTheFont) {
    const CSkinFont font =
        CreateSkinFont(nullptr, QStringLiteral("Liberation Sans"), 12, 15, UnitPixel);
    // ForDevice needs a paint device to resolve the font against; a 1 × 1 image is enough for
    // that.
    QImage device(1, 1, QImage::Format_ARGB32);
    const QFont qfont = font.ForDevice(&device);
    EXPECT_TRUE(qfont.bold());
    EXPECT_TRUE(qfont.italic());
    EXPECT_TRUE(qfont.underline());
    EXPECT_TRUE(qfont.strikeOut());
}

}  // namespace
