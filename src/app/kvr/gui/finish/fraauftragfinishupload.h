#pragma once

// The upload page of an order.

#include <memory>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "gui/finish/skinstatuspicture.h"

namespace kvr {

class IFinishSenderFactory;
class TAuftragSender;
class TFinishUploadController;
class TFraStatusGrid;
class TSkinGuiBitmap;
class TSkinGuiButton;

/// The page that hands the order to the lab as soon as it is shown: the statuses of the transfer in
/// the grid `grdStatus`, the file in transfer in `imgProgressThumbnail`, Cancel while it runs, and
/// after a failure the retry (`btnNext`) and the way back; after success the end page follows.
class TFraAuftragFinishUpload : public TFraAuftragPlainStep
{
    Q_OBJECT

public:
    TFraAuftragFinishUpload(QWidget* parent, const QString& name, const QString& className,
                            const QString& skinFile, const QString& title, int buttons);
    ~TFraAuftragFinishUpload() override;

    void CreateSkinControls() override;
    /// Shows the page and starts the transfer.
    void ShowTask() override;
    void CloseQuery(bool closing, bool& canClose) override;

    /// The sender of the order the overview booked (not owned; the overview keeps it).
    void SetRegisteredSender(const TAuftragSender* sender);
    /// Replaces the maker of the transfers (tests).
    void SetSenderFactory(std::unique_ptr<IFinishSenderFactory> factory);

    bool IsUploadActive() const;
    bool IsCancelEnabled() const;

    void btnNextClick();
    void btnRetryClick() { btnNextClick(); }
    void btnCancelClick();
    void btnPreviousClick();

    TFinishUploadController& Controller() const { return *m_controller; }
    TFraStatusGrid& Grid() const { return *m_grid; }
    const std::shared_ptr<TSkinGuiBitmap>& Thumbnail() const { return m_thumbnail; }

protected:
    // The edition's steps around the transfer; the base does nothing.
    virtual void UpdateHistory() {}
    virtual void SaveCartBackup() {}
    virtual void RemoveCartBackup() {}

private:
    void UpdateButtons();

    QString m_pageTitle;
    std::unique_ptr<IFinishSenderFactory> m_factory;
    TFraStatusGrid* m_grid;
    std::unique_ptr<TFinishUploadController> m_controller;
    TSkinStatusPicture m_picture;
    std::shared_ptr<TSkinGuiButton> m_btnNext;
    std::shared_ptr<TSkinGuiButton> m_btnPrevious;
    std::shared_ptr<TSkinGuiButton> m_btnCancel;
    std::shared_ptr<TSkinGuiBitmap> m_thumbnail;
};

} // namespace kvr
