#pragma once

// Order transfer by HTTP multipart posts.

#include "business/transfer/auftragsender.h"

namespace kvr {

/// Sends the files of a booked order one by one as multipart forms to the upload server, has the
/// server list what arrived, sends what is missing once more, then the file list and the order
/// description.
class TAuftragHttpSender : public TAuftragSender
{
    Q_OBJECT

public:
    using TAuftragSender::TAuftragSender;
    ~TAuftragHttpSender() override;

    std::unique_ptr<TAuftragSender> CreateResumed() const override;
    /// A suspended sender of this class that continues `previous` (as CreateResumed does), for
    /// taking over an order that a sender of another class booked.
    static std::unique_ptr<TAuftragSender> CreateResumedFrom(const TAuftragSender& previous);
    void Upload() override;
    void Cancel() override;
    QString ClassName() const override { return QStringLiteral("TAuftragHttpSender"); }

protected:
    TAuftragHttpSender(const TAuftragSender& previous, ResumeTag tag) : TAuftragSender(previous, tag) {}

    void UploadPosition(TAuftragUploadPosition& position) override;
    PositionView CheckUploadedFiles() override;

private:
    /// Posts `localPath` as `uploadName`, up to four attempts; raises when all fail (unless quiet).
    void UploadFile(const QString& localPath, bool quiet, const QString& uploadName);

    IHttpClient* m_client = nullptr;
};

} // namespace kvr
