#pragma once

// The edition's end page of a directory export, with the order confirmation.

#include "app/kvr/gui/finish/finishconfirmationprint.h"
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexport2.h"

namespace kvr {

/// The end page with `btnPrint` for the order confirmation; leaving it unprinted asks first.
class TFraAuftragFinishDirectoryExport2Kvr : public TFraAuftragFinishDirectoryExport2
{
    Q_OBJECT

public:
    using TFraAuftragFinishDirectoryExport2::TFraAuftragFinishDirectoryExport2;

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
