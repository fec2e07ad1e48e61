// Decoding and loading textures: crops, inheritance, file sources, the placeholder.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>

#include "ImagingSupport.h"
#include "skinning/imaging/PictureDecodeAhead.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinError.h"

namespace {

// A PNG whose pixel (x, y) is opaque with red x and green y.
QByteArray GradientPng(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgba(x, y, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(DecodeTexture, CropsAndLeavesWhatLiesOutsideTheImageTransparent) {
    const QByteArray png = GradientPng(40, 20);
    struct Case {
        int offsetX, offsetY, width, height;
        QSize size;
        QRect inked;  // the picture's pixels that come from the image
    } cases[] = {
        {0, 0, 0, 0, {40, 20}, {0, 0, 40, 20}},
        {10, 0, 0, 0, {40, 20}, {0, 0, 30, 20}},
        {0, 5, 0, 0, {40, 20}, {0, 0, 40, 15}},
        {5, 4, 10, 6, {10, 6}, {0, 0, 10, 6}},
        {30, 10, 20, 20, {20, 20}, {0, 0, 10, 10}},
        {-3, 0, 8, 2, {8, 2}, {3, 0, 5, 2}},
        // Edges past the int range: the rectangle lies outside the image, nothing is copied.
        {2147483640, 0, 0, 0, {40, 20}, {}},
        {0, 2147483647, 0, 0, {40, 20}, {}},
        {2147483647, 2147483647, 9, 9, {9, 9}, {}},
        {-2147483647, 0, 0, 0, {40, 20}, {}},
        {5, 2147483600, 30, 2, {30, 2}, {}},
    };
    for (const Case& c : cases) {
        const QImage picture = DecodeTexture(png, c.offsetX, c.offsetY, c.width, c.height);
        ASSERT_EQ(picture.size(), c.size) << c.offsetX << "," << c.offsetY;
        EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
        EXPECT_EQ(InkBounds(picture), c.inked) << c.offsetX << "," << c.offsetY;
        if (c.inked.isEmpty()) continue;
        const QPoint p = c.inked.topLeft();
        EXPECT_EQ(picture.pixel(p), qRgba(p.x() + c.offsetX, p.y() + c.offsetY, 0, 255));
    }
}

TEST(DecodeTexture, CopiesTranslucentPixelsExactly) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0x80112233u);
    image.setPixel(1, 0, 0x01FFFFFFu);
    image.setPixel(2, 0, 0xFE0A0B0Cu);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QImage picture = DecodeTexture(bytes, 0, 0, 0, 0);
    EXPECT_EQ(picture.pixel(0, 0), 0x80112233u);
    EXPECT_EQ(picture.pixel(1, 0), 0x01FFFFFFu);
    EXPECT_EQ(picture.pixel(2, 0), 0xFE0A0B0Cu);
}

TEST(DecodeTexture, BytesThatAreNoImageGiveNothing) {
    EXPECT_TRUE(DecodeTexture(QByteArray(), 0, 0, 0, 0).isNull());
    EXPECT_TRUE(DecodeTexture(QByteArray("\x89PNG\r\n\x1a\n garbage"), 0, 0, 0, 0).isNull());
    EXPECT_TRUE(DecodeTexture(GradientPng(4, 4).left(30), 0, 0, 0, 0).isNull());
}

TEST(Placeholder, RedForwardDiagonalLinesOnAlmostTransparentBlack) {
    SkinSnippet skin(QStringLiteral("<texture><width>100</width><height>20</height></texture>"));
    const QImage picture = LoadTexture(skin.Element("texture"));
    ASSERT_EQ(picture.size(), QSize(100, 20));
    int red = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ASSERT_TRUE(pixel == 0xFFFF0000u || pixel == 0x01000000u) << x << "," << y;
            red += pixel == 0xFFFF0000u;
        }
    }
    // The lines fall from the top left to the bottom right.
    EXPECT_EQ(picture.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(picture.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(picture.pixel(13, 5), 0xFFFF0000u);
    EXPECT_EQ(picture.pixel(1, 0), 0x01000000u);
    EXPECT_EQ(red, 252);  // every eighth pixel of each row, from the row's own start
}

const char* const kInheritSkin = R"(<xml>
  <texture name="hover"><width>7</width><height>3</height></texture>
  <button>
    <texture state="hover"><width>5</width><height>2</height></texture>
    <texture state="down" inherit="hover"/>
  </button>
  <button>
    <texture state="down" inherit="hover"/>
  </button>
  <button>
    <texture state="up" inherit="hover"><width>9</width><height>4</height></texture>
  </button>
  <loop>
    <texture name="a" inherit="b"><width>6</width><height>1</height></texture>
    <texture name="b" inherit="a"><width>4</width><height>2</height></texture>
    <texture state="self" inherit="self"><width>3</width><height>3</height></texture>
    <texture state="quoted" inherit='x"]|//texture[@name="hover'><width>2</width><height>2</height></texture>
  </loop>
</xml>)";

