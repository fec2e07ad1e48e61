// Runs a fuzz target over saved inputs without libFuzzer: every file named on the command
// line, and every file below every folder named there, in name order. A finding shows as a
// sanitizer report or a crash; the exit code is 0 only when every input ran through.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "fuzz/FuzzSupport.h"

namespace {

QStringList InputFiles(const QString& path) {
    if (!QFileInfo(path).isDir()) return {path};
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const QString& path : InputFiles(QString::fromLocal8Bit(argv[i]))) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    // A corpus that gave nothing to replay is a mistake in the test, not a pass.
    return replayed > 0 ? 0 : 1;
}
