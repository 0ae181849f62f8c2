/*
 * Transfers a booked order over FTP. Upload makes sure a session password exists, fetching one
 * over HTTP when none was carried over, logs in with the order number as user and sends the images
 * through the base class's TransferWithVerification. The file list and the order description
 * follow, the description last, so that its final name appears after everything else was stored.
 * The helpers share m_client, which points at a client owned by Upload and is set while Upload
 * runs. Finish wraps the base class's call and ends the session at the lab.
 */
#include "business/transfer/auftragftpsender.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QFileInfo>

#include "platform/net/ftpclient.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/core/installationconfig.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/cp1252.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

void Log(const QString& text, TLogLevel level = TLogLevel::Information)
{
    TLogFile::Instance().Log(text, level);
}

// A dot at position 0 does not start an extension: "4711.dsc" with ".tmp" gives "4711.tmp", but
// ".dsc" gives ".dsc.tmp".
QString WithExtension(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + extension;
}

} // namespace

TAuftragFtpSender::~TAuftragFtpSender()
{
    // The worker thread may still be inside Upload of this class, so it must be stopped before
    // this part of the object is gone; the base destructor's own Shutdown would come too late.
    Shutdown();
}

std::unique_ptr<TAuftragSender> TAuftragFtpSender::CreateResumed() const
{
    return CreateResumedFrom(*this);
}

std::unique_ptr<TAuftragSender> TAuftragFtpSender::CreateResumedFrom(const TAuftragSender& previous)
{
    // The resume constructor is protected and out of reach for std::make_unique, hence the plain
    // new.
    return std::unique_ptr<TAuftragSender>(new TAuftragFtpSender(previous, ResumeTag{}));
}

void TAuftragFtpSender::Cancel()
{
    Log(QStringLiteral("Cancelling ftp upload due to user action"));
    TAuftragSender::Cancel();
}

QString TAuftragFtpSender::BuildSessionUrl(TAuftragFinishMode mode) const
{
    // Needs an upload server, so the order must be booked before this is called.
    return SessionUrl(UploadServer()->Host, OrderNumber(),
                      mode == TAuftragFinishMode::Finish || mode == TAuftragFinishMode::Cancel);
}

QString TAuftragFtpSender::SessionUrl(const QString& host, const QString& user, bool stop)
{
    const QString email = TApplicationSettings::Instance().UserSettings().GetEmail();
    // The hash covers the raw user and e-mail in CP1252 bytes, before the builder puts them into
    // the URL.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(
            TCp1252::ToBytes(user + TInstallationConfig::Instance().FtpSessionSeparator() + email),
            QCryptographicHash::Md5)
            .toHex()
            .toUpper());
    QStringList params{QStringLiteral("order=") + user, QStringLiteral("mail=") + email,
                       QStringLiteral("key=") + key};
    if (stop)
        params << QStringLiteral("action=stop");
    TApplicationUrlBuilder builder;
    return builder.Build(host, TApplicationSettings::Instance().SystemSettings().Urls().PrepareFtp, 0,
                         params);
}

QString TAuftragFtpSender::SessionPassword(const QString& answer)
{
    // A refusal is sorted out before parsing, so that the error text carries the service's whole
    // answer.
    if (!TXmlTools::IsStatusOk(answer))
        throw Exception(QStringLiteral("Error preparing ftp %1").arg(answer));
    QDomDocument document;
    document.setContent(answer);
    const QDomElement data = document.documentElement().firstChildElement(QStringLiteral("data"));
    // An empty password is refused like a missing one, because Upload reads an empty password as
    // "no session prepared yet".
    if (data.isNull() || data.text().isEmpty())
        throw Exception(QStringLiteral("Invalid data: %1").arg(answer));
    return data.text();
}

void TAuftragFtpSender::PrepareFtp()
{
    Guarded(ClassName() + QStringLiteral(".PrepareFtp"), [this] {
        const auto client = NewHttpClient();
        // The password is kept in the base class, where the resume constructor copies it; a
        // resumed sender can therefore skip this request. When SessionPassword throws, the old
        // value stays.
        FtpSessionPassword() = SessionPassword(
            QString::fromUtf8(client->Get(BuildSessionUrl(TAuftragFinishMode::Prepare)).body));
    });
}

void TAuftragFtpSender::Finish(TAuftragFinishMode mode)
{
    try {
        TAuftragSender::Finish(mode);
    } catch (...) {
        // A withdrawn order needs no session, even when the order service refused the withdrawal; a
        // refused completion keeps it for the resumed sender that tries again.
        if (mode == TAuftragFinishMode::Cancel)
            StopSession(mode);
        throw;
    }
    // StopSession logs its own errors, so an order the service has completed is not reported as
    // failed because its session could not be closed.
    StopSession(mode);
}

void TAuftragFtpSender::StopSession(TAuftragFinishMode mode)
{
    Log(QStringLiteral("Terminating ftp session"));
    // In Finish's catch block an exception escaping from here would replace the one that is about
    // to be rethrown.
    try {
        const auto client = NewHttpClient();
        const QString answer = QString::fromUtf8(client->Get(BuildSessionUrl(mode)).body);
        if (!TXmlTools::IsStatusOk(answer))
            throw Exception(QStringLiteral("Response was not ok: ") + answer);
    } catch (const std::exception& e) {
        Log(QStringLiteral("Error terminating ftp session: %1").arg(ExceptionMessage(e)));
    }
}

