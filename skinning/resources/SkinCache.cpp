/*
 * Keeps one process-wide cache state: the folder, the entries waiting to be written, and the paths
 * found and looked for this run. Lookups read the folder at once, or take an entry from the
 * read-ahead worker, while the Keep functions only queue entries in memory. FlushSkinCache ends
 * the read-ahead, touches the entries found, writes the queue, trims the folder when something was
 * written, and lists the texture entries used for the next start. Keys hash a kind, then the Qt
 * and program stamp unless made with OfContent, then each piece with its length.
 * ReadSkinCacheAhead may run before InstallSkinCache, and its work is kept only when both name the
 * same folder.
 */
#include "skinning/resources/SkinCache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/DurableFile.h"
#include "platform/FileStamp.h"
#include "platform/StartupTrace.h"
#include "skinning/resources/SkinCacheEntry.h"
#include "skinning/resources/SkinCacheReadAhead.h"

namespace {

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
    QStringList found;   // entries read this run, to be marked as recently used
    QStringList looked;  // texture entries looked for this run, in order
    std::unique_ptr<CSkinCacheReadAhead> readAhead;
};

CacheState& State() {
    static CacheState state;
    return state;
}

// The key is used as Latin-1 text: folder "/c", key "ab12" and ".texture" give "/c/ab12.texture".
QString EntryFile(const QByteArray& key, const char* suffix) {
    return State().folder + QLatin1Char('/') + QString::fromLatin1(key) + QLatin1String(suffix);
}

// The first entry queued for a file wins until the next flush, and later ones for the same path
// are dropped.
void Keep(PendingEntry entry) {
    for (const PendingEntry& kept : State().pending)
        if (kept.file == entry.file) return;
    State().pending.push_back(std::move(entry));
}

// A null picture stands for a well-formed mark, written as an empty file.
bool WriteEntry(const PendingEntry& entry) {
    if (entry.picture.isNull()) return WriteFileDurably(entry.file, {});
    return WriteTextureEntry(entry.file, entry.picture, entry.drawnTexts);
}

// Sets the modification time to now, so Trim's newest-first order keeps the entry; when the file
// cannot be opened its time stays as it was.
void MarkRecentlyUsed(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

// Removes the least recently used entries until both bounds hold.
void Trim(const QString& folder) {
    // Both kinds of entry are counted together and sorted by modification time.
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*") + QLatin1String(kTextureSuffix),
                                    QStringLiteral("*") + QLatin1String(kWellFormedSuffix)},
                                   QDir::Files, QDir::Time);  // newest first
    qint64 bytes = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        bytes += entries[i].size();
        // Bytes add up over removed entries too, so once the bound is crossed every later entry
        // goes: sizes 20, 10, 5 and 1 MiB total 20, 30, 35 and 36, and the last two are removed.
        if (i >= kSkinCacheMaxEntries || bytes > kSkinCacheMaxBytes)
            QFile::remove(entries[i].absoluteFilePath());
    }
}

// The program's build, which makes the entries, and the Qt it runs on, which draws them:
// another build or another Qt finds none of the entries of this one. Known before Qt
// starts, as the read-ahead needs it then.
const QByteArray& ProgramStamp() {
    // Built once per process; /proc/self/exe works before QCoreApplication exists, and the
    // application's path is used only when that gives nothing and an application is running.
    static const QByteArray stamp = [] {
        QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        if (program.isEmpty() && QCoreApplication::instance())
            program = QCoreApplication::applicationFilePath();
        return QByteArray("Qt ") + qVersion() + ' ' + FileStamp(QFileInfo(program));
    }();
    return stamp;
}

}  // namespace

CSkinCacheKey::CSkinCacheKey(const char* kind) : CSkinCacheKey(kind, true) {}

CSkinCacheKey::CSkinCacheKey(const char* kind, bool ofThisBuild) {
    Add(QByteArrayView(kind));
    if (ofThisBuild) Add(ProgramStamp());
}

CSkinCacheKey CSkinCacheKey::OfContent(const char* kind) {
    return CSkinCacheKey(kind, false);
}

// The length goes in first as a 64-bit number, so "ab" then "c" hashes differently from "a" then
// "bc".
void CSkinCacheKey::Add(QByteArrayView bytes) {
    Add(std::int64_t(bytes.size()));
    m_hash.addData(bytes);
}

void CSkinCacheKey::Add(const QString& text) {
    // Two bytes per UTF-16 unit, in the machine's byte order.
    Add(QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2));
}

