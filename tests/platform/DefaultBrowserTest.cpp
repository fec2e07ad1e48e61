/*
 * Checks which command line DefaultBrowserCommandLine reports for opening web links, inside an
 * isolated XDG environment whose data and config homes and search dirs point at fresh subfolders
 * of a temporary directory. Each case may register an http scheme handler through a desktop entry
 * and mimeapps.list, sets or clears BROWSER, then calls the function in a child process and
 * compares its answer there. The cases fix the order: a registered handler's Exec line wins over
 * BROWSER, and BROWSER wins over the x-www-browser fallback.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/DefaultBrowser.h"

namespace {

// The desktop's handler database is read once per process, so every case runs in a
// fresh process of its own (a threadsafe death test re-executes this program).
class DefaultBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // The child reruns SetUp and the test body up to EXPECT_EXIT, so the expected path is
        // built from the child's own temporary directory.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(m_home.isValid());
        for (const char* sub : {"data", "config", "data-dirs", "config-dirs"}) {
            ASSERT_TRUE(QDir(m_home.path()).mkpath(QLatin1String(sub)));
        }
        qputenv("XDG_DATA_HOME", Path("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", Path("config").toLocal8Bit());
        // The search dirs point at empty folders too, so no desktop entry or mimeapps.list
        // installed on the host can answer.
        qputenv("XDG_DATA_DIRS", Path("data-dirs").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", Path("config-dirs").toLocal8Bit());
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("BROWSER");
    }

    QString Path(const char* sub) const { return m_home.filePath(QLatin1String(sub)); }

    void Write(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Owner read, write and execute bits, so the script written by RegisterHttpHandler is an
        // executable program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Registers a desktop entry for a program in a folder with a space in its name.
    void RegisterHttpHandler() {
        ASSERT_TRUE(QDir(Path("data")).mkpath(QStringLiteral("applications")));
        ASSERT_TRUE(QDir(Path("data")).mkpath(QStringLiteral("my tools")));
        const QString program = Path("data") + QStringLiteral("/my tools/browse");
        Write(program, "#!/bin/sh\n");
        Write(Path("data") + QStringLiteral("/applications/test-browser.desktop"),
              "[Desktop Entry]\nType=Application\nName=Test browser\nExec=\"" +
                  program.toLocal8Bit() +
                  "\" --new %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        Write(Path("config") + QStringLiteral("/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n");
    }

    QTemporaryDir m_home;
};

// Runs in the child: a wrong answer is printed and ends it with code 1.
[[noreturn]] void ExitWithMatch(const QString& expected) {
    const QString found = DefaultBrowserCommandLine();
    std::fprintf(stderr, "found [%s], expected [%s]\n", qPrintable(found), qPrintable(expected));
    std::exit(found == expected ? 0 : 1);
}

TEST_F(DefaultBrowser, DesktopHandlerGivesItsCommandLine) {
    RegisterHttpHandler();
    qputenv("BROWSER", "not-this-one");
    // The Exec value comes back as written: the quotes around the spaced path and the %u field
    // code stay in.
    const QString expected = QStringLiteral("\"%1/my tools/browse\" --new %u").arg(Path("data"));
    EXPECT_EXIT(ExitWithMatch(expected), ::testing::ExitedWithCode(0), "");
}

TEST_F(DefaultBrowser, WithoutHandlerTheBrowserVariableIsUsed) {
    qputenv("BROWSER", "my-browser --private");
    EXPECT_EXIT(ExitWithMatch(QStringLiteral("my-browser --private")), ::testing::ExitedWithCode(0),
                "");
}

TEST_F(DefaultBrowser, WithoutHandlerOrVariableTheSystemBrowserIsUsed) {
    EXPECT_EXIT(ExitWithMatch(QStringLiteral("x-www-browser")), ::testing::ExitedWithCode(0), "");
}

}  // namespace
