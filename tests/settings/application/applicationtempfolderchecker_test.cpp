/*
 * Tests the check whether a folder can be written to: the checker has a file test.dat written
 * there, looks whether it exists and removes it again. The writing step can be passed in as a
 * function, which lets the tests imitate failures; without one the checker writes by itself. A
 * failure, even an exception, comes back as false with a warning in the log.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/application/applicationtempfolderchecker.h"
#include "support/scopedlog.h"

using namespace kvr;

namespace {

const QString kWarning = QStringLiteral("FolderChecker: Testfile could not be created in folder ");

} // namespace

TEST(ApplicationTempFolderChecker, AWritableFolderPassesAndKeepsNoTestFile)
{
    test::ScopedLog log;
    QTemporaryDir dir;
    QString written;
    // Does a real write but notes the path, so the test can check both the file's name and its
    // removal.
    TApplicationTempFolderChecker checker([&](const QString& path, const QByteArray& text) {
        written = path;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    });
    EXPECT_TRUE(checker.Execute(dir.path()));
    EXPECT_EQ(written, dir.filePath(QStringLiteral("test.dat")));
    EXPECT_FALSE(QFileInfo::exists(written));
    EXPECT_TRUE(TApplicationTempFolderChecker().Execute(dir.path() + QLatin1Char('/')));
    EXPECT_FALSE(log.Text().contains(kWarning));
}

TEST(ApplicationTempFolderChecker, AnUnwritableFolderIsOnlyLogged)
{
    test::ScopedLog log;
    QTemporaryDir dir;

    // Writing refused, as on a read-only folder.
    TApplicationTempFolderChecker refusing([](const QString&, const QByteArray&) { return false; });
    EXPECT_FALSE(refusing.Execute(dir.path()));
    // Writing that claims success but leaves no file.
    TApplicationTempFolderChecker vanishing([](const QString&, const QByteArray&) { return true; });
    EXPECT_FALSE(vanishing.Execute(dir.path()));
    // Writing that raises.
    TApplicationTempFolderChecker raising(
        [](const QString&, const QByteArray&) -> bool { throw std::runtime_error("disk"); });
    EXPECT_FALSE(raising.Execute(dir.path()));

    // A folder below a regular file cannot be written to, not even by root.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString impossible = dir.filePath(QStringLiteral("blocker/temp"));
    EXPECT_FALSE(TApplicationTempFolderChecker().Execute(impossible));

    const QString text = log.Text();
    // The three fake writers give one warning each. The fourth comes from `impossible`, whose path
    // begins with dir.path().
    EXPECT_EQ(text.count(kWarning + dir.path()), 4);
    EXPECT_TRUE(text.contains(kWarning + impossible));
}
