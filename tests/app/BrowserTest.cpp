/*
 * Tests how the program finds and starts a browser. ParseBrowserCommand is checked on a table of
 * handler command lines. OpenInBrowser is checked end to end in a child process: it writes two
 * shell scripts that record the arguments they get, points BROWSER at the first, opens an address,
 * points BROWSER at the second and opens again. Each recorder's log must then hold the address of
 * its own call, which shows the browser is looked up again on every call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "app/Browser.h"

namespace {

// Each case pairs a command line with the program expected from it. A quoted path is taken first,
// even after a flag. Without quotes, the program runs to the first space after the last '/', so
// "/opt/My Apps/Web Browser" keeps only "/opt/My Apps/Web".
TEST(Browser, ProgramNamedByAHandlerCommandLine) {
    const struct {
        const char* commandLine;
        const char* program;
    } cases[] = {
        {"\"/opt/Web Browser/browse\" --new-window %u", "/opt/Web Browser/browse"},
        {"--flag \"/opt/b/browse\" %u", "/opt/b/browse"},  // the first quote pair wins
        {"\"\" %u", ""},
        {"/usr/lib/browser/browse %u", "/usr/lib/browser/browse"},
        {"/usr/lib/browser/browse --private-window %U", "/usr/lib/browser/browse"},
        {"/opt/My Apps/Web Browser/browse", "/opt/My Apps/Web Browser/browse"},
        {"/opt/My Apps/browse --new", "/opt/My Apps/browse"},
        {"/opt/My Apps/Web Browser", "/opt/My Apps/Web"},  // cut at the first space after '/'
        {"/opt/b/browse\" %u", "/opt/b/browse\""},         // a lone quote is just a character
        // Desktop entries name most programs without a folder.
        {"browse %u", "browse"},
        {"browse", "browse"},
        {"/browse %u", "/browse"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBrowserCommand(QString::fromUtf8(c.commandLine)),
                  QString::fromUtf8(c.program))
            << c.commandLine;
    }
}

// Each browser stand-in writes the address it got to "<its path>.log".
void WriteRecorder(const QString& path) {
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) {
        std::exit(2);
    }
    // The script prints "count|first argument" to a temporary file and then renames it. WaitForLog
    // polls for the final name, so it never reads a half-written log.
    script.write(
        "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > \"$0.log.tmp\" && "
        "mv \"$0.log.tmp\" \"$0.log\"\n");
    script.close();
    // Owner execute permission lets the script be started directly as the browser.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray WaitForLog(const QString& program) {
    QFile log(program + QStringLiteral(".log"));
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms for at most 10 seconds. A log that never appears gives "(no log)", which
    // fails the comparison in the child instead of hanging the test.
    while (!log.exists() && timer.elapsed() < 10000) {
        QThread::msleep(20);
    }
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(no log)");
}

// Runs in a fresh process where no desktop handler is known, so the BROWSER variable
// names the browser. Ends with code 0 when each call reached the browser named then.
[[noreturn]] void OpenTwiceWithBrowserChangedInBetween(const QString& dir) {
    const QString first = dir + QStringLiteral("/first");
    const QString second = dir + QStringLiteral("/second");
    WriteRecorder(first);
    WriteRecorder(second);
    const QString url = QStringLiteral("https://www.norvale.example/acc?cpu=A%20B&HandWave=1");

    // The first BROWSER value carries " %s" and the second is a bare path; both forms must reach
    // their script. The expected "1|<url>" shows the address, with its "%20" and '&', arrives as
    // one argument.
    qputenv("BROWSER", (first + QStringLiteral(" %s")).toLocal8Bit());
    OpenInBrowser(url);
    const QByteArray firstLog = WaitForLog(first);
    qputenv("BROWSER", second.toLocal8Bit());
    OpenInBrowser(QStringLiteral("https://www.norvale.example/playnook"));
    const QByteArray secondLog = WaitForLog(second);
    qputenv("BROWSER", QByteArrayLiteral("/nonexistent/browser"));
    // A browser that cannot be started must not end the process; reaching the exit below with code
    // 0 proves it.
    OpenInBrowser(url);  // must pass silently

    std::fprintf(stderr, "first: %s second: %s", firstLog.constData(), secondLog.constData());
    const bool ok = firstLog == "1|" + url.toUtf8() + "\n" &&
                    secondLog == "1|https://www.norvale.example/playnook\n";
    std::exit(ok ? 0 : 1);
}

TEST(Browser, OpenInBrowserLooksTheBrowserUpForEveryAddress) {
    // The threadsafe style runs the death test in a newly started copy of the test binary, so the
    // child begins fresh with the environment set below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* sub : {"data", "config", "dirs"}) {
        ASSERT_TRUE(QDir(home.path()).mkpath(QLatin1String(sub)));
    }
    // Pointing every XDG folder at empty directories leaves no desktop handler to find, so BROWSER
    // alone decides which program starts.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("dirs")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("dirs")).toLocal8Bit());
    EXPECT_EXIT(OpenTwiceWithBrowserChangedInBetween(home.path()), ::testing::ExitedWithCode(0),
                "");
}

}  // namespace
