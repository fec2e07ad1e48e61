// Textures through the skin cache: a picture made once is read back the same on the next
// load, and anything it depends on makes it anew.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "ImagingSupport.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinCache.h"
#include "skinning/resources/SkinNotes.h"

namespace {

// A texture that uses every kind of input: a file, a font it inherits, a translated string
// and a drawing operation.
const char* const kSkin = R"(<xml>
  <font name="heading"><name>Arial</name><size unit="pixels">%1</size><bold>1</bold></font>
  <texture name="base"><width>%2</width><height>30</height></texture>
  <texture state="up" inherit="base">
    <file><filename>close.png</filename></file>
    <adjust>
      <canvassize><width>%2</width><height>30</height></canvassize>
      <fillrect><offsetx>0</offsetx><offsety>20</offsety><width>10</width><height>10</height>
        <color>%3</color></fillrect>
      <text><offsetx>4</offsetx><offsety>0</offsety><width>150</width><height>20</height>
        <font inherit="heading"/><string translate="1">139</string></text>
      <text><offsetx>20</offsetx><offsety>18</offsety><font><size>9</size></font>
        <string>plain</string></text>
    </adjust>
  </texture>
</xml>)";

// Defaults put into the skin text: %1 is the font's pixel size, %2 the width of both the base
// texture and the canvas, and %3 the fill colour. A test case changes one of them to alter a
// single input.
struct SkinValues {
    int fontPixels = 14;
    int width = 160;
    const char* fillColour = "FF0000";
};

QString SkinText(const SkinValues& values) {
    return QString::fromLatin1(kSkin)
        .arg(values.fontPixels)
        .arg(values.width)
        .arg(QLatin1String(values.fillColour));
}

class TextureCache : public ::testing::Test {
protected:
    // A counting wrapper is put around the installed texture decoder, and the decoder it replaces
    // is kept for teardown. m_decodes counts every picture made, so an unchanged count means the
    // cache answered. The cache lives in a temporary directory. The first language is chosen, and
    // the earlier choice is saved.
    void SetUp() override {
        ASSERT_TRUE(OpenSkinArchive(FixturePath(QStringLiteral("skin.zip"))));
        InstallTextureDecoder();
        m_decoder =
            SetSkinPictureDecoder([this](const QByteArray& bytes, int x, int y, int w, int h) {
                ++m_decodes;
                return DecodeTexture(bytes, x, y, w, h);
            });
        InstallSkinCache(m_cache.path());
        m_language = SetLanguageChoice(LanguageNames().value(0));
    }
    void TearDown() override {
        // Teardown undoes setup in reverse, so later tests see the language, cache, decoder and
        // archive as they were before.
        SetLanguageChoice(m_language);
        InstallSkinCache({});
        SetSkinPictureDecoder(m_decoder);
        CloseSkinArchive();
    }

    // The "up" texture of the skin, made or read back, with the cache flushed after it as
    // the program does after its first frame.
    QImage Load(const SkinValues& values, DrawnTexts* texts = nullptr) {
        SkinSnippet skin(SkinText(values));
        QImage picture = LoadTexture(skin.Element("texture", "state", "up"), texts);
        FlushSkinCache();
        return picture;
    }

    // The same made without the cache.
    QImage Made(const SkinValues& values) {
        // The cache is turned off for one load and then back on, so the picture is made from
        // scratch for comparison.
        InstallSkinCache({});
        SkinSnippet skin(SkinText(values));
        QImage picture = LoadTexture(skin.Element("texture", "state", "up"));
        InstallSkinCache(m_cache.path());
        return picture;
    }

