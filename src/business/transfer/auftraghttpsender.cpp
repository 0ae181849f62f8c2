/*
 * Transfers a booked order by posting its files to the upload server, a multipart form for each.
 * Upload creates one HTTP client and lends it to the other methods through m_client while it runs;
 * it sends the images through TransferWithVerification, then the file list and last the order
 * description. A post counts as successful when the server's answer has an ok status.
 * CheckUploadedFiles asks the same server what arrived and leaves the comparison to the base
 * class.
 */
#include "business/transfer/auftraghttpsender.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QFileInfo>

#include "platform/net/httpform.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/core/installationconfig.h"
#include "settings/lab/systemsettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

void Log(const QString& text, TLogLevel level = TLogLevel::Information)
{
    TLogFile::Instance().Log(text, level);
}

} // namespace

TAuftragHttpSender::~TAuftragHttpSender()
{
    // Stops the worker while this class's overrides and m_client still exist; the base destructor
    // would do it too late.
    Shutdown();
}

std::unique_ptr<TAuftragSender> TAuftragHttpSender::CreateResumed() const
{
    return CreateResumedFrom(*this);
}

std::unique_ptr<TAuftragSender> TAuftragHttpSender::CreateResumedFrom(const TAuftragSender& previous)
{
    return std::unique_ptr<TAuftragSender>(new TAuftragHttpSender(previous, ResumeTag{}));
}

void TAuftragHttpSender::Cancel()
{
    Log(QStringLiteral("Cancelling http upload due to user action"));
    TAuftragSender::Cancel();
}

void TAuftragHttpSender::Upload()
{
    Log(QStringLiteral("Http Verbindung aufbauen"));
    const auto client = NewHttpClient();
    client->SetOnStatus(
        [](const QString& text) { Log(QStringLiteral("Http Status:") + text, TLogLevel::Debug); });
    // Non-owning, valid until Upload ends; both ways out reset it before the local client is
    // destroyed.
    m_client = client.get();
    try {
        TransferWithVerification(QStringLiteral("Thread terminated"));
        UploadFile(WriteFileList(), false, QStringLiteral("filedata.xml"));
        SetStatus(TAuftragSenderStatus::BestellungSenden);
        Log(QStringLiteral("Sending order information"));
        UploadFile(WriteOrderDescription(), false, OrderNumber() + QStringLiteral(".dsc"));
    } catch (...) {
        m_client = nullptr;
        throw;
    }
    m_client = nullptr;
}

void TAuftragHttpSender::UploadPosition(TAuftragUploadPosition& position)
{
    UploadFile(position.GetFullFileName(), false, position.UploadName());
}

void TAuftragHttpSender::UploadFile(const QString& localPath, bool quiet, const QString& uploadName)
{
    // Built once and posted again unchanged in each retry.
    THttpForm form;
    form.AddFile(QStringLiteral("file"), localPath, QStringLiteral("application/octet-stream"));
    form.AddField(QStringLiteral("filename"), uploadName);
    const QString url = QStringLiteral("http://") + UploadServer()->Host + Urls().Upload +
                        QStringLiteral("?id=") + TApplicationUrlBuilder::EncodeReserved(OrderNumber());
    Log(QStringLiteral("Uploading %1").arg(localPath));
    Log(QStringLiteral("Sending %1 to %2").arg(localPath, url), TLogLevel::Debug);

    // The handler is attached for this file alone and removed on success and on failure, because
    // CheckUploadedFiles uses the same client and its query must not move the progress display.
    m_client->SetOnProgress(ProgressHandler());
    try {
        UploadWithRetries(
            localPath, quiet,
            [&] {
                const QString answer = QString::fromUtf8(m_client->Post(url, form).body);
                Log(answer, TLogLevel::Debug);
                // A completed request may still carry a refusal. Turning it into an exception is
                // what makes UploadWithRetries try again.
                if (!TXmlTools::IsStatusOk(answer))
                    throw Exception(QStringLiteral("Response was failed"));
            },
            [this] { SetProgress(0); });
    } catch (...) {
        m_client->SetOnProgress({});
        throw;
    }
    m_client->SetOnProgress({});
}

TAuftragSender::PositionView TAuftragHttpSender::CheckUploadedFiles()
{
    // With verification off, the empty list tells TransferWithVerification that nothing is
    // missing.
    if (!VerificationActive())
        return {};
    return Guarded(ClassName() + QStringLiteral(".CheckUploadedFiles"), [this] {
        Log(QStringLiteral("Überprüfen der übertragenen Dateien"));
        // Lower-case hex over UTF-8 bytes, unlike the order service's key in the base class, which
        // is upper-case over CP1252.
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(
                (TInstallationConfig::Instance().HttpCheckPrefix() + OrderNumber()).toUtf8(),
                QCryptographicHash::Md5)
                .toHex());
        TApplicationUrlBuilder builder;
        const QString url = builder.Build(UploadServer()->Host, Urls().Upload, 0,
                                          {QStringLiteral("id=") + OrderNumber(),
                                           QStringLiteral("action=check"), QStringLiteral("key=") + key});
        const QString answer = QString::fromUtf8(m_client->Get(url).body);
        // A refused check has to throw: an empty result would pass for a complete transfer.
        if (!TXmlTools::IsStatusOk(answer))
            throw Exception(QStringLiteral("Fehler beim Überprüfen der upgeloadeten Files"));
        QDomDocument document;
        document.setContent(answer);
        std::vector<std::pair<QString, qint64>> files;
        // An answer without a "files" element leaves the list empty, and then each position counts
        // as missing and is sent again. A size that is absent or not a number reads as 0, which
        // differs from the size of a non-empty local file.
        for (QDomElement file =
                 document.documentElement().firstChildElement(QStringLiteral("files")).firstChildElement();
             !file.isNull(); file = file.nextSiblingElement())
            files.emplace_back(file.attribute(QStringLiteral("name")),
                               file.attribute(QStringLiteral("size")).toLongLong());
        return FindMissingFiles(files);
    });
}

} // namespace kvr