void CSkinCacheKey::Add(std::int64_t number) {
    m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(&number), sizeof number));
}

QByteArray CSkinCacheKey::Name() const {
    // Blake2b_256 gives 32 bytes, so the name has 64 hex digits.
    return m_hash.result().toHex();
}

QByteArray SkinCacheProgramMark() {
    return CSkinCacheKey("program").Name();
}

bool ReadSkinCacheAhead(const QString& folder) {
    // Replacing an earlier read-ahead destroys it, which stops and joins its worker.
    State().readAhead = folder.isEmpty() ? nullptr : std::make_unique<CSkinCacheReadAhead>(folder);
    return State().readAhead && !State().readAhead->Listed().isEmpty();
}

void InstallSkinCache(const QString& folder) {
    CacheState& state = State();
    state.folder = folder;
    state.pending.clear();
    state.found.clear();
    state.looked.clear();
    // A read-ahead is kept only for the exact same folder string; "/a/" and "/a" differ.
    if (state.readAhead && state.readAhead->Folder() != folder) state.readAhead.reset();
}

bool SkinCacheInstalled() {
    return !State().folder.isEmpty();
}

std::optional<CachedTexture> FindCachedTexture(const QByteArray& key) {
    if (!SkinCacheInstalled()) return std::nullopt;
    const StartupTrace::Scope trace(StartupTrace::Phase::SkinCache);
    CacheState& state = State();
    const QString path = EntryFile(key, kTextureSuffix);
    // Each path is recorded once, in the order it was first looked for; the flush lists these for
    // the next start.
    if (!state.looked.contains(path)) state.looked.append(path);
    std::optional<CachedTexture> texture;
    CSkinCacheReadAhead::Taken ahead;
    // Take may block until the worker has read this entry.
    if (state.readAhead) ahead = state.readAhead->Take(path);
    // A listed entry the worker found damaged is a miss and is not read again; the file is opened
    // here only when the read-ahead does not give it.
    if (ahead.listed) {
        texture = std::move(ahead.texture);
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) texture = ReadTextureEntry(&file);
    }
    if (texture) state.found.append(path);
    return texture;
}

void KeepTexture(const QByteArray& key, const QImage& picture, const DrawnTexts& drawnTexts) {
    // Only non-null ARGB32 pictures of at most 8 MiB (32 MiB / 4) are queued; anything else is
    // dropped without notice.
    if (!SkinCacheInstalled() || picture.isNull() || picture.format() != QImage::Format_ARGB32 ||
        picture.sizeInBytes() > kSkinCacheMaxPictureBytes)
        return;
    Keep({EntryFile(key, kTextureSuffix), picture, drawnTexts});
}

bool IsKnownWellFormed(const QByteArray& key) {
    if (!SkinCacheInstalled()) return false;
    const StartupTrace::Scope trace(StartupTrace::Phase::SkinCache);
    const QString file = EntryFile(key, kWellFormedSuffix);
    // Only the file's existence is checked; the mark is empty, so nothing is read.
    if (!QFileInfo(file).isFile()) return false;
    State().found.append(file);
    return true;
}

void KeepWellFormed(const QByteArray& key) {
    if (SkinCacheInstalled()) Keep({EntryFile(key, kWellFormedSuffix), {}, {}});
}

void FlushSkinCache() {
    CacheState& state = State();
    state.readAhead.reset();  // what the build did not take is not needed
    if (state.folder.isEmpty()) return;
    // Exchanging empties the list, so a second flush does not touch the same entries again.
    for (const QString& path : std::exchange(state.found, {})) MarkRecentlyUsed(path);
    const std::vector<PendingEntry> pending = std::exchange(state.pending, {});
    // When the folder cannot be made, the queued entries are lost, since they were already taken
    // out of the state.
    if (!pending.empty() && QDir().mkpath(state.folder)) {
        bool wrote = false;
        // The |= tries every entry even after one write has succeeded.
        for (const PendingEntry& entry : pending) wrote |= WriteEntry(entry);
        if (wrote) Trim(state.folder);
    }
    // The next start reads ahead what this one used.
    QStringList used;
    // The list keeps only texture entries that exist now, including those just written, in the
    // order they were first looked for.
    for (const QString& path : state.looked)
        if (QFileInfo(path).isFile()) used.append(path);
    if (!used.isEmpty()) WriteSkinCacheReadAheadList(state.folder, used);
}
