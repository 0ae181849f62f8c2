#pragma once

// The file-selection step of an order: pictures chosen from the disk become positions.

#include <memory>

#include <QStringList>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "gui/fileselection/auftragcustomaddcontroller.h"
#include "settings/plugins/pluginsusersettingsexplorer.h"

class QLineEdit;
class QTimer;

namespace kvr {

class TArtikel;
class IPositionImageEditor;
class TArtikelDetailsExplorer;
class TArtikelKatalog;
class TAuftragCustomExplorerSelectedFiles;
class TExplorerFileList;
class TFraAuftragCustomExplorerCommandController;
class TExplorerFolderTree;
class TFraArtikelAuspraegungAuswahl;
class TFraArtikelBrowser;
class TFraAuftragWarenkorbController;
class TFraAuftragWarenkorbPositionEditingController;
class TFraAuftragWarenkorbGlobalImageCache;
class TImageColorspaceConversion;
class TImageListView;
class TSkinGuiButton;
class TSkinGuiLabel;

/// The step in which the customer browses the folders, picks pictures, chooses article, options and
/// quantity and adds them as image positions, seeing the order's tiles and totals; done leads back to
/// the cart once the pictures have their working copies.
class TFraAuftragCustomKvr : public TFraAuftragPlainStep, private IAuftragCustomAddInput
{
    Q_OBJECT

public:
    /// The catalogue the articles are offered from.
    using KatalogSource = std::function<std::shared_ptr<const TArtikelKatalog>()>;

    TFraAuftragCustomKvr(QWidget* parent, const QString& name, const QString& className,
                         const QString& skinFile, const QString& title, int buttons);
    ~TFraAuftragCustomKvr() override;

    void CreateSkinControls() override;
    void InitializeTask() override;
    void ShowTask() override;
    void HideTask() override;
    void AuftragChanged(void* sender) override;
    void ArtikelRepositoryChanged(void* sender) override;
    void CancelAction() override;
    bool CanCancelAction() const override { return true; }
    /// The folder is kept for the next order; on closing the program the cart is saved after the
    /// pending files were imported.
    void CloseQuery(bool closing, bool& canClose) override;

    void btnAddClick();
    void btnAddAllClick();
    /// Imports the pending files and goes back to the cart; an abort keeps the step open.
    void btnNextClick();
    void btnIndexPrintClick();
    void btnArtikelDetailsClick();
    /// Files and folders dropped onto the step.
    void AddDroppedFiles(const QStringList& paths);

    /// Shows `folder` in the tree and its pictures in the list.
    void BrowseToFolder(const QString& folder);
    QString GetCurrentFolder() const;
    /// Copies the pending files into the temp folder, the popup's progress starting at `progressStart`.
    void ImportFiles(int progressStart);
    /// Offers the pictures added in this visit (and the marked tiles) as books when the catalogue
    /// suggests it; cancelling the offer raises the silent abort.
    void OfferBooklets(bool force);
    void UpdateAuftragLabels();
    /// Offers the articles again for the order and the group filter; `select` chooses the preselected
    /// or the default article.
    void ResetArtikelBrowsers(bool select);
    /// After the order's product line changed the article list is rebuilt, keeping the chosen one.
    void RefreshArtikel();

    TAuftragCustomAddController& AddController() { return *m_add; }
    TFraAuftragWarenkorbController* Controller() const { return m_controller.get(); }
    /// The in-place editor of the selected tiles; null before the skin is built.
    TFraAuftragWarenkorbPositionEditingController* PositionEditor() const { return m_positionEditor.get(); }
    /// The viewer a double-click in the file list opens and the editor of the tiles (the program's own
    /// unless set; not owned).
    void SetImageEditor(IPositionImageEditor* editor);
    TImageListView& Preview() const { return *m_preview; }
    TExplorerFileList& FileList() const { return *m_files; }
    TExplorerFolderTree& FolderTree() const { return *m_tree; }
    QLineEdit& AnzahlEdit() const { return *m_edtAnzahl; }
    TFraArtikelBrowser& ArtikelBrowser() const { return *m_artikelBrowser; }
    TFraArtikelAuspraegungAuswahl& Options() const { return *m_options; }
    QTimer& AfterShowTimer() const { return *m_tmAfterShow; }
    void SetKatalogSource(KatalogSource source) { m_katalogSource = std::move(source); }
    /// Lends the tiles' thumbnails to the cart and borrows its (not owned).
    void SetThumbnailCache(TFraAuftragWarenkorbGlobalImageCache* cache);
    /// How the file list sorts and shows the files: the user's settings, or the step's own without them.
    TPluginsUserSettingsExplorer& ExplorerSettings();
    TFraAuftragCustomExplorerCommandController& ExplorerCommands() const { return *m_explorerCommands; }
    /// The text of "lblFilesSelected".
    QString FilesSelectedText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // IAuftragCustomAddInput
    QString AnzahlText() const override;
    QWidget* AnzahlControl() const override;
    const TArtikel* Artikel() const override;
    QWidget* ArtikelControl() const override;
    bool OptionsHaveArtikel() const override;
    void ValidateOptions() const override;
    QString OptionText() const override;

    void EnsureController();
    void SortBy(TExplorerSorting sorting);
    void Display(TExplorerDisplay display);
    void ApplyExplorerSettings();
    QStringList FileListProperties() const;
    void SelectionChanged();
    void ArtikelChanged();
    void PositionAdded(TAuftragPositionBild& position, const QString& sourceFile);
    void PositionsDeleted();
    void PositionEdited();
    void SynchronizeSelectedFiles();
    void InvalidateFileItems();
    QStringList SelectedNames() const;
    QString TempFolder() const;

    TImageListView* m_preview;
    TExplorerFolderTree* m_tree;
    TExplorerFileList* m_files;
    QLineEdit* m_edtAnzahl;
    TFraArtikelBrowser* m_artikelBrowser;
    TFraArtikelAuspraegungAuswahl* m_options;
    QLineEdit* m_edtPositionAnzahl;
    TFraArtikelBrowser* m_positionBrowser;
    TFraArtikelAuspraegungAuswahl* m_positionOptions;
    QTimer* m_tmAfterShow;
    std::shared_ptr<const TArtikel> m_artikel;
    KatalogSource m_katalogSource;
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    std::unique_ptr<TAuftragCustomExplorerSelectedFiles> m_selectedFiles;
    std::unique_ptr<TFraAuftragCustomExplorerCommandController> m_explorerCommands;
    TPluginsUserSettingsExplorer m_ownExplorerSettings;
    std::unique_ptr<TArtikelDetailsExplorer> m_details;
    std::unique_ptr<TAuftragCustomAddController> m_add;
    std::unique_ptr<TImageColorspaceConversion> m_conversion;
    std::unique_ptr<TFraAuftragWarenkorbController> m_controller;
    std::unique_ptr<TFraAuftragWarenkorbPositionEditingController> m_positionEditor;
    std::unique_ptr<IPositionImageEditor> m_imageEditor;
    IPositionImageEditor* m_editor = nullptr;
    TFraAuftragWarenkorbGlobalImageCache* m_cache = nullptr;
    std::shared_ptr<TSkinGuiLabel> m_lblAnzahl;
    std::shared_ptr<TSkinGuiLabel> m_lblPreis;
    std::shared_ptr<TSkinGuiLabel> m_lblFilesSelected;
    std::shared_ptr<TSkinGuiButton> m_btnIndexPrint;
    std::shared_ptr<TSkinGuiButton> m_btnArtikelDetails;
    bool m_filterInstalled = false;
};

} // namespace kvr