TEST(LoadTexture, InheritsFromASiblingStateBeforeANamedTexture) {
    SkinSnippet skin(QString::fromLatin1(kInheritSkin));
    const pugi::xml_node buttons = skin.Element("xml");
    std::vector<pugi::xml_node> downs;
    for (pugi::xml_node b = buttons.child("button"); b; b = b.next_sibling("button"))
        downs.push_back(b.last_child());
    EXPECT_EQ(LoadTexture(downs[0]).size(), QSize(5, 2));  // the sibling "hover"
    EXPECT_EQ(LoadTexture(downs[1]).size(), QSize(7, 3));  // no sibling: the named one
    // An inherited picture is kept as it is; its own size only matters for a file.
    EXPECT_EQ(LoadTexture(downs[2]).size(), QSize(7, 3));
}

TEST(LoadTexture, InheritLoopsEndAndQuotedNamesFindNothing) {
    SkinSnippet skin(QString::fromLatin1(kInheritSkin));
    // a inherits b, which would inherit a again: b stops there and is a placeholder of its
    // own size, which a keeps as inherited; likewise the other way round.
    struct Case {
        const char* attr;
        const char* value;
        QSize size;
    } cases[] = {
        {"name", "a", {4, 2}},
        {"name", "b", {6, 1}},
        {"state", "self", {3, 3}},
        {"state", "quoted", {2, 2}},  // pasted into the pattern it would find "hover"
    };
    for (const Case& c : cases) {
        QImage picture;
        EXPECT_NO_THROW(picture = LoadTexture(skin.Element("texture", c.attr, c.value))) << c.value;
        EXPECT_EQ(picture.size(), c.size) << c.value;
    }
}

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenSkinArchive(FixturePath(QStringLiteral("skin.zip")))); }
    void TearDown() override { CloseSkinArchive(); }

    void WriteLoose(const QString& name, QRgb pixel) {
        QDir().mkpath(m_dir.Path(QStringLiteral("skin")));
        ASSERT_TRUE(Filled(4, 4, pixel).save(m_dir.Path(QStringLiteral("skin/") + name), "PNG"));
    }

    CurrentDirSandbox m_dir;
    MessageRecorder m_messages;
};

