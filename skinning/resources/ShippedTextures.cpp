/*
 * Reads and writes a pack of prepared skin textures: a header with a signature, a SHA-256 digest
 * of the skin text and a record count, then fixed-size records sorted by key, then zstd data.
 * CShippedTexturePackWriter collects entries, compressing each entry's head and pixels as two
 * frames, and Pack lays out header, records and data with absolute offsets. CShippedTexturePack
 * checks the header, binary-searches a hex key, unpacks the head and leaves the pixels packed
 * until ReadTextureEntry asks for them. ShippedTextures serves the compiled-in pack, or the one
 * given to a live CShippedTexturesStandIn object.
 */
#include "skinning/resources/ShippedTextures.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zstd.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QResource>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/StartupTrace.h"
#include "skinning/resources/SkinCache.h"

namespace {

constexpr char kMagic[8] = {'F', 'S', 'P', 'A', 'C', 'K', '0', '1'};
constexpr qsizetype kDigestBytes = 32;
constexpr qsizetype kKeyBytes = 32;
// Header: signature, 32-byte skin digest and 4-byte little-endian record count, 8 + 32 + 4 = 44
// bytes.
constexpr qsizetype kHeaderBytes = sizeof kMagic + kDigestBytes + 4;
constexpr qsizetype kPixelDigestBytes = 16;
// Record: 32-byte key, 8-byte data offset, 4-byte stored size of both frames, 4-byte unpacked head
// size and 16-byte pixel digest, 64 bytes in all.
constexpr qsizetype kRecordBytes = kKeyBytes + 8 + 4 + 4 + kPixelDigestBytes;
// No sound entry's head is larger: its texts at most as many bytes as the largest picture.
constexpr quint64 kMaxHeadBytes = quint64(kSkinCacheMaxPictureBytes);
// Packing takes a few seconds of the build; unpacking is as fast at every level.
constexpr int kPackLevel = 12;

QByteArray SkinTextDigest(const QString& skinText) {
    // SHA-256 gives 32 bytes, the size of kDigestBytes.
    return QCryptographicHash::hash(skinText.toUtf8(), QCryptographicHash::Sha256);
}

// The decompression context of the calling thread: making one for every frame costs more
// than unpacking a small frame.
ZSTD_DCtx* DecompressionContext() {
    // thread_local gives each thread its own context, created on first use and freed with
    // ZSTD_freeDCtx when the thread ends; a failed creation stays null, which Locate checks.
    thread_local const std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(),
                                                                                  &ZSTD_freeDCtx);
    return context.get();
}

// The bytes of a hex text of exactly `size` bytes; empty for any other text.
QByteArray FromHex(const QByteArray& hex, qsizetype size) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    // Decoding and re-encoding rejects any text that is not exactly the hex of `size` bytes, such
    // as one with invalid characters that fromHex would skip; upper-case hex passes through
    // toLower. A key needs 64 hex digits.
    return bytes.size() == size && bytes.toHex() == hex.toLower() ? bytes : QByteArray();
}

template <class T>
T ReadNumber(const char* at) {
    // Every number in the pack is little-endian, whatever the host byte order.
    return qFromLittleEndian<T>(at);
}

template <class T>
void AppendNumber(QByteArray* bytes, T number) {
    const T little = qToLittleEndian(number);
    bytes->append(reinterpret_cast<const char*>(&little), sizeof little);
}

}  // namespace

CShippedTexturePack::CShippedTexturePack(QByteArrayView bytes) {
    // A range failing any check leaves the pack empty, so IsEmpty guards every later read; data
    // offsets are checked per record in Locate.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return;
    const quint32 count = ReadNumber<quint32>(bytes.data() + sizeof kMagic + kDigestBytes);
    // Multiplied in 64 bits so a huge count cannot wrap; e.g. 10 records need 640 bytes after the
    // 44-byte header.
    if (quint64(count) * kRecordBytes > quint64(bytes.size() - kHeaderBytes)) return;
    m_bytes = bytes;
    m_skinDigest = bytes.sliced(sizeof kMagic, kDigestBytes);
    m_count = count;
}

bool CShippedTexturePack::IsMadeFor(const QString& skinText) const {
    // An empty pack matches no skin text.
    return !IsEmpty() && m_skinDigest == SkinTextDigest(skinText);
}

