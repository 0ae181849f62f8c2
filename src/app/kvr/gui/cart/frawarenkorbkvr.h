#pragma once

// The cart step of an order: the order's positions as tiles with the article count and total.

#include <memory>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"

class QLineEdit;

namespace kvr {

class IPositionImageEditor;
class TArtikelKatalog;
class TFraArtikelAuspraegungAuswahl;
class TFraArtikelBrowser;
class TFraAuftragWarenkorbController;
class TFraAuftragWarenkorbPositionEditingController;
class TFraAuftragWarenkorbGlobalImageCache;
class TFraAuftragWarenKorbPluginPanel;
class TImageListView;
class TSkinGuiLabel;
class TFraCommandDispatcher;

/// The cart: the tile list "sbPreview" of the order's image positions, the article count and total,
/// deleting and editing positions, changing quantity, article and options of the selected ones in
/// place, the plugin buttons and the way on to the overview once it holds a picture.
class TFraAuftragWarenkorbKvr : public TFraAuftragPlainStep
{
    Q_OBJECT

public:
    TFraAuftragWarenkorbKvr(QWidget* parent, const QString& name, const QString& className,
                            const QString& skinFile, const QString& title, int buttons);
    ~TFraAuftragWarenkorbKvr() override;

    void CreateSkinControls() override;
    void ShowTask() override;
    void AuftragChanged(void* sender) override;
    /// A reloaded catalogue: the position editor's chooser and the prices follow it.
    void ArtikelRepositoryChanged(void* sender) override;

    /// The editor and viewer of the tiles' pictures (not owned); the program's own unless set.
    void SetImageEditor(IPositionImageEditor* editor);
    /// The catalogue the position editor chooses from; the repository's unless set.
    void SetKatalog(std::shared_ptr<const TArtikelKatalog> katalog);
    /// Lends the tiles' thumbnails to the file selection and borrows its (not owned).
    void SetThumbnailCache(TFraAuftragWarenkorbGlobalImageCache* cache);
    /// The "plugin.run" command of the skin's plugin buttons.
    void PluginCommand(const QStringList& parameters);
    /// Goes on to the overview when the order holds an image position.
    void NextClick();
    void UpdateLabels();

    TImageListView& Preview() const { return *m_preview; }
    TFraAuftragWarenkorbController* Controller() const { return m_controller.get(); }
    TFraAuftragWarenkorbPositionEditingController* PositionEditor() const { return m_positionEditor.get(); }
    QLineEdit& AnzahlEdit() const { return *m_anzahl; }
    TFraArtikelBrowser& ArtikelBrowser() const { return *m_browser; }
    TFraArtikelAuspraegungAuswahl& AuspraegungAuswahl() const { return *m_options; }

private:
    void EnsureController();
    void DeleteAllClick();
    /// Gives the position editor's chooser the order; with `selectDefault` also its default article.
    void RefreshArtikelBrowser(bool selectDefault);
    void UpdateArtikelBrowser();
    void PositionEdited();

    TImageListView* m_preview;
    QLineEdit* m_anzahl;
    TFraArtikelBrowser* m_browser;
    TFraArtikelAuspraegungAuswahl* m_options;
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    /// The catalogue was given by SetKatalog, not taken from the repository.
    bool m_katalogGiven = false;
    IPositionImageEditor* m_imageEditor = nullptr;
    std::unique_ptr<TFraAuftragWarenkorbPositionEditingController> m_positionEditor;
    std::unique_ptr<TFraAuftragWarenkorbController> m_controller;
    std::unique_ptr<TFraAuftragWarenKorbPluginPanel> m_pluginPanel;
    std::unique_ptr<TFraCommandDispatcher> m_pluginCommands;
    std::unique_ptr<IPositionImageEditor> m_ownImageEditor;
    TFraAuftragWarenkorbGlobalImageCache* m_cache = nullptr;
    std::shared_ptr<TSkinGuiLabel> m_lblAnzahl;
    std::shared_ptr<TSkinGuiLabel> m_lblPreis;
};

} // namespace kvr
