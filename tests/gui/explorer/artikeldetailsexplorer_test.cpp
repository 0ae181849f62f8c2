/*
 * Builds a small folder tree in a temporary directory and checks how it is indexed for lookup by
 * file name without the last extension. Letter case does not count, and of two files with the same
 * key the first one found stays. A further scan replaces the earlier entries.
 */
#include "gui/explorer/artikeldetailsexplorer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kvr {
namespace {

// Creates an empty file together with its missing parent folders, since opening a file for writing
// does not create them.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(ArtikelDetailsExplorerTest, IndexesEveryFileBelowTheFolderByBaseNameFirstOneWinning)
{
    QTemporaryDir dir;
    const QString artikel = dir.filePath(QStringLiteral("artikel"));
    Touch(artikel + QStringLiteral("/a/P1030.html"));
    Touch(artikel + QStringLiteral("/b/p1030.pdf"));
    Touch(artikel + QStringLiteral("/b/deep/er/4711.detail.htm"));
    Touch(artikel + QStringLiteral("/9999.png"));
    TArtikelDetailsExplorer details(artikel);
    details.ScanDetailFiles();
    // Four files give three entries, because P1030.html and p1030.pdf share one key.
    EXPECT_EQ(details.Count(), 3);
    EXPECT_TRUE(details.HasDetails(QStringLiteral("p1030")));
    EXPECT_EQ(details.GetDetailsFileName(QStringLiteral("P1030")), artikel + QStringLiteral("/a/P1030.html"));
    EXPECT_EQ(details.GetDetailsFileName(QStringLiteral("4711.detail")),
              artikel + QStringLiteral("/b/deep/er/4711.detail.htm"));
    EXPECT_EQ(details.GetDetailsFileName(QStringLiteral("9999")), artikel + QStringLiteral("/9999.png"));
    // Only the last extension is cut off: 4711.detail.htm is found as "4711.detail", not as
    // "4711".
    EXPECT_FALSE(details.HasDetails(QStringLiteral("4711")));
    EXPECT_TRUE(details.GetDetailsFileName(QStringLiteral("1234")).isEmpty());

    QDir(artikel).removeRecursively();
    details.ScanDetailFiles();
    EXPECT_EQ(details.Count(), 0);
    EXPECT_FALSE(details.HasDetails(QStringLiteral("p1030")));
}

} // namespace
} // namespace kvr