TEST_F(TextureFiles, LooseFileBeforeArchiveMember) {
    SkinSnippet skin(
        QStringLiteral("<texture><file><filename>close.png</filename></file></texture>"));
    // The archive's close.png is opaque blue.
    EXPECT_EQ(LoadTexture(skin.Element("texture")).pixel(1, 1), 0xFF0000FFu);
    WriteLoose(QStringLiteral("close.png"), 0xFF00FF00u);
    EXPECT_EQ(LoadTexture(skin.Element("texture")).pixel(1, 1), 0xFF00FF00u);
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

TEST_F(TextureFiles, ArchiveMemberNamedWithBackslashesAndCroppedToTheExplicitSize) {
    SkinSnippet skin(QStringLiteral(
        "<xml><texture name=\"base\"><width>50</width><height>50</height></texture>"
        "<texture inherit=\"base\"><width>6</width><height>3</height>"
        "<file><filename>tiles\\tile.png</filename><offsetx>2</offsetx><offsety>1</offsety></file>"
        "</texture></xml>"));
    // tiles/tile.png is 8 x 4; pixel (x, y) has red 10 x and green 10 y.
    const QImage picture = LoadTexture(skin.Element("texture", "inherit", "base"));
    ASSERT_EQ(picture.size(), QSize(6, 3));
    EXPECT_EQ(picture.pixel(0, 0), qRgba(20, 10, 0, 255));
    EXPECT_EQ(picture.pixel(5, 2), qRgba(70, 30, 0, 255));
}

TEST_F(TextureFiles, MissingFileShowsTheMessageAndFallsBack) {
    SkinSnippet skin(QStringLiteral(
        "<xml><texture state=\"sized\"><width>16</width><height>8</height>"
        "<file><filename>gone\\nothere.png</filename></file></texture>"
        "<texture state=\"unsized\"><file><filename>nothere.png</filename></file>"
        "<adjust><fillrect><color>FF0000</color></fillrect></adjust></texture></xml>"));
    const QImage sized = LoadTexture(skin.Element("texture", "state", "sized"));
    EXPECT_EQ(sized.size(), QSize(16, 8));
    EXPECT_EQ(sized.pixel(0, 0), 0xFFFF0000u);  // the placeholder
    EXPECT_EQ(sized.pixel(1, 0), 0x01000000u);
    EXPECT_TRUE(LoadTexture(skin.Element("texture", "state", "unsized")).isNull());
    EXPECT_EQ(m_messages.Texts(),
              QStringList({QStringLiteral("Could not load texture: gone\\nothere.png"),
                           QStringLiteral("Could not load texture: nothere.png")}));
}

TEST_F(TextureFiles, SkinNumbersBeyondTheIntRangeCropToNothingOrAreClamped) {
    // close.png is 4 x 4 opaque blue. Offsets that turn negative as an int, or whose edge
    // passes the int range, leave a transparent picture of the image's size.
    struct Case {
        const char* inside;
        QSize size;
        int inkedPixels;
    } cases[] = {
        {"<offsetx>2147483640</offsetx>", {4, 4}, 0},
        {"<offsety>2147483647</offsety>", {4, 4}, 0},
        {"<offsetx>4294967295</offsetx><offsety>4294967295</offsety>", {4, 4}, 0},
        {"<offsetx>3</offsetx>", {4, 4}, 4},
    };
    for (const Case& c : cases) {
        SkinSnippet skin(QStringLiteral("<texture><file><filename>close.png</filename>%1</file>"
                                        "</texture>")
                             .arg(QLatin1String(c.inside)));
        const QImage picture = LoadTexture(skin.Element("texture"));
        EXPECT_EQ(picture.size(), c.size) << c.inside;
        EXPECT_EQ(CountInk(picture), c.inkedPixels) << c.inside;
    }
    // A width beyond the largest extent is taken as that extent: far too large a picture,
    // so the texture shows its message and gives nothing.
    SkinSnippet wide(
        QStringLiteral("<texture><width>4294967295</width><height>5</height>"
                       "<file><filename>close.png</filename></file></texture>"));
    EXPECT_TRUE(LoadTexture(wide.Element("texture")).isNull());
    EXPECT_EQ(m_messages.Texts(), QStringList{QStringLiteral("Could not load texture: close.png")});
}

TEST_F(TextureFiles, LongInheritChainsLoadDeepestFirst) {
    // t0 inherits t1, ... the last one names the 4 x 4 file. Each link widens the canvas
    // to one pixel more than the link below it, the picture kept at the right: the final
    // width shows that every link ran once, deepest first.
    constexpr int kLength = 2000;
    QString text = QStringLiteral("<xml>");
    for (int i = 0; i < kLength - 1; ++i) {
        text += QStringLiteral(
                    "<texture name='t%1' inherit='t%2'><adjust><canvassize>"
                    "<width>%3</width><height>4</height><hanchor>right</hanchor>"
                    "</canvassize></adjust></texture>")
                    .arg(i)
                    .arg(i + 1)
                    .arg(4 + kLength - 1 - i);
    }
    text += QStringLiteral(
                "<texture name='t%1'><file><filename>close.png</filename></file>"
                "</texture></xml>")
                .arg(kLength - 1);
    SkinSnippet skin(text);
    const QImage picture = LoadTexture(skin.Element("texture", "name", "t0"));
    ASSERT_EQ(picture.size(), QSize(4 + kLength - 1, 4));
    EXPECT_EQ(InkBounds(picture), QRect(kLength - 1, 0, 4, 4));
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

TEST_F(TextureFiles, TextsDoNotDependOnTheResolutionOrColourSpaceAFileDeclares) {
    QDir().mkpath(m_dir.Path(QStringLiteral("skin")));
    const QImage plain = Filled(80, 40, 0xFFFFFFFFu);
    QImage declared = plain;
    declared.setDotsPerMeterX(2835);  // 72 dpi
    declared.setDotsPerMeterY(2835);
    declared.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    ASSERT_TRUE(plain.save(m_dir.Path(QStringLiteral("skin/plain.png")), "PNG"));
    ASSERT_TRUE(declared.save(m_dir.Path(QStringLiteral("skin/declared.png")), "PNG"));
    const QString texture = QStringLiteral(
        "<texture state=\"%1\"><file><filename>%1.png</filename></file><adjust><text>"
        "<font><name>Arial</name><size>14</size></font><string>Wg</string></text></adjust>"
        "</texture>");
    SkinSnippet skin(
        QStringLiteral("<xml>%1%2</xml>")
            .arg(texture.arg(QStringLiteral("plain")), texture.arg(QStringLiteral("declared"))));
    const QImage a = LoadTexture(skin.Element("texture", "state", "plain"));
    const QImage b = LoadTexture(skin.Element("texture", "state", "declared"));
    auto textBounds = [](const QImage& picture) {
        QRect bounds;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != 0xFFFFFFFFu) bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    ASSERT_FALSE(textBounds(a).isEmpty());
    EXPECT_EQ(textBounds(a), textBounds(b)) << "texts in points are sized at 96 dpi";
    EXPECT_EQ(a, b);
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

TEST_F(TextureFiles, AdjustOperationsRunInDocumentOrder) {
    const QString fill = QStringLiteral("<fillrect><color>0000FF</color></fillrect>");
    SkinSnippet skin(
        QStringLiteral("<xml><texture state=\"a\"><file><filename>close.png</filename></file>"
                       "<adjust>%1<!-- then --><desaturate/></adjust></texture>"
                       "<texture state=\"b\"><file><filename>close.png</filename></file>"
                       "<adjust><desaturate/>%1</adjust></texture></xml>")
            .arg(fill));
    const QRgb a = LoadTexture(skin.Element("texture", "state", "a")).pixel(2, 2);
    const QRgb b = LoadTexture(skin.Element("texture", "state", "b")).pixel(2, 2);
    EXPECT_EQ(a, qRgba(29, 29, 29, 255));
    EXPECT_EQ(b, 0xFF0000FFu);
}

QStringList TextsOf(const DrawnTexts& drawn) {
    QStringList texts;
    for (const DrawnText& d : drawn) texts << d.text;
    return texts;
}

// What a button's name is made of: the texts drawn, in the order they are drawn.
TEST(LoadTexture, TellsTheTextsItDrawsInheritedOnesFirst) {
    const QString text = QStringLiteral("<text><string%1>%2</string></text>");
    SkinSnippet skin(
        QStringLiteral("<button><texture state=\"hover\"><width>40</width><height>10</height>"
                       "<adjust>%1</adjust></texture>"
                       "<texture state=\"up\" inherit=\"hover\"><adjust>%2%3%4</adjust></texture>"
                       "<texture state=\"down\"><width>40</width><height>10</height>"
                       "<adjust><canvassize><width>0</width></canvassize>%5</adjust></texture>"
                       "</button>")
            .arg(text.arg("", "Base"), text.arg("", "Own"), text.arg("", ""),
                 text.arg(" translate=\"1\"", "139"), text.arg("", "Gone")));
    const QString translated = LoadLocalizedString(139);
    ASSERT_FALSE(translated.isEmpty());
    const DrawnText already{QStringLiteral("already there"), QRect(1, 1, 1, 1)};
    DrawnTexts texts{already};
    LoadTexture(skin.Element("texture", "state", "up"), &texts);
    EXPECT_EQ(texts.first(), already);
    EXPECT_EQ(TextsOf(texts), QStringList({"already there", "Base", "Own", translated}))
        << "an empty text draws nothing";
    texts.clear();
    LoadTexture(skin.Element("texture", "state", "down"), &texts);
    EXPECT_TRUE(texts.isEmpty()) << "nothing is drawn on a picture that is gone";
    EXPECT_FALSE(LoadTexture(skin.Element("texture", "state", "up")).isNull()) << "texts optional";
}

// Where screen readers place a picture's texts: the pixels their lines take, within the
// text's box and the picture, moved with the picture by a later canvassize.
TEST(LoadTexture, TellsWhereEachTextShows) {
    const QString font =
        QStringLiteral("<font><name>Liberation Sans</name><size unit=\"pixels\">10</size></font>");
    const auto texture = [&](const QString& state, const QString& operations) {
        return QStringLiteral(
                   "<texture state=\"%1\"><width>100</width><height>40</height>"
                   "<adjust>%2</adjust></texture>")
            .arg(state, operations);
    };
    const auto text = [&](const QString& place, const QString& string) {
        return QStringLiteral("<text>%1%2<string>%3</string></text>").arg(place, font, string);
    };
    const QString boxed = QStringLiteral(
        "<offsetx>10</offsetx><offsety>5</offsety><width>60</width><height>20</height>"
        "<align>center</align>");
    SkinSnippet skin(
        QStringLiteral("<xml>%1%2%3%4</xml>")
            .arg(texture("plain", QString()), texture("boxed", text(boxed, "Play")),
                 texture("moved", text(boxed, "Play") +
                                      "<canvassize><width>140</width><height>60</height>"
                                      "<hanchor>right</hanchor><vanchor>center</vanchor>"
                                      "</canvassize>"),
                 texture("outside", text("<offsetx>120</offsetx>", "Far away") +
                                        text("<offsetx>95</offsetx>", "Cut"))));
    DrawnTexts boxedTexts;
    const QImage picture = LoadTexture(skin.Element("texture", "state", "boxed"), &boxedTexts);
    ASSERT_EQ(boxedTexts.size(), 1);
    const QRect box = boxedTexts[0].box;
    EXPECT_TRUE(QRect(10, 5, 60, 20).contains(box)) << box.x() << "," << box.y();
    EXPECT_GT(box.left(), 10) << "centred, narrower than its box";
    EXPECT_GE(box.height(), 10);
    const QImage plain = LoadTexture(skin.Element("texture", "state", "plain"));
    QRect drawn;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != plain.pixel(x, y)) drawn |= QRect(x, y, 1, 1);
    EXPECT_TRUE(box.contains(drawn)) << "every pixel the text changed lies in its box";

    DrawnTexts moved;
    LoadTexture(skin.Element("texture", "state", "moved"), &moved);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].box, box.translated(40, 10));

    DrawnTexts outside;
    LoadTexture(skin.Element("texture", "state", "outside"), &outside);
    ASSERT_EQ(TextsOf(outside), QStringList({"Far away", "Cut"}));
    EXPECT_TRUE(outside[0].box.isEmpty()) << "drawn beyond the picture";
    EXPECT_EQ(outside[1].box.right(), 99) << "cut at the picture's edge";
}

