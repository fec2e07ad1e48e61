// The preview's watch on a skin's files: every way an editor or a script changes a skin
// is seen, once per change, and the noise around it is not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/WaitUntil.h"
#include "tools/SkinWatcher.h"

namespace {

// Long enough for a change that would be seen to be told.
constexpr int kQuietWaitMs = 4 * CSkinWatcher::kQuietMs;

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

class SkinWatcherTest : public ::testing::Test {
protected:
    QTemporaryDir parent;
    QString skin = parent.filePath(QStringLiteral("skin"));
    int changes = 0;

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(skin));
        WriteFile(skin + QStringLiteral("/skin.xml"), "<skin/>");
    }
    // Whether exactly one change was told for what `act` did.
    bool OneChangeAfter(const std::function<void()>& act) {
        changes = 0;
        act();
        const bool told = WaitUntil([this] { return changes > 0; });
        QTest::qWait(kQuietWaitMs);
        return told && changes == 1;
    }
    bool NoChangeAfter(const std::function<void()>& act) {
        changes = 0;
        act();
        QTest::qWait(kQuietWaitMs);
        return changes == 0;
    }
};

TEST_F(SkinWatcherTest, SeesEveryKindOfChangeToAFolder) {
    const CSkinWatcher watcher(skin, [this] { ++changes; });
    const QString document = skin + QStringLiteral("/skin.xml");
    EXPECT_TRUE(OneChangeAfter([&] { WriteFile(document, "<skin><window/></skin>"); }))
        << "written in place";
    // Saved as editors save: a new file renamed over the old one, then written again in
    // place (the new file must be watched too).
    EXPECT_TRUE(OneChangeAfter([&] {
        WriteFile(skin + QStringLiteral("/skin.xml.new"), "<skin><window id=\"a\"/></skin>");
        QFile::remove(document);
        QFile::rename(skin + QStringLiteral("/skin.xml.new"), document);
    })) << "replaced by a rename";
    EXPECT_TRUE(OneChangeAfter([&] { WriteFile(document, "<skin><window id=\"b\"/></skin>"); }))
        << "written in place after the rename";
    EXPECT_TRUE(OneChangeAfter([&] {
        QDir().mkpath(skin + QStringLiteral("/pictures"));
        WriteFile(skin + QStringLiteral("/pictures/tile.png"), "picture");
    })) << "a picture in a new subfolder";
    EXPECT_TRUE(OneChangeAfter([&] {
        WriteFile(skin + QStringLiteral("/pictures/tile.png"), "another picture");
    })) << "a picture in a subfolder written in place";
    EXPECT_TRUE(OneChangeAfter([&] { QFile::remove(skin + QStringLiteral("/pictures/tile.png")); }))
        << "a picture removed";
    // A burst of writes, as a script that renders every picture makes, is one change.
    EXPECT_TRUE(OneChangeAfter([&] {
        for (int i = 0; i < 5; ++i) {
            WriteFile(skin + QStringLiteral("/p%1.png").arg(i), "picture");
            QTest::qWait(CSkinWatcher::kQuietMs / 5);
        }
    })) << "a burst of writes";
}

TEST_F(SkinWatcherTest, PassesOverEditorFilesAndWhatLiesBesideTheSkin) {
    const CSkinWatcher watcher(skin, [this] { ++changes; });
    EXPECT_TRUE(NoChangeAfter([&] {
        WriteFile(skin + QStringLiteral("/.skin.xml.swp"), "swap");
        WriteFile(skin + QStringLiteral("/skin.xml~"), "backup");
        WriteFile(parent.filePath(QStringLiteral("notes.txt")), "beside the skin");
    }));
    EXPECT_TRUE(NoChangeAfter([&] { QFile::remove(skin + QStringLiteral("/.skin.xml.swp")); }));
}

TEST_F(SkinWatcherTest, SeesAnArchiveReplacedAndAFolderMadeAnew) {
    const QString archive = parent.filePath(QStringLiteral("skin.zip"));
    WriteFile(archive, "first");
    const CSkinWatcher archiveWatcher(archive, [this] { ++changes; });
    EXPECT_TRUE(OneChangeAfter([&] {
        WriteFile(parent.filePath(QStringLiteral("skin.zip.part")), "second");
        QFile::remove(archive);
        QFile::rename(parent.filePath(QStringLiteral("skin.zip.part")), archive);
    })) << "an archive replaced by a rename";
    EXPECT_TRUE(NoChangeAfter([&] {
        WriteFile(parent.filePath(QStringLiteral("other.zip")), "x");
    })) << "another file beside the archive";

    // The program's own choice in a folder: skin/ coming into being is seen.
    const QString here = parent.filePath(QStringLiteral("here"));
    ASSERT_TRUE(QDir().mkpath(here));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(here);
    {
        const CSkinWatcher folderWatcher(QString(), [this] { ++changes; });
        EXPECT_TRUE(OneChangeAfter([&] {
            QDir().mkpath(here + QStringLiteral("/skin"));
            WriteFile(here + QStringLiteral("/skin/skin.xml"), "<skin/>");
        })) << "skin/ made in the current folder";
    }
    QDir::setCurrent(previous);
}

}  // namespace
