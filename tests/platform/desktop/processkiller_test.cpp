/*
 * Starts the same program from two paths and checks that killing by path ends only the process run
 * from the given file, and that the answer tells whether a process was ended.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/desktop/processkiller.h"

using namespace kvr;

TEST(ProcessKiller, EndsOnlyTheProcessesOfThatProgramFile)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("kvr"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));

    QProcess stray;
    stray.start(copy, {QStringLiteral("30")});
    ASSERT_TRUE(stray.waitForStarted());
    QProcess other; // the same program under another path is left alone
    other.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());

    EXPECT_TRUE(TProcessKiller::KillProcessesByPath(copy));
    EXPECT_TRUE(stray.waitForFinished(10000));
    // QProcess reports a child ended by a signal as CrashExit; a sleep that ran out by itself
    // would be NormalExit.
    EXPECT_EQ(stray.exitStatus(), QProcess::CrashExit);
    // False after 200 ms means the process is still running.
    EXPECT_FALSE(other.waitForFinished(200));
    other.kill();
    other.waitForFinished();

    EXPECT_FALSE(TProcessKiller::KillProcessesByPath(copy)); // nothing left to end
    EXPECT_FALSE(TProcessKiller::KillProcessesByPath(dir.filePath(QStringLiteral("missing"))));
}
