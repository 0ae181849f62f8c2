// Measuring a folder tree on a worker thread.
#include "settings/application/directorysizethread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvr {
namespace {

// The parent folders are created first because opening a QFile does not create them. The file is
// closed when it goes out of scope, so its full size is on disk before a measurement begins.
void Write(const QString& path, qint64 size)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

qint64 Measured(const QString& folder)
{
    TDirectorySizeThread thread(folder);
    thread.start();
    // Waiting until run() has returned makes the results final before they are read here.
    thread.wait();
    EXPECT_TRUE(thread.Finished());
    EXPECT_FALSE(thread.Failed());
    return thread.Size();
}

TEST(DirectorySizeThread, AddsTheFilesAndSkipsDotFoldersAndLinks)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("a/b/c"))));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("empty"))));
    // Folders add nothing themselves, so a tree without files measures 0 and not the -1 of an
    // unmeasured thread.
    EXPECT_EQ(Measured(root.path()), 0);

    Write(root.filePath(QStringLiteral("top.dat")), 100);
    Write(root.filePath(QStringLiteral("a/b/c/deep.dat")), 2000);
    Write(root.filePath(QStringLiteral(".hidden/skipped.dat")), 5000);
    Write(root.filePath(QStringLiteral("a/.dotfile")), 7);
    QTemporaryDir outside;
    Write(outside.filePath(QStringLiteral("big.dat")), 9000);
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("link"))));
    // 100 + 2000 + 7 = 2107: the dot file counts, while the 5000 bytes in the dot folder and the
    // 9000 behind the link do not.
    EXPECT_EQ(Measured(root.path()), 2107);
}

/// Asked to end as soon as it runs, as when its owner goes away at once.
class StoppedAtOnce : public TDirectorySizeThread
{
public:
    using TDirectorySizeThread::TDirectorySizeThread;

protected:
    void run() override
    {
        // The request is made from inside run() because QThread ignores one made before the thread
        // is running.
        requestInterruption();
        TDirectorySizeThread::run();
    }
};

TEST(DirectorySizeThread, StartsUnmeasuredAndAStoppedWalkIsNotFinished)
{
    QTemporaryDir root;
    for (int i = 0; i < 20; ++i)
        Write(root.filePath(QStringLiteral("d%1/f.dat").arg(i)), 10);
    StoppedAtOnce thread(root.path());
    EXPECT_EQ(thread.Size(), -1);
    thread.start();
    thread.wait();
    EXPECT_FALSE(thread.Finished());
    EXPECT_FALSE(thread.Failed());
    // The tree holds 20 files of 10 bytes, yet the stopped walk has counted none of them; 0 also
    // differs from the -1 seen before the start.
    EXPECT_EQ(thread.Size(), 0);
}

} // namespace
} // namespace kvr
