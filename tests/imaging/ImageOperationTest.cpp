// The image operation: a picture file of the skin drawn onto a texture, cropped, placed,
// faded, in place of what lies below, under the texts drawn before it, at every density,
// and what a broken one draws and tells.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <vector>

#include "ImagingSupport.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinNotes.h"

namespace {

// Colour of base.png, the 10 × 8 texture each operation draws onto; any pixel an operation leaves
// alone reads this.
constexpr QRgb kBase = 0xFF0000FFu;
// The one pixel of spot.png that is not opaque.
constexpr QRgb kTranslucent = 0x8000FF00u;  // spot.png's pixel (3, 2)

// Pixel (x, y) of spot.png, 4 x 3: red 10 x, green 10 y, opaque, but for one pixel.
QRgb Spot(int x, int y) {
    // Worked example: Spot(2, 1) is red 25, green 15, blue 200, fully opaque.
    return x == 3 && y == 2 ? kTranslucent : qRgb(10 * x + 5, 10 * y + 5, 200);
}

// Each test starts in a fresh current directory with a skin folder holding spot.png and base.png,
// and records every message box shown.
class ImageOperation : public ::testing::Test {
protected:
    void SetUp() override {
        // Closes any open skin archive first, so the pictures come from the files written below.
        CloseSkinArchive();
        // ASSERT inside SetUp ends the test at once if the folder cannot be made.
        ASSERT_TRUE(QDir().mkpath(m_dir.Path(QStringLiteral("skin"))));
        QImage spot(4, 3, QImage::Format_ARGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) spot.setPixel(x, y, Spot(x, y));
        Write(QStringLiteral("spot.png"), spot);
        Write(QStringLiteral("base.png"), Filled(10, 8, kBase));
    }
    // Pictures go under skin/, where the file names in the snippets are found.
    void Write(const QString& name, const QImage& picture) {
        ASSERT_TRUE(picture.save(m_dir.Path(QStringLiteral("skin/") + name), "PNG"));
    }
    // base.png with the operations in `adjust` applied.
    QImage OnBase(const QString& adjust, qreal ratio = 1) {
        const CPictureRatioScope scope(ratio);
        SkinSnippet skin(QStringLiteral("<texture><file><filename>base.png</filename></file>"
                                        "<adjust>%1</adjust></texture>")
                             .arg(adjust));
        // The snippet is a local, so the texture is loaded while the document it comes from still
        // lives.
        return LoadTexture(skin.Element("texture"));
    }
    // The texture of `state` in a skin holding several.
    static QImage State(const QString& xml, const char* state, DrawnTexts* texts = nullptr) {
        // Loads only the texture whose state attribute matches. texts, when given, receives the
        // strings drawn into it.
        SkinSnippet skin(xml);
        return LoadTexture(skin.Element("texture", "state", state), texts);
    }

    CurrentDirSandbox m_dir;
    MessageRecorder m_messages;
};

// Worked crop: file offsets 1,1 with width 2 and height 1 take Spot(1,1) and Spot(2,1). Texture
// offsetx 6 puts them at (6,0) and (7,0), with base colour beside and below. For the translucent
// pixel, source-over gives about 128 green and 127 blue; the expected 0x7F and 0x80 both lie
// within the one-step tolerance. With replace and opacity 50, alpha 0x80 halves to 0x40 and 0xFF
// to 0x7F.
TEST_F(ImageOperation, DrawsTheCroppedPictureAtItsPlace) {
    struct Case {
        const char* what;
        const char* children;
        std::vector<std::pair<QPoint, QRgb>> pixels;
    } cases[] = {
        {"plain: the whole picture at the corner",
         "<file><filename>spot.png</filename></file>",
         {{{0, 0}, Spot(0, 0)}, {{2, 1}, Spot(2, 1)}, {{4, 0}, kBase}, {{0, 3}, kBase}}},
        {"placed by offsetx and offsety",
         "<file><filename>spot.png</filename></file><offsetx>5</offsetx><offsety>4</offsety>",
         {{{5, 4}, Spot(0, 0)}, {{7, 6}, Spot(2, 2)}, {{4, 4}, kBase}, {{5, 3}, kBase},
          {{9, 7}, kBase}}},
        {"cropped by the file's offsets and the width and height",
         "<file><filename>spot.png</filename><offsetx>1</offsetx><offsety>1</offsety></file>"
         "<width>2</width><height>1</height><offsetx>6</offsetx>",
         {{{6, 0}, Spot(1, 1)}, {{7, 0}, Spot(2, 1)}, {{8, 0}, kBase}, {{6, 1}, kBase}}},
        {"a translucent pixel is drawn over what lies below",
         "<file><filename>spot.png</filename></file>",
         {{{3, 2}, 0xFF007F80u}}},
        {"replace: its pixels take the place of those below, alpha and all",
         "<file><filename>spot.png</filename></file><replace>1</replace>",
         {{{3, 2}, kTranslucent}, {{0, 0}, Spot(0, 0)}}},
        {"replace at opacity 50: their alpha as the opacity operation scales it",
         "<file><filename>spot.png</filename></file><replace>1</replace><opacity>50</opacity>",
         {{{3, 2}, 0x4000FF00u}, {{1, 1}, (Spot(1, 1) & 0x00FFFFFFu) | 0x7F000000u}}},
        {"opacity above 100 draws at 100",
         "<file><filename>spot.png</filename></file><opacity>250</opacity>",
         {{{1, 1}, Spot(1, 1)}}},
        {"opacity 0 draws nothing",
         "<file><filename>spot.png</filename></file><opacity>0</opacity>",
         {{{1, 1}, kBase}}},
    };
    // Each case builds a new texture from base.png, so the cases cannot affect one another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture =
            OnBase(QStringLiteral("<image>%1</image>").arg(QLatin1String(c.children)));
        ASSERT_EQ(picture.size(), QSize(10, 8));
        // Compares each of the four 8-bit channels separately, so a rounding step in one channel
        // does not fail the pixel.
        for (const auto& [at, pixel] : c.pixels) {
            const QRgb got = picture.pixel(at);
            // Blending may round either way by one.
            for (const int shift : {0, 8, 16, 24})
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((pixel >> shift) & 0xFF), 1)
                    << "at " << at.x() << "," << at.y() << std::hex << ": " << got << " for "
                    << pixel;
        }
    }
    // None of the valid operations above may show a message box.
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

