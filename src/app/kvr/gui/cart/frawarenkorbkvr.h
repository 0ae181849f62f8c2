#pragma once

// The cart step of an order: the order's positions as tiles with the article count and total.

#include <memory>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"

namespace kvr {

class TFraAuftragWarenkorbController;
class TFraAuftragWarenkorbGlobalImageCache;
class TFraAuftragWarenKorbPluginPanel;
class TImageListView;
class TSkinGuiLabel;
class TFraCommandDispatcher;

/// The cart: the tile list "sbPreview" of the order's image positions, the article count and total,
/// deleting positions, the plugin buttons and the way on to the overview once it holds a picture.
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

    /// Lends the tiles' thumbnails to the file selection and borrows its (not owned).
    void SetThumbnailCache(TFraAuftragWarenkorbGlobalImageCache* cache);
    /// The "plugin.run" command of the skin's plugin buttons.
    void PluginCommand(const QStringList& parameters);
    /// Goes on to the overview when the order holds an image position.
    void NextClick();
    void UpdateLabels();

    TImageListView& Preview() const { return *m_preview; }
    TFraAuftragWarenkorbController* Controller() const { return m_controller.get(); }

private:
    void EnsureController();
    void DeleteAllClick();

    TImageListView* m_preview;
    std::unique_ptr<TFraAuftragWarenkorbController> m_controller;
    std::unique_ptr<TFraAuftragWarenKorbPluginPanel> m_pluginPanel;
    std::unique_ptr<TFraCommandDispatcher> m_pluginCommands;
    TFraAuftragWarenkorbGlobalImageCache* m_cache = nullptr;
    std::shared_ptr<TSkinGuiLabel> m_lblAnzahl;
    std::shared_ptr<TSkinGuiLabel> m_lblPreis;
};

} // namespace kvr
