#pragma once

// The folders of the disk as a tree model, read lazily.

#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QFileIconProvider>
#include <QString>
#include <QStringList>

namespace kvr {

/// The folder tree's model: top-level rows are the given roots, each node's children its visible
/// sub-folders (no hidden ones, no files), read when the node is first expanded. Read-only.
class TExplorerFolderModel : public QAbstractItemModel
{
public:
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit TExplorerFolderModel(QObject* parent = nullptr);
    ~TExplorerFolderModel() override;

    /// Replaces the top-level folders; paths that do not exist or repeat are left out.
    void SetRoots(const QStringList& paths);
    /// The index of a folder, reading the folders on its way; invalid when it lies under no root.
    QModelIndex IndexOf(const QString& path);
    QString PathOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    /// The visible sub-folders of `path`, sorted by name ignoring case.
    static QStringList SubFolders(const QString& path);

private:
    struct TNode;

    TNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const TNode* node) const;

    std::unique_ptr<TNode> m_root;
    QFileIconProvider m_icons;
};

} // namespace kvr
