#pragma once

// The cart step of an order: the order's positions as tiles with the article count and total.

#include <functional>
#include <memory>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "business/plugins/pluginrunsettings.h"

class QLineEdit;
class QTimer;

namespace kvr {

class IPluginHost;
class IPositionImageEditor;
class TArtikelKatalog;
class TFraArtikelAuspraegungAuswahl;
class TFraArtikelBrowser;
class TFraAuftragWarenkorbController;
class TFraAuftragWarenkorbPositionEditingController;
class TFraAuftragWarenkorbGlobalImageCache;
class TFraAuftragWarenKorbPluginPanel;
class TImageListView;
class TPluginInfo;
class TSkinGuiLabel;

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
    /// Runs an installed plugin and adds the positions it returned: the main window hides 5 s after
    /// the start while the plugin's own window is up, and shows again when the plugin is done.
    void RunPlugin(TPluginInfo& plugin, const QString& data);
    /// The values handed to a plugin; the running program's unless set (tests).
    void SetPluginRunSettings(std::function<TPluginRunSettings(const TPluginInfo&)> settings)
    {
        m_pluginRunSettings = std::move(settings);
    }
    /// The windows a plugin calls back into (not owned); the program's own unless set.
    void SetPluginHost(IPluginHost* host) { m_pluginHost = host; }
    TFraAuftragWarenKorbPluginPanel& PluginPanel() const { return *m_pluginPanel; }
    /// The timer that hides the main window while a plugin runs.
    QTimer& PluginHideTimer() const { return *m_pluginHideTimer; }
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
    /// Before plugin work: an order of disc-only pictures is dropped after the customer agreed.
    void DiscardCdOrder();
    void ClearTempFolder();
    void ShowMainForm();
    void ImportPendingFiles();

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
    QTimer* m_pluginHideTimer;
    std::function<TPluginRunSettings(const TPluginInfo&)> m_pluginRunSettings;
    IPluginHost* m_pluginHost = nullptr;
    std::unique_ptr<IPositionImageEditor> m_ownImageEditor;
    TFraAuftragWarenkorbGlobalImageCache* m_cache = nullptr;
    std::shared_ptr<TSkinGuiLabel> m_lblAnzahl;
    std::shared_ptr<TSkinGuiLabel> m_lblPreis;
};

} // namespace kvr
