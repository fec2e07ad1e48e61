// Tells when the files of a skin change on disk: written in place, replaced by a rename
// (as many editors save), added, removed, or a whole folder or archive put in its place.
#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class CSkinWatcher {
public:
    // `skinPath` names the skin as CSkinSource takes it (empty: what the program would
    // read in the current folder). `changed` is called once the files have been quiet for
    // a moment after a change, and only when a file of the skin differs from before.
    CSkinWatcher(const QString& skinPath, std::function<void()> changed);

    // How long the files must be quiet before `changed` is called: an editor's save or an
    // archive written in pieces is one change.
    static constexpr int kQuietMs = 150;

private:
    void WatchAgain();
    void OnQuiet();
    // Each file of the skin with its size and times, one a line.
    QString Fingerprint() const;
    QStringList SkinFiles() const;

    QStringList m_folders;  // whose files and subfolders, at any depth, belong to the skin
    QStringList m_files;    // files that belong to it on their own (an archive)
    std::function<void()> m_changed;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QString m_fingerprint;
};
