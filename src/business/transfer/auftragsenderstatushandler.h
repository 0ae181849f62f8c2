#pragma once

// The German lines of an order transfer's status.

#include "business/transfer/auftragfinishstatushandler.h"
#include "business/transfer/auftragsenderstatus.h"

namespace kvr {

class TAuftragSender;

/// Turns the status code and text of an order transfer into the line of the upload page.
class TAuftragSenderStatusHandler : public TAuftragFinishStatusHandler
{
public:
    /// Sets text and kind from the sender's status; shows the picture of the file being sent and
    /// clears it when the transfer has ended.
    void HandleStatus(const TAuftragSender& sender, IStatusPicture* picture);
    /// The same from a status code and its text.
    void HandleStatus(TAuftragSenderStatus status, const QString& text, IStatusPicture* picture);
    QString ClassName() const override { return QStringLiteral("TAuftragSenderStatusHandler"); }
};

} // namespace kvr
