/*
 * Sends the large attachments by FTP and keeps a download link for each. AddFile gathers paths,
 * CollectLargeFiles picks the large ones, and Execute works on that pick, so it must run last.
 * Execute asks a drawn server over HTTP for a session password, logs in by FTP with the support id
 * as the user, stores the files one after another and ends the session with another HTTP request.
 * The cancel object is shared by the HTTP client that opens the session and the default FTP
 * client, so one cancel reaches both.
 */
#include "business/support/supportlargefilesftpsender.h"

#include <algorithm>
#include <cmath>

#include <QCryptographicHash>
#include <QFileInfo>

#include "business/transfer/auftragftpsender.h"
#include "platform/net/ftpclient.h"
#include "platform/net/httpclient.h"
#include "platform/net/transfercancel.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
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

const QString kClassName = QStringLiteral("TSupportLargeFilesFtpSender");

} // namespace

// A null `cancel` is replaced by an object of its own, so m_cancel is never null and Execute can
// ask it without a test.
TSupportLargeFilesFtpSender::TSupportLargeFilesFtpSender(std::shared_ptr<TTransferCancel> cancel)
    : m_cancel(cancel ? std::move(cancel) : std::make_shared<TTransferCancel>())
{
}

TSupportLargeFilesFtpSender::~TSupportLargeFilesFtpSender() = default;

void TSupportLargeFilesFtpSender::AddFile(const QString& path)
{
    m_files << path;
}

void TSupportLargeFilesFtpSender::CollectLargeFiles()
{
    // Starting from an empty list lets the call be repeated after more AddFile calls without
    // listing a file twice.
    m_largeFiles.clear();
    for (const QString& path : m_files) {
        const QFileInfo info(path);
        // The limit itself is not yet large: 1000000 bytes stay out, 1000001 are taken. A path
        // that does not exist fails isFile and is left out without an error.
        if (info.isFile() && info.size() > LargeFileLimit)
            m_largeFiles << path;
    }
}

qint64 TSupportLargeFilesFtpSender::LargeFilesSize() const
{
    // The sizes are read from disk at each call, not remembered from CollectLargeFiles; a file
    // deleted in between counts as 0.
    qint64 total = 0;
    for (const QString& path : m_largeFiles)
        total += QFileInfo(path).size();
    return total;
}

QString TSupportLargeFilesFtpSender::SupportId(const QDateTime& when)
{
    // Seventeen digits follow the letter: eight for the day, six for the time and three for the
    // milliseconds.
    return QStringLiteral("S") + when.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

QString TSupportLargeFilesFtpSender::RemoteFileName(int k, const QString& path)
{
    // The number keeps files of the same name from different folders apart: k = 3 with
    // "a/scan.tif" gives "03_scan.tif", and k = 100 simply grows to "100_scan.tif".
    return QStringLiteral("%1_").arg(k, 2, 10, QLatin1Char('0')) + QFileInfo(path).fileName();
}

QString TSupportLargeFilesFtpSender::BuildSessionUrl(SessionMode mode, const QString& supportId,
                                                     const TSystemSettingsServer& server) const
{
    // Only Prepare passes false; Finish and Cancel both pass true and so build the same request.
    return TAuftragFtpSender::SessionUrl(server.Host, supportId, mode != SessionMode::Prepare);
}

QString TSupportLargeFilesFtpSender::BuildDownloadUrl(const QString& host, const QString& supportId,
                                                      const QString& remoteName)
{
    // The id is the MD5 of "host:remoteName:supportId" as 32 hex digits. The order, the colons and
    // the Windows-1252 bytes all enter the hash, so changing any of them changes the id of the
    // link.
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(TCp1252::ToBytes(host + QLatin1Char(':') + remoteName +
                                                                      QLatin1Char(':') + supportId),
                                                     QCryptographicHash::Md5)
                                .toHex());
    TApplicationUrlBuilder builder;
    return builder.Build(host, TApplicationSettings::Instance().SystemSettings().Urls().SupportFile, 0,
                         {QStringLiteral("source=") + supportId, QStringLiteral("file=") + remoteName,
                          QStringLiteral("id=") + key});
}

QString TSupportLargeFilesFtpSender::PrepareFtp(const TSystemSettingsServer& server, const QString& supportId)
{
    // An answer without a password does not raise here if SessionPassword returns an empty string;
    // Execute then treats the server like one that failed.
    return Guarded(kClassName + QStringLiteral(".PrepareFtp"), [&] {
        THttpClient client(m_cancel);
        TApplicationSettings::Instance().PrepareHttpClient(client);
        const QString answer =
            QString::fromUtf8(client.Get(BuildSessionUrl(SessionMode::Prepare, supportId, server)).body);
        return TAuftragFtpSender::SessionPassword(answer);
    });
}

std::unique_ptr<IFtpClient> TSupportLargeFilesFtpSender::ConnectFtp(const QString& supportId,
                                                                    const QString& sessionPassword,
                                                                    const TSystemSettingsServer& server)
{
    Log(QStringLiteral("Ftp Verbindung aufbauen"));
    // A client from the factory does not get m_cancel; only the default one is tied to it.
    std::unique_ptr<IFtpClient> client =
        m_ftpFactory ? m_ftpFactory() : std::make_unique<TFtpClient>(m_cancel);
    const TInternetUserSettings& internet = TApplicationSettings::Instance().UserSettings().Internet();
    if (internet.FtpProxyActive)
        client->SetProxy(internet.FtpProxy);
    client->SetPassive(internet.FtpPassive);
    client->SetLogin(server.Host, supportId, sessionPassword);
    // The callback holds `this`, so the returned client must not outlive the sender.
    client->SetOnProgress([this](qint64 done, qint64 total) { OnTransferProgress(done, total); });
    client->Connect();
    return client;
}

