// The form of a texture entry of the skin cache on the disk, read and written whole.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "platform/DrawnText.h"

class QIODevice;

struct CachedTexture {
    QImage picture;  // Format_ARGB32
    DrawnTexts drawnTexts;
    // The MD5 of the picture's pixel bytes (32 hex digits) when it came with the picture:
    // the pictures the program carries bring theirs. Empty otherwise.
    QString pixelDigest;
};

// The texture in `file` (a file or bytes in memory), read from its current position to its
// end into memory (never mapped: another program may cut the file short while its picture
// is shown); nothing when the entry is not wholly sound, its checksum included. Any thread.
std::optional<CachedTexture> ReadTextureEntry(QIODevice* file);

// The same for an entry kept in two parts: `head` holds all of it up to the picture's
// pixels, which fillPixels writes into the picture's memory, all of them (false when it
// cannot).
using PixelFiller = std::function<bool(uchar* into, qint64 bytes)>;
std::optional<CachedTexture> ReadTextureEntry(QIODevice* head, const PixelFiller& fillPixels);

// What an entry tells of its picture without the pixels: the picture's size in pixels and
// the texts drawn onto it.
struct TextureOutline {
    QSize size;
    DrawnTexts drawnTexts;
};
// The outline an entry's head (all of it up to the pixels) gives; nothing when the head is
// not sound. Its texts are checked with the pixels (the checksum covers both): only a head
// whose whole entry is known sound can be taken at its word.
std::optional<TextureOutline> ReadTextureOutline(QIODevice* head);

// Writes the entry durably: under its name only once wholly written.
bool WriteTextureEntry(const QString& path, const QImage& picture, const DrawnTexts& drawnTexts);
// The bytes WriteTextureEntry writes up to the picture's pixels (the picture's rows follow
// them, without padding).
QByteArray TextureEntryHead(const QImage& picture, const DrawnTexts& drawnTexts);
