#pragma once

// The edition's export page: the history records the export.

#include "app/kvr/gui/finish/fraauftragfinishdirectoryexport.h"

namespace kvr {

/// The export page with the history entry after a good export and the offer to save the cart when
/// the program closes on this page.
class TFraAuftragFinishDirectoryExportKvr : public TFraAuftragFinishDirectoryExport
{
    Q_OBJECT

public:
    using TFraAuftragFinishDirectoryExport::TFraAuftragFinishDirectoryExport;

    void CloseQuery(bool closing, bool& canClose) override;

protected:
    /// "History aktualisieren"; an error becomes an error row, the page goes on after two seconds.
    void UpdateHistory() override;
};

} // namespace kvr