void TSupportLargeFilesFtpSender::TerminateSession(SessionMode mode, const QString& supportId,
                                                   const TSystemSettingsServer& server)
{
    Log(QStringLiteral("Terminating ftp session"));
    // Nothing derived from std::exception leaves this method, because Execute also calls it while
    // handling an error, which a second one would replace.
    try {
        // The session ends also when the customer cancelled the transfer.
        THttpClient client;
        TApplicationSettings::Instance().PrepareHttpClient(client);
        const QString answer = QString::fromUtf8(client.Get(BuildSessionUrl(mode, supportId, server)).body);
        // Raising here sends a refused request to the same log line as a failed connection.
        if (!TXmlTools::IsStatusOk(answer))
            throw Exception(QStringLiteral("Response was not ok: ") + answer);
    } catch (const std::exception& e) {
        Log(QStringLiteral("Error terminating ftp session: %1").arg(ExceptionMessage(e)));
    }
}

void TSupportLargeFilesFtpSender::OnTransferProgress(qint64 done, qint64 total)
{
    // An unknown total of 0 gives 0 percent instead of a division by zero; 2 of 3 bytes give 67.
    // The clamp below holds the value at 100 if more bytes are reported than the total.
    const int percent = total > 0 ? int(std::lround(double(done) / double(total) * 100.0)) : 0;
    if (m_onProgress)
        m_onProgress(m_currentFile, std::clamp(percent, 0, 100));
}

void TSupportLargeFilesFtpSender::Execute()
{
    // This stands before the try block, as there is no session to end yet.
    if (m_largeFiles.isEmpty())
        throw Exception(QStringLiteral("No large files to send"));
    // A copy of the list, because servers that fail are erased from it below and the settings must
    // keep theirs.
    std::vector<TSystemSettingsServer> candidates =
        TApplicationSettings::Instance().SystemSettings().Servers();
    const QString supportId = SupportId(QDateTime::currentDateTime());
    QString sessionPassword;
    TSystemSettingsServer server;
    std::unique_ptr<IFtpClient> client;
    try {
        // Ends with the first password, after three tries or when no server is left: with two
        // servers that both fail there are only two tries.
        for (int attempt = 0; attempt < 3 && !candidates.empty() && sessionPassword.isEmpty(); ++attempt) {
            const int index = TServerChoice::DrawIndex(int(candidates.size()), m_random);
            const TSystemSettingsServer candidate = candidates[std::size_t(index)];
            Log(QStringLiteral("Registering supportid %1 at server %2").arg(supportId, candidate.Host));
            try {
                sessionPassword = PrepareFtp(candidate, supportId);
                server = candidate;
            } catch (const SilentAbort&) {
                // A SilentAbort ends the whole transfer; no other server is tried.
                throw;
            } catch (const std::exception& e) {
                // After a cancel the error says nothing about the server, so it is passed on
                // instead of moving to the next one.
                if (m_cancel->IsCancelled())
                    throw;
                TApplicationSettings::DumpException(QStringLiteral("Error using Server ") + candidate.Host,
                                                    e);
            }
            // Covers both a failed request and an answer without a password. Erasing the server
            // keeps it from being drawn again.
            if (sessionPassword.isEmpty())
                candidates.erase(candidates.begin() + index);
        }
        if (sessionPassword.isEmpty())
            throw Exception(QStringLiteral("Failed connect to ftp server, no session password gathered"));

        Log(QStringLiteral("Establishing connection to ftp server"));
        client = ConnectFtp(supportId, sessionPassword, server);
        for (int k = 0; k < m_largeFiles.size(); ++k) {
            const QString& path = m_largeFiles[k];
            m_currentFile = QFileInfo(path).fileName();
            // Announces the new file name with 0 percent before its first byte is sent.
            OnTransferProgress(0, 0);
            const QString remoteName = RemoteFileName(k, path);
            Log(QStringLiteral("Uploading file %1 as %2").arg(path, remoteName));
            client->Store(path, remoteName);
            // Reached only when Store returned, so a file whose upload raised gets no link.
            m_links << BuildDownloadUrl(server.Host, supportId, remoteName);
        }
        client->Disconnect();
        // With the client gone, the handler below cannot disconnect it a second time.
        client.reset();
        TerminateSession(SessionMode::Finish, supportId, server);
    } catch (...) {
        // The client is set only once ConnectFtp has returned, so a failed login skips this part.
        if (client) {
            try {
                client->Disconnect();
            } catch (const std::exception&) {
                // The connection is lost already; the session is ended below all the same.
            }
            client.reset();
        }
        // A password means that `server` has opened a session, which must be ended. This has to
        // come before RethrowWrapped, which leaves the method.
        if (!sessionPassword.isEmpty())
            TerminateSession(SessionMode::Cancel, supportId, server);
        RethrowWrapped(kClassName + QStringLiteral(".Execute"));
    }
}

} // namespace kvr
