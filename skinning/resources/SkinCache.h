// The skin cache: what building a skin's windows makes the same way on every start, kept
// in a folder between runs so that the next start reads it instead of making it again.
// It holds finished texture pictures (with the texts drawn on them) and the skin texts
// already found well-formed. Its entries are named by keys that hash everything the
// result depends on, so an entry is either right or never found; nothing in it is ever
// trusted beyond its exact size and form and the checksum it carries, and what is read
// from it is copied into memory, so that nothing another program does to the folder can
// show a wrong picture or stop the program.
//
// Off until InstallSkinCache names a folder: then lookups read the folder at once, while
// new entries wait in memory until FlushSkinCache writes them (after the first frame, when
// writing costs the user nothing). An entry is published under its name only once it is
// wholly written. The folder is trimmed to its newest entries when new ones are written.
// Every failure (a folder that cannot be made, an entry that cannot be read or written, or
// is damaged) is a cache miss. User-interface thread only; the read-ahead (below) reads on a
// worker of its own.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/DrawnText.h"
#include "skinning/resources/SkinCacheEntry.h"

// A key in the making: everything fed to it, in order, with each piece's length, so two
// different sequences of pieces never give the same key.
class CSkinCacheKey {
public:
    // A key of this build of the program (and the Qt it runs on): another build finds none
    // of its entries.
    explicit CSkinCacheKey(const char* kind);
    // A key of what is fed to it alone, the same in every build.
    static CSkinCacheKey OfContent(const char* kind);
    void Add(QByteArrayView bytes);
    void Add(const QByteArray& bytes) { Add(QByteArrayView(bytes)); }
    void Add(const QString& text);
    void Add(std::int64_t number);
    // The hex name of the entry.
    QByteArray Name() const;

private:
    CSkinCacheKey(const char* kind, bool ofThisBuild);

    QCryptographicHash m_hash{QCryptographicHash::Blake2b_256};
};

// What tells this build of the program (and the Qt it runs on) from others, as every key
// does: a list of entries to read ahead that another build wrote names none of this one's.
QByteArray SkinCacheProgramMark();

// Starts reading, on a worker thread, the entries of `folder` that the last start used
// (the first thing a start does; Qt and the window system start meanwhile). Lookups once
// the cache is installed on that folder take them from there. The next flush ends it.
// False when the last start left no list there, or another build of the program did (a
// first start, or the first after an update).
bool ReadSkinCacheAhead(const QString& folder);

// Turns the cache on with entries in `folder` (made when missing, when the first entry is
// written), or off when folder is empty. Entries waiting to be written are dropped.
void InstallSkinCache(const QString& folder);
bool SkinCacheInstalled();

// The texture kept under the key, or nothing (also for an entry larger than
// kSkinCacheMaxPictureBytes, which KeepTexture never writes).
std::optional<CachedTexture> FindCachedTexture(const QByteArray& key);
// Keeps the texture under the key (written by the next flush). A picture larger than
// kSkinCacheMaxPictureBytes is not kept: it would crowd out every other entry.
void KeepTexture(const QByteArray& key, const QImage& picture, const DrawnTexts& drawnTexts);

// True when a text with this key was found well-formed before.
bool IsKnownWellFormed(const QByteArray& key);
void KeepWellFormed(const QByteArray& key);

// Writes the entries kept since the last flush, marks the entries found as recently used,
// and, when anything was written, removes the least recently used entries beyond
// kSkinCacheMaxEntries or kSkinCacheMaxBytes.
void FlushSkinCache();

constexpr int kSkinCacheMaxEntries = 256;
constexpr qint64 kSkinCacheMaxBytes = 32LL * 1024 * 1024;
constexpr qint64 kSkinCacheMaxPictureBytes = kSkinCacheMaxBytes / 4;
