#include "tools/SkinSource.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "skinning/resources/SkinArchive.h"

CSkinSource::CSkinSource(const QString& path) {
    const QString skinXml = QStringLiteral("skin.xml");
    if (path.isEmpty()) {
        m_previousFolder = SetSkinFolder(QString());
        m_text = OpenSkinAndReadText();
        if (m_text.isEmpty()) m_error = QStringLiteral("no skin text here, nor built in");
        return;
    }
    const QFileInfo info(path);
    // skin.xml itself stands for the folder that holds it.
    const bool document = info.isFile() && info.fileName() == skinXml;
    if (info.isDir() || document) {
        // The folder is the whole skin: no archive behind its loose files.
        CloseSkinArchive();
        m_previousFolder = SetSkinFolder(document ? info.absolutePath() : info.absoluteFilePath());
        m_text = ReadSkinFileText(SkinFolderFile(skinXml));
        if (m_text.isEmpty()) m_error = path + QStringLiteral(" holds no skin.xml with text");
        return;
    }
    if (!info.exists()) {
        m_error = path + QStringLiteral(" does not exist");
        return;
    }
    // An archive: no loose files may stand in for its members.
    m_emptyFolder = std::make_unique<QTemporaryDir>();
    m_previousFolder = SetSkinFolder(m_emptyFolder->path());
    if (!OpenSkinArchive(info.absoluteFilePath())) {
        m_error = path + QStringLiteral(" is no ZIP archive this program reads");
        return;
    }
    m_text = ReadSkinMemberText(skinXml);
    if (m_text.isEmpty()) m_error = path + QStringLiteral(" holds no skin.xml with text");
}

CSkinSource::~CSkinSource() {
    CloseSkinArchive();
    SetSkinFolder(m_previousFolder);
}
