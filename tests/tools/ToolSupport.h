// A skin folder for the skin tool's tests: skin.xml plus the files a test asks for, and
// string tables of its own when a test needs them.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "skinning/resources/LocalizedStrings.h"

class SkinFolder {
public:
    SkinFolder() { EXPECT_TRUE(m_dir.isValid()); }
    ~SkinFolder() {
        if (m_tables) SetStringTableFolder(m_previousTables);
    }

    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    }
    // An opaque 20 x 20 picture.
    void WritePicture(const QString& name) const {
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(0xFF336699u);
        ASSERT_TRUE(picture.save(FilePath(name), "PNG"));
    }
    // Texts for string `id`: one per language name given; the other languages have none.
    void UseStringTable(UINT id, const std::map<QString, QString>& texts) {
        const QString folder = FilePath(QStringLiteral("strings"));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const auto& [language, text] : texts) {
            QFile table(folder + QStringLiteral("/%1.txt").arg(LanguageIdForName(language)));
            ASSERT_TRUE(table.open(QIODevice::WriteOnly));
            table.write(QStringLiteral("%1=%2\n").arg(id).arg(text).toUtf8());
        }
        m_previousTables = SetStringTableFolder(folder);
        m_tables = true;
    }

private:
    QTemporaryDir m_dir;
    QString m_previousTables;
    bool m_tables = false;
};
