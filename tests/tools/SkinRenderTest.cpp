// The picture of a window as the skin tool draws it: the same as the program's own window,
// alpha kept, with the pointer over a control when asked; and the tool's command line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "ToolSupport.h"
#include "app/FitscoutDlg.h"
#include "platform/Process.h"
#include "platform/WinApp.h"
#include "skinning/resources/SkinArchive.h"
#include "tools/SkinRender.h"
#include "tools/SkinSource.h"

namespace {

// The repository's res folder, reached from the fixtures path the build defines; the gallery skin
// is copied from here.
const QString kRes = QStringLiteral(FITSCOUT_FIXTURES "/../../res");

// Copies the files of folder `from` into folder `to`.
void CopyFolder(const QString& from, const QString& to) {
    // An ASSERT in a void helper returns from the helper only, so the calling test goes on after a
    // failed copy.
    ASSERT_TRUE(QDir().mkpath(to));
    // Only plain files are copied, not subfolders, and QFile::copy does not overwrite, so `to`
    // must not already hold files of the same names.
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(file.filePath(), to + QLatin1Char('/') + file.fileName()));
}

QString BuiltInSkinText() {
    // The archive is opened just for this read and closed again before returning, leaving nothing
    // open for the tests that follow.
    OpenSkinArchiveResource();
    const QString text = ReadSkinMemberText(QStringLiteral("skin.xml"));
    CloseSkinArchive();
    return text;
}

// Runs in an empty folder, the program's current folder, with a profile of its own.
class SkinRender : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir config;
    // Taken when the fixture is constructed, before SetUp changes the current folder, so TearDown
    // can go back to it.
    QString previousFolder = QDir::currentPath();
    CWinApp app{QStringLiteral("fitscout-tools-test")};

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir::setCurrent(folder.path());
        // INI-format user settings go to the temporary config folder, so the profile this test
        // writes stays out of the real one.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        app.SetRegistryKey(QStringLiteral("Norvale"));
        // Every message box is answered at once with 1, so no box waits for a click during a test.
        SetMessageSink([](const QString&, UINT) { return 1; });
        // Any request to start a process reports success without starting one.
        SetProcessStarter([](const QString&, const QString&) { return true; });
    }
    void TearDown() override {
        SetMessageSink({});
        SetProcessStarter({});
        // The old folder is restored here, before the members are destroyed, so the temporary
        // folder is no longer the current one when it is removed.
        QDir::setCurrent(previousFolder);
    }

    // What the program's window shows once it is up, in the language of the profile.
    QImage ProgramWindowPicture() {
        CFitscoutDlg dialog;
        QImage picture;
        // The dialog is the application's main window only while it runs; the pointer is cleared
        // below, before the dialog goes out of scope.
        app.m_pMainWnd = &dialog;
        // A zero timer fires once the modal loop is running, so the grab sees the window as shown;
        // posting ID_APP_EXIT then ends DoModal.
        QTimer::singleShot(0, [&] {
            picture = dialog.GrabWindowPicture();
            dialog.PostMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, BN_CLICKED), 0);
        });
        dialog.DoModal();
        app.m_pMainWnd = nullptr;
        return picture;
    }

    // The skin tool's picture of `skin`; by default the skin the program would use here.
    static SkinRenderResult Render(const SkinRenderOptions& options, const QString& skin = {}) {
        const CSkinSource source{skin};
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_FALSE(source.Text().isEmpty()) << source.Error().toStdString();
        return RenderSkinWindow(source.Text(), options);
    }
};

