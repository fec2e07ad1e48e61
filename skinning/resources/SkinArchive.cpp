#include "skinning/resources/SkinArchive.h"

#include <unzip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QStringDecoder>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "platform/StartupTrace.h"
#include "skinning/resources/ResourceInit.h"

namespace {

constexpr int kMaxNameBytes = 256;  // longer member names are never found
constexpr unsigned long kEncryptedFlag = 0x1;
constexpr std::uint16_t kZip64ExtraTag = 0x0001;
const char kEmbeddedArchive[] = ":/fitscout/skin.zip";

// --- Reading a ZIP image in memory, in place, through minizip's I/O callbacks ---

struct MemoryImage {
    const char* data = nullptr;
    std::uint64_t size = 0;
};

struct MemoryStream {
    const MemoryImage* image;
    std::uint64_t position = 0;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void* /*name*/, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    return new (std::nothrow) MemoryStream{static_cast<const MemoryImage*>(opaque)};
}

uLong ZCALLBACK MemoryRead(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<MemoryStream*>(stream);
    const std::uint64_t left = s->image->size - std::min(s->position, s->image->size);
    const std::uint64_t count = std::min<std::uint64_t>(size, left);
    if (count) std::memcpy(buffer, s->image->data + s->position, count);
    s->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf /*opaque*/, voidpf stream) {
    return static_cast<MemoryStream*>(stream)->position;
}

long ZCALLBACK MemorySeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<MemoryStream*>(stream);
    const auto signedOffset = static_cast<std::int64_t>(offset);
    std::int64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = static_cast<std::int64_t>(s->position);
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = static_cast<std::int64_t>(s->image->size);
            break;
        default:
            return -1;
    }
    const std::int64_t target = base + signedOffset;
    if (target < 0 || static_cast<std::uint64_t>(target) > s->image->size) return -1;
    s->position = static_cast<std::uint64_t>(target);
    return 0;
}

int ZCALLBACK MemoryClose(voidpf /*opaque*/, voidpf stream) {
    delete static_cast<MemoryStream*>(stream);
    return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf) {
    return 0;
}

}  // namespace

// --- The one open archive (and the readers' own: CSkinFileReader holds one) ---

struct OpenArchive {
    unzFile zip = nullptr;
    QString path;                         // a file archive's path
    QByteArray image;                     // the bytes of a memory archive (shared, not copied)
    std::unique_ptr<MemoryImage> memory;  // what the I/O callbacks read
    ~OpenArchive() {
        if (zip) unzClose(zip);
    }
};

namespace {

std::unique_ptr<OpenArchive>& CurrentArchive() {
    static std::unique_ptr<OpenArchive> archive;
    return archive;
}

std::uint16_t ReadLE16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      (static_cast<unsigned char>(p[1]) << 8));
}

std::uint32_t ReadLE32(const char* p) {
    return static_cast<std::uint32_t>(ReadLE16(p)) |
           (static_cast<std::uint32_t>(ReadLE16(p + 2)) << 16);
}

// What the end of an archive shows, checked before minizip sees it: minizip accepts an
// end record cut short and ZIP64 archives, neither of which this layer reads.
enum class ArchiveEnd { Sound, Zip64, Broken };

// tail: the archive's last bytes (up to the longest end record with its comment), which
// start at offset tailStart of the archive. The end record is the last one in the archive,
// as every ZIP reader takes it; bytes after it and a comment length that does not match
// what follows are tolerated, as they are everywhere else.
ArchiveEnd CheckArchiveEnd(QByteArrayView tail, qint64 tailStart) {
    constexpr int kEndRecordSize = 22;
    constexpr int kLocatorSize = 20;
    for (qsizetype at = tail.size() - 4; at >= 0; --at) {
        const char* p = tail.constData() + at;
        if (ReadLE32(p) != 0x06054b50) continue;
        if (at + kEndRecordSize > tail.size()) return ArchiveEnd::Broken;  // cut short
        if (at >= kLocatorSize && ReadLE32(p - kLocatorSize) == 0x07064b50)
            return ArchiveEnd::Zip64;
        if (ReadLE16(p + 8) == 0xFFFF || ReadLE16(p + 10) == 0xFFFF ||
            ReadLE32(p + 12) == 0xFFFFFFFF || ReadLE32(p + 16) == 0xFFFFFFFF)
            return ArchiveEnd::Zip64;
        const qint64 directoryEnd = qint64(ReadLE32(p + 16)) + qint64(ReadLE32(p + 12));
        return directoryEnd <= tailStart + at ? ArchiveEnd::Sound : ArchiveEnd::Broken;
    }
    return ArchiveEnd::Broken;
}

