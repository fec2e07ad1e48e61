// What tells one version of a file or folder from another as cheaply as it can be told, as
// make and the font configuration tell theirs: its path, size and modification time.
#pragma once

#include <QByteArray>
#include <QFileInfo>

// "<absolute path> <size> <modification time in ms>"; empty when nothing is at the path.
QByteArray FileStamp(const QFileInfo& info);
