#pragma once

// The edition's upload page: the cart is kept until the order is at the lab, and the history records it.

#include "app/kvr/gui/finish/fraauftragfinishupload.h"

namespace kvr {

/// The upload page with a saved copy of the cart before the transfer, its removal and the history
/// entry after success, and the offer to save the cart when the program closes on this page. Their
/// errors become error rows; the transfer goes on.
class TFraAuftragFinishUploadKvr : public TFraAuftragFinishUpload
{
    Q_OBJECT

public:
    using TFraAuftragFinishUpload::TFraAuftragFinishUpload;

    void CloseQuery(bool closing, bool& canClose) override;

protected:
    void UpdateHistory() override;
    void SaveCartBackup() override;
    void RemoveCartBackup() override;

private:
    /// An error row for `text`, the message in the log, then two seconds for the customer to read it.
    void ReportError(const QString& text, const std::exception& e);
};

} // namespace kvr
