#include "skinning/resources/SkinCache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif
#include <cstring>
#include <utility>
#include <vector>

#include "platform/FileStamp.h"
#include "platform/StartupTrace.h"

namespace {

// A texture entry: this header, each drawn text as its length in UTF-16 units, its units
// and its box (left, top, width, height as 32-bit numbers), zero bytes up to a multiple of
// 16, then the picture's rows without padding. Numbers in the machine's byte order.
constexpr char kTextureMagic[8] = {'F', 'S', 'T', 'E', 'X', 'T', '0', '2'};
struct TextureHeader {
    char magic[8];
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t textCount;
};
constexpr std::uint32_t kMaxTexts = 4096;

const char kTextureSuffix[] = ".texture";
const char kWellFormedSuffix[] = ".wellformed";

// An entry waiting to be written: a texture, or with no picture a well-formed mark (an
// empty file). The picture is shared with the window that shows it, not copied.
struct PendingEntry {
    QString file;
    QImage picture;
    DrawnTexts drawnTexts;
};

struct CacheState {
    QString folder;  // empty: off
    std::vector<PendingEntry> pending;
    QStringList found;  // entries read this run, to be marked as recently used
};

CacheState& State() {
    static CacheState state;
    return state;
}

QString EntryFile(const QByteArray& key, const char* suffix) {
    return State().folder + QLatin1Char('/') + QString::fromLatin1(key) + QLatin1String(suffix);
}

bool ReadExactly(QFile* file, void* into, qint64 size) {
    return file->read(static_cast<char*>(into), size) == size;
}

// Where the rows start: after the texts, at the next multiple of 16 bytes, so that a
// mapped picture is aligned as a picture in memory is.
qint64 PixelOffset(qint64 afterTexts) {
    return (afterTexts + 15) & ~qint64(15);
}

#ifdef Q_OS_UNIX
struct Mapping {
    void* base;
    size_t length;
};

void Unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}
#endif

// The rows at `offset` of the file. Where the system maps files, the picture is the file's
// pages themselves, copy-on-write: nothing is copied, and pages a picture shares with the
// system's file cache cost no more memory. (Entries are replaced by renaming, never
// rewritten in place, so a mapped file stays as it was.)
QImage ReadPixels(QFile* file, qint64 offset, int width, int height) {
    const qint64 rowBytes = qint64(width) * 4;
#ifdef Q_OS_UNIX
    const auto length = size_t(offset + rowBytes * height);
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, file->handle(), 0);
    if (base != MAP_FAILED) {
        auto* mapping = new Mapping{base, length};
        QImage mapped(static_cast<uchar*>(base) + offset, width, height, rowBytes,
                      QImage::Format_ARGB32, Unmap, mapping);
        if (!mapped.isNull()) return mapped;
        Unmap(mapping);
    }
#endif
    QImage picture(width, height, QImage::Format_ARGB32);
    if (picture.isNull() || !file->seek(offset)) return {};
    for (int y = 0; y < height; ++y)
        if (!ReadExactly(file, picture.scanLine(y), rowBytes)) return {};
    return picture;
}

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
    const qint64 size = file->size();
    for (std::uint32_t i = 0; i < header.textCount; ++i) {
        std::uint32_t units = 0;
        if (!ReadExactly(file, &units, sizeof units)) return std::nullopt;
        if (file->pos() + qint64(units) * 2 + pictureBytes > size) return std::nullopt;
        QString text(qsizetype(units), Qt::Uninitialized);
        std::int32_t box[4] = {};
        if (!ReadExactly(file, text.data(), qint64(units) * 2) ||
            !ReadExactly(file, box, sizeof box))
            return std::nullopt;
        // A box is within its picture, as the writer cut it.
        const QRect shown(box[0], box[1], box[2], box[3]);
        if (box[2] < 0 || box[3] < 0 ||
            (!shown.isEmpty() &&
             !QRect(0, 0, int(header.width), int(header.height)).contains(shown)))
            return std::nullopt;
        texture.drawnTexts.append({text, shown});
    }
    const qint64 offset = PixelOffset(file->pos());
    if (offset + pictureBytes != size) return std::nullopt;
    texture.picture = ReadPixels(file, offset, int(header.width), int(header.height));
    if (texture.picture.isNull()) return std::nullopt;
    return texture;
}

