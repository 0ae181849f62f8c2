#pragma once

// The edition's end page of an upload, with the order confirmation.

#include "app/kvr/gui/finish/finishconfirmationprint.h"
#include "app/kvr/gui/finish/fraauftragfinishupload2.h"

namespace kvr {

/// The end page with `btnPrint` for the order confirmation; leaving it unprinted asks first.
class TFraAuftragFinishUpload2Kvr : public TFraAuftragFinishUpload2
{
    Q_OBJECT

public:
    using TFraAuftragFinishUpload2::TFraAuftragFinishUpload2;

    void CreateSkinControls() override;
    void ShowTask() override;
    void btnPrintClick();
    bool Printed() const { return m_print.Printed(); }

protected:
    /// Unprinted: "Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?"; No keeps
    /// the page.
    void CheckBeforeDone() override;

private:
    TFinishConfirmationPrint m_print;
};

} // namespace kvr