TEST_F(TextureFiles, AFileReplacesThePictureAndTheTextsItsBaseDrew) {
    SkinSnippet skin(
        QStringLiteral("<xml><texture name=\"base\"><width>20</width><height>10</height>"
                       "<adjust><text><string>Base</string></text></adjust></texture>"
                       "<texture inherit=\"base\"><file><filename>close.png</filename></file>"
                       "<adjust><text><string>Own</string></text></adjust></texture></xml>"));
    DrawnTexts texts;
    LoadTexture(skin.Element("texture", "inherit", "base"), &texts);
    EXPECT_EQ(TextsOf(texts), QStringList{"Own"});
}

}  // namespace

// A picture decoded ahead is shared by the elements naming its file until the last one
// takes it, alone, so that drawing on it copies nothing; an opaque picture comes in the
// form textures are made in, equal to Qt's reading converted to it.
TEST_F(TextureFiles, PictureDecodedAheadGoesAloneToTheLastElementNamingIt) {
    QDir().mkpath(m_dir.Path(QStringLiteral("skin")));
    QImage opaque(5, 3, QImage::Format_RGB32);
    opaque.fill(0xFF336699u);
    for (const char* name : {"a.png", "same.png"})
        ASSERT_TRUE(opaque.save(m_dir.Path(QStringLiteral("skin/") + QLatin1String(name)), "PNG"));
    DecodeSkinPicturesAhead(
        QStringLiteral("<xml><texture><file><filename>a.png</filename></file></texture>"
                       "<texture><file><filename>a.png</filename></file></texture>"
                       "<texture><file><filename>same.png</filename></file></texture>"
                       "<texture><file><filename>a.png</filename></file></texture></xml>"));
    const QByteArray bytes = *ReadSkinFileBytes(QStringLiteral("a.png"));
    ASSERT_EQ(bytes, *ReadSkinFileBytes(QStringLiteral("same.png")));
    const QImage expected = DecodePictureBytes(bytes).convertToFormat(QImage::Format_ARGB32);

    // a.png three times, then same.png (the same bytes) once; then nothing is left.
    const auto take = [&] {
        std::optional<QImage> picture = SkinPictureDecodedAhead(bytes);
        EXPECT_TRUE(picture);
        EXPECT_EQ(picture.value_or(QImage()), expected);
        return picture.value_or(QImage());
    };
    {
        const QImage first = take();
        QImage second = take();
        EXPECT_FALSE(second.isDetached());   // shared by both and kept for the third
        second.setPixel(0, 0, 0xFF000000u);  // drawing on one leaves the others
        EXPECT_EQ(first, expected);
    }
    const QImage last = take();
    EXPECT_TRUE(last.isDetached());    // nobody else holds it: drawing on it copies nothing
    EXPECT_TRUE(take().isDetached());  // same.png's only take
    EXPECT_FALSE(SkinPictureDecodedAhead(bytes));
    // The build still reads the file, decoding it itself.
    EXPECT_EQ(ReadPicture(bytes), DecodePictureBytes(bytes));
    DropSkinPicturesDecodedAhead();
}

