/*
 * Joins the encoded absolute path, size and millisecond modification time with spaces; a missing
 * path gives empty.
 */
#include "platform/FileStamp.h"

#include <QDateTime>
#include <QFile>

QByteArray FileStamp(const QFileInfo& info) {
    if (!info.exists()) return {};
    return QFile::encodeName(info.absoluteFilePath()) + ' ' + QByteArray::number(info.size()) +
           ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}
