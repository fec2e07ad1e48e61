#include "tools/SkinWatcher.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Editors' swap, backup and lock files come and go while the author types: no skin file
// is one of them.
bool IsEditorFile(const QString& name) {
    return name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('~')) ||
           name.startsWith(QLatin1Char('#'));
}

QString Stamp(const QFileInfo& file) {
    return QStringLiteral("%1 %2 %3 %4\n")
        .arg(file.absoluteFilePath())
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(file.metadataChangeTime().toMSecsSinceEpoch());
}

}  // namespace

CSkinWatcher::CSkinWatcher(const QString& skinPath, std::function<void()> changed)
    : m_changed(std::move(changed)) {
    const QFileInfo info(skinPath);
    if (skinPath.isEmpty()) {
        // The program's own choice: skin/ beside skin.zip in the current folder.
        m_folders << QDir::current().absoluteFilePath(QStringLiteral("skin"));
        m_files << QDir::current().absoluteFilePath(QStringLiteral("skin.zip"));
    } else if (info.isDir()) {
        m_folders << info.absoluteFilePath();
    } else if (info.fileName() == QLatin1String("skin.xml")) {
        m_folders << info.absolutePath();
    } else {
        m_files << info.absoluteFilePath();
    }
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    QObject::connect(&m_quiet, &QTimer::timeout, [this] { OnQuiet(); });
    const auto noise = [this] { m_quiet.start(); };
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, noise);
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, noise);
    WatchAgain();
    m_fingerprint = Fingerprint();
}

QStringList CSkinWatcher::SkinFiles() const {
    QStringList files;
    for (const QString& file : m_files)
        if (QFileInfo(file).isFile()) files << file;
    for (const QString& folder : m_folders) {
        QDirIterator found(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString file = found.next();
            if (!IsEditorFile(found.fileName())) files << file;
        }
    }
    files.sort();
    return files;
}

void CSkinWatcher::WatchAgain() {
    // A file replaced by a rename is a new file, which the watcher does not know; the
    // folders that may come to hold skin files are watched for exactly that. The parents
    // see a whole skin folder or archive put in place.
    QStringList paths = SkinFiles();
    for (const QString& file : m_files) paths << QFileInfo(file).absolutePath();
    for (const QString& folder : m_folders) {
        paths << QFileInfo(folder).absolutePath();
        if (!QFileInfo(folder).isDir()) continue;
        paths << folder;
        QDirIterator subfolders(folder, QDir::Dirs | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
        while (subfolders.hasNext()) paths << subfolders.next();
    }
    paths.removeDuplicates();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    QStringList gone;
    for (const QString& path : watched)
        if (!paths.contains(path)) gone << path;
    if (!gone.isEmpty()) m_watcher.removePaths(gone);
    QStringList fresh;
    for (const QString& path : paths)
        if (!watched.contains(path) && QFileInfo::exists(path)) fresh << path;
    if (!fresh.isEmpty()) m_watcher.addPaths(fresh);
}

QString CSkinWatcher::Fingerprint() const {
    QString fingerprint;
    for (const QString& file : SkinFiles()) fingerprint += Stamp(QFileInfo(file));
    return fingerprint;
}

void CSkinWatcher::OnQuiet() {
    WatchAgain();
    QString fingerprint = Fingerprint();
    if (fingerprint == m_fingerprint) return;
    m_fingerprint = std::move(fingerprint);
    m_changed();
}
