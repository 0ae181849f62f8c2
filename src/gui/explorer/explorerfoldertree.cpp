/*
 * Sets up the folder view over its own lazy model and tells a handler when the current folder
 * changes. A user's choice and BrowseToFolder both end in currentChanged, which compares the
 * folder with m_reported before it calls out. The roots are read once, in the constructor, so
 * volumes mounted later do not appear as roots.
 */
#include "gui/explorer/explorerfoldertree.h"

#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStorageInfo>

#include "gui/explorer/explorerfoldermodel.h"
#include "system/exception.h"

namespace kvr {

TExplorerFolderTree::TExplorerFolderTree(QWidget* parent)
    : QTreeView(parent), m_model(new TExplorerFolderModel(this))
{
    setObjectName(QStringLiteral("lstDirectories"));
    m_model->SetRoots(RootFolders());
    setModel(m_model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

TExplorerFolderTree::~TExplorerFolderTree() = default;

bool TExplorerFolderTree::BrowseToFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QModelIndex index = m_model->IndexOf(path);
    if (!index.isValid())
        return false;
    // Only the ancestors are opened, not the folder itself; IndexOf has already read them.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    // This runs currentChanged, so the handler may be called before the function returns.
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

QString TExplorerFolderTree::CurrentFolder() const
{
    return m_model->PathOf(currentIndex());
}

QStringList TExplorerFolderTree::RootFolders()
{
    QStringList roots{QStringLiteral("/"), QDir::homePath()};
    // The volumes a customer mounts (cards, sticks, discs); the system's own mounts stay under "/".
    static const QStringList mediaFolders{QStringLiteral("/media/"), QStringLiteral("/mnt/"),
                                          QStringLiteral("/run/media/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        for (const QString& media : mediaFolders) {
            // Needs a name after the slash: "/mnt/card" is taken, a volume mounted at "/mnt"
            // itself is not.
            if (root.startsWith(media))
                roots << root;
        }
    }
    roots.removeDuplicates();
    return roots;
}

void TExplorerFolderTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        // Accepted but not passed on, so neither the base class nor the parent widget acts on it.
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TExplorerFolderTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    const QString folder = m_model->PathOf(current);
    if (folder == m_reported)
        return;
    // Stored before the call, so a handler that selects the same folder again is not called a
    // second time.
    m_reported = folder;
    if (m_onFolderChanged)
        GuardEntry([&] { m_onFolderChanged(folder); });
}

} // namespace kvr
