/*
 * Runs one support request from the plan for its large attachments to the confirmed post.
 * PlanLargeFiles creates the FTP sender and keeps it only for the plan Ftp; UploadLargeFiles then
 * runs it and marks the transfer as done. Send builds the message, which carries links in place of
 * the transferred files, and posts it to the first server. After a failed upload,
 * LargeFilesFailureIsFatal tells whether the attempt is over; if not, DropLargeFilesTransfer puts
 * the files back into the request. One cancel object serves both the FTP transfer and the post.
 */
#include "business/support/supportrequest.h"

#include <QDomDocument>

#include "business/support/supportmessagebuilder.h"
#include "platform/net/httpclient.h"
#include "platform/net/transfercancel.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

void Log(const QString& text)
{
    TLogFile::Instance().Log(text, TLogLevel::Information);
}

const QString kClassName = QStringLiteral("TSupportRequest");

} // namespace

TSupportRequest::TSupportRequest(TSupportInput input)
    : m_input(std::move(input)), m_cancel(std::make_shared<TTransferCancel>())
{
}

TSupportRequest::~TSupportRequest() = default;

void TSupportRequest::SetFolders(const QString& programFolder, const QString& homeFolder)
{
    m_programFolder = programFolder;
    m_homeFolder = homeFolder;
}

void TSupportRequest::Cancel()
{
    m_cancel->Cancel();
}

bool TSupportRequest::Cancelled() const
{
    return m_cancel->IsCancelled();
}

TLargeFilesPlan TSupportRequest::PlanLargeFiles()
{
    // A new plan starts with a new sender, so a transfer done under an earlier plan no longer
    // counts.
    m_transferred = false;
    m_sender = std::make_unique<TSupportLargeFilesFtpSender>(m_cancel);
    m_sender->SetRandomIndex(m_random);
    for (const QString& path : m_input.Attachments)
        m_sender->AddFile(path);
    m_sender->CollectLargeFiles();
    if (!m_sender->HasLargeFiles()) {
        Log(QStringLiteral("No large files for uploading"));
        m_sender.reset();
        return TLargeFilesPlan::None;
    }
    const TApplicationSettings& settings = TApplicationSettings::Instance();
    const TInternetUserSettingsProtocol protocol = settings.UserSettings().Internet().Protocol;
    // Whole division by 1024 twice rounds down: 24000000 bytes are logged as 22 MB.
    Log(QStringLiteral("Large file size %1 MB, Transfer Protocol %2")
            .arg(m_sender->LargeFilesSize() / 1024 / 1024)
            .arg(protocol == TInternetUserSettingsProtocol::ipFtp ? QStringLiteral("ipFtp")
                                                                  : QStringLiteral("ipHttp")));
    if (protocol != TInternetUserSettingsProtocol::ipFtp) {
        // Raises when the total reaches the limit: 23999999 bytes pass, 24000000 are refused. The
        // lines below run only if the files fit into the request.
        TGuiValidator::Check(m_sender->LargeFilesSize() < HttpLargeFilesLimit, nullptr,
                             IPrompter::Kind::Warning,
                             QStringLiteral("Für den Upload großer Dateien muss in der Konfiguration das "
                                            "Protokoll FTP aktiviert sein."));
        Log(QStringLiteral("Skipping upload of large files due to the lack of ftp protocol"));
        m_sender.reset();
        return TLargeFilesPlan::InPost;
    }
    // Without this URL no download link could be built for the stored files, so they travel in the
    // request.
    if (settings.SystemSettings().Urls().SupportFile.isEmpty()) {
        Log(QStringLiteral("Skipping upload of large files due undefined supportfile url"));
        m_sender.reset();
        return TLargeFilesPlan::InPost;
    }
    // Only here does m_sender outlive the planning; UploadLargeFiles needs it.
    return TLargeFilesPlan::Ftp;
}