void TAuftragFtpSender::Upload()
{
    // Execute clears the password whenever it books a new order, so one that is present belongs to
    // the order being continued.
    if (!FtpSessionPassword().isEmpty()) {
        Log(QStringLiteral("Reusing prepared ftp session for auftrag ") + OrderNumber());
    } else {
        Log(QStringLiteral("Preparing ftp session for auftrag ") + OrderNumber());
        PrepareFtp();
    }

    Log(QStringLiteral("Ftp Verbindung aufbauen"));
    const TInternetUserSettings& internet = TApplicationSettings::Instance().UserSettings().Internet();
    auto client = std::make_unique<TFtpClient>(CancelToken());
    if (internet.FtpProxyActive)
        client->SetProxy(internet.FtpProxy);
    client->SetPassive(internet.FtpPassive);
    client->SetLogin(UploadServer()->Host, OrderNumber(), FtpSessionPassword());
    client->SetOnStatus(
        [](const QString& text) { Log(QStringLiteral("FTP Status:") + text, TLogLevel::Debug); });
    client->SetOnProgress(ProgressHandler());
    // A non-owning pointer for the helpers below. Both ways out of the try block disconnect first
    // and then reset it, before the local client is destroyed.
    m_client = client.get();
    try {
        SetStatus(TAuftragSenderStatus::Verbinden, UploadServer()->Host);
        m_client->Connect();
        m_client->CurrentDir();

        // Throws when files are still missing after the second round, so an order found incomplete
        // gets neither file list nor description.
        TransferWithVerification(QStringLiteral("Thread aborted"));

        UploadFile(WriteFileList(), false, true, false, QStringLiteral("filedata.xml"));
        SetStatus(TAuftragSenderStatus::BestellungSenden);
        Log(QStringLiteral("Sending order information"));
        // For order 4711 the file is stored as "4711.tmp" and then renamed to "4711.dsc", so the
        // ".dsc" name does not show up while the content is still being sent.
        UploadFile(WriteOrderDescription(), false, true, true, OrderNumber() + QStringLiteral(".dsc"));
    } catch (...) {
        TerminateFtpConnection();
        m_client = nullptr;
        throw;
    }
    TerminateFtpConnection();
    m_client = nullptr;
}

void TAuftragFtpSender::TerminateFtpConnection()
{
    if (!m_client)
        return;
    // A failing disconnect must not turn a complete upload into an error, nor hide the exception
    // that Upload is passing on.
    try {
        m_client->Disconnect();
    } catch (const std::exception& e) {
        Log(QStringLiteral("%1.TerminateFtpConnection: %2").arg(ClassName(), ExceptionMessage(e)),
            TLogLevel::Error);
    }
}

void TAuftragFtpSender::UploadPosition(TAuftragUploadPosition& position)
{
    // Not quiet: a file whose attempts all fail ends the transfer instead of being left out.
    UploadFile(position.GetFullFileName(), false, false, false, position.UploadName());
}

void TAuftragFtpSender::UploadFile(const QString& localPath, bool quiet, bool logShort, bool rename,
                                   QString remoteName)
{
    if (rename)
        remoteName = WithExtension(remoteName, QStringLiteral(".tmp"));
    // Store and rename form one attempt, so a failed rename makes the next attempt store the file
    // again.
    UploadWithRetries(
        localPath, quiet,
        [&] {
            if (logShort)
                Log(QStringLiteral("Uploading as %1").arg(remoteName));
            else
                Log(QStringLiteral("Uploading %1 as %2").arg(localPath, remoteName));
            m_client->Store(localPath, remoteName);
            if (rename)
                m_client->Rename(remoteName, WithExtension(remoteName, QStringLiteral(".dsc")));
            Log(QStringLiteral("Uploaded file successfully"));
        },
        [this] { VerifyConnection(); });
}

void TAuftragFtpSender::VerifyConnection()
{
    Log(QStringLiteral("Verifying connection after failure"));
    // Runs between two attempts of UploadWithRetries, outside its try block. An exception from
    // here would end the retries early, so a failed reconnect is logged and the next Store
    // decides.
    try {
        if (!m_client->Connected()) {
            Log(QStringLiteral("Not connected anymore. Trying do reconnect."), TLogLevel::Warning);
            m_client->Connect();
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Verifying connection failed: %1").arg(ExceptionMessage(e)), TLogLevel::Error);
    }
}

TAuftragSender::PositionView TAuftragFtpSender::CheckUploadedFiles()
{
    // An empty result means "nothing missing", so a switched-off verification lets the transfer go
    // on.
    if (!VerificationActive())
        return {};
    Log(QStringLiteral("Überprüfen der übertragenen Dateien"));
    std::vector<std::pair<QString, qint64>> files;
    for (const TFtpEntry& entry : m_client->List())
        files.emplace_back(entry.name, entry.size);
    return FindMissingFiles(files);
}

} // namespace kvr