    // Writes the loose skin file with the modification time `time`.
    void WriteLoose(const QString& name, const QImage& picture, const QDateTime& time,
                    const char* format = "PNG") {
        // The file goes into the skin directory of the sandboxed current directory. It is opened
        // read-only only so that its modification time can be set, which lets a test stage an edit
        // or a same-time copy.
        QDir().mkpath(m_dir.Path(QStringLiteral("skin")));
        const QString path = m_dir.Path(QStringLiteral("skin/") + name);
        ASSERT_TRUE(picture.save(path, format));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_cache;
    CurrentDirSandbox m_dir;
    MessageRecorder m_messages;
    SkinPictureDecoder m_decoder;
    QString m_language;
    int m_decodes = 0;
};

TEST_F(TextureCache, TheNextLoadReadsThePictureAndItsTextsBackInsteadOfMakingThem) {
    DrawnTexts madeTexts;
    // The first load decodes once and reports both texts, the translated one and "plain".
    const QImage made = Load({}, &madeTexts);
    ASSERT_EQ(m_decodes, 1);
    ASSERT_EQ(madeTexts.size(), 2);
    EXPECT_GT(CountInk(made.copy(20, 0, 140, 20)), 0) << "the translated text is drawn";
    EXPECT_FALSE(madeTexts[1].box.isEmpty());

    const DrawnText before{QStringLiteral("before"), QRect(1, 2, 3, 4)};
    DrawnTexts texts{before};
    const QImage read = Load({}, &texts);
    EXPECT_EQ(m_decodes, 1) << "nothing decoded or drawn again";
    EXPECT_EQ(read, made);
    // The cached texts are appended after whatever the list already held, so "before" stays first.
    EXPECT_EQ(texts, DrawnTexts{before} + madeTexts) << "the texts with their boxes";
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

TEST_F(TextureCache, AChangeToAnythingThePictureDependsOnMakesItAnew) {
    Load({});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime later = now.addSecs(10);
    const QString otherLanguage = LanguageNames().value(1);
    // String 139 must differ between the first two languages, or the language case could not tell
    // a rebuilt picture from a cached one.
    ASSERT_NE(LoadStringInLanguage(LanguageIdForName(LanguageNames().value(0)), 139),
              LoadStringInLanguage(LanguageIdForName(otherLanguage), 139));
    struct Case {
        const char* what;
        std::function<void()> change;
        SkinValues values;
    } cases[] = {
        {"the element's own text", [] {}, {.fillColour = "00FF00"}},
        {"the base it inherits", [] {}, {.width = 170}},
        {"the font it inherits", [] {}, {.fontPixels = 16}},
        {"the chosen language", [&] { SetLanguageChoice(otherLanguage); }, {}},
        {"a loose file in place of the member",
         [&] { WriteLoose(QStringLiteral("close.png"), Filled(4, 4, 0xFF00FF00u), now); },
         {}},
        {"the loose file edited",
         [&] { WriteLoose(QStringLiteral("close.png"), Filled(4, 4, 0xFF00FFFFu), later); },
         {}},
        // As copies that keep times do it: another picture of the same byte size (a bitmap
        // of the same size) with the time of the one before.
        {"a loose bitmap",
         [&] { WriteLoose(QStringLiteral("close.png"), Filled(4, 4, 0xFF102030u), later, "BMP"); },
         {}},
        {"that bitmap replaced by another of the same size and time",
         [&] { WriteLoose(QStringLiteral("close.png"), Filled(4, 4, 0xFF302010u), later, "BMP"); },
         {}},
    };
    // The changes accumulate: the language stays switched and the loose file stays in place, so
    // each case starts from the state the earlier ones left. Each case's values apply only to its
    // own loads. Every case must decode exactly once, match a picture made without the cache, and
    // then be served from the cache.
    for (const Case& c : cases) {
        c.change();
        const int before = m_decodes;
        const QImage picture = Load(c.values);
        EXPECT_EQ(m_decodes, before + 1) << c.what;
        EXPECT_EQ(picture, Made(c.values)) << c.what;
        const int made = m_decodes;
        EXPECT_EQ(Load(c.values), picture) << c.what;
        EXPECT_EQ(m_decodes, made) << c.what << ": kept in turn";
    }
}

// One bit is flipped in the only cache entry, width x height x 2 bytes before its end. The damaged
// entry must not be used: the picture is made again, equal to the first one, and written anew so
// that the next load reads it back.
TEST_F(TextureCache, AnEntryDamagedOnDiskIsMadeAgainAndWrittenAnew) {
    const QImage made = Load({});
    const QStringList entries = QDir(m_cache.path()).entryList({"*.texture"}, QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    QFile entry(m_cache.filePath(entries[0]));
    ASSERT_TRUE(entry.open(QIODevice::ReadWrite));
    const QByteArray bytes = entry.readAll();
    // One bit of one pixel in the middle of the picture.
    entry.seek(bytes.size() - made.width() * made.height() * 2);
    entry.write(QByteArray(1, char(bytes[bytes.size() - made.width() * made.height() * 2] ^ 1)));
    entry.close();

    const int before = m_decodes;
    EXPECT_EQ(Load({}), made);
    EXPECT_EQ(m_decodes, before + 1) << "made again";
    EXPECT_EQ(Load({}), made);
    EXPECT_EQ(m_decodes, before + 1) << "and kept again";
}

TEST_F(TextureCache, APictureThatCameWithAMessageIsMadeAgainMessageAndAll) {
    QDir().mkpath(m_dir.Path(QStringLiteral("skin")));
    QFile broken(m_dir.Path(QStringLiteral("skin/broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // These bytes start the way a PNG file does but hold no picture.
    broken.write("\x89PNG\r\n\x1a\n not a picture");
    broken.close();
    SkinSnippet skin(
        QStringLiteral("<xml><texture state=\"gone\"><width>8</width><height>8</height>"
                       "<file><filename>gone.png</filename></file></texture>"
                       "<texture state=\"broken\"><width>8</width><height>8</height>"
                       "<file><filename>broken.png</filename></file></texture></xml>"));
    // A missing file and an unreadable one each load as an 8 x 8 picture along with a message.
    // Neither picture is cached, so the second run repeats both messages and no entry is left in
    // the cache directory.
    for (int run = 0; run < 2; ++run) {
        for (const char* state : {"gone", "broken"})
            EXPECT_EQ(LoadTexture(skin.Element("texture", "state", state)).size(), QSize(8, 8));
        FlushSkinCache();
    }
    EXPECT_EQ(m_messages.Texts(),
              QStringList({QStringLiteral("Could not load texture: gone.png"),
                           QStringLiteral("Could not load texture: broken.png"),
                           QStringLiteral("Could not load texture: gone.png"),
                           QStringLiteral("Could not load texture: broken.png")}));
    EXPECT_TRUE(
        QDir(m_cache.path()).entryList({QStringLiteral("*.texture")}, QDir::Files).isEmpty());
}

// mark.png is rewritten each time with the same time, and for the two BMPs with the same byte size
// too. Each rewrite still makes both the texture and its image again (two decodes), and both are
// then kept.
TEST_F(TextureCache, APictureAnImageOperationDrawsIsPartOfTheKey) {
    const QDateTime time = QDateTime::currentDateTimeUtc();
    const auto load = [] {
        SkinSnippet skin(QStringLiteral(
            "<texture><file><filename>close.png</filename></file><adjust>"
            "<image><file><filename>mark.png</filename></file><replace>1</replace></image>"
            "</adjust></texture>"));
        QImage picture = LoadTexture(skin.Element("texture"));
        FlushSkinCache();
        return picture;
    };
    // Replaced by one of the same size and time, as copies that keep times do.
    struct Case {
        QRgb colour;
        const char* format;
    } cases[] = {{0xFF102030u, "BMP"}, {0xFF302010u, "BMP"}, {0xFF00FF00u, "PNG"}};
    for (const Case& c : cases) {
        WriteLoose(QStringLiteral("mark.png"), Filled(2, 2, c.colour), time, c.format);
        const int before = m_decodes;
        EXPECT_EQ(load().pixel(1, 1), c.colour) << std::hex << c.colour;
        EXPECT_EQ(m_decodes, before + 2) << "the texture and its image made anew";
        EXPECT_EQ(load().pixel(1, 1), c.colour);
        EXPECT_EQ(m_decodes, before + 2) << "then kept";
    }
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

TEST_F(TextureCache, TheSkinCheckerSeesEveryPictureMade) {
    Load({});
    // The listener ignores every note it receives. While it exists, the repeat load makes the
    // picture again, one more decode, instead of reading it back from the cache.
    struct Listener : CSkinListener {
        void OnNote(const SkinNote&) override {}
    } listener;
    const int before = m_decodes;
    Load({});
    EXPECT_EQ(m_decodes, before + 1);
}

}  // namespace
