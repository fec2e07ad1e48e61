#include "skinning/resources/SkinCacheReadAhead.h"

#include <QFile>
#include <algorithm>

#include "platform/DurableFile.h"
#include "skinning/resources/SkinCache.h"

namespace {

constexpr qint64 kMaxListBytes = 64 * 1024;
constexpr int kMaxListed = 256;

// Only the names the cache gives its texture entries: the list may have been changed by
// anyone, and nothing outside the folder is ever read for it.
bool IsTextureEntryName(QStringView name) {
    const QStringView suffix = u".texture";
    if (!name.endsWith(suffix)) return false;
    const QStringView key = name.chopped(suffix.size());
    return key.size() >= 16 && key.size() <= 128 &&
           std::all_of(key.begin(), key.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// The list's first line: the program build that wrote it, whose entries it names.
QByteArray ProgramLine() {
    return "program " + SkinCacheProgramMark();
}

QStringList ReadList(const QString& folder) {
    QFile file(SkinCacheReadAheadList(folder));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = file.read(kMaxListBytes).split('\n');
    // Another build's entries are never found: the start is a first start for this one.
    if (lines.isEmpty() || lines.takeFirst() != ProgramLine()) return {};
    QStringList listed;
    for (const QByteArray& line : lines) {
        const QString name = QString::fromLatin1(line.trimmed());
        const QString path = folder + QLatin1Char('/') + name;
        if (IsTextureEntryName(name) && listed.size() < kMaxListed && !listed.contains(path))
            listed.append(path);
    }
    return listed;
}

}  // namespace

QString SkinCacheReadAheadList(const QString& folder) {
    return folder + QStringLiteral("/read-ahead.list");
}

CSkinCacheReadAhead::CSkinCacheReadAhead(const QString& folder)
    : m_folder(folder), m_listed(ReadList(folder)) {
    if (!m_listed.isEmpty()) m_worker = std::thread([this] { Run(); });
}

CSkinCacheReadAhead::~CSkinCacheReadAhead() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_worker.joinable()) m_worker.join();
}

void CSkinCacheReadAhead::Run() {
    for (const QString& path : m_listed) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stop) break;
        }
        QFile file(path);
        std::optional<CachedTexture> texture;
        if (file.open(QIODevice::ReadOnly)) texture = ReadTextureEntry(&file);
        const std::lock_guard lock(m_mutex);
        m_read.emplace(path, std::move(texture));
        m_done.notify_all();
    }
    // Whoever waits for an entry never read learns that it will not come.
    const std::lock_guard lock(m_mutex);
    m_stop = true;
    m_done.notify_all();
}

CSkinCacheReadAhead::Taken CSkinCacheReadAhead::Take(const QString& path) {
    std::unique_lock lock(m_mutex);
    if (!m_listed.contains(path) || m_taken.contains(path)) return {};
    m_done.wait(lock, [&] { return m_read.contains(path) || m_stop; });
    const auto found = m_read.find(path);
    if (found == m_read.end()) return {};  // stopped before it: read it yourself
    Taken taken{true, std::move(found->second)};
    m_read.erase(found);
    m_taken.insert(path);
    return taken;
}

void WriteSkinCacheReadAheadList(const QString& folder, const QStringList& entries) {
    QByteArray text = ProgramLine() + '\n';
    int count = 0;
    for (const QString& path : entries) {
        const QString name = path.mid(folder.size() + 1);
        if (!path.startsWith(folder + QLatin1Char('/')) || !IsTextureEntryName(name) ||
            ++count > kMaxListed)
            continue;
        text += name.toLatin1() + '\n';
    }
    QFile current(SkinCacheReadAheadList(folder));
    if (current.open(QIODevice::ReadOnly) && current.read(kMaxListBytes + 1) == text) return;
    WriteFileDurably(SkinCacheReadAheadList(folder), {QByteArrayView(text)});
}
