#pragma once

// The program's own file and folder chooser.

#include <functional>
#include <optional>

#include <QDialog>
#include <QStringList>

#include "gui/dialogs/fileopenrules.h"

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QTreeView;

namespace kvr {

/// The dialog "Datei öffnen": a folder tree, the files of the chosen folder with the listed extensions,
/// and in save mode a file-name field. The caller sets extensions, selection kind, options, initial
/// folder and caption, calls ApplyOptions, shows it and on OK reads GetFileName or GetDirectory.
class TFrmFileOpenDialog : public QDialog
{
public:
    /// Asks for the name of a new folder; nothing when the user cancels.
    using NameQuery = std::function<std::optional<QString>()>;

    explicit TFrmFileOpenDialog(QWidget* parent = nullptr);

    /// Extensions with their dot (".jpg").
    QStringList& Extensions() { return m_extensions; }
    void SetSelectionKind(int kind) { m_selectionKind = kind; }
    void SetOptions(unsigned options) { m_options = options; }
    unsigned Options() const { return m_options; }
    void SetInitialDirectory(const QString& folder);
    /// Shows the controls the options ask for and sets the tree's root.
    virtual void ApplyOptions();

    /// The folder selected in the tree, else the tree's root.
    QString GetDirectory() const;
    /// The file chosen in the list or typed (see TFileOpenRules::FileName).
    QString GetFileName() const;
    /// The tree's root folder.
    QString RootPath() const;

    /// Replaces the question for a new folder's name (tests).
    void SetNameQuery(NameQuery query) { m_nameQuery = std::move(query); }
    /// The OK button: closes with OK unless a warning keeps the dialog open.
    void OkClick();
    /// The new-folder button: creates the named folder inside the current one and selects it.
    void DirectoryNewClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DirectoryChanged(const QModelIndex& index);
    void FileFocused(const QModelIndex& index);
    void FileActivated(const QModelIndex& index);
    void BrowseTo(const QString& folder);
    QString SelectedFile() const;
    void UpdateFileFilter();

    QStringList m_extensions;
    int m_selectionKind = TFileOpenRules::SelectFile;
    unsigned m_options = 0;
    QString m_initialDirectory;
    bool m_shown = false;
    NameQuery m_nameQuery;

    QFileSystemModel* m_folders = nullptr;
    QFileSystemModel* m_files = nullptr;
    QTreeView* m_lstDirectories = nullptr;
    QListView* m_lvwFiles = nullptr;
    QLabel* m_lblFilenameNew = nullptr;
    QLineEdit* m_edtFilenameNew = nullptr;
    QPushButton* m_btnDirectoryNew = nullptr;
    QPushButton* m_btnOk = nullptr;
};

} // namespace kvr
