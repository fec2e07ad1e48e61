// The form of a texture entry of the skin cache on the disk, read and written whole.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "platform/DrawnText.h"

class QFile;

struct CachedTexture {
    QImage picture;  // Format_ARGB32
    DrawnTexts drawnTexts;
};

// The texture in `file`, read from its current position into memory (never mapped:
// another program may cut the file short while its picture is shown); nothing when the
// entry is not wholly sound, its checksum included. Any thread.
std::optional<CachedTexture> ReadTextureEntry(QFile* file);

// Writes the entry durably: under its name only once wholly written.
bool WriteTextureEntry(const QString& path, const QImage& picture, const DrawnTexts& drawnTexts);
