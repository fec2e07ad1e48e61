#include "skinning/resources/SkinCacheEntry.h"

// The checksum's code is compiled in: no library to load at start-up.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/DurableFile.h"
#include "platform/PictureMemory.h"
#include "skinning/resources/SkinCache.h"

namespace {

// A texture entry: this header, each drawn text as its length in UTF-16 units, its units
// and its box (left, top, width, height as 32-bit numbers), then the picture's rows without
// padding. Numbers in the machine's byte order. The checksum (XXH3, 64 bits, in two
// halves) covers everything after the header, so an entry damaged on the disk is told
// from a sound one.
constexpr char kTextureMagic[8] = {'F', 'S', 'T', 'E', 'X', 'T', '0', '3'};
struct TextureHeader {
    char magic[8];
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t textCount;
    std::uint32_t checksumLow;
    std::uint32_t checksumHigh;
};
constexpr std::uint32_t kMaxTexts = 4096;

// The checksum of an entry's bytes after its header, fed piece by piece.
class CEntryChecksum {
public:
    CEntryChecksum() : m_state(XXH3_createState()) { XXH3_64bits_reset(m_state); }
    ~CEntryChecksum() { XXH3_freeState(m_state); }
    CEntryChecksum(const CEntryChecksum&) = delete;
    CEntryChecksum& operator=(const CEntryChecksum&) = delete;

    void Add(const void* bytes, qint64 size) { XXH3_64bits_update(m_state, bytes, size_t(size)); }
    bool Matches(const TextureHeader& header) const {
        const XXH64_hash_t sum = XXH3_64bits_digest(m_state);
        return header.checksumLow == std::uint32_t(sum) &&
               header.checksumHigh == std::uint32_t(sum >> 32);
    }
    void Into(TextureHeader* header) const {
        const XXH64_hash_t sum = XXH3_64bits_digest(m_state);
        header->checksumLow = std::uint32_t(sum);
        header->checksumHigh = std::uint32_t(sum >> 32);
    }

private:
    XXH3_state_t* m_state;
};

// Reads exactly `size` bytes into `into`, adding them to the checksum when given. Large
// reads go in pieces: the system copies 64 KiB pieces many times faster than one long
// read, and each piece is checked while it is still in the processor's cache.
bool ReadExactly(QFile* file, void* into, qint64 size, CEntryChecksum* checksum = nullptr) {
    constexpr qint64 kPiece = 64 * 1024;
    auto* bytes = static_cast<char*>(into);
    for (qint64 done = 0; done < size;) {
        const qint64 piece = std::min(kPiece, size - done);
        if (file->read(bytes + done, piece) != piece) return false;
        if (checksum) checksum->Add(bytes + done, piece);
        done += piece;
    }
    return true;
}

}  // namespace

std::optional<CachedTexture> ReadTextureEntry(QFile* file) {
    TextureHeader header{};
    if (!ReadExactly(file, &header, sizeof header)) return std::nullopt;
    if (std::memcmp(header.magic, kTextureMagic, sizeof kTextureMagic) != 0) return std::nullopt;
    // Two 32-bit numbers multiply without overflow in 64 bits.
    if (header.width == 0 || header.height == 0 || header.textCount > kMaxTexts ||
        std::uint64_t(header.width) * header.height > std::uint64_t(kSkinCacheMaxPictureBytes / 4))
        return std::nullopt;
    const qint64 pictureBytes = qint64(header.width) * qint64(header.height) * 4;

    CachedTexture texture;
    CEntryChecksum checksum;
    const qint64 size = file->size();
    for (std::uint32_t i = 0; i < header.textCount; ++i) {
        std::uint32_t units = 0;
        if (!ReadExactly(file, &units, sizeof units, &checksum)) return std::nullopt;
        if (file->pos() + qint64(units) * 2 + pictureBytes > size) return std::nullopt;
        QString text(qsizetype(units), Qt::Uninitialized);
        std::int32_t box[4] = {};
        if (!ReadExactly(file, text.data(), qint64(units) * 2, &checksum) ||
            !ReadExactly(file, box, sizeof box, &checksum))
            return std::nullopt;
        // A box is within its picture, as the writer cut it.
        const QRect shown(box[0], box[1], box[2], box[3]);
        if (box[2] < 0 || box[3] < 0 ||
            (!shown.isEmpty() &&
             !QRect(0, 0, int(header.width), int(header.height)).contains(shown)))
            return std::nullopt;
        texture.drawnTexts.append({text, shown});
    }
    if (file->pos() + pictureBytes != size) return std::nullopt;
    texture.picture =
        MakePicturePrepared(int(header.width), int(header.height), QImage::Format_ARGB32);
    if (texture.picture.isNull() || texture.picture.sizeInBytes() != pictureBytes ||
        !ReadExactly(file, texture.picture.bits(), pictureBytes, &checksum) ||
        !checksum.Matches(header))
        return std::nullopt;
    return texture;
}

bool WriteTextureEntry(const QString& path, const QImage& picture, const DrawnTexts& drawnTexts) {
    QByteArray texts;
    for (const DrawnText& drawn : drawnTexts) {
        const auto units = std::uint32_t(drawn.text.size());
        const std::int32_t box[4] = {drawn.box.left(), drawn.box.top(), drawn.box.width(),
                                     drawn.box.height()};
        texts.append(reinterpret_cast<const char*>(&units), sizeof units);
        texts.append(reinterpret_cast<const char*>(drawn.text.constData()), qsizetype(units) * 2);
        texts.append(reinterpret_cast<const char*>(box), sizeof box);
    }
    // Rows of 32-bit pixels are never padded: the picture is one block.
    const QByteArrayView pixels(reinterpret_cast<const char*>(picture.constBits()),
                                picture.sizeInBytes());
    TextureHeader header{};
    std::memcpy(header.magic, kTextureMagic, sizeof kTextureMagic);
    header.width = std::uint32_t(picture.width());
    header.height = std::uint32_t(picture.height());
    header.textCount = std::uint32_t(drawnTexts.size());
    CEntryChecksum checksum;
    checksum.Add(texts.constData(), texts.size());
    checksum.Add(pixels.data(), pixels.size());
    checksum.Into(&header);
    return WriteFileDurably(
        path,
        {QByteArrayView(reinterpret_cast<const char*>(&header), sizeof header), texts, pixels});
}

