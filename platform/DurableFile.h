// Writing a file so that a failure never leaves a part of it behind.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

// Writes `parts`, one after another, into a new file beside `path`, and gives it the name
// `path` only once every byte is written and on the disk. Any failure (a full disk, a
// file size limit, an error of the device) leaves nothing at `path` that was not there
// before, and no file of its own behind; the answer is then false.
bool WriteFileDurably(const QString& path, const std::vector<QByteArrayView>& parts);
