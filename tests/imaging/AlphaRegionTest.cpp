// Window regions from alpha and their cache in the profile.
#include <gtest/gtest.h>

#include "ImagingSupport.h"
#include "skinning/imaging/AlphaRegion.h"

namespace {

const QString kSection = QStringLiteral("RgnCache");

bool SamePixels(const QRegion& a, const QRegion& b) {
    return a.xored(b).isEmpty();
}

// An opaque body inside a soft shadow whose alpha falls from 200 to 0 towards the edges,
// with a few holes and stray opaque pixels.
QImage ShadowPicture(int width, int height, int shadow) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            const int alpha = edge >= shadow ? 255 : 200 * edge / shadow;
            picture.setPixel(x, y, qRgba(x % 256, y % 256, 90, alpha));
        }
    }
    picture.setPixel(shadow + 3, shadow + 4, qRgba(1, 2, 3, 252));
    picture.setPixel(1, height / 2, qRgba(1, 2, 3, 253));
    return picture;
}

TEST(AlphaRegion, KeepsAlpha253AndAboveAndCutsTheRest) {
    const int alphas[] = {0, 1, 128, 251, 252, 253, 254, 255};
    QImage picture(8, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 8; ++x) picture.setPixel(x, 0, qRgba(9, 9, 9, alphas[x]));
    const QRegion region = ScanAlphaRegion(picture);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(region.contains(QPoint(x, 0)), alphas[x] >= 253) << alphas[x];
    EXPECT_TRUE(SamePixels(region, ScanAlphaRegionPerPixel(picture)));
}

TEST(AlphaRegion, TransparentOpaqueAndShapedPictures) {
    EXPECT_TRUE(ScanAlphaRegion(Filled(30, 20, 0x00FFFFFFu)).isEmpty());
    EXPECT_TRUE(ScanAlphaRegion(Filled(30, 20, 0xFC000000u)).isEmpty());
    const QRegion full = ScanAlphaRegion(Filled(30, 20, 0xFF000000u));
    EXPECT_EQ(full.rectCount(), 1);
    EXPECT_EQ(full.boundingRect(), QRect(0, 0, 30, 20));
    // Runs and rows merged into bands describe the same pixels as the per-pixel rule.
    const QImage shadow = ShadowPicture(90, 60, 12);
    const QRegion runs = ScanAlphaRegion(shadow);
    EXPECT_TRUE(SamePixels(runs, ScanAlphaRegionPerPixel(shadow)));
    EXPECT_FALSE(runs.contains(QPoint(15, 16)));
    EXPECT_TRUE(runs.contains(QPoint(1, 30)));
    EXPECT_TRUE(runs.contains(QPoint(45, 30)));
    // Scattered alphas around the threshold, long and short runs, rows of odd widths.
    QImage noisy(263, 17, QImage::Format_ARGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int alphas[] = {0, 252, 253, 255};
            const bool longRun = (x / 40 + y) % 3 == 0;
            noisy.setPixel(x, y, qRgba(1, 2, 3, longRun ? 255 : alphas[(seed >> 16) & 3]));
        }
    EXPECT_TRUE(SamePixels(ScanAlphaRegion(noisy), ScanAlphaRegionPerPixel(noisy)));
}

TEST(AlphaRegion, KeyIsTheDigestOfTheBytesBlueGreenRedAlpha) {
    QImage one(1, 1, QImage::Format_ARGB32);
    one.setPixel(0, 0, 0x11223344u);  // A 11, R 22, G 33, B 44
    // MD5 of the four bytes 44 33 22 11.
    EXPECT_EQ(AlphaRegionKey(one), QStringLiteral("03378c3d2059fcda7302afac3752aca4"));
    // The same pixels held in another byte order give the same key.
    const QImage opaque = Filled(3, 2, 0xFF223344u);
    EXPECT_EQ(AlphaRegionKey(opaque.convertToFormat(QImage::Format_RGBA8888)),
              AlphaRegionKey(opaque));
}

TEST(AlphaRegion, ADigestToldIsTakenOnlyWhileThePictureIsUnchanged) {
    QImage picture = Filled(4, 3, 0xFF223344u);
    const QString real = AlphaRegionKey(picture);
    // A digest no reading of the pixels gives, to tell where the key came from.
    const QString told = QStringLiteral("0123456789abcdef0123456789abcdef");
    KnowPixelDigest(picture, told);
    EXPECT_EQ(AlphaRegionKey(picture), told);
    const QImage shared = picture;
    EXPECT_EQ(AlphaRegionKey(shared), told) << "a copy sharing the pixels";
    EXPECT_EQ(AlphaRegionKey(picture.copy()), real) << "a picture made from it";
    picture.setPixel(0, 0, 0xFF223344u);  // written, though to the same value
    EXPECT_EQ(AlphaRegionKey(picture), real);
    EXPECT_EQ(AlphaRegionKey(shared), told) << "the copy keeps its pixels";
    QImage dense = shared;
    dense.setDevicePixelRatio(2);
    EXPECT_EQ(AlphaRegionKey(dense), real + QStringLiteral("@2x"));
}

