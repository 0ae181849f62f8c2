#pragma once

// Fetching and starting the program's new setup.

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/net/netoptions.h"

namespace kvr {

class IHttpClient;
class ISetupLauncher;

/// Fetches the program's setup from the lab's download service into a folder only the user can open,
/// checks the lab's signature and starts exactly the checked file with "/update". A setup that fails
/// the check is deleted and never started.
class TProgramSetupDownload
{
public:
    /// `publicKey` is the lab's raw Ed25519 key from the installation configuration.
    TProgramSetupDownload(std::unique_ptr<IHttpClient> client, ISetupLauncher& launcher, QByteArray publicKey,
                          QString folder);
    ~TProgramSetupDownload();
    TProgramSetupDownload(const TProgramSetupDownload&) = delete;
    TProgramSetupDownload& operator=(const TProgramSetupDownload&) = delete;

    /// The download service's request for the first server: version, dist, znr, os and "mode=auto".
    static QString BuildUrl();
    /// The update folder's "setup" folder.
    static QString DefaultFolder();
    /// "%s KB von %s KB übertragen" with the kilobytes grouped the German way.
    static QString ProgressText(qint64 done, qint64 total);

    QString SetupPath() const;
    /// Called on the downloading thread.
    void SetOnProgress(TTransferProgress progress);
    /// Downloads and verifies the setup; raises on a failed transfer, a cancel or a failed check.
    void Download(const QString& url);
    /// Starts the verified setup with "/update"; raises when it cannot be started.
    void Start();
    /// Ends a running download (any thread); it then raises.
    void Cancel();

private:
    void PrepareFolder() const;

    std::unique_ptr<IHttpClient> m_client;
    ISetupLauncher& m_launcher;
    QByteArray m_publicKey;
    QString m_folder;
    bool m_verified = false;
};

} // namespace kvr
