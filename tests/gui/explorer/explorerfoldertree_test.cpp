/*
 * Drives the folder tree through a real temporary directory: it browses to a nested folder,
 * listens for the change callback and then offers paths that must be refused. One tree serves the
 * whole test, so the current folder and the list of reported paths carry over from step to step. A
 * screenshot and a Delete key press end the sequence.
 */
#include "gui/explorer/explorerfoldertree.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "gui/explorer/explorerfoldermodel.h"

namespace kvr {
namespace {

TEST(ExplorerFolderTreeTest, BrowsesToAFolderThroughItsVisibleParentsAndReportsIt)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char* folder : {"Fotos/2023/Urlaub", "Fotos/2024", "Fotos/.cache", "Musik"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    // The expected list holds bare names in ascending order and leaves out the dot folder .cache.
    EXPECT_EQ(TExplorerFolderModel::SubFolders(root.filePath("Fotos")), (QStringList{"2023", "2024"}));

    TExplorerFolderTree tree;
    EXPECT_TRUE(TExplorerFolderTree::RootFolders().contains(QStringLiteral("/")));
    EXPECT_TRUE(TExplorerFolderTree::RootFolders().contains(QDir::homePath()));
    QStringList reported;
    tree.SetOnFolderChanged([&reported](const QString& path) { reported << path; });
    const QString target = root.filePath("Fotos/2023/Urlaub");
    ASSERT_TRUE(tree.BrowseToFolder(target));
    EXPECT_EQ(tree.CurrentFolder(), QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
    EXPECT_EQ(reported, QStringList{tree.CurrentFolder()});
    EXPECT_TRUE(tree.isExpanded(tree.currentIndex().parent()));
    EXPECT_FALSE(tree.model()->flags(tree.currentIndex()).testFlag(Qt::ItemIsEditable));

    // The same folder again is no change.
    EXPECT_TRUE(tree.BrowseToFolder(target + QStringLiteral("/")));
    EXPECT_EQ(reported.size(), 1);

    // An empty path, a folder that does not exist and an existing dot folder all give false, and
    // none of them moves the current folder.
    EXPECT_FALSE(tree.BrowseToFolder(QString()));
    EXPECT_FALSE(tree.BrowseToFolder(root.filePath("Fotos/1999")));
    EXPECT_FALSE(tree.BrowseToFolder(root.filePath("Fotos/.cache")));
    EXPECT_EQ(tree.CurrentFolder(), QDir::cleanPath(QFileInfo(target).absoluteFilePath()));

    tree.resize(320, 420);
    tree.show();
    tree.BrowseToFolder(target);
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(tree.grab().save(screenshots + QStringLiteral("explorer_tree.png")));

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&tree, &del);
    // The tree must consume the key while the folder stays on disk.
    EXPECT_TRUE(del.isAccepted());
    EXPECT_TRUE(QFileInfo(target).isDir());
}

} // namespace
} // namespace kvr