class RegionCache : public ::testing::Test {
protected:
    // A scanner that counts its calls: a cache hit must not scan.
    AlphaRegionScanner Counting() {
        return [this](const QImage& picture) {
            ++m_scans;
            return ScanAlphaRegion(picture);
        };
    }
    QByteArray Stored(const QString& key) {
        QByteArray value;
        m_profile.App()->GetProfileBinary(kSection, key, &value);
        return value;
    }

    ProfileSandbox m_profile;
    int m_scans = 0;
};

TEST_F(RegionCache, SecondBuildReadsTheProfileWithoutScanning) {
    const QImage picture = ShadowPicture(64, 48, 8);
    QRegion first, second;
    BuildAlphaRegion(picture, &first, Counting());
    EXPECT_EQ(m_scans, 1);
    EXPECT_FALSE(Stored(AlphaRegionKey(picture)).isEmpty());
    BuildAlphaRegion(picture, &second, Counting());
    EXPECT_EQ(m_scans, 1);
    EXPECT_TRUE(SamePixels(first, second));
    EXPECT_TRUE(SamePixels(second, ScanAlphaRegionPerPixel(picture)));
}

TEST_F(RegionCache, PicturesForDenserScreensAreRememberedBesideTheirOneTimesPicture) {
    QImage once = ShadowPicture(40, 30, 6);
    QImage twice = ShadowPicture(80, 60, 12);
    twice.setDevicePixelRatio(2);
    QImage between = ShadowPicture(60, 45, 9);
    between.setDevicePixelRatio(1.5);
    QRegion region;
    for (int round = 0; round < 2; ++round)
        for (const QImage* picture : {&twice, &once, &between})
            BuildAlphaRegion(*picture, &region, Counting());
    EXPECT_EQ(m_scans, 3) << "each shape scanned once, then read, whichever came last";
    for (const QImage* picture : {&twice, &once, &between})
        EXPECT_FALSE(Stored(AlphaRegionKey(*picture)).isEmpty());
    // Shown again at the head of the list, a picture writes nothing.
    BuildAlphaRegion(between, &region, Counting());
    const QString recent = m_profile.App()->GetProfileString(kSection, kRegionCacheRecentEntry);
    BuildAlphaRegion(between, &region, Counting());
    EXPECT_TRUE(recent.startsWith(AlphaRegionKey(between) + QLatin1Char(','))) << recent.toStdString();
    EXPECT_EQ(m_profile.App()->GetProfileString(kSection, kRegionCacheRecentEntry), recent);
    EXPECT_EQ(m_scans, 3);
}

TEST_F(RegionCache, PicturesDifferingOnlyInColourGetTwoEntries) {
    QImage a = ShadowPicture(40, 30, 6);
    QImage b = a;
    b.setPixel(20, 15, qRgba(0, 0, 0, qAlpha(a.pixel(20, 15))));
    ASSERT_NE(AlphaRegionKey(a), AlphaRegionKey(b));
    QRegion ra, rb;
    BuildAlphaRegion(a, &ra, Counting());
    BuildAlphaRegion(b, &rb, Counting());
    EXPECT_EQ(m_scans, 2);
    EXPECT_FALSE(Stored(AlphaRegionKey(a)).isEmpty());
    EXPECT_FALSE(Stored(AlphaRegionKey(b)).isEmpty());
    EXPECT_TRUE(SamePixels(ra, rb));
}

TEST_F(RegionCache, DamagedValuesAreRebuiltAndWrittenAgain) {
    const QImage picture = ShadowPicture(40, 30, 6);
    const QString key = AlphaRegionKey(picture);
    const QRegion truth = ScanAlphaRegion(picture);
    const QByteArray sound = EncodeRegionCacheValue(truth, 40, 30);
    auto patched = [&](int offset, quint32 v) {
        QByteArray value = sound;
        for (int i = 0; i < 4; ++i) value[offset + i] = char((v >> (8 * i)) & 0xFF);
        return value;
    };
    struct Case {
        const char* what;
        QByteArray value;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a region")},
        {"truncated", sound.left(sound.size() - 3)},
        {"longer", sound + QByteArray(16, '\0')},
        {"magic", patched(0, 0x12345678)},
        {"version", patched(4, 2)},
        {"other width", patched(8, 30)},
        {"count", patched(16, 0xFFFFFFFFu)},
        {"past the right edge", patched(20 + 8, 41)},
        {"empty rectangle", patched(20 + 8, 0)},
        {"same size, other picture", EncodeRegionCacheValue(QRegion(0, 0, 40, 30), 30, 40)},
    };
    for (const Case& c : cases) {
        m_profile.App()->WriteProfileBinary(kSection, key, c.value);
        m_scans = 0;
        QRegion region(1, 1, 1, 1);
        BuildAlphaRegion(picture, &region, Counting());
        EXPECT_EQ(m_scans, 1) << c.what;
        EXPECT_TRUE(SamePixels(region, truth)) << c.what;
        QRegion reread;
        EXPECT_TRUE(DecodeRegionCacheValue(Stored(key), 40, 30, &reread)) << c.what;
        EXPECT_TRUE(SamePixels(reread, truth)) << c.what;
    }
}