constexpr qint64 kLongestTail = 22 + 0xFFFF + 20;

ArchiveEnd CheckFileEnd(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ArchiveEnd::Broken;
    const qint64 size = file.size();
    const qint64 start = std::max<qint64>(0, size - kLongestTail);
    if (!file.seek(start)) return ArchiveEnd::Broken;
    return CheckArchiveEnd(file.read(size - start), start);
}

ArchiveEnd CheckMemoryEnd(const QByteArray& image) {
    const qint64 start = std::max<qint64>(0, image.size() - kLongestTail);
    // A view: the tail of an image read in place is not copied.
    return CheckArchiveEnd(QByteArrayView(image).sliced(start), start);
}

// The archive when minizip reads its directory's end, else nothing.
std::unique_ptr<OpenArchive> Opened(std::unique_ptr<OpenArchive> archive) {
    if (!archive->zip) return nullptr;
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(archive->zip, &info) != UNZ_OK) return nullptr;
    return archive;
}

std::unique_ptr<OpenArchive> OpenFileArchive(const QString& path) {
    if (path.isEmpty() || CheckFileEnd(path) != ArchiveEnd::Sound) return nullptr;
    auto archive = std::make_unique<OpenArchive>();
    archive->path = path;
    archive->zip = unzOpen64(QFile::encodeName(path).constData());
    return Opened(std::move(archive));
}

std::unique_ptr<OpenArchive> OpenMemoryArchive(const QByteArray& image) {
    if (CheckMemoryEnd(image) != ArchiveEnd::Sound) return nullptr;
    auto archive = std::make_unique<OpenArchive>();
    archive->image = image;
    archive->memory = std::make_unique<MemoryImage>(
        MemoryImage{archive->image.constData(), static_cast<std::uint64_t>(archive->image.size())});
    zlib_filefunc64_def io{};
    io.zopen64_file = MemoryOpen;
    io.zread_file = MemoryRead;
    io.zwrite_file = MemoryWrite;
    io.ztell64_file = MemoryTell;
    io.zseek64_file = MemorySeek;
    io.zclose_file = MemoryClose;
    io.zerror_file = MemoryError;
    io.opaque = archive->memory.get();
    archive->zip = unzOpen2_64("skin archive in memory", &io);
    return Opened(std::move(archive));
}

bool InstallArchive(std::unique_ptr<OpenArchive> archive) {
    CurrentArchive() = std::move(archive);
    return CurrentArchive() != nullptr;
}

// --- Member lookup and reading ---

// The lookup form of a requested name: backslashes become slashes, then UTF-8.
QByteArray MemberKey(const QString& name) {
    QString key = name;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key.toUtf8();
}

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(const char* stored, const QByteArray& key) {
    for (qsizetype i = 0; i < key.size(); ++i)
        if (FoldAscii(stored[i]) != FoldAscii(key[i])) return false;
    return true;
}

bool HasZip64Extra(unzFile zip, const unz_file_info64& info) {
    if (info.size_file_extra == 0) return false;
    QByteArray extra(static_cast<qsizetype>(info.size_file_extra), '\0');
    if (unzGetCurrentFileInfo64(zip, nullptr, nullptr, 0, extra.data(), info.size_file_extra,
                                nullptr, 0) != UNZ_OK)
        return true;  // an extra field that cannot be read is not trusted either
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const std::uint16_t tag = ReadLE16(extra.constData() + at);
        const std::uint16_t length = ReadLE16(extra.constData() + at + 2);
        if (tag == kZip64ExtraTag) return true;
        at += 4 + length;
    }
    return false;
}

