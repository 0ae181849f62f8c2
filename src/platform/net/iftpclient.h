#pragma once

// The seam through which the program talks to FTP servers.

#include <functional>

#include <QList>
#include <QString>

#include "platform/net/ftplisting.h"
#include "platform/net/netoptions.h"

namespace kvr {

/// An FTP session: one login, then commands on files of the login folder (remote names are relative
/// to it unless they start with "/"). Binary transfers only. Failures, time-outs and cancels raise a
/// NetException. One client serves one thread at a time; only `Cancel` may be called from another.
class IFtpClient
{
public:
    virtual ~IFtpClient() = default;

    /// `host` may carry a port ("host:2121"); otherwise port 21.
    virtual void SetLogin(const QString& host, const QString& user, const QString& password) = 0;
    virtual void SetPassive(bool passive) = 0;
    virtual void SetProxy(const TFtpProxySettings& proxy) = 0;
    virtual void SetTimeouts(const TNetTimeouts& timeouts) = 0;
    /// Sent bytes of `Store`.
    virtual void SetOnProgress(TTransferProgress progress) = 0;
    /// Short status texts of the session ("Connecting to host:21.", "Connected.", "Disconnected.").
    virtual void SetOnStatus(std::function<void(const QString&)> status) = 0;

    /// Opens the session and logs in.
    virtual void Connect() = 0;
    /// True from a successful login until `Disconnect` or a failure that lost the connection.
    virtual bool Connected() const = 0;
    /// The login folder as the server named it (PWD).
    virtual QString CurrentDir() const = 0;
    virtual void Disconnect() = 0;

    /// Stores a local file under the remote name, replacing a file of that name (STOR).
    virtual void Store(const QString& localPath, const QString& remoteName) = 0;
    /// The detailed listing (LIST) of a folder; an empty name is the login folder.
    virtual QList<TFtpEntry> List(const QString& folder = QString()) = 0;
    /// The size of a remote file in bytes (SIZE).
    virtual qint64 Size(const QString& remoteName) = 0;
    virtual void Rename(const QString& from, const QString& to) = 0;
    virtual void Delete(const QString& remoteName) = 0;
    virtual void MakeDir(const QString& name) = 0;

    /// Ends a running command at once (it raises a cancelled error) and every later one.
    virtual void Cancel() = 0;
};

} // namespace kvr
