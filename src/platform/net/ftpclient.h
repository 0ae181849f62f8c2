#pragma once

// The program's FTP client on libcurl.

#include <memory>

#include <QByteArray>
#include <QStringList>

#include "platform/net/iftpclient.h"

namespace kvr {

class TCurlTransfer;
class TTransferCancel;

/// IFtpClient on libcurl: the commands of a session share one logged-in control connection; a lost
/// connection is opened again by the next command. Passive mode sends PASV (never EPSV), active mode
/// PORT. Command lines go to the log at Debug level; the password never does.
class TFtpClient : public IFtpClient
{
public:
    /// `cancel` may be shared with the job that owns the client; by default the client has its own.
    explicit TFtpClient(std::shared_ptr<TTransferCancel> cancel = {});
    ~TFtpClient() override;

    void SetLogin(const QString& host, const QString& user, const QString& password) override;
    void SetPassive(bool passive) override { m_passive = passive; }
    void SetProxy(const TFtpProxySettings& proxy) override { m_proxy = proxy; }
    void SetTimeouts(const TNetTimeouts& timeouts) override { m_timeouts = timeouts; }
    void SetOnProgress(TTransferProgress progress) override { m_progress = std::move(progress); }
    void SetOnStatus(std::function<void(const QString&)> status) override { m_status = std::move(status); }

    void Connect() override;
    bool Connected() const override { return m_connected; }
    QString CurrentDir() const override { return m_currentDir; }
    void Disconnect() override;

    void Store(const QString& localPath, const QString& remoteName) override;
    QList<TFtpEntry> List(const QString& folder = QString()) override;
    qint64 Size(const QString& remoteName) override;
    void Rename(const QString& from, const QString& to) override;
    void Delete(const QString& remoteName) override;
    void MakeDir(const QString& name) override;

    void Cancel() override;
    const std::shared_ptr<TTransferCancel>& CancelToken() const;

private:
    class Request;

    QString ServerText() const;
    QString UrlFor(const QString& path, bool folder) const;
    void RunCommands(const char* verb, const QString& subject, const QStringList& commands);
    void Status(const QString& text) const;

    QString m_host;
    int m_port = 21;
    QString m_user;
    QString m_password;
    bool m_passive = true;
    TFtpProxySettings m_proxy;
    TNetTimeouts m_timeouts;
    TTransferProgress m_progress;
    std::function<void(const QString&)> m_status;
    bool m_connected = false;
    QString m_currentDir;
    std::unique_ptr<TCurlTransfer> m_transfer;
};

} // namespace kvr
