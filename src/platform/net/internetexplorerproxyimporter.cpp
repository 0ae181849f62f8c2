#include "platform/net/internetexplorerproxyimporter.h"

#include <QStringList>

#include "system/logfile.h"

namespace kvr {

namespace {

QString Variable(const QProcessEnvironment& environment, const QString& lowerName)
{
    QString value = environment.value(lowerName).trimmed();
    if (value.isEmpty())
        value = environment.value(lowerName.toUpper()).trimmed();
    return value;
}

} // namespace

TInternetExplorerProxyImporter::TInternetExplorerProxyImporter(QProcessEnvironment environment)
    : m_environment(std::move(environment))
{
}

void TInternetExplorerProxyImporter::Execute()
{
    const QString text = ProxyServerFromEnvironment(m_environment);
    if (text.isEmpty())
        return;
    TLogFile::Instance().Log(QStringLiteral("Reading proxy ") + text, TLogLevel::Debug);
    ReadProxyServer(text);
}

void TInternetExplorerProxyImporter::ReadProxyServer(const QString& text)
{
    const QStringList entries = text.split(QLatin1Char(';'));
    bool named = false;
    for (const QString& entry : entries)
        named = named || entry.contains(QLatin1Char('='));

    if (!named) {
        // One server for every protocol.
        const QString entry = entries.value(0).trimmed();
        SplitHostPort(entry, m_httpHost, m_httpPort);
        SplitHostPort(entry, m_ftpHost, m_ftpPort);
        return;
    }
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = entry.left(eq).trimmed();
        const QString value = entry.mid(eq + 1).trimmed();
        if (name.compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0)
            SplitHostPort(value, m_httpHost, m_httpPort);
        else if (name.compare(QStringLiteral("ftp"), Qt::CaseInsensitive) == 0)
            SplitHostPort(value, m_ftpHost, m_ftpPort);
    }
}

void TInternetExplorerProxyImporter::SplitHostPort(const QString& text, QString& host, int& port)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        host = text;
        port = 0;
        return;
    }
    host = text.left(colon);
    bool ok = false;
    port = text.mid(colon + 1).trimmed().toInt(&ok);
    if (!ok)
        port = 0;
}

QString TInternetExplorerProxyImporter::HostPortOfProxyVariable(const QString& value)
{
    QString text = value.trimmed();
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        text = text.mid(scheme + 3);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        text = text.left(slash);
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        text = text.mid(at + 1);
    return text;
}

QString TInternetExplorerProxyImporter::ProxyServerFromEnvironment(const QProcessEnvironment& environment)
{
    const QString http = HostPortOfProxyVariable(Variable(environment, QStringLiteral("http_proxy")));
    const QString ftp = HostPortOfProxyVariable(Variable(environment, QStringLiteral("ftp_proxy")));
    if (http.isEmpty() && ftp.isEmpty())
        return QString();
    if (http == ftp)
        return http;
    QStringList entries;
    if (!http.isEmpty())
        entries << QStringLiteral("http=") + http;
    if (!ftp.isEmpty())
        entries << QStringLiteral("ftp=") + ftp;
    return entries.join(QLatin1Char(';'));
}

} // namespace kvr
