/*
 * Checks a lock that lets one holder at a time run under a given name. Each name has its own lock
 * file in a folder, and the lock lasts until its object is destroyed. CheckSingleInstance wraps
 * this for a whole process, using the default folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/desktop/singleinstancelock.h"

using namespace kvr;

TEST(SingleInstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run"));
    // Held by pointer so that reset() can release the lock in the middle of the test.
    auto first = std::make_unique<TSingleInstanceLock>(QStringLiteral("Kalvaro"), folder);
    ASSERT_TRUE(first->TryLock());
    EXPECT_TRUE(first->TryLock()); // taking it again as its holder is fine

    TSingleInstanceLock second(QStringLiteral("Kalvaro"), folder);
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(second.Locked());

    TSingleInstanceLock other(QStringLiteral("BrevanoLumaro"), folder);
    EXPECT_TRUE(other.TryLock());

    first.reset();
    // A refused object can try again; it needs no rebuilding.
    EXPECT_TRUE(second.TryLock());

    // The folder made for the locks is the user's alone, and so are the lock files.
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type bits and leaves only the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(second.FilePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SingleInstanceLock, CheckSingleInstanceHoldsItsLockForTheProcess)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    // DefaultLockFolder follows this variable, so the lock file lands in the temp folder.
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    EXPECT_EQ(TSingleInstanceLock::DefaultLockFolder(), dir.path());
    EXPECT_TRUE(CheckSingleInstance(QStringLiteral("KalvaroTestLock")));
    // The second call is refused even within one process, unlike TryLock() repeated on the object
    // that already holds the lock.
    EXPECT_FALSE(CheckSingleInstance(QStringLiteral("KalvaroTestLock")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("KalvaroTestLock.lock"))));
    qputenv("XDG_RUNTIME_DIR", old);
}

TEST(SingleInstanceLock, ALockFileThatCannotBeMadeIsRefused)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSingleInstanceLock lock(QStringLiteral("Kalvaro"), dir.filePath(QStringLiteral("blocker/run")));
    EXPECT_FALSE(lock.TryLock());
}
