/*
 * Lets the user pick a file or folder, or type a name for saving, with a folder tree on the left
 * and a file list on the right. Each view has its own file system model; a new current folder in
 * the tree becomes the root of the file list. Which input is acceptable and which file name
 * results is decided by TFileOpenRules, while this code supplies the selection, the typed text and
 * the folder. Extensions and options take effect only through ApplyOptions, so it must run after
 * they are set.
 */
#include "gui/dialogs/frmfileopendialog.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

namespace {

// The standard path may name a folder that does not exist; the home folder then takes its place.
QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

} // namespace

TFrmFileOpenDialog::TFrmFileOpenDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFileOpenDialog"));
    setWindowTitle(QStringLiteral("Datei öffnen"));
    resize(720, 480);

    // One model cannot serve both views, because each needs its own filter and root path: this one
    // lists folders only, the other files only.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    // Files that do not match the name filter are hidden; by default the model would show them
    // greyed out.
    m_files->setNameFilterDisables(false);

    m_lstDirectories = new QTreeView(this);
    m_lstDirectories->setObjectName(QStringLiteral("lstDirectories"));
    m_lstDirectories->setModel(m_folders);
    // Column 0 holds the name; the remaining columns of the model are of no use in a folder tree.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_lstDirectories->hideColumn(column);
    m_lstDirectories->header()->hide();
    m_lvwFiles = new QListView(this);
    m_lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
    m_lvwFiles->setModel(m_files);
    m_lvwFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // No extensions are set yet, so the list shows no files until ApplyOptions sets the filter
    // again.
    UpdateFileFilter();

    m_lblFilenameNew = new QLabel(QStringLiteral("Dateiname"), this);
    m_lblFilenameNew->setObjectName(QStringLiteral("lblFilenameNew"));
    m_edtFilenameNew = new QLineEdit(this);
    m_edtFilenameNew->setObjectName(QStringLiteral("edtFilenameNew"));
    m_btnDirectoryNew = new QPushButton(QStringLiteral("Neues Verzeichnis"), this);
    m_btnDirectoryNew->setObjectName(QStringLiteral("btnDirectoryNew"));
    m_btnDirectoryNew->setAutoDefault(false);
    m_btnOk = new QPushButton(QStringLiteral("&Öffnen"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    auto* cxButton2 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setAutoDefault(false);
    // The optional controls start hidden; ApplyOptions shows those the options ask for.
    m_lblFilenameNew->hide();
    m_edtFilenameNew->hide();
    m_btnDirectoryNew->hide();

    // A view gets a new selection model with setModel, so these connections must come after it and
    // would be lost if another model were set later.
    connect(m_lstDirectories->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { DirectoryChanged(index); });
    connect(m_lvwFiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { FileFocused(index); });
    connect(m_lvwFiles, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { FileActivated(index); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { GuardEntry([this] { OkClick(); }); });
    connect(m_btnDirectoryNew, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { DirectoryNewClick(); }); });
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_lstDirectories);
    splitter->addWidget(m_lvwFiles);
    splitter->setStretchFactor(1, 1);
    auto* name = new QHBoxLayout;
    name->addWidget(m_lblFilenameNew);
    name->addWidget(m_edtFilenameNew, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnDirectoryNew);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(cxButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(name);
    layout->addLayout(buttons);

    // The default question, which SetNameQuery can replace. Cancel gives no value, whereas OK on
    // an empty field gives an empty string; DirectoryNewClick treats both as giving up.
    m_nameQuery = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Verzeichnis anlegen"),
                                                   QStringLiteral("Name"), QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
}

// Before the first show the folder is only remembered and showEvent browses to it, by which time
// ApplyOptions can have set the tree's root. Once shown, the tree moves at once.
void TFrmFileOpenDialog::SetInitialDirectory(const QString& folder)
{
    m_initialDirectory = folder;
    if (m_shown)
        BrowseTo(folder);
}

void TFrmFileOpenDialog::ApplyOptions()
{
    // The adjusted options are written back, so Options returns the effective set from here on.
    m_options = TFileOpenRules::EffectiveOptions(m_options);
    m_btnDirectoryNew->setVisible(m_options & odNewDirectory);
    const bool save = m_options & odSaveMode;
    m_edtFilenameNew->setVisible(save);
    m_lblFilenameNew->setVisible(save);
    if (save)
        m_btnOk->setText(QStringLiteral("Speichern"));
    // Without odDesktopRoot the tree starts at the root of the file system.
    const QString root = (m_options & odDesktopRoot) ? DesktopFolder() : QDir::rootPath();
    m_lstDirectories->setRootIndex(m_folders->index(root));
    UpdateFileFilter();
}