// A member that this layer reads: stored or deflated, not encrypted, no ZIP64 fields,
// and small enough that its declared size can be allocated without a second thought.
bool Readable(unzFile zip, const unz_file_info64& info) {
    if (info.flag & kEncryptedFlag) return false;
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return false;
    if (info.uncompressed_size > kMaxSkinMemberSize) return false;
    if (info.compressed_size >= 0xFFFFFFFFu) return false;
    return !HasZip64Extra(zip, info);
}

// Makes each entry current in directory order and hands it with its stored name to visit,
// until visit answers true or the directory ends. The name buffer holds kMaxNameBytes
// bytes at most (longer names are cut; they are never looked up). Gives false when an
// entry cannot be read.
template <class Visit>
bool VisitEntries(unzFile zip, Visit&& visit) {
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char stored[kMaxNameBytes + 1] = {};
        if (unzGetCurrentFileInfo64(zip, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return false;
        if (visit(info, stored)) break;
    }
    return true;
}

struct MemberEntry {
    std::uint32_t size = 0;  // uncompressed
    std::uint32_t crc = 0;   // of the uncompressed bytes, as the directory declares it
};

// Makes the first entry (in directory order) with the requested name current and gives
// its directory entry; nothing when no archive is open, the name is not there, or the
// entry found is one this layer does not read.
std::optional<MemberEntry> LocateMemberEntry(OpenArchive* archive, const QString& name) {
    if (!archive) return std::nullopt;
    const QByteArray key = MemberKey(name);
    if (key.isEmpty() || key.size() >= kMaxNameBytes) return std::nullopt;

    std::optional<MemberEntry> entry;
    VisitEntries(archive->zip, [&](const unz_file_info64& info, const char* stored) {
        if (info.size_filename != static_cast<uLong>(key.size()) || !SameName(stored, key))
            return false;
        if (Readable(archive->zip, info))
            entry = MemberEntry{static_cast<std::uint32_t>(info.uncompressed_size),
                                static_cast<std::uint32_t>(info.crc)};
        return true;
    });
    return entry;
}

// The uncompressed size of the member LocateMemberEntry finds.
std::optional<std::uint32_t> LocateMember(OpenArchive* archive, const QString& name) {
    const std::optional<MemberEntry> entry = LocateMemberEntry(archive, name);
    if (!entry) return std::nullopt;
    return entry->size;
}

// Inflates the current member into buffer, which holds exactly its size. False when the
// data ends early or fails its checksum: a damaged member is no member.
bool InflateCurrent(OpenArchive* archive, char* buffer, std::uint32_t size) {
    unzFile zip = archive->zip;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    std::uint32_t done = 0;
    bool ok = true;
    while (done < size) {
        const int chunk = static_cast<int>(std::min<std::uint32_t>(size - done, 1u << 20));
        const int n = unzReadCurrentFile(zip, buffer + done, static_cast<unsigned>(chunk));
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::uint32_t>(n);
    }
    // Closing checks the checksum, but only once all the data has been read.
    const int closed = unzCloseCurrentFile(zip);
    return ok && closed == UNZ_OK;
}

QString LoosePath(const QString& path) {
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return local;
}

std::optional<QByteArray> ReadLooseFile(const QString& path) {
    const StartupTrace::Scope trace(StartupTrace::Phase::Archive);
    if (path.isEmpty()) return std::nullopt;
    QFile file(LoosePath(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 length = file.size();
    QByteArray bytes = file.read(length);
    if (bytes.size() != length) return std::nullopt;
    return bytes;
}

QString& SkinFolderOverride() {
    static QString folder;
    return folder;
}

SkinPictureDecoder& InstalledDecoder() {
    static SkinPictureDecoder decoder;
    return decoder;
}

QImage Decode(const QByteArray& bytes, int offsetX, int offsetY, int width, int height) {
    const SkinPictureDecoder& decoder = InstalledDecoder();
    if (!decoder || bytes.isEmpty()) return {};
    return decoder(bytes, offsetX, offsetY, width, height);
}

// ReadSkinMemberBytes on the given archive.
int ReadMemberBytes(OpenArchive* archive, const QString& name, void* buffer, int capacity) {
    const StartupTrace::Scope trace(StartupTrace::Phase::Archive);
    const std::optional<std::uint32_t> size = LocateMember(archive, name);
    if (!size) return 0;
    const std::uint32_t room = (buffer && capacity > 0) ? static_cast<std::uint32_t>(capacity) : 0;
    if (room < *size) {
        if (room >= sizeof(std::uint32_t)) std::memcpy(buffer, &*size, sizeof(std::uint32_t));
        return -1;
    }
    if (!InflateCurrent(archive, static_cast<char*>(buffer), *size)) return 0;
    return static_cast<int>(*size);
}

// ReadSkinFileBytes on the given archive, with `looseFile` standing for the loose file.
std::optional<QByteArray> ReadFileBytes(OpenArchive* archive, const QString& looseFile,
                                        const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    if (std::optional<QByteArray> loose = ReadLooseFile(looseFile)) return loose;
    // A member shorter than the size field comes whole with the first call.
    char head[sizeof(std::uint32_t)] = {};
    const int first = ReadMemberBytes(archive, name, head, sizeof head);
    if (first > 0) return QByteArray(head, first);
    if (first != -1) return std::nullopt;
    std::uint32_t size = 0;
    std::memcpy(&size, head, sizeof size);
    QByteArray bytes;
    try {
        bytes.resize(static_cast<qsizetype>(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (ReadMemberBytes(archive, name, bytes.data(), static_cast<int>(size)) !=
        static_cast<int>(size))
        return std::nullopt;
    return bytes;
}

}  // namespace

void CloseSkinArchive() {
    CurrentArchive().reset();
}

bool OpenSkinArchive(const QString& path) {
    CloseSkinArchive();
    return InstallArchive(OpenFileArchive(path));
}

bool OpenSkinArchiveMemory(const QByteArray& image) {
    CloseSkinArchive();
    return InstallArchive(OpenMemoryArchive(image));
}

bool OpenSkinArchiveResource() {
    CloseSkinArchive();
    InitSkinResources();
    const QResource resource(QString::fromLatin1(kEmbeddedArchive));
    if (!resource.isValid()) return false;
    if (resource.compressionAlgorithm() == QResource::NoCompression) {
        // The resource lives in the program image for the whole run: read it in place.
        return OpenSkinArchiveMemory(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                    static_cast<qsizetype>(resource.size())));
    }
    return OpenSkinArchiveMemory(resource.uncompressedData());
}

QString SkinBytesToText(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    const qsizetype zero = view.indexOf('\0');
    if (zero >= 0) view = view.first(zero);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    return decoder.decode(view);
}

QString ReadSkinFileText(const QString& path) {
    const std::optional<QByteArray> bytes = ReadLooseFile(path);
    return bytes ? SkinBytesToText(*bytes) : QString();
}

QByteArray ReadSkinMemberData(const QString& name) {
    const StartupTrace::Scope trace(StartupTrace::Phase::Archive);
    OpenArchive* archive = CurrentArchive().get();
    const std::optional<std::uint32_t> size = LocateMember(archive, name);
    if (!size) return {};
    QByteArray bytes;
    try {
        bytes.resize(static_cast<qsizetype>(*size));
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!InflateCurrent(archive, bytes.data(), *size)) return {};
    return bytes.isNull() ? QByteArray("", 0) : bytes;
}

QStringList SkinArchiveMemberNames() {
    QStringList names;
    if (OpenArchive* archive = CurrentArchive().get()) {
        VisitEntries(archive->zip, [&names](const unz_file_info64& info, const char* stored) {
            if (info.size_filename < static_cast<uLong>(kMaxNameBytes))
                names << QString::fromUtf8(stored, static_cast<qsizetype>(info.size_filename));
            return false;
        });
    }
    return names;
}

QString ReadSkinMemberText(const QString& name) {
    return SkinBytesToText(ReadSkinMemberData(name));
}

int ReadSkinMemberBytes(const QString& name, void* buffer, int capacity) {
    return ReadMemberBytes(CurrentArchive().get(), name, buffer, capacity);
}

std::optional<QByteArray> ReadSkinFileBytes(const QString& name) {
    return ReadFileBytes(CurrentArchive().get(), SkinFolderFile(name), name);
}

CSkinFileReader::CSkinFileReader() : m_looseFolder(SkinFolderFile(QString())) {
    if (const OpenArchive* open = CurrentArchive().get())
        m_archive =
            open->path.isEmpty() ? OpenMemoryArchive(open->image) : OpenFileArchive(open->path);
}

CSkinFileReader::~CSkinFileReader() = default;

std::optional<QByteArray> CSkinFileReader::Read(const QString& name) {
    return ReadFileBytes(m_archive.get(), m_looseFolder + name, name);
}

QString SetSkinFolder(const QString& folder) {
    return std::exchange(SkinFolderOverride(), folder);
}

QString SkinFolderFile(const QString& name) {
    const QString& folder = SkinFolderOverride();
    return (folder.isEmpty() ? QStringLiteral("skin") : folder) + QLatin1Char('/') + name;
}

QByteArray SkinFileStamp(const QString& name) {
    if (name.isEmpty()) return {};
    const QFileInfo loose(LoosePath(SkinFolderFile(name)));
    if (loose.isFile() && loose.isReadable()) {
        // By its bytes: copies keep sizes and often times too, so a file replaced by another
        // of the same size and time is still told apart.
        const std::optional<QByteArray> bytes = ReadLooseFile(SkinFolderFile(name));
        if (!bytes) return {};
        return QByteArrayLiteral("loose ") + QFile::encodeName(loose.absoluteFilePath()) + ' ' +
               QCryptographicHash::hash(*bytes, QCryptographicHash::Blake2b_256).toHex();
    }
    const std::optional<MemberEntry> member = LocateMemberEntry(CurrentArchive().get(), name);
    if (!member) return {};
    return QByteArrayLiteral("member ") + MemberKey(name).toUpper() + ' ' +
           QByteArray::number(member->size) + ' ' + QByteArray::number(member->crc, 16);
}

bool SkinFileExists(const QString& name) {
    if (name.isEmpty()) return false;
    if (QFileInfo(LoosePath(SkinFolderFile(name))).isFile()) return true;
    return LocateMember(CurrentArchive().get(), name).has_value();
}

SkinPictureDecoder SetSkinPictureDecoder(SkinPictureDecoder decoder) {
    SkinPictureDecoder previous = std::move(InstalledDecoder());
    InstalledDecoder() = std::move(decoder);
    return previous;
}

QImage LoadSkinFileBlock(const QString& path, int offsetX, int offsetY, int width, int height) {
    const std::optional<QByteArray> bytes = ReadLooseFile(path);
    return bytes ? Decode(*bytes, offsetX, offsetY, width, height) : QImage();
}

QImage LoadSkinMemberBlock(const QString& name, int offsetX, int offsetY, int width, int height) {
    return Decode(ReadSkinMemberData(name), offsetX, offsetY, width, height);
}

QString OpenSkinAndReadText() {
    const StartupTrace::Scope trace(StartupTrace::Phase::Archive);
    if (!OpenSkinArchive(QStringLiteral("skin.zip"))) OpenSkinArchiveResource();
    const QString loose = ReadSkinFileText(SkinFolderFile(QStringLiteral("skin.xml")));
    if (!loose.isEmpty()) return loose;
    return ReadSkinMemberText(QStringLiteral("skin.xml"));
}
