// The skin a command of the skin tool names, made the skin every loader reads from.
#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

class CSkinSource {
public:
    // Opens `path`: a folder holding skin.xml (its pictures and fonts beside it), that
    // skin.xml itself, a ZIP archive, or, when empty, the program's own choice in the current
    // folder (skin/, then skin.zip, then the built-in skin). Text() is empty when no skin text
    // could be read; Error() then says why.
    explicit CSkinSource(const QString& path);
    ~CSkinSource();
    CSkinSource(const CSkinSource&) = delete;
    CSkinSource& operator=(const CSkinSource&) = delete;

    const QString& Text() const { return m_text; }
    const QString& Error() const { return m_error; }

private:
    QString m_text;
    QString m_error;
    QString m_previousFolder;
    std::unique_ptr<QTemporaryDir> m_emptyFolder;  // the loose folder while an archive is read
};