TEST_F(RegionCache, KeepsOnlyTheMostRecentlyShapedPictures) {
    // Entries an older program left, and a damaged list: dropped at the next store.
    m_profile.App()->WriteProfileBinary(kSection, QString(32, u'e'), "old");
    m_profile.App()->WriteProfileString(kSection, kRegionCacheRecentEntry, "x,,ZZ");
    std::vector<QImage> pictures;
    for (int i = 0; i < kRegionCacheEntries + 3; ++i) {
        QImage picture = ShadowPicture(24, 16, 4);
        picture.setPixel(0, 0, qRgba(i, 0, 0, 0));
        pictures.push_back(picture);
    }
    QRegion region;
    BuildAlphaRegion(pictures[0], &region, Counting());
    for (const QImage& picture : pictures) {
        BuildAlphaRegion(picture, &region, Counting());
        // The first picture is shown again and again, so it stays while others come.
        BuildAlphaRegion(pictures[0], &region, Counting());
        EXPECT_LE(m_profile.App()->GetProfileEntries(kSection).size(), kRegionCacheEntries + 1);
    }
    EXPECT_EQ(m_scans, static_cast<int>(pictures.size()));  // every later build was a hit
    EXPECT_TRUE(Stored(QString(32, u'e')).isEmpty());
    EXPECT_FALSE(Stored(AlphaRegionKey(pictures[0])).isEmpty());
    EXPECT_FALSE(Stored(AlphaRegionKey(pictures.back())).isEmpty());
    EXPECT_TRUE(Stored(AlphaRegionKey(pictures[1])).isEmpty());  // the least recent went

    // A picture dropped from the cache is scanned again, and kept again.
    m_scans = 0;
    BuildAlphaRegion(pictures[1], &region, Counting());
    BuildAlphaRegion(pictures[1], &region, Counting());
    EXPECT_EQ(m_scans, 1);
    EXPECT_TRUE(SamePixels(region, ScanAlphaRegion(pictures[1])));
}

TEST_F(RegionCache, OverlappingRectanglesAreNotASoundValue) {
    QByteArray value = EncodeRegionCacheValue(QRegion(0, 0, 10, 10), 20, 20);
    // Append a second rectangle overlapping the first and fix the count.
    for (quint32 v : {5u, 5u, 15u, 15u})
        for (int i = 0; i < 4; ++i) value.append(char((v >> (8 * i)) & 0xFF));
    value[16] = 2;
    QRegion region;
    EXPECT_FALSE(DecodeRegionCacheValue(value, 20, 20, &region));
}

TEST(AlphaRegion, WithoutAnApplicationObjectItIsStillBuilt) {
    ASSERT_EQ(AfxGetApp(), nullptr);
    QRegion region;
    BuildAlphaRegion(Filled(5, 4, 0xFF000000u), &region);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 5, 4));
}

}  // namespace

// While writes are held (a start, until its first frame) the settings are not touched, yet
// a second build finds the region; the flush writes the region and the recent list.
TEST_F(RegionCache, HeldWritesStayInMemoryUntilFlushed) {
    const QImage picture = ShadowPicture(64, 48, 8);
    const QImage other = ShadowPicture(40, 30, 4);
    HoldRegionCacheWrites();
    QRegion first, second, third;
    BuildAlphaRegion(picture, &first, Counting());
    BuildAlphaRegion(other, &third, Counting());
    BuildAlphaRegion(picture, &second, Counting());
    EXPECT_EQ(m_scans, 2);
    EXPECT_TRUE(SamePixels(first, second));
    EXPECT_TRUE(m_profile.App()->GetProfileEntries(kSection).isEmpty());

    FlushRegionCache();
    EXPECT_FALSE(Stored(AlphaRegionKey(picture)).isEmpty());
    EXPECT_FALSE(Stored(AlphaRegionKey(other)).isEmpty());
    EXPECT_EQ(m_profile.App()->GetProfileString(kSection, kRegionCacheRecentEntry),
              AlphaRegionKey(picture) + QLatin1Char(',') + AlphaRegionKey(other));
    // Flushed, writes go straight to the settings again.
    const QImage latest = ShadowPicture(20, 20, 2);
    BuildAlphaRegion(latest, &third, Counting());
    EXPECT_FALSE(Stored(AlphaRegionKey(latest)).isEmpty());
}
