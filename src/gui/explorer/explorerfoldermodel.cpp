/*
 * Turns the disk's folders into a one-column tree, reading a folder's children only when they are
 * needed. SetRoots builds the top level; below it, a view or IndexOf calls fetchMore, which fills
 * one node. A valid index carries a pointer to its node and an invalid one stands for the hidden
 * root, so NodeOf and IndexOfNode lead from Qt's indexes to the nodes and back. A node once read
 * is not refreshed; SetRoots starts anew.
 */
#include "gui/explorer/explorerfoldermodel.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace kvr {

// Children are held by pointer, so a node keeps its address when the vector grows, which the raw
// pointers in the indexes depend on. Nodes are only appended, so the stored row stays right.
struct TExplorerFolderModel::TNode
{
    QString path;
    QString caption;
    TNode* parent = nullptr;
    int row = 0;
    // Set once the sub-folders were read, even if there were none; it tells an empty folder from
    // an unread one.
    bool fetched = false;
    std::vector<std::unique_ptr<TNode>> children;

    TNode* Add(const QString& childPath, const QString& childCaption)
    {
        auto node = std::make_unique<TNode>();
        node->path = childPath;
        node->caption = childCaption;
        node->parent = this;
        node->row = static_cast<int>(children.size());
        children.push_back(std::move(node));
        return children.back().get();
    }
};

namespace {

QString Normalized(const QString& path)
{
    // Paths are compared as text and need one spelling: "/data/a/../b/" becomes "/data/b".
    // Symbolic links are not resolved.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

bool IsInside(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps "/data/pic" from holding "/data/pictures"; for "/" it would give "//",
    // hence the case above.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

TExplorerFolderModel::TExplorerFolderModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<TNode>())
{
    // The hidden root has no path to list, so it must not be fetched.
    m_root->fetched = true;
}

TExplorerFolderModel::~TExplorerFolderModel() = default;

void TExplorerFolderModel::SetRoots(const QStringList& paths)
{
    // The old nodes die below, so views must drop their indexes, which the reset makes them do.
    beginResetModel();
    m_root = std::make_unique<TNode>();
    m_root->fetched = true;
    QStringList seen;
    for (const QString& path : paths) {
        const QString clean = Normalized(path);
        if (seen.contains(clean) || !QFileInfo(clean).isDir())
            continue;
        seen << clean;
        const QString name = QFileInfo(clean).fileName();
        // The file name of "/" is empty, so its path serves as the caption.
        m_root->Add(clean, name.isEmpty() ? clean : name);
    }
    endResetModel();
}

QModelIndex TExplorerFolderModel::IndexOf(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString clean = Normalized(path);
    // The deepest root holding the path, so that the home folder is preferred to "/".
    TNode* node = nullptr;
    for (const auto& root : m_root->children) {
        if (IsInside(clean, root->path) && (!node || root->path.size() > node->path.size()))
            node = root.get();
    }
    if (!node || !QFileInfo(clean).isDir())
        return {};
    // Each pass goes one level down, and the path stays inside node. Hidden folders and symbolic
    // links are not among the children, so a path through one below the root ends with an invalid
    // index.
    while (node->path != clean) {
        const QModelIndex index = IndexOfNode(node);
        if (canFetchMore(index))
            fetchMore(index);
        TNode* next = nullptr;
        for (const auto& child : node->children) {
            if (IsInside(clean, child->path)) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return {};
        node = next;
    }
    return IndexOfNode(node);
}

QString TExplorerFolderModel::PathOf(const QModelIndex& index) const
{
    const TNode* node = NodeOf(index);
    return node == m_root.get() ? QString() : node->path;
}

QModelIndex TExplorerFolderModel::index(int row, int column, const QModelIndex& parent) const
{
    const TNode* node = NodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[static_cast<size_t>(row)].get());
}

QModelIndex TExplorerFolderModel::parent(const QModelIndex& child) const
{
    const TNode* node = NodeOf(child);
    // Top-level rows report an invalid parent, since the hidden root has no index.
    if (node == m_root.get() || node->parent == m_root.get())
        return {};
    return IndexOfNode(node->parent);
}

int TExplorerFolderModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(NodeOf(parent)->children.size());
}

int TExplorerFolderModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TExplorerFolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TNode* node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->caption;
    case Qt::ToolTipRole:
    case PathRole:
        return node->path;
    case Qt::DecorationRole:
        return node->parent == m_root.get() && node->path == QDir::homePath()
                   ? m_icons.icon(QFileIconProvider::Desktop)
                   : m_icons.icon(QFileIconProvider::Folder);
    default:
        return {};
    }
}

bool TExplorerFolderModel::hasChildren(const QModelIndex& parent) const
{
    const TNode* node = NodeOf(parent);
    if (node == m_root.get())
        return !node->children.empty();
    if (node->fetched)
        return !node->children.empty();
    // Only the first entry is read; the folder itself is listed when it is expanded.
    return QDirIterator(node->path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks).hasNext();
}

bool TExplorerFolderModel::canFetchMore(const QModelIndex& parent) const
{
    return !NodeOf(parent)->fetched;
}

void TExplorerFolderModel::fetchMore(const QModelIndex& parent)
{
    TNode* node = NodeOf(parent);
    if (node->fetched)
        return;
    // Set before the signals below, so that canFetchMore already answers false while they are
    // handled, and for an empty folder hasChildren does too.
    node->fetched = true;
    const QStringList folders = SubFolders(node->path);
    if (folders.isEmpty()) {
        // The expander offered before goes away.
        Q_EMIT dataChanged(parent, parent);
        return;
    }
    // The last row is inclusive: three folders are announced as rows 0 to 2.
    beginInsertRows(parent, 0, static_cast<int>(folders.size()) - 1);
    for (const QString& name : folders)
        node->Add(node->path == QLatin1String("/") ? QLatin1Char('/') + name
                                                   : node->path + QLatin1Char('/') + name,
                  name);
    endInsertRows();
}

QStringList TExplorerFolderModel::SubFolders(const QString& path)
{
    QDir dir(path);
    dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

TExplorerFolderModel::TNode* TExplorerFolderModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : m_root.get();
}

QModelIndex TExplorerFolderModel::IndexOfNode(const TNode* node) const
{
    if (node == m_root.get())
        return {};
    return createIndex(node->row, 0, const_cast<TNode*>(node));
}

} // namespace kvr
