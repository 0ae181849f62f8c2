#pragma once

// Value types shared by the network clients: proxies, time-outs and the progress callback.

#include <functional>

#include <QString>
#include <QtGlobal>

namespace kvr {

/// An HTTP proxy as the user configured it; an empty host means a direct connection.
struct TProxySettings
{
    QString host;
    int port = 0; ///< 0 means the HTTP default port 80
    QString user;
    QString password;

    bool IsSet() const { return !host.trimmed().isEmpty(); }
};

/// The ways an FTP client reaches its server through a proxy; the numbers are those the user
/// settings store.
enum class TFtpProxyKind
{
    None = 0,
    UserSite = 1,         ///< log in at the proxy as "user@site"
    Site = 2,             ///< proxy login, then "SITE site"
    Open = 3,             ///< proxy login, then "OPEN site"
    UserPass = 4,         ///< log in at the proxy as "user@proxyuser@site" with "password@proxypassword"
    Transparent = 5,      ///< connect to the proxy with the site's own login
    HttpProxyWithFtp = 8, ///< tunnel the FTP connections through an HTTP proxy (CONNECT)
};

/// An FTP proxy as the user configured it.
struct TFtpProxySettings
{
    TFtpProxyKind kind = TFtpProxyKind::None;
    QString host;
    int port = 0; ///< 0 means the default port of the kind (21, or 80 for the HTTP tunnel)
    QString user;
    QString password;

    bool IsSet() const { return kind != TFtpProxyKind::None && !host.trimmed().isEmpty(); }
};

/// Limits of every request. There is deliberately no total time-out: a long upload on a slow line
/// must not be cut; a stalled one is ended by the low-speed rule instead.
struct TNetTimeouts
{
    /// Time allowed to open the connection (and for an FTP server to answer one command).
    int connectMs = 30000;
    /// A transfer slower than `lowSpeedBytes` per second for this long is given up.
    int stallMs = 60000;
    int lowSpeedBytes = 1;
};

/// Progress of one transfer: bytes done and the total, 0 while the total is unknown. Called on the
/// thread that runs the transfer.
using TTransferProgress = std::function<void(qint64 done, qint64 total)>;

} // namespace kvr