std::optional<CShippedTexturePack::Located> CShippedTexturePack::Locate(
    const QByteArray& key) const {
    if (IsEmpty()) return std::nullopt;
    const QByteArray wanted = FromHex(key, kKeyBytes);
    if (wanted.isEmpty()) return std::nullopt;
    // The records are in increasing order of keys.
    const char* records = m_bytes.data() + kHeaderBytes;
    quint32 low = 0;  // the first record whose key is not below the wanted one
    // Lower-bound search in memcmp order. Example, 5 records, wanted equal to record 3: half 2,
    // record 2 below, low 3, count 2; half 1, record 4 not below, count 1; half 0, record 3 not
    // below, count 0; low is 3.
    for (quint32 count = m_count; count > 0;) {
        const quint32 half = count / 2;
        if (std::memcmp(records + qsizetype(low + half) * kRecordBytes, wanted.data(),
                        kKeyBytes) < 0) {
            low += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    // No key at or above the wanted one, or the first one there differs, means the key is absent.
    if (low == m_count ||
        std::memcmp(records + qsizetype(low) * kRecordBytes, wanted.data(), kKeyBytes) != 0)
        return std::nullopt;
    const char* record = records + qsizetype(low) * kRecordBytes + kKeyBytes;
    const auto offset = ReadNumber<quint64>(record);
    const auto stored = ReadNumber<quint32>(record + 8);
    const auto headSize = ReadNumber<quint32>(record + 12);
    // stored is compared with the room left after offset rather than adding the two, so nothing
    // overflows; the head size is bounded before a buffer that large is allocated.
    if (offset > quint64(m_bytes.size()) || stored > quint64(m_bytes.size()) - offset ||
        headSize > kMaxHeadBytes)
        return std::nullopt;
    ZSTD_DCtx* context = DecompressionContext();
    if (!context) return std::nullopt;
    Located found;
    found.pixelDigest = QByteArrayView(record + 16, kPixelDigestBytes);
    const char* packed = m_bytes.data() + offset;
    // The record keeps only the sum of both frames, so the head frame's length is read from its
    // own header; the rest of stored is the pixel frame.
    const size_t headStored = ZSTD_findFrameCompressedSize(packed, stored);
    if (ZSTD_isError(headStored)) return std::nullopt;
    found.head = QByteArray(qsizetype(headSize), Qt::Uninitialized);
    const size_t headUnpacked =
        ZSTD_decompressDCtx(context, found.head.data(), headSize, packed, headStored);
    // The head must unpack to exactly the recorded size; its frame carries a checksum, so altered
    // bytes fail here.
    if (ZSTD_isError(headUnpacked) || headUnpacked != headSize) return std::nullopt;
    // Left packed: a view into the pack that Find unpacks only when the pixels are needed.
    found.pixels = QByteArrayView(packed + headStored, qsizetype(stored - headStored));
    return found;
}

std::optional<CachedTexture> CShippedTexturePack::Find(const QByteArray& key) const {
    const StartupTrace::Scope trace(StartupTrace::Phase::SkinCache);
    std::optional<Located> found = Locate(key);
    if (!found) return std::nullopt;
    QBuffer headDevice(&found->head);
    if (!headDevice.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<CachedTexture> texture =
        ReadTextureEntry(&headDevice, [&](uchar* into, qint64 bytes) {
            const size_t unpacked =
                ZSTD_decompressDCtx(DecompressionContext(), into, size_t(bytes),
                                    found->pixels.data(), size_t(found->pixels.size()));
            return !ZSTD_isError(unpacked) && unpacked == size_t(bytes);
        });
    if (texture)
        texture->pixelDigest = QString::fromLatin1(found->pixelDigest.toByteArray().toHex());
    return texture;
}

std::optional<TextureOutline> CShippedTexturePack::FindOutline(const QByteArray& key) const {
    const StartupTrace::Scope trace(StartupTrace::Phase::SkinCache);
    std::optional<Located> found = Locate(key);
    if (!found) return std::nullopt;
    QBuffer headDevice(&found->head);
    if (!headDevice.open(QIODevice::ReadOnly)) return std::nullopt;
    // Only the head is unpacked; the pixel frame is never touched.
    return ReadTextureOutline(&headDevice);
}

void CShippedTexturePack::ReleasePages() const {
    if (IsEmpty()) return;
    // Only the pages wholly inside the pack: the program's other read-only data shares the
    // ones at its ends.
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const auto start = quintptr(m_bytes.data());
    // Rounds the start up and the end down to page boundaries. Example, 4096-byte pages, data at
    // 5000 of size 10000: first 8192, end 12288, one page released.
    const quintptr first = (start + page - 1) / page * page;
    const quintptr end = (start + quintptr(m_bytes.size())) / page * page;
    // A pack covering no whole page releases nothing.
    if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

namespace {

// The bytes compressed into one zstd frame appended to `into`; its size, or nothing.
// A frame with a checksum of its own is refused whole when a byte of it changed.
std::optional<quint32> AppendFrame(QByteArray* into, QByteArrayView bytes, bool checked) {
    const std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(),
                                                                     &ZSTD_freeCCtx);
    // A fresh context for each frame; any failing setting refuses the frame.
    if (!context ||
        ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, kPackLevel)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, checked ? 1 : 0)))
        return std::nullopt;
    // ZSTD_compressBound is the worst-case size, so one call always has room; only the bytes
    // actually produced are appended.
    QByteArray packed(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), Qt::Uninitialized);
    const size_t size = ZSTD_compress2(context.get(), packed.data(), size_t(packed.size()),
                                       bytes.data(), size_t(bytes.size()));
    if (ZSTD_isError(size)) return std::nullopt;
    into->append(packed.constData(), qsizetype(size));
    return quint32(size);
}

}  // namespace