// Pictures decoded ahead on a worker are the very pictures a build decodes itself; bytes
// of another file, or anything after the drop, are decoded as ever.
TEST_F(TextureFiles, PicturesDecodedAheadAreThoseTheBuildWouldDecode) {
    WriteLoose(QStringLiteral("close.png"), 0xFF00FF00u);
    const QString skinText = QStringLiteral(
        "<xml><window id=\"main\"><texture><file><filename>tiles\\tile.png</filename></file>"
        "</texture><button><texture state=\"up\"><file><filename>close.png</filename></file>"
        "</texture><texture state=\"hover\"><file><filename>close.png</filename></file>"
        "</texture></button><texture><file><filename>missing.png</filename></file></texture>"
        "<texture><file><filename>strings.txt</filename></file></texture>"
        "</window></xml>");
    DecodeSkinPicturesAhead(skinText);
    for (const QString& name : {QStringLiteral("tiles/tile.png"), QStringLiteral("close.png")}) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<QByteArray> bytes = ReadSkinFileBytes(name);
        ASSERT_TRUE(bytes);
        const std::optional<QImage> ahead = SkinPictureDecodedAhead(*bytes);
        ASSERT_TRUE(ahead);
        EXPECT_EQ(*ahead, DecodePictureBytes(*bytes).convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(ReadPicture(*bytes), *ahead);
    }
    // The loose close.png stands for the archive's: its bytes were not read ahead.
    const QByteArray member = ReadSkinMemberData(QStringLiteral("close.png"));
    ASSERT_FALSE(member.isNull());
    EXPECT_FALSE(SkinPictureDecodedAhead(member));
    EXPECT_EQ(ReadPicture(member).pixel(1, 1), 0xFF0000FFu);

    SkinSnippet texture(
        QStringLiteral("<texture><file><filename>close.png</filename></file></texture>"));
    EXPECT_EQ(LoadTexture(texture.Element("texture")).pixel(1, 1), 0xFF00FF00u);
    EXPECT_TRUE(m_messages.Texts().isEmpty());

    DropSkinPicturesDecodedAhead();
    EXPECT_FALSE(SkinPictureDecodedAhead(*ReadSkinFileBytes(QStringLiteral("close.png"))));
    // A document that is no XML names nothing to decode.
    DecodeSkinPicturesAhead(QStringLiteral("<xml><file>"));
    EXPECT_FALSE(SkinPictureDecodedAhead(*ReadSkinFileBytes(QStringLiteral("close.png"))));
}
