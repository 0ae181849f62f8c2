#pragma once

// The edition's end page of an order burnt onto discs.

#include "app/kvr/gui/finish/finishconfirmationprint.h"
#include "app/kvr/gui/finish/fraauftragfinishburncd2.h"

namespace kvr {

/// The end page with btnPrint for the order confirmation; the order ends only after a question
/// while the confirmation is not printed.
class TFraAuftragFinishBurnCd2Kvr : public TFraAuftragFinishBurnCd2
{
    Q_OBJECT

public:
    using TFraAuftragFinishBurnCd2::TFraAuftragFinishBurnCd2;

    void CreateSkinControls() override;
    void ShowTask() override;
    void btnPrintClick();
    bool Printed() const { return m_print.Printed(); }

protected:
    void CheckBeforeDone() override;

private:
    TFinishConfirmationPrint m_print;
};

} // namespace kvr
