/*
 * Runs small shell scripts through StartDetachedProcess and checks what reached them by reading
 * the log each script leaves beside itself, named after the script with .log added. A script
 * writes to a .tmp file and then renames it, so the ten-second poll for the log never reads a
 * half-written one. The cases cover an argument passed whole and uninterpreted, the environment
 * the program inherits, and a start that cannot happen.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Process.h"

namespace {

// A program that writes its arguments, one per line, to the file named in its folder.
QString WriteArgumentRecorder(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("record-args"));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // Quoted "$@" keeps each argument whole, and printf puts each on its own line.
    script.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.log.tmp\"\n"
        "mv \"$0.log.tmp\" \"$0.log\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(Process, ArgumentReachesTheProgramAsOneUntouchedArgument) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = WriteArgumentRecorder(dir);
    const QString marker = dir.filePath(QStringLiteral("shell-ran"));
    // Query separators, command substitution, backticks, a semicolon, a glob and quotes: any shell
    // that read this text would split it or create the marker.
    const QString argument =
        QStringLiteral("https://host/p?a=1&b=2 $(touch %1) `touch %1`; touch %1 * \"q\"")
            .arg(marker);

    ASSERT_TRUE(StartDetachedProcess(program, argument));

    QFile log(program + QStringLiteral(".log"));
    QTRY_VERIFY_WITH_TIMEOUT(log.exists(), 10000);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), argument + u'\n');
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Process, ProgramGetsTheEnvironmentWithoutTheVariablesSetForThisOneAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("record-env"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nenv > \"$0.log.tmp\"\nmv \"$0.log.tmp\" \"$0.log\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FITSCOUT_TEST_USERS_OWN", "kept");
    // Unlike the qputenv above, this variable is set for this process alone.
    SetOwnEnvironmentVariable("FITSCOUT_TEST_OURS_ALONE", "1");

    ASSERT_TRUE(StartDetachedProcess(program, QStringLiteral("https://host/")));
    // Cleared only after the start; the script reports the environment it was given.
    qunsetenv("FITSCOUT_TEST_OURS_ALONE");
    qunsetenv("FITSCOUT_TEST_USERS_OWN");

    QFile log(program + QStringLiteral(".log"));
    QTRY_VERIFY_WITH_TIMEOUT(log.exists(), 10000);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString environment = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(environment.contains(QStringLiteral("FITSCOUT_TEST_USERS_OWN=kept")));
    EXPECT_FALSE(environment.contains(QStringLiteral("FITSCOUT_TEST_OURS_ALONE")));
}

TEST(Process, MissingProgramIsReportedAsNotStarted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(StartDetachedProcess(QString(), QStringLiteral("https://host/")));
    EXPECT_FALSE(StartDetachedProcess(dir.filePath(QStringLiteral("no-such-program")),
                                      QStringLiteral("https://host/")));
}

}  // namespace