void TSupportRequest::UploadLargeFiles(const TSupportLargeFilesFtpSender::ProgressEvent& progress)
{
    Guarded(kClassName + QStringLiteral(".UploadLargeFiles"), [&] {
        // Reached without a sender when nothing was planned, the plan was None or InPost, or the
        // transfer was dropped.
        if (!m_sender)
            throw Exception(QStringLiteral("No large files planned"));
        Log(QStringLiteral("Starting upload of large files"));
        m_sender->SetOnProgress(progress);
        m_sender->Execute();
        // Set only after Execute returned, so BuildMessage never links a transfer that broke off
        // halfway.
        m_transferred = true;
    });
}

bool TSupportRequest::LargeFilesFailureIsFatal() const
{
    // The same limit as for HTTP decides: below it the files can still go in the request, from
    // 24000000 bytes on they cannot. Without a sender the answer is false.
    return m_sender && m_sender->LargeFilesSize() >= HttpLargeFilesLimit;
}

void TSupportRequest::DropLargeFilesTransfer()
{
    m_transferred = false;
    // Without a sender BuildMessage removes no attachment and adds no links.
    // LargeFilesFailureIsFatal must be asked before this, as it needs the sender's file sizes.
    m_sender.reset();
}

std::unique_ptr<TSupportMessageBuilder> TSupportRequest::BuildMessage() const
{
    auto builder = std::make_unique<TSupportMessageBuilder>();
    // The program folder decides for both: if it is empty, the builder keeps its own two default
    // folders.
    if (!m_programFolder.isEmpty())
        builder->SetFolders(m_programFolder, m_homeFolder);
    builder->Name = m_input.Name;
    builder->Email = m_input.Email;
    builder->Title = m_input.Title.trimmed();
    builder->Description = m_input.Description;
    builder->IncludeLogs = m_input.IncludeLogs;
    for (const QString& path : m_input.Attachments)
        builder->AddAttachment(path);
    // All three must hold before an attachment is taken out; otherwise the files stay in the
    // request.
    if (m_transferred && m_sender && !m_sender->DownloadLinks().isEmpty()) {
        builder->Description +=
            QStringLiteral("\n\nExterne Dateien:\n") + m_sender->DownloadLinks().join(QLatin1Char('\n'));
        // The sender got its paths from the same input list, so the strings match exactly.
        builder->RemoveAttachments(m_sender->LargeFiles());
    }
    // Must come last, since it writes the fields and attachments into the form; later changes to
    // them would not be sent.
    builder->Execute();
    return builder;
}

QString TSupportRequest::ReportUrl()
{
    const TSystemSettings& system = TApplicationSettings::Instance().SystemSettings();
    // Calling front() on an empty list would be undefined, so this is tested first.
    if (system.Servers().empty())
        throw Exception(QStringLiteral("No server for the support request"));
    TApplicationUrlBuilder builder;
    // The report goes to the first server in the list, while the FTP session may be at another
    // one, drawn at random.
    return builder.Build(system.Servers().front().Host, system.Urls().Support,
                         TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist |
                             TApplicationUrlBuilder::Znr,
                         {QStringLiteral("action=post")});
}

void TSupportRequest::SendReport(const THttpForm& form, IHttpClient& client) const
{
    Guarded(kClassName + QStringLiteral(".SendReport"), [&] {
        // An answer with an error status raises in the client, also when its status line has no reason
        // phrase: only an answer that the lab confirmed counts as sent.
        const THttpResponse response = client.Post(ReportUrl(), form);
        // A successful HTTP status is not enough; the body must report success too.
        if (!TXmlTools::IsStatusOk(QString::fromUtf8(response.body)))
            throw Exception(QStringLiteral("Response was failed"));
    });
}

void TSupportRequest::Send(const TTransferProgress& progress)
{
    // Held until SendReport has returned, because its destructor deletes the listings and the log
    // copy that the form names.
    const std::unique_ptr<TSupportMessageBuilder> builder = BuildMessage();
    // Sharing m_cancel lets Cancel() stop the post from another thread.
    THttpClient client(m_cancel);
    TApplicationSettings::Instance().PrepareHttpClient(client);
    client.SetFollowRedirects(true);
    client.SetOnProgress(progress);
    SendReport(builder->Form(), client);
}

} // namespace kvr
