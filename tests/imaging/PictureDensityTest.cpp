// Pictures for denser screens: which partner file a texture is made from at each device
// pixel ratio, how skin numbers in units crop it, partners refused for their size, and
// what the adjust operations draw at twice the density.
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "ImagingSupport.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/PicturePartners.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/SkinArchive.h"

namespace {

// Each partner file is one flat colour, so the middle pixel of a picture tells which file it was
// made from.
constexpr QRgb kOnes = 0xFF0000FFu;    // the colour of name.png
constexpr QRgb kTwos = 0xFF00FF00u;    // of name@2x.png
constexpr QRgb kThrees = 0xFFFF0000u;  // of name@3x.png

// Traced rule: ratio 2.5 with {2, 3} takes 3, the first partner at or above the ratio. Ratio 3
// with only {2} takes 2, the densest. Ratio 1.5 with only {3} takes 3. A ratio of 1 or less, or no
// partners at all, takes 1, the plain file.
TEST(PictureDensity, APictureIsMadeFromThePartnerAtOrAboveTheRatioElseTheDensestOne) {
    const struct {
        qreal ratio;
        std::vector<int> partners;
        int density;
    } cases[] = {
        {1, {}, 1},        {2, {}, 1},        {1, {2, 3}, 1},    {1.25, {2}, 2},
        {1.5, {2}, 2},     {2, {2}, 2},       {2, {2, 3}, 2},    {2.5, {2, 3}, 3},
        {1.5, {3}, 3},     {3, {2}, 2},       {4, {2, 3}, 3},    {0.5, {2}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePictureDensity(c.ratio, c.partners), c.density) << "ratio " << c.ratio;
}

// The suffix goes before the last dot of the final path segment, so big.tile.png gets it before
// ".png". A dot only in a directory (dir.d) counts for nothing. Both slash kinds end a directory.
// A leading dot (.hidden) is not treated as an extension, so the suffix is appended.
TEST(PictureDensity, APartnerIsNamedBeforeTheExtension) {
    const struct {
        const char* file;
        const char* partner;
    } cases[] = {
        {"close.png", "close@2x.png"},
        {"tiles/big.tile.png", "tiles/big.tile@2x.png"},
        {"tiles\\close.png", "tiles\\close@2x.png"},
        {"noextension", "noextension@2x"},
        {"dir.d/noextension", "dir.d/noextension@2x"},
        {".hidden", ".hidden@2x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartnerFileName(QString::fromUtf8(c.file), 2), QString::fromUtf8(c.partner));
}

// Each test starts with no skin archive open and an empty skin directory inside a sandboxed
// current directory. The textures therefore come from the files the test writes there. Loader
// messages are recorded for checking.
class DensityFiles : public ::testing::Test {
protected:
    void SetUp() override {
        CloseSkinArchive();
        ASSERT_TRUE(QDir().mkpath(m_dir.Path(QStringLiteral("skin"))));
    }
    void Write(const QString& name, const QImage& picture) {
        ASSERT_TRUE(picture.save(m_dir.Path(QStringLiteral("skin/") + name), "PNG"));
    }
    QImage Load(const QString& xml, qreal ratio) {
        // The picture ratio is set by a scope object that lives only for this one load.
        const CPictureRatioScope scope(ratio);
        SkinSnippet skin(xml);
        return LoadTexture(skin.Element("texture"));
    }

    CurrentDirSandbox m_dir;
    MessageRecorder m_messages;
};

TEST_F(DensityFiles, EachRatioTakesItsPartnerAtTheSizeInUnitsTimesTheRatio) {
    const QString xml =
        QStringLiteral("<texture><file><filename>tile.png</filename></file></texture>");
    const struct {
        const char* what;
        std::vector<int> partners;
        qreal ratio;
        QRgb colour;
        QSize pixels;
    } cases[] = {
        {"no partner, 1x", {}, 1, kOnes, {10, 6}},
        {"no partner, 2x: scaled up", {}, 2, kOnes, {20, 12}},
        {"@2x only, 2x", {2}, 2, kTwos, {20, 12}},
        {"@2x only, 1.5x: scaled down", {2}, 1.5, kTwos, {15, 9}},
        {"@2x only, 3x: the densest, scaled up", {2}, 3, kTwos, {30, 18}},
        {"both, 1x", {2, 3}, 1, kOnes, {10, 6}},
        {"both, 2x", {2, 3}, 2, kTwos, {20, 12}},
        {"both, 2.5x: scaled down", {2, 3}, 2.5, kThrees, {25, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The skin directory is rebuilt for every case so that partners written by an earlier case
        // cannot be picked up.
        QDir(m_dir.Path(QStringLiteral("skin"))).removeRecursively();
        QDir().mkpath(m_dir.Path(QStringLiteral("skin")));
        Write(QStringLiteral("tile.png"), Filled(10, 6, kOnes));
        for (const int density : c.partners)
            Write(PartnerFileName(QStringLiteral("tile.png"), density),
                  Filled(10 * density, 6 * density, density == 2 ? kTwos : kThrees));
        const QImage picture = Load(xml, c.ratio);
        EXPECT_EQ(picture.size(), c.pixels);
        // The ratio travels as the picture's device pixel ratio, so its logical size stays 10 x 6
        // whatever its pixel count. For example, at 2.5 the 30 x 18 @3x partner is scaled down to
        // 25 x 15.
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), c.ratio);
        EXPECT_EQ(LogicalSize(picture), QSize(10, 6)) << "in units, the size of tile.png";
        EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), c.colour);
    }
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

// At ratio 2 the 4 x 2 unit crop at unit offset (3, 1) becomes 8 x 4 pixels starting at partner
// pixel (6, 2). The far pixel (7, 3) is partner (13, 5), which has red 130 and green 50.
TEST_F(DensityFiles, CropsInUnitsAreMultipliedForThePartner) {
    // @2x pixel (x, y) has red 10 x and green 10 y.
    QImage partner(20, 12, QImage::Format_ARGB32);
    for (int y = 0; y < partner.height(); ++y)
        for (int x = 0; x < partner.width(); ++x) partner.setPixel(x, y, qRgb(10 * x, 10 * y, 0));
    Write(QStringLiteral("tile.png"), Filled(10, 6, kOnes));
    Write(QStringLiteral("tile@2x.png"), partner);
    const QImage picture = Load(
        QStringLiteral("<texture><width>4</width><height>2</height><file><filename>tile.png"
                       "</filename><offsetx>3</offsetx><offsety>1</offsety></file></texture>"),
        2);
    ASSERT_EQ(picture.size(), QSize(8, 4));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(60, 20, 0)) << "unit (3, 1) is partner pixel (6, 2)";
    EXPECT_EQ(picture.pixel(7, 3), qRgb(130, 50, 0));
}

TEST_F(DensityFiles, APartnerOfTheWrongSizeIsRefusedWithBothFilesNamed) {
    Write(QStringLiteral("tile.png"), Filled(10, 6, kOnes));
    // 18 x 12 is not exactly twice 10 x 6, so this partner is refused.
    Write(QStringLiteral("tile@2x.png"), Filled(18, 12, kTwos));
    const QImage picture = Load(
        QStringLiteral("<texture><file><filename>tile.png</filename></file></texture>"), 2);
    EXPECT_EQ(m_messages.Texts(),
              QStringList(QStringLiteral("Could not load texture: tile@2x.png is 18 x 12, not 2 "
                                         "times tile.png (10 x 6)")));
    ASSERT_EQ(picture.size(), QSize(20, 12)) << "the 1x picture stands in";
    // The plain 10 x 6 file scaled to 20 x 12 is used instead, so the middle pixel shows the plain
    // file's colour.
    EXPECT_EQ(picture.pixel(10, 6), kOnes);
}

// Mean distance of two pictures of one size, over all channels premultiplied by alpha (the
// colour of an invisible pixel does not count), from 0 to 1.
double Distance(const QImage& first, const QImage& second) {
    // Premultiplying makes a clear pixel zero in every channel, so colour differences in invisible
    // pixels add nothing.
    const QImage a = first.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // b is indexed with a's dimensions, so the two pictures must be the same size.
            const QRgb p = reinterpret_cast<const QRgb*>(a.constScanLine(y))[x];
            const QRgb q = reinterpret_cast<const QRgb*>(b.constScanLine(y))[x];
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    // The sum is divided by its largest possible value, 255 in each of four channels for every
    // pixel, giving 0 for equal pictures and at most 1.
    return sum / (4.0 * 255 * a.width() * a.height());
}

// The pixels of the rows above `rows` that are nearly black.
QRect DarkBounds(const QImage& picture, int rows) {
    // bounds starts null, and each 1 x 1 dark pixel united into it grows it. It stays empty if no
    // pixel is dark enough, meaning grey below 96 and alpha above 128.
    QRect bounds;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 96 && qAlpha(picture.pixel(x, y)) > 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// back.png is 120 x 40. canvassize grows the canvas to 130 x 44 units, which is 260 x 88 pixels at
// ratio 2.
TEST_F(DensityFiles, OperationsDrawAtTheRatioWhatTheyDrawAtOneTimesOnlyFiner) {
    Write(QStringLiteral("back.png"), Filled(120, 40, 0xFFFFFFFFu));
    const QString xml = QStringLiteral(
        "<texture><file><filename>back.png</filename></file><adjust>"
        "<canvassize><width>130</width><height>44</height></canvassize>"
        "<fillrect><offsetx>4</offsetx><offsety>30</offsety><width>50</width><height>6</height><color>3366CC</color>"
        "</fillrect>"
        "<text><font><name>Liberation Sans</name><size unit=\"pixels\">16</size></font>"
        "<offsetx>6</offsetx><offsety>6</offsety><color>000000</color><string>Wave Gig</string></text>"
        "<opacity><percent>80</percent></opacity></adjust></texture>");
    const QImage once = Load(xml, 1);
    const QImage twice = Load(xml, 2);
    ASSERT_EQ(once.size(), QSize(130, 44));
    ASSERT_EQ(twice.size(), QSize(260, 88));
    EXPECT_EQ(LogicalSize(twice), once.size());
    // The 2x picture scaled down must come close to the 1x one, while the 1x picture scaled up
    // must differ measurably from the 2x one. Together these show that the operations draw at full
    // density rather than upscaling a 1x result.
    const QImage down =
        twice.scaled(once.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(Distance(once, down), 0.03) << "the same picture (0.016 when made)";
    const QImage up = once.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(Distance(twice, up), 0.01)
        << "drawn at its own density, not scaled up from 1x (0.028 when made)";
    // The text keeps its place and size in units.
    const QRect text = DarkBounds(once, 28);
    const QRect dense = DarkBounds(twice, 56);
    ASSERT_FALSE(text.isEmpty());
    // Pixel bounds at 2x are halved back to units and must agree within one unit. The right and
    // bottom use the edge past the last pixel, so pixels 10 to 19 at 2x map to units 5 to 10.
    EXPECT_NEAR(dense.left() / 2.0, text.left(), 1);
    EXPECT_NEAR(dense.top() / 2.0, text.top(), 1);
    EXPECT_NEAR((dense.right() + 1) / 2.0, text.right() + 1, 1);
    EXPECT_NEAR((dense.bottom() + 1) / 2.0, text.bottom() + 1, 1);
}

}  // namespace
