#include "skinning/resources/SkinCacheEntry.h"

// The checksum's code is compiled in: no library to load at start-up.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <QIODevice>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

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
bool ReadExactly(QIODevice* file, void* into, qint64 size, CEntryChecksum* checksum = nullptr) {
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

// Reads an entry's header and texts from `file`, which holds the picture's pixels after them
// when pixelsFollow, and nothing more.
bool ReadHead(QIODevice* file, bool pixelsFollow, TextureHeader* header, DrawnTexts* texts,
              CEntryChecksum* checksum) {
    if (!ReadExactly(file, header, sizeof *header)) return false;
    if (std::memcmp(header->magic, kTextureMagic, sizeof kTextureMagic) != 0) return false;
    // Two 32-bit numbers multiply without overflow in 64 bits.
    if (header->width == 0 || header->height == 0 || header->textCount > kMaxTexts ||
        std::uint64_t(header->width) * header->height >
            std::uint64_t(kSkinCacheMaxPictureBytes / 4))
        return false;
    const qint64 pixelsInFile =
        pixelsFollow ? qint64(header->width) * qint64(header->height) * 4 : 0;
    const qint64 size = file->size();
    for (std::uint32_t i = 0; i < header->textCount; ++i) {
        std::uint32_t units = 0;
        if (!ReadExactly(file, &units, sizeof units, checksum)) return false;
        if (file->pos() + qint64(units) * 2 + pixelsInFile > size) return false;
        QString text(qsizetype(units), Qt::Uninitialized);
        std::int32_t box[4] = {};
        if (!ReadExactly(file, text.data(), qint64(units) * 2, checksum) ||
            !ReadExactly(file, box, sizeof box, checksum))
            return false;
        // A box is within its picture, as the writer cut it.
        const QRect shown(box[0], box[1], box[2], box[3]);
        if (box[2] < 0 || box[3] < 0 ||
            (!shown.isEmpty() &&
             !QRect(0, 0, int(header->width), int(header->height)).contains(shown)))
            return false;
        texts->append({text, shown});
    }
    return file->pos() + pixelsInFile == size;
}

// Reads a whole entry: its head from `file`, and its pixels with readPixels, from the same
// file after the texts when pixelsFollow, else from elsewhere.
using PixelReader = std::function<bool(uchar* into, qint64 bytes, CEntryChecksum* checksum)>;
std::optional<CachedTexture> ReadEntry(QIODevice* file, bool pixelsFollow,
                                       const PixelReader& readPixels) {
    TextureHeader header{};
    CachedTexture texture;
    CEntryChecksum checksum;
    if (!ReadHead(file, pixelsFollow, &header, &texture.drawnTexts, &checksum)) return std::nullopt;
    const qint64 pictureBytes = qint64(header.width) * qint64(header.height) * 4;
    texture.picture =
        MakePicturePrepared(int(header.width), int(header.height), QImage::Format_ARGB32);
    if (texture.picture.isNull() || texture.picture.sizeInBytes() != pictureBytes ||
        !readPixels(texture.picture.bits(), pictureBytes, &checksum) || !checksum.Matches(header))
        return std::nullopt;
    return texture;
}

}  // namespace

std::optional<CachedTexture> ReadTextureEntry(QIODevice* file) {
    return ReadEntry(file, true, [file](uchar* into, qint64 bytes, CEntryChecksum* checksum) {
        return ReadExactly(file, into, bytes, checksum);
    });
}

std::optional<TextureOutline> ReadTextureOutline(QIODevice* head) {
    TextureHeader header{};
    TextureOutline outline;
    CEntryChecksum checksum;
    if (!ReadHead(head, false, &header, &outline.drawnTexts, &checksum)) return std::nullopt;
    outline.size = QSize(int(header.width), int(header.height));
    return outline;
}

std::optional<CachedTexture> ReadTextureEntry(QIODevice* head, const PixelFiller& fillPixels) {
    return ReadEntry(head, false,
                     [&fillPixels](uchar* into, qint64 bytes, CEntryChecksum* checksum) {
                         if (!fillPixels(into, bytes)) return false;
                         checksum->Add(into, bytes);
                         return true;
                     });
}

namespace {

// An entry in three parts: its header, its texts, and the picture's pixels, shared with it.
struct EntryParts {
    TextureHeader header{};
    QByteArray texts;
    QByteArrayView pixels;

    std::vector<QByteArrayView> Views() const {
        return {QByteArrayView(reinterpret_cast<const char*>(&header), sizeof header), texts,
                pixels};
    }
};

EntryParts MakeEntry(const QImage& picture, const DrawnTexts& drawnTexts) {
    EntryParts entry;
    for (const DrawnText& drawn : drawnTexts) {
        const auto units = std::uint32_t(drawn.text.size());
        const std::int32_t box[4] = {drawn.box.left(), drawn.box.top(), drawn.box.width(),
                                     drawn.box.height()};
        entry.texts.append(reinterpret_cast<const char*>(&units), sizeof units);
        entry.texts.append(reinterpret_cast<const char*>(drawn.text.constData()),
                           qsizetype(units) * 2);
        entry.texts.append(reinterpret_cast<const char*>(box), sizeof box);
    }
    // Rows of 32-bit pixels are never padded: the picture is one block.
    entry.pixels =
        QByteArrayView(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
    std::memcpy(entry.header.magic, kTextureMagic, sizeof kTextureMagic);
    entry.header.width = std::uint32_t(picture.width());
    entry.header.height = std::uint32_t(picture.height());
    entry.header.textCount = std::uint32_t(drawnTexts.size());
    CEntryChecksum checksum;
    checksum.Add(entry.texts.constData(), entry.texts.size());
    checksum.Add(entry.pixels.data(), entry.pixels.size());
    checksum.Into(&entry.header);
    return entry;
}

}  // namespace

bool WriteTextureEntry(const QString& path, const QImage& picture, const DrawnTexts& drawnTexts) {
    return WriteFileDurably(path, MakeEntry(picture, drawnTexts).Views());
}

QByteArray TextureEntryHead(const QImage& picture, const DrawnTexts& drawnTexts) {
    const EntryParts entry = MakeEntry(picture, drawnTexts);
    return QByteArray(reinterpret_cast<const char*>(&entry.header), sizeof entry.header) +
           entry.texts;
}
