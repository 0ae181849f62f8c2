/*
 * Builds the request for the new program setup, transfers the file into a folder restricted to its
 * owner, verifies it against the lab's key and launches it. Download has to succeed before Start:
 * the verified flag links the two, and a new Download clears it before anything else happens. Both
 * work on the same fixed path from SetupPath, so the file that was checked is the one that is
 * started.
 */
#include "app/kvr/business/update/programsetupdownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "business/update/signedpayload.h"
#include "platform/desktop/setuplauncher.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/lab/versionsettings.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

TProgramSetupDownload::TProgramSetupDownload(std::unique_ptr<IHttpClient> client, ISetupLauncher& launcher,
                                             QByteArray publicKey, QString folder)
    : m_client(std::move(client)), m_launcher(launcher), m_publicKey(std::move(publicKey)),
      m_folder(std::move(folder))
{
    m_client->SetFollowRedirects(true);
}

TProgramSetupDownload::~TProgramSetupDownload() = default;

QString TProgramSetupDownload::BuildUrl()
{
    const TKvrApplicationSettings& settings = TKvrApplicationSettings::Instance();
    const TKvrSystemSettings& system = settings.KvrSystemSettings();
    // Host and path are joined without a separator, so the configured path has to bring its own
    // leading slash.
    QString url = QStringLiteral("http://") + system.DefaultServer().Host + system.KvrUrls().Download;
    url = TApplicationUrlBuilder(settings).AddRawStandardParams(
        url, TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist | TApplicationUrlBuilder::Znr |
                 TApplicationUrlBuilder::Os);
    // Appended with "&", which relies on the standard parameters having opened the query.
    return url + QStringLiteral("&mode=auto");
}

QString TProgramSetupDownload::DefaultFolder()
{
    // No separator is added, so the update folder's path has to end with one.
    return TApplicationSettings::Instance().GetUpdateDir() + QStringLiteral("setup");
}

QString TProgramSetupDownload::ProgressText(qint64 done, qint64 total)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // Integer division drops partial kilobytes: 1536000 of 5242880 bytes gives "1.500 KB von 5.120
    // KB übertragen", and 1023 bytes still show as 0.
    return QStringLiteral("%1 KB von %2 KB übertragen")
        .arg(german.toString(done / 1024), german.toString(total / 1024));
}

QString TProgramSetupDownload::SetupPath() const
{
    return m_folder + QStringLiteral("/kvr-setup");
}

void TProgramSetupDownload::SetOnProgress(TTransferProgress progress)
{
    m_client->SetOnProgress(std::move(progress));
}

void TProgramSetupDownload::Cancel()
{
    m_client->Cancel();
}

void TProgramSetupDownload::PrepareFolder() const
{
    const QFileInfo info(m_folder);
    // Checked first, because mkpath accepts a link to an existing folder and the permissions would
    // then be set on the link's target.
    if (info.isSymLink())
        throw Exception(QStringLiteral("The setup folder %1 is a link").arg(m_folder));
    if (!QDir().mkpath(m_folder))
        throw Exception(QStringLiteral("Cannot create the setup folder %1").arg(m_folder));
    // mkpath leaves an existing folder's permissions alone, so they are set on each download.
    if (!QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw Exception(QStringLiteral("Cannot restrict the setup folder %1").arg(m_folder));
}

void TProgramSetupDownload::Download(const QString& url)
{
    // Cleared before the first step that can raise, so a failed second download cannot leave Start
    // enabled by an earlier one.
    m_verified = false;
    PrepareFolder();
    const QString path = SetupPath();
    QFile::remove(path);
    TLogFile::Instance().Log(QStringLiteral("Downloading setup from ") + url, TLogLevel::Debug);
    try {
        m_client->GetToFile(url, path);
    } catch (...) {
        // Drops a partly written file after a failure or a cancel; the bare throw passes the
        // original exception on.
        QFile::remove(path);
        throw;
    }
    TSignedPayload::VerifyFile(path, m_publicKey);
    m_verified = true;
}

void TProgramSetupDownload::Start()
{
    if (!m_verified)
        throw Exception(QStringLiteral("The setup was not verified"));
    const QString path = SetupPath();
    TLogFile::Instance().Log(QStringLiteral("Starting setup ") + path, TLogLevel::Information);
    if (!m_launcher.Start(path, {QStringLiteral("/update")}))
        throw Exception(QStringLiteral("Das Updateprogramm %1 konnte nicht gestartet werden.").arg(path));
}

} // namespace kvr
