#pragma once

// Asking the lab for a newer version of a plugin, downloading it, checking it and installing it.

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/net/netoptions.h"

namespace kvr {

class IHttpClient;
class TPluginInfo;

/// The values of a plugin service request.
struct TPluginServiceRequest
{
    /// Host (and port) of the lab's first server.
    QString host;
    /// The system settings' plugindownload path.
    QString path;
    QString id;
    QString version;
    QString build;
    QString distribution;
    int centralLabId = 0;
    QString osCode;

    /// The values of the running program for `plugin`.
    static TPluginServiceRequest FromApplication(const TPluginInfo& plugin);
};

/// Talks to the lab's plugin service for one plugin: the check for a newer version, the download of
/// the signed installer (an archive of the plugin's folder), its verification against the lab's key
/// and its installation into the plugins folder through the safe extractor. The download may run on
/// a worker thread; Cancel may be called from any thread.
class TPluginUpdater
{
public:
    /// What the check found.
    struct TCheck
    {
        bool newer = false;
        QString version;
        QString releaseInformation;
        int level = 0;
    };

    TPluginUpdater(TPluginServiceRequest request, std::unique_ptr<IHttpClient> client);
    ~TPluginUpdater();
    TPluginUpdater(const TPluginUpdater&) = delete;
    TPluginUpdater& operator=(const TPluginUpdater&) = delete;

    /// "http://" host path "?mode=" mode "&name=" ... "&os=" with every value percent-encoded.
    QString BuildUrl(const QString& mode) const;
    /// Asks for the version on offer; newer = installed version < offered version (as text). Raises on
    /// a failed request, an answer without version or a level that is no whole number.
    TCheck Check();
    /// Downloads the installer into `target` (created or replaced), following redirects.
    void Download(const QString& target, TTransferProgress progress);
    void Cancel();

    /// The payload of the signed file `signedFile` written to `payloadFile` when the signature by
    /// `publicKey` holds; otherwise both files are deleted and false is answered.
    static bool Verify(const QString& signedFile, const QByteArray& publicKey, const QString& payloadFile);
    /// Unpacks the verified archive into `pluginsDir`: only entries below `folder`/ are written, never
    /// outside. Raises "Das Update ist fehlgeschlagen (ExitCode %d)." when an entry fails.
    static void Install(const QString& archive, const QString& pluginsDir, const QString& folder);
    /// "Erforderlich", "Dringend", "Empfohlen", "Optional" for 0 to 3, else "Unbekannt".
    static QString LevelText(int level);

private:
    TPluginServiceRequest m_request;
    std::unique_ptr<IHttpClient> m_client;
};

} // namespace kvr
