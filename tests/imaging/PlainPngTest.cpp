// The plain PNG decoder that decodes skin pictures ahead on a worker thread: for the kinds
// it takes, the very picture Qt's reader gives; every other kind, and every damaged file,
// left to Qt's reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "ImagingSupport.h"
#include "skinning/imaging/PlainPng.h"

namespace {

QByteArray Png(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "PNG"));
    return bytes;
}

QImage ReadByQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// Every pixel different, with every alpha from clear to opaque.
QImage Varied(QImage::Format format) {
    QImage picture(23, 9, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 11, y * 28, (x * y) % 256, (x * 37 + y * 5) % 256));
    return picture.convertToFormat(format);
}

QByteArray FixtureBytes(const QString& name) {
    QFile file(FixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(PlainPng, GivesWhatQtsReaderGivesForRgbAndRgbaFiles) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"RGBA", Png(Varied(QImage::Format_ARGB32))},
        {"RGB", Png(Varied(QImage::Format_RGB32))},
        {"one pixel", Png(Varied(QImage::Format_ARGB32).copy(3, 3, 1, 1))},
        {"interlaced RGBA", FixtureBytes(QStringLiteral("interlaced.png"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = ReadByQt(c.bytes);
        ASSERT_FALSE(expected.isNull());
        const std::optional<QImage> decoded = DecodePlainPng(c.bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format(), expected.format());
        EXPECT_EQ(decoded->size(), expected.size());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                ASSERT_EQ(decoded->pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    }
}

TEST(PlainPng, LeavesOtherKindsAndDamagedFilesToQt) {
    const QByteArray rgba = Png(Varied(QImage::Format_ARGB32));
    QByteArray badCrc = rgba;
    badCrc[rgba.indexOf("IDAT") + 8] = char(badCrc[rgba.indexOf("IDAT") + 8] ^ 0x55);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"palette", Png(Varied(QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8))},
        {"grey", Png(Varied(QImage::Format_Grayscale8))},
        {"16 bits a channel", Png(Varied(QImage::Format_RGBA64))},
        {"no PNG", QByteArray("BM not a png at all")},
        {"empty", QByteArray()},
        {"damaged data", badCrc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodePlainPng(c.bytes));
    }
    // Cut anywhere, a file gives nothing rather than a picture half made.
    for (int size = 0; size < rgba.size() - 12; ++size)
        ASSERT_FALSE(DecodePlainPng(rgba.left(size))) << size;
}

}  // namespace
