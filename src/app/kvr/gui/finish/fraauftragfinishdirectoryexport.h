#pragma once

// The page that exports an order into a folder.

#include <memory>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "gui/finish/skinstatuspicture.h"

class QLineEdit;

namespace kvr {

class IDirectoryExportFields;
class TFinishDirectoryExportController;
class TFraStatusGrid;
class TSkinGuiBitmap;
class TSkinGuiButton;

/// The export page: by the user's directory selection the dealer and order number (typed or scanned),
/// or a target folder, or nothing; then the exporter's statuses in `GrdStatus`, the picture being
/// copied, Cancel while it runs, Retry and Back after a failure; after success the end page follows.
class TFraAuftragFinishDirectoryExport : public TFraAuftragPlainStep
{
    Q_OBJECT

public:
    TFraAuftragFinishDirectoryExport(QWidget* parent, const QString& name, const QString& className,
                                     const QString& skinFile, const QString& title, int buttons);
    ~TFraAuftragFinishDirectoryExport() override;

    void CreateSkinControls() override;
    void ShowTask() override;
    void CloseQuery(bool closing, bool& canClose) override;
    /// Ctrl+A starts a scan into the order field.
    void HandleShortCut(const QKeySequence& shortCut, bool& handled) override;

    bool IsExportActive() const;
    bool IsCancelEnabled() const;

    void btnNextClick();
    void btnCancelClick();
    void btnPreviousClick();
    void btnDirectorySelectClick();
    void UpdateControls();

    TFinishDirectoryExportController& Controller() const { return *m_controller; }
    TFraStatusGrid& Grid() const { return *m_grid; }
    QLineEdit& HaendlerNr() const { return *m_edtHaendlerNr; }
    QLineEdit& AuftragNr() const { return *m_edtAuftragNr; }
    QLineEdit& Verzeichnis() const { return *m_edtVerzeichnis; }
    const std::shared_ptr<TSkinGuiBitmap>& Thumbnail() const { return m_thumbnail; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The edition's history entry after a good export; the base does nothing.
    virtual void UpdateHistory() {}

private:
    QString m_pageTitle;
    TFraStatusGrid* m_grid;
    QLineEdit* m_edtHaendlerNr;
    QLineEdit* m_edtAuftragNr;
    QLineEdit* m_edtVerzeichnis;
    std::unique_ptr<IDirectoryExportFields> m_fields;
    std::unique_ptr<TFinishDirectoryExportController> m_controller;
    TSkinStatusPicture m_picture;
    std::shared_ptr<TSkinGuiButton> m_btnNext;
    std::shared_ptr<TSkinGuiButton> m_btnPrevious;
    std::shared_ptr<TSkinGuiButton> m_btnRetry;
    std::shared_ptr<TSkinGuiButton> m_btnCancel;
    std::shared_ptr<TSkinGuiButton> m_btnDirectorySelect;
    std::shared_ptr<TSkinGuiBitmap> m_thumbnail;
};

} // namespace kvr
