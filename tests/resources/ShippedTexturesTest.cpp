// The pack of finished pictures the program carries: what goes in comes back exactly, found
// by its key; a damaged pack gives nothing, never a wrong picture or a crash.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <vector>

#include "skinning/resources/ShippedTextures.h"
#include "skinning/resources/SkinCache.h"
#include "support/PatternPicture.h"

namespace {

QByteArray Key(int i) {
    // Keys of the same content and number give the same name, so Key(i) can be rebuilt to look a
    // picture up.
    CSkinCacheKey key = CSkinCacheKey::OfContent("test");
    key.Add(std::int64_t(i));
    return key.Name();
}

struct Packed {
    QByteArray key;
    QImage picture;
    // Paired with each picture and must come back unchanged from both Find and FindOutline.
    DrawnTexts texts;
};

// The pack stores this text. IsMadeFor must refuse "<skin />", which differs only by one space.
const QString kSkinText = QStringLiteral("<skin/>");

// Pictures of several sizes, with no text, one, and texts of odd and even lengths (the
// pixels then start at any offset of the entry's head).
std::vector<Packed> Sample() {
    // A 1 x 1 and a 3 x 2 picture test the smallest sizes. The third entry also holds a null
    // string with a null rect, which must come back as it went in.
    return {
        {Key(0), Pattern(3, 2, 0), {}},
        {Key(1), Pattern(40, 17, 1), {{QStringLiteral("Hand Wave"), QRect(2, 3, 30, 10)}}},
        {Key(2),
         Pattern(300, 120, 2),
         {{QStringLiteral("ビームシェア"), QRect(0, 0, 300, 20)},
          {QStringLiteral("ab"), QRect(10, 100, 5, 5)},
          {QString(), QRect()}}},
        {Key(3), Pattern(1, 1, 3), {{QStringLiteral("x"), QRect(0, 0, 1, 1)}}},
    };
}

// A digest of the picture's bytes (the pack keeps what it is told).
QString Digest(const QImage& picture) {
    // MD5 of the raw bytes, including any line padding, as 32 hex characters. The bad-digest cases
    // below use 31 and 34 characters.
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(picture.constBits()),
                                                picture.sizeInBytes()),
                                 QCryptographicHash::Md5)
            .toHex());
}

QByteArray PackOf(const std::vector<Packed>& textures) {
    CShippedTexturePackWriter writer(kSkinText);
    // Each Add is checked so that a refused entry shows up here, not as a missing picture later.
    for (const Packed& texture : textures)
        EXPECT_TRUE(
            writer.Add(texture.key, texture.picture, texture.texts, Digest(texture.picture)));
    return writer.Pack();
}

TEST(ShippedTexturesTest, EveryPictureComesBackExactlyUnderItsKey) {
    const std::vector<Packed> textures = Sample();
    // Added out of the keys' order: the pack sorts its records.
    std::vector<Packed> shuffled = {textures[2], textures[0], textures[3], textures[1]};
    const QByteArray bytes = PackOf(shuffled);
    const CShippedTexturePack pack(bytes);
    ASSERT_FALSE(pack.IsEmpty());
    for (const Packed& texture : textures) {
        const std::optional<CachedTexture> found = pack.Find(texture.key);
        ASSERT_TRUE(found) << texture.key.constData();
        // Whatever the format given, pictures come back as ARGB32 and equal to the originals.
        EXPECT_EQ(found->picture.format(), QImage::Format_ARGB32);
        EXPECT_EQ(found->picture, texture.picture);
        EXPECT_EQ(found->drawnTexts, texture.texts);
        EXPECT_EQ(found->pixelDigest, Digest(texture.picture));
        // What the head alone tells.
        const std::optional<TextureOutline> outline = pack.FindOutline(texture.key);
        ASSERT_TRUE(outline) << texture.key.constData();
        EXPECT_EQ(outline->size, texture.picture.size());
        EXPECT_EQ(outline->drawnTexts, texture.texts);
    }
    EXPECT_FALSE(pack.Find(Key(99)));
    EXPECT_FALSE(pack.Find("not a key"));
    EXPECT_FALSE(pack.FindOutline(Key(99)));
    EXPECT_FALSE(pack.FindOutline("not a key"));
    EXPECT_TRUE(pack.IsMadeFor(kSkinText));
    EXPECT_FALSE(pack.IsMadeFor(QStringLiteral("<skin />")));
}

TEST(ShippedTexturesTest, AKeyAddedAgainKeepsItsFirstPictureAndBadKeysAreRefused) {
    CShippedTexturePackWriter writer(kSkinText);
    const QString digest = Digest(Pattern(4, 4, 1));
    EXPECT_TRUE(writer.Add(Key(1), Pattern(4, 4, 1), {}, digest));
    // The second Add of the same key succeeds, but the count stays 1 and Find returns the first
    // picture.
    EXPECT_TRUE(writer.Add(Key(1), Pattern(4, 4, 2), {}, digest));
    // Keys of 3 and 62 characters, 66 upper-case characters and 64 'g's are all refused.
    for (const QByteArray& bad :
         {QByteArray("abc"), Key(1).left(62), Key(1).toUpper() + "00", QByteArray(64, 'g')})
        EXPECT_FALSE(writer.Add(bad, Pattern(4, 4, 3), {}, digest)) << bad.constData();
    for (const QString& bad : {QString(), digest.left(31), digest + QStringLiteral("00")})
        EXPECT_FALSE(writer.Add(Key(2), Pattern(4, 4, 3), {}, bad)) << bad.toStdString();
    EXPECT_EQ(writer.Count(), 1);
    const QByteArray bytes = writer.Pack();
    EXPECT_EQ(CShippedTexturePack(bytes).Find(Key(1))->picture, Pattern(4, 4, 1));
}