// An invalid root index stands for the model's top level, which has no path of its own, so the
// system root is returned.
QString TFrmFileOpenDialog::RootPath() const
{
    const QModelIndex root = m_lstDirectories->rootIndex();
    return root.isValid() ? m_folders->filePath(root) : QDir::rootPath();
}

QString TFrmFileOpenDialog::GetDirectory() const
{
    const QModelIndex current = m_lstDirectories->currentIndex();
    return current.isValid() ? m_folders->filePath(current) : RootPath();
}

// The list allows a single selection, so the first index is the whole selection. Nothing selected
// gives an empty string.
QString TFrmFileOpenDialog::SelectedFile() const
{
    const QModelIndexList selected = m_lvwFiles->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : m_files->filePath(selected.first());
}

QString TFrmFileOpenDialog::GetFileName() const
{
    return TFileOpenRules::FileName(m_edtFilenameNew->text(), SelectedFile(), GetDirectory(), m_extensions);
}

// A warning leaves the dialog open with all input kept, so the user can correct it and try again.
void TFrmFileOpenDialog::OkClick()
{
    if (const auto warning = TFileOpenRules::CheckOk(m_selectionKind, SelectedFile(),
                                                     m_edtFilenameNew->text(), GetDirectory())) {
        ShowWarning(*warning);
        return;
    }
    accept();
}

void TFrmFileOpenDialog::DirectoryNewClick()
{
    const QString current = GetDirectory();
    // The current folder may have been removed since it was selected, so it is checked on disk
    // before a name is asked for.
    if (current.isEmpty() || !QFileInfo(current).isDir()) {
        ShowWarning(QStringLiteral("Das Verzeichnis %1 ist nicht vorhanden").arg(current));
        return;
    }
    const auto name = m_nameQuery();
    if (!name || name->isEmpty())
        return;
    const QString folder = QDir(current).filePath(*name);
    std::error_code error;
    // Creates missing folders in between as well: "a/b" makes both. A folder that already exists
    // is no error and is simply selected. The overload with an error code reports failure there
    // and does not throw a filesystem error.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (error) {
        ShowWarning(QStringLiteral("Fehler beim Anlegen des Verzeichnis: \n") +
                    QString::fromStdString(error.message()));
        return;
    }
    SetInitialDirectory(folder);
    // Before the first show SetInitialDirectory only stores the folder, so this call is what
    // selects it in that case.
    BrowseTo(folder);
}

// Moves to the initial folder on the first show only; showing the dialog again keeps the folder
// the user was in. Without an initial folder the root is expanded and no folder is selected here.
void TFrmFileOpenDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (!m_initialDirectory.isEmpty())
        BrowseTo(m_initialDirectory);
    else
        m_lstDirectories->expand(m_lstDirectories->rootIndex());
}

// Setting the current index also fires currentChanged, and through it DirectoryChanged fills the
// file list. For a path the model does not know the selection stays as it was.
void TFrmFileOpenDialog::BrowseTo(const QString& folder)
{
    const QModelIndex index = m_folders->index(folder);
    if (!index.isValid())
        return;
    m_lstDirectories->setCurrentIndex(index);
    m_lstDirectories->expand(index);
    m_lstDirectories->scrollTo(index);
}

void TFrmFileOpenDialog::DirectoryChanged(const QModelIndex& index)
{
    const QString folder = m_folders->filePath(index);
    // The model's setRootPath returns the index of the folder, and the view has to be given it
    // too, or it would go on showing the previous folder.
    m_lvwFiles->setRootIndex(m_files->setRootPath(folder));
}

// The name field is visible in save mode only. There, moving to a file replaces whatever was typed
// with that file's name.
void TFrmFileOpenDialog::FileFocused(const QModelIndex& index)
{
    if (m_edtFilenameNew->isVisible() && index.isValid())
        m_edtFilenameNew->setText(m_files->fileName(index));
}

// A double click on a file takes the same path as the OK button, including its warnings.
void TFrmFileOpenDialog::FileActivated(const QModelIndex& index)
{
    if (index.isValid() && m_lvwFiles->selectionModel()->selectedIndexes().size() == 1)
        GuardEntry([this] { OkClick(); });
}

void TFrmFileOpenDialog::UpdateFileFilter()
{
    // Linux names are case-sensitive, the listed extensions are not: "*.[jJ][pP][gG]".
    QStringList patterns;
    // Letters become a pair of both cases and other characters stay as they are, so ".jp2" gives
    // "*.[jJ][pP]2".
    for (const QString& extension : m_extensions) {
        QString pattern = QStringLiteral("*");
        for (const QChar c : extension)
            pattern += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
        patterns << pattern;
    }
    // No extension listed: a pattern no file name matches, so no file is shown.
    m_files->setNameFilters(patterns.isEmpty() ? QStringList{QStringLiteral("/")} : patterns);
}

} // namespace kvr
