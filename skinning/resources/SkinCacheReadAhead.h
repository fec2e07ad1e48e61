// Reading the skin cache ahead: the texture entries the last start used, read on a worker
// thread while the program starts Qt and the window system, so that the window's build
// finds them in memory instead of waiting for the disk and the copy. The list of those
// entries is written beside them by the start that used them.
#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "skinning/resources/SkinCacheEntry.h"

class CSkinCacheReadAhead {
public:
    // Starts reading the entries the list in `folder` names, in its order.
    explicit CSkinCacheReadAhead(const QString& folder);
    // Stops the worker after the entry it reads and drops what nobody took.
    ~CSkinCacheReadAhead();
    CSkinCacheReadAhead(const CSkinCacheReadAhead&) = delete;
    CSkinCacheReadAhead& operator=(const CSkinCacheReadAhead&) = delete;

    const QString& Folder() const { return m_folder; }
    // The entries the list names, as full paths, in its order.
    const QStringList& Listed() const { return m_listed; }

    struct Taken {
        bool listed = false;  // false: the list does not name the entry; read it yourself
        std::optional<CachedTexture> texture;  // when listed: what the worker read, if sound
    };
    // The entry at `path`: waits until the worker has read it. Each entry is given once.
    Taken Take(const QString& path);

private:
    void Run();

    QString m_folder;
    QStringList m_listed;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::map<QString, std::optional<CachedTexture>> m_read;  // by path, once read
    std::set<QString> m_taken;
    bool m_stop = false;
    std::thread m_worker;
};

// The list's file in a cache folder.
QString SkinCacheReadAheadList(const QString& folder);
// Writes the list of `entries` (full paths of texture entries in `folder`) unless it is
// the list there already. What is not an entry of the folder is left out.
void WriteSkinCacheReadAheadList(const QString& folder, const QStringList& entries);