void WriteTextureEntry(QIODevice* file, const QImage& picture, const DrawnTexts& drawnTexts) {
    TextureHeader header{};
    std::memcpy(header.magic, kTextureMagic, sizeof kTextureMagic);
    header.width = std::uint32_t(picture.width());
    header.height = std::uint32_t(picture.height());
    header.textCount = std::uint32_t(drawnTexts.size());
    qint64 written = file->write(reinterpret_cast<const char*>(&header), sizeof header);
    for (const DrawnText& drawn : drawnTexts) {
        const auto units = std::uint32_t(drawn.text.size());
        const std::int32_t box[4] = {drawn.box.left(), drawn.box.top(), drawn.box.width(),
                                     drawn.box.height()};
        written += file->write(reinterpret_cast<const char*>(&units), sizeof units);
        written +=
            file->write(reinterpret_cast<const char*>(drawn.text.constData()), qint64(units) * 2);
        written += file->write(reinterpret_cast<const char*>(box), sizeof box);
    }
    file->write(QByteArray(PixelOffset(written) - written, '\0'));
    const qint64 rowBytes = qint64(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y)
        file->write(reinterpret_cast<const char*>(picture.constScanLine(y)), rowBytes);
}

void Keep(PendingEntry entry) {
    for (const PendingEntry& kept : State().pending)
        if (kept.file == entry.file) return;
    State().pending.push_back(std::move(entry));
}

bool WriteEntry(const PendingEntry& entry) {
    QSaveFile file(entry.file);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!entry.picture.isNull()) WriteTextureEntry(&file, entry.picture, entry.drawnTexts);
    return file.commit();
}

void MarkRecentlyUsed(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

// Removes the least recently used entries until both bounds hold.
void Trim(const QString& folder) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*") + QLatin1String(kTextureSuffix),
                                    QStringLiteral("*") + QLatin1String(kWellFormedSuffix)},
                                   QDir::Files, QDir::Time);  // newest first
    qint64 bytes = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        bytes += entries[i].size();
        if (i >= kSkinCacheMaxEntries || bytes > kSkinCacheMaxBytes)
            QFile::remove(entries[i].absoluteFilePath());
    }
}

// The program's build, which makes the entries, and the Qt it runs on, which draws them:
// another build or another Qt finds none of the entries of this one.
const QByteArray& ProgramStamp() {
    static const QByteArray stamp = [] {
        QByteArray text = QByteArray("Qt ") + qVersion();
        if (QCoreApplication::instance())
            text += ' ' + FileStamp(QFileInfo(QCoreApplication::applicationFilePath()));
        return text;
    }();
    return stamp;
}

}  // namespace

CSkinCacheKey::CSkinCacheKey(const char* kind) {
    Add(QByteArrayView(kind));
    Add(ProgramStamp());
}

void CSkinCacheKey::Add(QByteArrayView bytes) {
    Add(std::int64_t(bytes.size()));
    m_hash.addData(bytes);
}

void CSkinCacheKey::Add(const QString& text) {
    Add(QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2));
}

void CSkinCacheKey::Add(std::int64_t number) {
    m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(&number), sizeof number));
}

QByteArray CSkinCacheKey::Name() const {
    return m_hash.result().toHex();
}

void InstallSkinCache(const QString& folder) {
    CacheState& state = State();
    state.folder = folder;
    state.pending.clear();
    state.found.clear();
}

bool SkinCacheInstalled() {
    return !State().folder.isEmpty();
}

std::optional<CachedTexture> FindCachedTexture(const QByteArray& key) {
    if (!SkinCacheInstalled()) return std::nullopt;
    const StartupTrace::Scope trace(StartupTrace::Phase::SkinCache);
    QFile file(EntryFile(key, kTextureSuffix));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<CachedTexture> texture = ReadTextureEntry(&file);
    if (texture) State().found.append(file.fileName());
    return texture;
}

void KeepTexture(const QByteArray& key, const QImage& picture, const DrawnTexts& drawnTexts) {
    if (!SkinCacheInstalled() || picture.isNull() || picture.format() != QImage::Format_ARGB32 ||
        picture.sizeInBytes() > kSkinCacheMaxPictureBytes)
        return;
    Keep({EntryFile(key, kTextureSuffix), picture, drawnTexts});
}

bool IsKnownWellFormed(const QByteArray& key) {
    if (!SkinCacheInstalled()) return false;
    const StartupTrace::Scope trace(StartupTrace::Phase::SkinCache);
    const QString file = EntryFile(key, kWellFormedSuffix);
    if (!QFileInfo(file).isFile()) return false;
    State().found.append(file);
    return true;
}

void KeepWellFormed(const QByteArray& key) {
    if (SkinCacheInstalled()) Keep({EntryFile(key, kWellFormedSuffix), {}, {}});
}

void FlushSkinCache() {
    CacheState& state = State();
    if (state.folder.isEmpty()) return;
    for (const QString& path : std::exchange(state.found, {})) MarkRecentlyUsed(path);
    if (state.pending.empty()) return;
    const std::vector<PendingEntry> pending = std::exchange(state.pending, {});
    if (!QDir().mkpath(state.folder)) return;
    bool wrote = false;
    for (const PendingEntry& entry : pending) wrote |= WriteEntry(entry);
    if (wrote) Trim(state.folder);
}