TEST_F(SkinRender, EqualsTheProgramsOwnWindow) {
    // Both pictures must use one language, so the profile that the program reads is set to the
    // same language as the render options.
    app.WriteProfileString(QString(), QStringLiteral("Language"), QStringLiteral("German"));
    SkinRenderOptions german;
    german.language = QStringLiteral("German");
    {
        SCOPED_TRACE("the built-in skin with a tile out of its slot, in German");
        // The program moves the tile to its slot: so must the picture.
        QString text = BuiltInSkinText();
        const QString deck =
            QStringLiteral("<button id=\"ID_GAME_DECK\">\n      <offsetx>22</offsetx>");
        // If the built-in skin no longer has this exact text, replace would do nothing and the
        // test would compare an unmoved tile, so the text is checked first.
        ASSERT_TRUE(text.contains(deck));
        text.replace(deck,
                     QStringLiteral("<button id=\"ID_GAME_DECK\">\n      <offsetx>160</offsetx>"));
        // Written to skin/skin.xml in the current folder, where both the program and Render with
        // no skin given look for it.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("skin")));
        QFile file(QStringLiteral("skin/skin.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();

        const QImage program = ProgramWindowPicture();
        const SkinRenderResult rendered = Render(german);
        ASSERT_FALSE(program.isNull());
        ASSERT_FALSE(rendered.picture.isNull()) << rendered.error.toStdString();
        EXPECT_EQ(rendered.picture.size(), QSize(587, 366));
        // QImage equality compares size, format and every pixel.
        EXPECT_TRUE(rendered.picture == program);
    }
    {
        SCOPED_TRACE("the gallery skin, with soft edges");
        // The old skin/ is removed first because the copy does not overwrite skin.xml.
        ASSERT_TRUE(QDir(QStringLiteral("skin")).removeRecursively());
        CopyFolder(kRes + QStringLiteral("/gallery/skin"), QStringLiteral("skin"));
        const QImage program = ProgramWindowPicture();
        const SkinRenderResult rendered = Render(german);
        ASSERT_FALSE(rendered.picture.isNull()) << rendered.error.toStdString();
        EXPECT_TRUE(rendered.picture == program);
        // Alpha kept: clear corners, an opaque middle, translucent pixels between.
        const QImage& picture = rendered.picture;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
        bool translucent = false;
        for (int x = 0; x < picture.width() && !translucent; ++x) {
            // The row three pixels above the bottom edge is scanned, stopping at the first alpha
            // strictly between 0 and 255.
            const int alpha = qAlpha(picture.pixel(x, picture.height() - 3));
            translucent = alpha > 0 && alpha < 255;
        }
        EXPECT_TRUE(translucent);
    }
}

TEST_F(SkinRender, HoverChangesOnlyThatControl) {
    struct Case {
        const char* hoverId;
        QString skin;
        QRect control;  // in the window
    };
    const std::vector<Case> cases = {
        // A registered name: the built-in skin's close button, 18 x 18 at (555, 12).
        {"ID_APP_EXIT", QString(), QRect(555, 12, 18, 18)},
        // The skin's own id: the gallery's play button, 44 x 44 at (62, 54) in the frame at
        // (330, 244).
        {"ID_GALLERY_PLAY", kRes + QStringLiteral("/gallery/skin"), QRect(392, 298, 44, 44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoverId);
        SkinRenderOptions hover;
        hover.hoverId = QLatin1String(c.hoverId);
        const SkinRenderResult plain = Render({}, c.skin);
        const SkinRenderResult hovered = Render(hover, c.skin);
        ASSERT_FALSE(plain.picture.isNull()) << plain.error.toStdString();
        ASSERT_FALSE(hovered.picture.isNull()) << hovered.error.toStdString();
        int changed = 0;
        for (int y = 0; y < plain.picture.height(); ++y) {
            for (int x = 0; x < plain.picture.width(); ++x) {
                if (plain.picture.pixel(x, y) == hovered.picture.pixel(x, y)) continue;
                ++changed;
                // Every pixel that differs must fall inside the hovered control, and the ASSERT
                // stops at the first one that falls outside it.
                ASSERT_TRUE(c.control.contains(x, y)) << x << ", " << y;
            }
        }
        // This catches a hover that drew nothing at all, which the loop above would let pass.
        EXPECT_GT(changed, 0);
    }
}

TEST_F(SkinRender, WhatCannotBeDrawnSaysWhy) {
    struct Case {
        SkinRenderOptions options;
        const char* words;
    };
    // Options are given in the order window, language, hover id, and each case spoils exactly one
    // of them.
    const std::vector<Case> cases = {
        {{QStringLiteral("settings"), {}, {}},
         "Could not find window definition in XML for: settings"},
        {{QStringLiteral("main"), QStringLiteral("Klingon"), {}}, "no language \"Klingon\""},
        {{QStringLiteral("main"), {}, QStringLiteral("ID_NOWHERE")},
         "no control with the id \"ID_NOWHERE\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const SkinRenderResult result = Render(c.options);
        // A failed render gives a null picture, with the reason in the error text.
        EXPECT_TRUE(result.picture.isNull());
        EXPECT_TRUE(result.error.contains(QLatin1String(c.words))) << result.error.toStdString();
    }
}

// The command line: what is printed and the exit codes a script relies on.
TEST(SkinToolCommand, ExitCodesAndOutput) {
    QTemporaryDir folder;
    QTemporaryDir config;
    SkinFolder broken;
    // The misspelt <buton/> is on the document's second line, which is why the check reports
    // skin.xml:2.
    broken.Write(QStringLiteral("skin.xml"),
                 "<skin><window id=\"main\"><width>9</width><height>9</height>\n<buton/>\n"
                 "</window></skin>");
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* said;  // in what it prints
    };
    const QString png = folder.filePath(QStringLiteral("main.png"));
    // The cases run in order and depend on one another: "new starter" must succeed before the next
    // case finds that folder not empty, and the Polish render writes the PNG that is checked at
    // the end; an empty `said` matches any output.
    const std::vector<Case> cases = {
        {{"check"}, 0, ""},
        {{"check", broken.Path()}, 1, "skin.xml:2: element \"buton\" is no control kind"},
        {{"check", broken.FilePath("skin.xml")}, 1, "skin.xml:2:"},
        {{"check", folder.filePath("nothing")}, 2, "does not exist"},
        {{"check", folder.path()}, 2, "holds no skin.xml"},
        {{"check", "--language", "German"}, 2, "check takes no options"},
        {{"render"}, 2, "render needs -o FILE.png"},
        {{"render", "--window", "settings", "-o", png}, 1, "Could not find window definition"},
        {{"frob"}, 2, "no command \"frob\""},
        {{"render", "--language", "Polish", "-o", png}, 0, ""},
        {{"new", folder.filePath("starter")}, 0, "fitscout-skin preview"},
        {{"new", folder.filePath("starter"), "--from", "gallery"}, 2, "is not empty"},
        {{"new", folder.filePath("other"), "--from", "fancy"}, 2, "no starter skin \"fancy\""},
        {{"new"}, 2, "new needs a folder"},
        {{"new", folder.filePath("other"), "--window", "main"}, 2, "new takes no option window"},
        {{"check", "--from", "minimal"}, 2, "check takes no options"},
        {{"preview", "--hover", "ID_APP_EXIT"}, 2, "preview takes no option hover"},
        {{"preview", folder.filePath("nothing")}, 2, "does not exist"},
        {{"preview", "--language", "Klingon"}, 2, "no language \"Klingon\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tool runs as its own process, so its settings are sent to the temporary config
        // through XDG_CONFIG_HOME.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        tool.setProcessEnvironment(environment);
        tool.setWorkingDirectory(folder.path());
        tool.start(QStringLiteral(FITSCOUT_SKIN_TOOL), c.arguments);
        // Each run gets up to 60 seconds, and a run that takes longer fails the case.
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), c.exitCode);
        const QString out = QString::fromLocal8Bit(tool.readAllStandardOutput());
        const QString error = QString::fromLocal8Bit(tool.readAllStandardError());
        EXPECT_TRUE((out + error).contains(QLatin1String(c.said)))
            << out.toStdString() << error.toStdString();
        // A successful check prints nothing on standard output.
        if (c.exitCode == 0 && c.arguments.first() == "check") {
            EXPECT_TRUE(out.isEmpty());
        }
    }
    EXPECT_TRUE(QFileInfo(folder.filePath("starter/skin.xml")).isFile());
    // Both "new other" cases fail, and neither may leave that folder behind.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("other")));
    const QImage written(png);
    // The Polish render of the default window has the same 587 x 366 size as the German render in
    // the first test, and the file keeps its alpha channel.
    EXPECT_EQ(written.size(), QSize(587, 366));
    EXPECT_TRUE(written.hasAlphaChannel());
}

}  // namespace