CShippedTexturePackWriter::CShippedTexturePackWriter(const QString& skinText)
    : m_skinDigest(SkinTextDigest(skinText)) {}

bool CShippedTexturePackWriter::Add(const QByteArray& hexKey, const QImage& picture,
                                    const DrawnTexts& texts, const QString& pixelDigest) {
    const QByteArray key = FromHex(hexKey, kKeyBytes);
    const QByteArray digest = FromHex(pixelDigest.toLatin1(), kPixelDigestBytes);
    // A key other than 64 hex digits or a digest other than 32 refuses the entry.
    if (key.isEmpty() || digest.isEmpty()) return false;
    // A key already added keeps its first entry and still reports success.
    if (m_records.contains(key)) return true;
    // Converted to ARGB32 so the stored pixel bytes have one layout whatever the picture's format.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    const QByteArray head = TextureEntryHead(pixels, texts);
    // Relative to the data section; Pack adds the data section's start.
    const auto offset = quint64(m_data.size());
    // The head is taken alone for an outline: its frame carries a checksum. The pixels
    // come with the entry's own.
    const std::optional<quint32> headStored = AppendFrame(&m_data, head, true);
    const std::optional<quint32> pixelsStored = AppendFrame(
        &m_data,
        QByteArrayView(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes()),
        false);
    if (!headStored || !pixelsStored) {
        // Drops a half-written entry so m_data holds only the frames of recorded entries.
        m_data.truncate(qsizetype(offset));
        return false;
    }
    // stored covers both frames; Locate splits them by reading the head frame's own length.
    m_records[key] = Placed{offset, *headStored + *pixelsStored, quint32(head.size()), digest};
    return true;
}

// Records are written in the iteration order of m_records; Locate's binary search needs them in
// increasing key order as memcmp compares them.
QByteArray CShippedTexturePackWriter::Pack() const {
    QByteArray pack(kMagic, sizeof kMagic);
    pack += m_skinDigest;
    AppendNumber(&pack, quint32(m_records.size()));
    // Data follows the header and all records, 44 + n × 64 bytes; e.g. 3 records put it at byte
    // 236.
    const quint64 dataStart = quint64(pack.size()) + quint64(m_records.size()) * kRecordBytes;
    for (const auto& [key, placed] : m_records) {
        pack += key;
        AppendNumber(&pack, dataStart + placed.offset);
        AppendNumber(&pack, placed.stored);
        AppendNumber(&pack, placed.headSize);
        pack += placed.pixelDigest;
    }
    return pack + m_data;
}

namespace {
// Not owned: the pack given to CShippedTexturesStandIn must outlive that object.
std::atomic<const CShippedTexturePack*> g_standIn{nullptr};
}  // namespace

CShippedTexturesStandIn::CShippedTexturesStandIn(const CShippedTexturePack& pack) {
    // Until this object is destroyed, ShippedTextures returns this pack; a second object replaces
    // the first, and destroying either one clears the setting.
    g_standIn = &pack;
}

CShippedTexturesStandIn::~CShippedTexturesStandIn() {
    g_standIn = nullptr;
}

const CShippedTexturePack& ShippedTextures() {
    // Checked on every call before the built-in pack, so while it is set the built-in pack is
    // neither built nor read.
    if (const CShippedTexturePack* standIn = g_standIn) return *standIn;
    static const CShippedTexturePack pack = [] {
        // Stored uncompressed, so it is read in place.
        const QResource resource(QStringLiteral(":/fitscout/textures.pack"));
        // A missing or compressed resource gives an empty pack, so lookups find nothing rather
        // than reading compressed bytes.
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
            return CShippedTexturePack();
        return CShippedTexturePack(QByteArrayView(resource.data(), resource.size()));
    }();
    return pack;
}
