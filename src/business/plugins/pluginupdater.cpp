/*
 * Takes a plugin from the version check to the installed files. The request values feed BuildUrl,
 * and Check and Download send its address through the one HTTP client the object owns. Verify and
 * Install are static and work on files alone: Verify turns the signed download into a payload
 * archive, and Install unpacks an archive without looking at a signature. The caller must
 * therefore run Verify first and go on to Install only when it returns true.
 */
#include "business/plugins/pluginupdater.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "business/update/installersignature.h"
#include "business/zip/safezipextractor.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/lab/versionsettings.h"
#include "settings/plugins/plugininfo.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/safepath.h"
#include "system/xmltools.h"

namespace kvr {

TPluginServiceRequest TPluginServiceRequest::FromApplication(const TPluginInfo& plugin)
{
    const TApplicationSettings& application = TApplicationSettings::Instance();
    const TSystemSettings& system = application.SystemSettings();
    TPluginServiceRequest request;
    // front() needs at least one entry; without a server the host stays empty.
    if (!system.Servers().empty())
        request.host = system.Servers().front().Host;
    request.path = system.Urls().PluginDownload;
    request.id = plugin.Settings().Id;
    request.version = plugin.Settings().Version;
    request.build = plugin.DllBuild();
    request.distribution = application.VersionSettings().Distribution();
    request.centralLabId = application.ZentraleId();
    request.osCode = application.OsCode();
    return request;
}

TPluginUpdater::TPluginUpdater(TPluginServiceRequest request, std::unique_ptr<IHttpClient> client)
    : m_request(std::move(request)), m_client(std::move(client))
{
}

// Defined here because the header only forward-declares IHttpClient, and unique_ptr needs the
// complete type to delete it.
TPluginUpdater::~TPluginUpdater() = default;

QString TPluginUpdater::BuildUrl(const QString& mode) const
{
    // The values come from the plugin's own files: encoded, so that none of them changes the request.
    const auto value = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // The parts are joined with + because encoded values hold sequences such as "%20", which a
    // later arg() would take for place markers. The lab number is padded to at least four digits:
    // 42 becomes "0042", 12345 stays as it is.
    return QStringLiteral("http://") + m_request.host + m_request.path + QStringLiteral("?mode=") +
           value(mode) + QStringLiteral("&name=") + value(m_request.id) + QStringLiteral("&version=") +
           value(m_request.version) + QStringLiteral("&build=") + value(m_request.build) +
           QStringLiteral("&dist=") + value(m_request.distribution) + QStringLiteral("&znr=") +
           QStringLiteral("%1").arg(m_request.centralLabId, 4, 10, QLatin1Char('0')) +
           QStringLiteral("&os=") + value(m_request.osCode);
}

TPluginUpdater::TCheck TPluginUpdater::Check()
{
    const QString url = BuildUrl(QStringLiteral("check"));
    TLogFile::Instance().Log(QStringLiteral("Checking for plugin update ") + url, TLogLevel::Debug);
    const THttpResponse response = m_client->Get(url);
    const QDomDocument document =
        TXmlTools::ParseDocument(response.body, QStringLiteral("The plugin service's answer"));
    const QDomElement root = document.documentElement();
    TCheck check;
    check.version = TXmlTools::RequiredChild(root, QStringLiteral("version")).text();
    TLogFile::Instance().Log(
        QStringLiteral("Current plugin %1, available plugin %2").arg(m_request.version, check.version),
        TLogLevel::Debug);
    check.newer = m_request.version < check.version;
    check.releaseInformation = root.firstChildElement(QStringLiteral("releaseinformation")).text();
    const QDomElement level = root.firstChildElement(QStringLiteral("level"));
    // The level is optional: without the element the 0 from TCheck stays, which LevelText words as
    // "Erforderlich". An element that is present must hold a number, so " 2 " gives 2 while an
    // empty one raises.
    if (!level.isNull()) {
        bool ok = false;
        check.level = level.text().trimmed().toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(level.text()));
    }
    return check;
}

