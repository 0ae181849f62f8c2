#pragma once

// The folder tree of the file selection.

#include <functional>

#include <QString>
#include <QStringList>
#include <QTreeView>

namespace kvr {

class TExplorerFolderModel;

/// Shows the folders of the disk under the roots "/", the home folder and the mounted volumes, and
/// reports the folder the customer chooses. Nothing can be renamed or deleted through it.
class TExplorerFolderTree : public QTreeView
{
public:
    using FolderHandler = std::function<void(const QString& path)>;

    explicit TExplorerFolderTree(QWidget* parent = nullptr);
    ~TExplorerFolderTree() override;

    /// Expands the tree down to `path` and selects it; false for an empty path or one under no root.
    bool BrowseToFolder(const QString& path);
    /// The selected folder; empty when none is selected.
    QString CurrentFolder() const;
    void SetOnFolderChanged(FolderHandler handler) { m_onFolderChanged = std::move(handler); }

    /// "/", the home folder and the mount points of the ready volumes, each once.
    static QStringList RootFolders();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    TExplorerFolderModel* m_model;
    FolderHandler m_onFolderChanged;
    QString m_reported;
};

} // namespace kvr
