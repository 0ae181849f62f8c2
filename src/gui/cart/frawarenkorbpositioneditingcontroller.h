#pragma once

// The in-place editor of the selected positions' quantity, article and options.

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "business/image/imagevalidator.h"
#include "gui/cart/auftragwarenkorbpositionsavecontroller.h"

class QLineEdit;
class QWidget;

namespace kvr {

class TAuftrag;
class TFraArtikelAuspraegungAuswahl;
class TFraArtikelBrowser;
class TImageListView;
class TSkinGuiControl;
class TSkinGuiPaintbox;

/// Views or edits the selected tiles' positions in place of the list: quantity, article and options of
/// the first selected position are shown, and saving writes them into all selected positions. A system
/// position is edited alone and keeps its article.
class TFraAuftragWarenkorbPositionEditingController : public QObject
{
    Q_OBJECT

public:
    /// `step` holds the form controls "edtPositionAktuellAnzahl", "FraPositionAktuellArtikelBrowser",
    /// "FraPositionAktuellArtikelAuspraegung" and "sbPreview" (not owned, outlives the controller).
    explicit TFraAuftragWarenkorbPositionEditingController(QWidget& step, QObject* parent = nullptr);
    ~TFraAuftragWarenkorbPositionEditingController() override;

    QString ClassName() const { return QStringLiteral("TFraAuftragWarenkorbPositionEditingController"); }

    /// Finds the form controls on the step and the skin controls "btnPositionAktuellEdit",
    /// "btnPositionAktuellSave", "lblPositionAktuell", "lblPositionAktuellArtikel" and
    /// "lblPositionAktuellAnzahl" on the paint box, and binds the buttons; raises when one is missing.
    void ConnectToUiElements(TSkinGuiPaintbox& paintBox);
    void SetAuftrag(TAuftrag* auftrag) { m_auftrag = auftrag; }
    /// The size question for a changed article; the image size check of the position's file (asking in
    /// the change-of-format mode) unless set.
    void SetSizeCheck(TAuftragWarenkorbPositionSaveController::SizeCheck check)
    {
        m_sizeCheck = std::move(check);
    }
    /// The limits the default size check uses; those of the system settings unless set.
    void SetSizeThresholds(const TImageThresholds& thresholds) { m_thresholds = thresholds; }
    /// The price check after each changed position; the order's own unless set.
    void SetPriceCheck(TAuftragWarenkorbPositionSaveController::PriceCheck check)
    {
        m_priceCheck = std::move(check);
    }
    /// Called after a successful save.
    void SetOnChanged(std::function<void()> handler) { m_onChanged = std::move(handler); }

    /// Shows the first selected position in the editor; warns and aborts without a selection or with
    /// a system position among several.
    void BeginEdit();
    /// Writes the editor's values into the selected positions and closes the editor; warns and aborts
    /// on a missing or wrong value, and when a system position's values would reach another position.
    void SaveEdit();
    void EndEdit() { SetEditing(false); }
    void SetEditing(bool editing);
    bool Editing() const { return m_editing; }
    bool SystemMode() const { return m_systemMode; }
    /// Shows the list or the editor's controls, as the state asks.
    void UpdateControls();
    /// Shows the newly chosen article's options with their defaults while editing.
    void ArtikelChanged();

private:
    TAuftragWarenkorbPositionSaveController::TValues CollectValues();
    int DefaultSizeCheck(const TAuftragPositionBild& position, const TArtikel& artikel) const;
    void SetSkinVisible(const std::shared_ptr<TSkinGuiControl>& control, bool visible) const;

    QWidget& m_step;
    TAuftrag* m_auftrag = nullptr;
    TSkinGuiPaintbox* m_paintBox = nullptr;
    std::shared_ptr<TSkinGuiControl> m_btnEdit;
    std::shared_ptr<TSkinGuiControl> m_btnSave;
    std::shared_ptr<TSkinGuiControl> m_lblPosition;
    std::shared_ptr<TSkinGuiControl> m_lblArtikel;
    std::shared_ptr<TSkinGuiControl> m_lblAnzahl;
    QLineEdit* m_anzahl = nullptr;
    TFraArtikelBrowser* m_browser = nullptr;
    TFraArtikelAuspraegungAuswahl* m_options = nullptr;
    TImageListView* m_list = nullptr;
    TAuftragWarenkorbPositionSaveController::SizeCheck m_sizeCheck;
    TAuftragWarenkorbPositionSaveController::PriceCheck m_priceCheck;
    std::optional<TImageThresholds> m_thresholds;
    std::function<void()> m_onChanged;
    bool m_editing = false;
    bool m_systemMode = false;
    QString m_systemGuid;
    /// The system position's own article, which its editor shows but never changes.
    std::shared_ptr<const TArtikel> m_systemArtikel;
};

} // namespace kvr
