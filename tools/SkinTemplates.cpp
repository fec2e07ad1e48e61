/*
 * Copies one of the starter skins embedded as Qt resources into a folder on disk.
 * WriteSkinTemplate checks the name against SkinTemplateNames and refuses a path that is a file or
 * a folder holding anything. It then makes the folder and walks every file under
 * ":/templates/<name>", copying each with WriteFile and stopping at the first error.
 */
#include "tools/SkinTemplates.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QString TemplateRoot(const QString& name) {
    return QStringLiteral(":/templates/") + name;
}

// Copies one embedded file out; the copy is the author's to edit (a resource copied by
// QFile::copy would be read-only).
QString WriteFile(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + from;
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return QStringLiteral("cannot make the folder ") + QFileInfo(to).absolutePath();
    QFile target(to);
    // NewOnly makes open fail when the target already exists, so nothing is overwritten; a short
    // write or a failed flush is also an error.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        target.write(source.readAll()) != source.size() || !target.flush())
        return QStringLiteral("cannot write ") + QDir::toNativeSeparators(to);
    return {};
}

}  // namespace

QStringList SkinTemplateNames() {
    return {QStringLiteral("minimal"), QStringLiteral("default"), QStringLiteral("gallery")};
}

QString WriteSkinTemplate(const QString& name, const QString& folder) {
    if (!SkinTemplateNames().contains(name))
        return QStringLiteral("no starter skin \"%1\"; there are %2")
            .arg(name, SkinTemplateNames().join(QStringLiteral(", ")));
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    if (info.exists() && !info.isDir()) return shown + QStringLiteral(" is a file, not a folder");
    const QDir target(folder);
    // Hidden and system entries count too, so a folder holding only a dot file is refused.
    if (info.exists() &&
        !target.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return shown + QStringLiteral(" is not empty: give a new or empty folder");
    if (!QDir().mkpath(folder)) return QStringLiteral("cannot make the folder ") + shown;

    const QString root = TemplateRoot(name);
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        // Drops the root and its slash: ":/templates/minimal/src/a.svg" with a 19-character root
        // gives mid(20), "src/a.svg".
        const QString error = WriteFile(from, target.filePath(from.mid(root.size() + 1)));
        if (!error.isEmpty()) return error;
    }
    return {};
}
