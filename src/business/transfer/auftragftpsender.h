#pragma once

// Order transfer by FTP into the session the lab opens for the order.

#include "business/transfer/auftragsender.h"

namespace kvr {

class IFtpClient;

/// Opens the lab's FTP session of a booked order (user = order number, a session password from the
/// lab), stores the files, has the listing confirm them, sends what is missing once more, then the
/// file list and the order description (as ".tmp", renamed to ".dsc" once complete); finishing or
/// withdrawing the order also ends the session.
class TAuftragFtpSender : public TAuftragSender
{
    Q_OBJECT

public:
    using TAuftragSender::TAuftragSender;
    ~TAuftragFtpSender() override;

    std::unique_ptr<TAuftragSender> CreateResumed() const override;
    /// A suspended sender of this class that continues `previous` (as CreateResumed does), for
    /// taking over an order that a sender of another class booked.
    static std::unique_ptr<TAuftragSender> CreateResumedFrom(const TAuftragSender& previous);
    /// Completes or withdraws the order, then ends its FTP session; a withdrawal ends the session
    /// also when the order service refused it.
    void Finish(TAuftragFinishMode mode) override;
    void Upload() override;
    void Cancel() override;
    QString ClassName() const override { return QStringLiteral("TAuftragFtpSender"); }

    /// The URL of the lab's FTP session service: open (Prepare) or, for Finish and Cancel, stop.
    QString BuildSessionUrl(TAuftragFinishMode mode) const;
    /// The session service's URL for the session `user` (an order number or a support id) at `host`:
    /// open it, or with `stop` end it.
    static QString SessionUrl(const QString& host, const QString& user, bool stop);
    /// The session password in the service's answer; raises "Error preparing ftp %s" or "Invalid data: %s".
    static QString SessionPassword(const QString& answer);

protected:
    TAuftragFtpSender(const TAuftragSender& previous, ResumeTag tag) : TAuftragSender(previous, tag) {}

    QString UploadType() const override { return QStringLiteral("F"); }
    void UploadPosition(TAuftragUploadPosition& position) override;
    PositionView CheckUploadedFiles() override;

private:
    /// Fetches the session password of the order.
    void PrepareFtp();
    /// Ends the order's FTP session at the lab; failures are only logged.
    void StopSession(TAuftragFinishMode mode);
    /// Stores `localPath` as `remoteName` (with `rename`: as ".tmp", then renamed to ".dsc"), up to
    /// four attempts; raises when all fail (unless quiet).
    void UploadFile(const QString& localPath, bool quiet, bool logShort, bool rename, QString remoteName);
    /// Opens the connection again when a failure lost it; failures are only logged.
    void VerifyConnection();
    void TerminateFtpConnection();

    IFtpClient* m_client = nullptr;
};

} // namespace kvr
