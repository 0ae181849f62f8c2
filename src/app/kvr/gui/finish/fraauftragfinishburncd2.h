#pragma once

// The end page of an order burnt onto discs.

#include "app/kvr/gui/workflow/fraauftragplainstep.h"

namespace kvr {

class IDiscBurner;

/// The page after the last disc: btnNext closes the tray of the burn page's writer and ends the order.
class TFraAuftragFinishBurnCd2 : public TFraAuftragPlainStep
{
    Q_OBJECT

public:
    /// `burner` is the burn page's writer (not owned; it outlives this page); raises without one.
    TFraAuftragFinishBurnCd2(QWidget* parent, const QString& name, const QString& className,
                             const QString& skinFile, const QString& title, int buttons, IDiscBurner* burner);

    void CreateSkinControls() override;
    void btnNextClick();

protected:
    /// Raises an abort when the page shall stay.
    virtual void CheckBeforeDone() {}

private:
    QString m_pageTitle;
    IDiscBurner* m_burner;
};

} // namespace kvr
