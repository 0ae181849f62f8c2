#pragma once

// The burn page of an order.

#include <memory>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "platform/disc/idiscburner.h"

namespace kvr {

class TFinishBurnCdController;
class TFraStatusGrid;
class TSkinGuiButton;

/// The page that burns the order onto discs: the tray opens when it is shown, btnNext starts the
/// burning of one disc after another with the statuses in the grid `grdStatus`, btnPrevious goes
/// back to the overview; after the last disc the end page follows. Both buttons are off while the
/// discs are written, which is the order's running job.
class TFraAuftragFinishBurnCd : public TFraAuftragPlainStep
{
    Q_OBJECT

public:
    /// Writes with `burner`, or with the program's disc writer when none is given.
    TFraAuftragFinishBurnCd(QWidget* parent, const QString& name, const QString& className,
                            const QString& skinFile, const QString& title, int buttons,
                            std::unique_ptr<IDiscBurner> burner = {});
    ~TFraAuftragFinishBurnCd() override;

    void CreateSkinControls() override;
    /// Shows the page: the grid anew, the writer set up and the tray open.
    void ShowTask() override;

    /// btnNext is off: the discs are being written.
    bool IsBusy() const;
    void btnNextClick();
    void btnPreviousClick();

    /// The program's disc writer: the libisoburn writer, which also offers the libburn addresses
    /// listed in KVR_DISC_DEVICES (separated by ";"), such as a "stdio:" file.
    static std::unique_ptr<IDiscBurner> CreateProgramBurner();

    IDiscBurner& Burner() const { return *m_burner; }
    TFinishBurnCdController& Controller() const { return *m_controller; }
    TFraStatusGrid& Grid() const { return *m_grid; }

protected:
    /// Sets the writer up; the base aborts with its row when there is none.
    virtual void InitBurner();
    virtual void UpdateHistory() {}
    virtual void BeforePrevious() {}

private:
    void UpdateButtons();

    QString m_pageTitle;
    std::unique_ptr<IDiscBurner> m_burner;
    TFraStatusGrid* m_grid;
    std::unique_ptr<TFinishBurnCdController> m_controller;
    std::shared_ptr<TSkinGuiButton> m_btnNext;
    std::shared_ptr<TSkinGuiButton> m_btnPrevious;
};

} // namespace kvr
