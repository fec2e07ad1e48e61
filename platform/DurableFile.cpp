#include "platform/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Every byte of `part`, however many writes it takes; false at the first write that fails
// or writes nothing.
bool WriteAll(int fd, QByteArrayView part) {
    const char* data = part.data();
    qsizetype left = part.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

bool WriteFileDurably(const QString& path, const std::vector<QByteArrayView>& parts) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool written = true;
    for (const QByteArrayView part : parts) {
        written = WriteAll(fd, part);
        if (!written) break;
    }
    // A disk that runs full may only say so when the data is flushed.
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    written = written && std::rename(temporary.constData(), target.constData()) == 0;
    if (!written) ::unlink(temporary.constData());
    return written;
}