void TPluginUpdater::Download(const QString& target, TTransferProgress progress)
{
    // mkpath also succeeds when the folder already exists, so a repeated download passes here.
    if (!QDir().mkpath(QFileInfo(target).path()))
        throw Exception(QStringLiteral("Cannot create the folder of %1").arg(target));
    const QString url = BuildUrl(QStringLiteral("download"));
    TLogFile::Instance().Log(url, TLogLevel::Debug);
    // Redirects and progress are set on the client before GetToFile, which starts the transfer;
    // the progress callback is moved away and must not be used here afterwards.
    m_client->SetFollowRedirects(true);
    m_client->SetOnProgress(std::move(progress));
    m_client->GetToFile(url, target);
}

void TPluginUpdater::Cancel()
{
    // No flag is kept here, so a call from another thread relies entirely on the client's own
    // Cancel.
    m_client->Cancel();
}

bool TPluginUpdater::Verify(const QString& signedFile, const QByteArray& publicKey,
                            const QString& payloadFile)
{
    QFile file(signedFile);
    // Stays empty when the file cannot be opened, so an unreadable file ends on the same path as a
    // failed signature.
    std::optional<QByteArray> payload;
    if (file.open(QIODevice::ReadOnly))
        payload = TInstallerSignature::Verify(file.readAll(), publicKey);
    // Closed before the removal below, because Windows does not delete a file that is still open.
    file.close();
    if (payload) {
        QSaveFile out(payloadFile);
        // QSaveFile writes to a temporary file and puts it in place only on commit, so a short
        // write never leaves half a payload under the final name.
        if (out.open(QIODevice::WriteOnly) && out.write(*payload) == payload->size() && out.commit()) {
            QFile::setPermissions(payloadFile, QFile::ReadOwner | QFile::WriteOwner);
            return true;
        }
    }
    TLogFile::Instance().Log(
        QStringLiteral("The plugin installer %1 carries no valid signature of the lab and is deleted")
            .arg(signedFile),
        TLogLevel::Error);
    // The payload path is cleared as well, so that an archive left there by an earlier run cannot
    // be taken for the result of this one.
    QFile::remove(signedFile);
    QFile::remove(payloadFile);
    return false;
}

void TPluginUpdater::Install(const QString& archive, const QString& pluginsDir, const QString& folder)
{
    // The name is checked before anything is created on disk, since it decides which archive
    // entries are let through.
    if (!TSafePath::IsBareName(folder))
        throw Exception(QStringLiteral("Plugin folder %1 is no plain name").arg(folder));
    if (!QDir().mkpath(pluginsDir))
        throw Exception(QStringLiteral("Cannot create %1").arg(pluginsDir));
    TSafeZipExtractor extractor(pluginsDir);
    // The slash belongs to the comparison: for folder "foo" the entry "foo/a.dll" is extracted,
    // while "foobar/a.dll" is skipped.
    const QString prefix = folder + QLatin1Char('/');
    extractor.SetFilter([&](const QString& path, const QByteArray&) {
        return path.startsWith(prefix) ? TSafeZipExtractor::TDecision::Extract
                                       : TSafeZipExtractor::TDecision::Skip;
    });
    const TSafeZipExtractor::TResult result = extractor.Extract(archive);
    // Logged before the error test, so the skipped entries are on record even when the
    // installation then raises.
    for (const QString& skipped : result.skipped)
        TLogFile::Instance().Log(QStringLiteral("Plugin installer entry skipped: %1").arg(skipped),
                                 TLogLevel::Warning);
    if (result.errorCode != 0) {
        TLogFile::Instance().Log(result.errorText, TLogLevel::Error);
        throw Exception(QStringLiteral("Das Update ist fehlgeschlagen (ExitCode %1).").arg(result.errorCode));
    }
    // An archive without a single entry below the folder can finish without an error code; raising
    // here keeps the caller from taking that for an installed plugin.
    if (result.written == 0)
        throw Exception(QStringLiteral("Das Update ist fehlgeschlagen (ExitCode %1).").arg(1));
}

QString TPluginUpdater::LevelText(int level)
{
    // Check accepts any whole number, so values such as -1 or 4 can arrive and end in the default.
    switch (level) {
    case 0:
        return QStringLiteral("Erforderlich");
    case 1:
        return QStringLiteral("Dringend");
    case 2:
        return QStringLiteral("Empfohlen");
    case 3:
        return QStringLiteral("Optional");
    default:
        return QStringLiteral("Unbekannt");
    }
}

} // namespace kvr