// Where in a pack the record of its first entry lies, and its fields.
constexpr qsizetype kHeaderBytes = 8 + 32 + 4;
// Each record is 64 bytes. At +32 it holds a 64-bit offset, at +40 a 32-bit size and at +44 a
// 32-bit head length. With four records the entries begin at 44 + 4 * 64 = 300.
constexpr qsizetype kRecordBytes = 32 + 8 + 4 + 4 + 16;

// Little-endian, the byte order the damages below assume for the pack's numbers.
void PutNumber32(QByteArray* bytes, qsizetype at, quint32 number) {
    qToLittleEndian(number, bytes->data() + at);
}
void PutNumber64(QByteArray* bytes, qsizetype at, quint64 number) {
    qToLittleEndian(number, bytes->data() + at);
}

TEST(ShippedTexturesTest, ADamagedPackGivesNothing) {
    const std::vector<Packed> textures = Sample();
    const QByteArray sound = PackOf(textures);
    const qsizetype dataStart = kHeaderBytes + qsizetype(textures.size()) * kRecordBytes;
    struct Damage {
        const char* what;
        std::function<void(QByteArray*)> apply;
    };
    // Each damage is applied to a fresh copy of the sound pack. Every key must then give nothing
    // from both Find and FindOutline.
    const Damage damages[] = {
        {"empty", [](QByteArray* b) { b->clear(); }},
        {"cut in its header", [](QByteArray* b) { b->truncate(20); }},
        {"another magic", [](QByteArray* b) { (*b)[7] = '2'; }},
        {"more records than bytes", [](QByteArray* b) { PutNumber32(b, 40, 0x10000000); }},
        {"cut in its records", [](QByteArray* b) { b->truncate(kHeaderBytes + kRecordBytes); }},
        {"cut in its entries", [dataStart](QByteArray* b) { b->truncate(dataStart + 10); }},
        {"a byte of every entry changed",
         [dataStart](QByteArray* b) {
             // Every seventh byte from the first entry on is flipped with 0x5A.
             for (qsizetype i = dataStart; i < b->size(); i += 7) (*b)[i] = char((*b)[i] ^ 0x5A);
         }},
        {"offsets past the end",
         [textures](QByteArray* b) {
             // Each offset points one byte past the end of the pack.
             for (size_t i = 0; i < textures.size(); ++i)
                 PutNumber64(b, kHeaderBytes + qsizetype(i) * kRecordBytes + 32,
                             quint64(b->size()) + 1);
         }},
        {"sizes past the end",
         [textures](QByteArray* b) {
             for (size_t i = 0; i < textures.size(); ++i)
                 PutNumber32(b, kHeaderBytes + qsizetype(i) * kRecordBytes + 40, 0xFFFFFFF0);
         }},
        {"heads said shorter",
         [textures](QByteArray* b) {
             for (size_t i = 0; i < textures.size(); ++i)
                 PutNumber32(b, kHeaderBytes + qsizetype(i) * kRecordBytes + 44, 27);
         }},
        {"heads said huge",
         [textures](QByteArray* b) {
             for (size_t i = 0; i < textures.size(); ++i)
                 PutNumber32(b, kHeaderBytes + qsizetype(i) * kRecordBytes + 44, 0xFFFFFFFF);
         }},
    };
    for (const Damage& damage : damages) {
        QByteArray bytes = sound;
        damage.apply(&bytes);
        const CShippedTexturePack pack(bytes);
        for (const Packed& texture : textures) {
            EXPECT_FALSE(pack.Find(texture.key)) << damage.what;
            EXPECT_FALSE(pack.FindOutline(texture.key)) << damage.what;
        }
    }
}

TEST(ShippedTexturesTest, ProgramsWithoutAPackFindNothing) {
    // The tests carry no pack: the program's own is made by its build.
    EXPECT_TRUE(ShippedTextures().IsEmpty());
    EXPECT_FALSE(ShippedTextures().Find(Key(0)));
    EXPECT_FALSE(ShippedTextures().FindOutline(Key(0)));
    EXPECT_FALSE(ShippedTextures().IsMadeFor(kSkinText));
    ShippedTextures().ReleasePages();
    // A stand-in's pictures are the program's while it lives.
    const QByteArray bytes = PackOf(Sample());
    const CShippedTexturePack pack(bytes);
    {
        // While standIn lives, ShippedTextures() answers from pack. Leaving the block must leave
        // it empty again.
        const CShippedTexturesStandIn standIn(pack);
        EXPECT_TRUE(ShippedTextures().IsMadeFor(kSkinText));
        EXPECT_TRUE(ShippedTextures().Find(Sample().front().key));
    }
    EXPECT_TRUE(ShippedTextures().IsEmpty());
}

}  // namespace
