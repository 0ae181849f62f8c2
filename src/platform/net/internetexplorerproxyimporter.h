#pragma once

// The proxy servers that the desktop's own settings name, for the first run of the settings dialog.

#include <QProcessEnvironment>
#include <QString>

namespace kvr {

/// Finds the HTTP and FTP proxy that the system is set up with. On this platform they are the
/// environment variables http_proxy and ftp_proxy (or their upper-case forms); what is found is
/// turned into the browser's proxy text ("host:port" for every protocol, or "http=host:port;ftp=
/// host:port") and read like that. A login inside a variable is never taken over or logged.
class TInternetExplorerProxyImporter
{
public:
    explicit TInternetExplorerProxyImporter(
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    /// Looks the proxies up. Nothing found leaves every field empty.
    void Execute();
    /// Reads a proxy text: one entry without a name gives both protocols; otherwise the entries
    /// named "http" and "ftp" give their protocol.
    void ReadProxyServer(const QString& text);

    /// host := the text before the first ":" (all of it without one); port := the number after it,
    /// 0 when it is missing or not a number.
    static void SplitHostPort(const QString& text, QString& host, int& port);
    /// The proxy text for the environment's variables; empty when none is set.
    static QString ProxyServerFromEnvironment(const QProcessEnvironment& environment);
    /// "host:port" of a proxy variable ("http://user:secret@host:3128/" gives "host:3128").
    static QString HostPortOfProxyVariable(const QString& value);

    const QString& HttpHost() const { return m_httpHost; }
    int HttpPort() const { return m_httpPort; }
    const QString& FtpHost() const { return m_ftpHost; }
    int FtpPort() const { return m_ftpPort; }

private:
    QProcessEnvironment m_environment;
    QString m_httpHost;
    int m_httpPort = 0;
    QString m_ftpHost;
    int m_ftpPort = 0;
};

} // namespace kvr