// Half opacity over the opaque base: red 25 becomes about 12 and blue (200 + 255) / 2 = 227. Alpha
// stays 255, because the base is opaque.
TEST_F(ImageOperation, AtOpacity50ThePictureIsHalfMixedIn) {
    const QImage picture = OnBase(
        QStringLiteral("<image><file><filename>spot.png</filename></file><opacity>50</opacity>"
                       "</image>"));
    const QRgb got = picture.pixel(2, 1);
    EXPECT_NEAR(qRed(got), qRed(Spot(2, 1)) / 2, 1);
    EXPECT_NEAR(qBlue(got), (200 + 255) / 2, 1);
    EXPECT_EQ(qAlpha(got), 255);
}

// hover inherits up, which is base.png with text at offset 1, and replaces it with hover.png drawn
// under the texts. It must match direct, which is hover.png with the same text drawn on top.
TEST_F(ImageOperation, UnderTheTextsTheStateShowsItsOwnPictureWithTheTextsOfTheOneItInherits) {
    Write(QStringLiteral("hover.png"), Filled(10, 8, 0xFFF8F7FFu));
    Write(QStringLiteral("wide.png"), Filled(16, 8, 0xFFF8F7FFu));
    const QString text = QStringLiteral(
        "<text><offsetx>%1</offsetx><font><name>Liberation Sans</name>"
        "<size unit=\"pixels\">7</size><color>333333</color></font><string>Ab</string></text>");
    const QString skin = QStringLiteral(
        "<button>"
        "<texture state=\"up\"><file><filename>base.png</filename></file>"
        "  <adjust>%1</adjust></texture>"
        "<texture state=\"hover\" inherit=\"up\"><adjust><image><file>"
        "  <filename>hover.png</filename></file><replace>1</replace>%2</image></adjust></texture>"
        // The hover state as a skin would write it without the image operation.
        "<texture state=\"direct\"><file><filename>hover.png</filename></file>"
        "  <adjust>%1</adjust></texture>"
        // A canvassize between them moves the texts, and they are drawn again where they went.
        "<texture state=\"moved\" inherit=\"up\"><adjust>"
        "  <canvassize><width>16</width><height>8</height><hanchor>right</hanchor></canvassize>"
        "  <image><file><filename>wide.png</filename></file><undertexts>1</undertexts></image>"
        "</adjust></texture>"
        "<texture state=\"moveddirect\"><file><filename>wide.png</filename></file>"
        "  <adjust>%3</adjust></texture>"
        "</button>");
    // %1 is the text at offset 1 for up and direct, and %2 switches undertexts on hover. %3 places
    // the text at 7: canvassize widens 10 to 16 anchored right, so the up texture moves right by
    // 6, and offset 1 becomes 7.
    const auto make = [&](const char* undertexts) {
        return skin.arg(text.arg(1), QLatin1String(undertexts), text.arg(7));
    };
    // Gathers only the texts drawn while loading hover.
    DrawnTexts texts;
    const QImage hover = State(make("<undertexts>1</undertexts>"), "hover", &texts);
    const QImage direct = State(make(""), "direct");
    // Without this guard the equality below would pass even if no text were drawn.
    EXPECT_NE(direct, Filled(10, 8, 0xFFF8F7FFu)) << "the text shows";
    EXPECT_EQ(hover, direct);
    ASSERT_EQ(texts.size(), 1) << "screen readers read the text once";
    EXPECT_EQ(texts[0].text, QStringLiteral("Ab"));

    // Replacing without undertexts leaves only hover.png, with the inherited text covered.
    EXPECT_EQ(State(make(""), "hover"), Filled(10, 8, 0xFFF8F7FFu))
        << "without undertexts the picture covers the texts";
    // After canvassize moves the texts, undertexts draws them again at their moved place, the same
    // as writing them at offset 7 directly.
    EXPECT_EQ(State(make(""), "moved"), State(make(""), "moveddirect"));
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

TEST_F(ImageOperation, OnADenserScreenThePartnerIsDrawnAtTheTexturesRatio) {
    Write(QStringLiteral("base@2x.png"), Filled(20, 16, kBase));
    Write(QStringLiteral("mark.png"), Filled(2, 2, 0xFFFF0000u));
    Write(QStringLiteral("mark@2x.png"), Filled(4, 4, 0xFF00FF00u));
    const QString adjust = QStringLiteral(
        "<image><file><filename>mark.png</filename></file><offsetx>1</offsetx>"
        "<offsety>1</offsety></image>");
    const QImage single = OnBase(adjust);
    EXPECT_EQ(single.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(single.pixel(3, 3), kBase);

    const QImage dense = OnBase(adjust, 2);
    ASSERT_EQ(dense.size(), QSize(20, 16));
    for (const QPoint at : {QPoint(2, 2), QPoint(5, 5)})
        EXPECT_EQ(dense.pixel(at), 0xFF00FF00u) << "the partner's pixels, unscaled";
    for (const QPoint at : {QPoint(1, 1), QPoint(6, 6), QPoint(6, 2)})
        EXPECT_EQ(dense.pixel(at), kBase);

    const QImage between = OnBase(adjust, 1.5);
    ASSERT_EQ(between.size(), QSize(15, 12));
    EXPECT_EQ(qGreen(between.pixel(3, 3)), 255) << "made from the partner, scaled down";
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

// Keeps the message of every note it is given, in order.
struct NoteCollector : CSkinListener {
    void OnNote(const SkinNote& note) override { notes.append(note.message); }
    QStringList notes;
};

// Each broken case must still yield a 10 × 8 texture. It shows a message box only where listed,
// and reports a note containing the given text.
TEST_F(ImageOperation, BrokenImagesDrawWhatTheyCanAndTellWhy) {
    struct Case {
        const char* what;
        const char* children;
        const char* message;  // the message box, if any
        const char* note;     // a part of the note the checker reports
        QRgb corner;          // the pixel at (0, 0) then
    } cases[] = {
        {"a missing picture", "<file><filename>gone.png</filename></file>",
         "Could not load texture: gone.png", "picture \"gone.png\" is not in the skin", kBase},
        {"no file at all", "<offsetx>2</offsetx>", nullptr, "image names no picture", kBase},
        {"an empty file name", "<file><filename></filename></file>", nullptr,
         "image names no picture", kBase},
        {"a crop outside the picture: the part outside is clear",
         "<file><filename>spot.png</filename><offsetx>2</offsetx></file><width>4</width>",
         nullptr, "reaches outside its 4 x 3 picture", Spot(2, 0)},
        {"an image reaching past the texture",
         "<file><filename>spot.png</filename></file><offsetx>8</offsetx>", nullptr,
         "reaches outside its 10 x 8 texture", kBase},
        {"an opacity above 100", "<file><filename>spot.png</filename></file><opacity>101</opacity>",
         nullptr, "opacity 101 is above 100", Spot(0, 0)},
        {"a crop far larger than the texture: what lands on it shows",
         "<file><filename>spot.png</filename></file><width>4294967295</width>", nullptr,
         "reaches outside its 10 x 8 texture", Spot(0, 0)},
        {"an image wholly past the texture",
         "<file><filename>gone.png</filename></file><offsety>4294967295</offsety>", nullptr,
         "reaches outside its 10 x 8 texture", kBase},
    };
    // The last case shows no message box although gone.png is missing, so an image lying wholly
    // past the texture is reported without loading its picture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoteCollector listener;
        // A recorder per case, so only this case's message boxes are compared. Its destructor
        // hands the sink back to the fixture's recorder.
        const MessageRecorder messages;
        const QImage picture =
            OnBase(QStringLiteral("<image>%1</image>").arg(QLatin1String(c.children)));
        ASSERT_EQ(picture.size(), QSize(10, 8));
        EXPECT_EQ(picture.pixel(0, 0), c.corner);
        EXPECT_EQ(messages.Texts(),
                  c.message ? QStringList(QString::fromUtf8(c.message)) : QStringList());
        if (*c.note == 0) continue;
        // Any matching note passes, since the checker may report more than one. On failure all
        // notes are printed, joined.
        EXPECT_TRUE(std::any_of(listener.notes.begin(), listener.notes.end(),
                                [&](const QString& note) {
                                    return note.contains(QString::fromUtf8(c.note));
                                }))
            << listener.notes.join(QStringLiteral(" | ")).toStdString();
    }
}

}  // namespace
