/*
 * Turns each FTP operation into one libcurl request on a shared TCurlTransfer. An operation checks
 * its names, builds a URL, creates a Request that resets the handle and applies login, mode and
 * proxy, adds its own options and then runs it. Because every Request reconfigures the same
 * handle, only one may be in use at a time. The outcome of each run updates m_connected, and
 * Connect also records the server's entry folder. Rename, delete and folder creation send raw
 * commands through RunCommands.
 */
#include "platform/net/ftpclient.h"

#include <utility>

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include "platform/net/curltransfer.h"
#include "platform/net/netexception.h"
#include "platform/net/transfercancel.h"
#include "system/logfile.h"

namespace kvr {

namespace {

/// Splits "host", "host:port" or "[v6]:port"; the port stays as given when the text has none.
void SplitHostPort(const QString& text, QString& host, int& port)
{
    const QString trimmed = text.trimmed();
    host = trimmed;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const int close = trimmed.indexOf(QLatin1Char(']'));
        // For "[::1]:2121" the bracket closes at index 4, so the host is "::1" and the digits
        // start at index 6. Without a closing bracket the whole text stays the host.
        if (close > 0) {
            host = trimmed.mid(1, close - 1);
            if (trimmed.mid(close + 1).startsWith(QLatin1Char(':'))) {
                bool ok = false;
                const int value = trimmed.mid(close + 2).toInt(&ok);
                if (ok && value > 0)
                    port = value;
            }
        }
        return;
    }
    // No colon means a plain name, and several mean a bare IPv6 address, which is taken whole
    // without a port.
    if (trimmed.count(QLatin1Char(':')) != 1)
        return;
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int value = trimmed.mid(colon + 1).toInt(&ok);
    // The host is cut at the colon even if the port is unreadable; the caller's port then stays.
    host = trimmed.left(colon);
    if (ok && value > 0)
        port = value;
}

/// Names travel inside FTP command lines: a line break would start a command of its own.
void CheckCommandText(const QString& text, const QString& what)
{
    // A zero character is refused too, as it would end the C string early and send a shortened
    // name.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0)))
        throw NetException(NetException::Kind::Other,
                           QStringLiteral("Invalid FTP %1: it contains a line break").arg(what));
}

// A RemoteError is not listed, because a server that refuses one command normally keeps the
// session open.
bool LosesConnection(NetException::Kind kind)
{
    switch (kind) {
    case NetException::Kind::Cancelled:
    case NetException::Kind::Timeout:
    case NetException::Kind::ConnectFailed:
    case NetException::Kind::ConnectionClosed:
    case NetException::Kind::LoginDenied:
        return true;
    default:
        return false;
    }
}

struct SlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

/// One command of the session: login, mode and proxy applied on a fresh request.
class TFtpClient::Request
{
public:
    // The line built here serves both the log and the error messages. It holds the URL and subject
    // but no login, which is passed separately in ApplyLogin.
    Request(TFtpClient& client, const char* verb, const QString& url, const QString& subject = QString())
        : m_client(client), m_line(QStringLiteral("FTP %1 %2%3")
                                       .arg(QLatin1String(verb), url,
                                            subject.isEmpty() ? QString() : QLatin1Char(' ') + subject)),
          m_url(url.toUtf8())
    {
        TCurlTransfer& transfer = *client.m_transfer;
        // Must come first, since it resets every option on the handle, including those of the
        // previous command.
        transfer.Prepare(client.m_timeouts, "ftp");
        CURL* curl = transfer.Handle();
        curl_easy_setopt(curl, CURLOPT_URL, m_url.constData());
        ApplyLogin(curl);
        if (client.m_passive) {
            curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
        } else {
            // The dash lets libcurl choose the local address to announce. With EPRT off it uses
            // PORT.
            curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
            curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
            // Limits how long libcurl waits for the server to open the data connection back to
            // this machine.
            curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(client.m_timeouts.connectMs));
        }
    }

    CURL* Handle() const { return m_client.m_transfer->Handle(); }

    // Errors that do not cost the connection leave m_connected as it was; a success sets it, so a
    // later command can restore a lost session without Connect.
    void Run()
    {
        TLogFile::Instance().Log(m_line, TLogLevel::Debug);
        try {
            m_client.m_transfer->Perform(m_line);
        } catch (const NetException& e) {
            if (LosesConnection(e.ErrorKind()))
                m_client.m_connected = false;
            throw;
        }
        m_client.m_connected = true;
    }

private:
    // Proxies of the user kinds learn the real target from the login name. With user "joe", host
    // "site" and port 2121, UserSite logs in as "joe@site:2121". UserPass with proxy login "pu"
    // and "pp" sends "joe@pu@site:2121" and appends "@pp" to the password.
    void ApplyLogin(CURL* curl)
    {
        const TFtpProxySettings& proxy = m_client.m_proxy;
        QString user = m_client.m_user;
        QString password = m_client.m_password;
        const QString site = m_client.m_port == 21
                                 ? m_client.m_host
                                 : QStringLiteral("%1:%2").arg(m_client.m_host).arg(m_client.m_port);
        // A proxy that is not set counts as None, whatever kind it still carries.
        switch (proxy.IsSet() ? proxy.kind : TFtpProxyKind::None) {
        case TFtpProxyKind::UserSite:
            user += QLatin1Char('@') + site;
            break;
        case TFtpProxyKind::UserPass:
            user += QLatin1Char('@') + proxy.user + QLatin1Char('@') + site;
            password += QLatin1Char('@') + proxy.password;
            break;
        case TFtpProxyKind::HttpProxyWithFtp:
            m_client.m_transfer->UseHttpProxy(proxy.host, proxy.port, proxy.user, proxy.password, true);
            break;
        default:
            break;
        }
        // For the user kinds the URL already names the proxy as the FTP server, so libcurl itself
        // must connect directly.
        if (proxy.kind != TFtpProxyKind::HttpProxyWithFtp || !proxy.IsSet())
            m_client.m_transfer->UseNoProxy();
        m_user = user.toUtf8();
        m_password = password.toUtf8();
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
    }

    TFtpClient& m_client;
    QString m_line;
    QByteArray m_url;
    QByteArray m_user;
    QByteArray m_password;
};

TFtpClient::TFtpClient(std::shared_ptr<TTransferCancel> cancel)
    : m_transfer(std::make_unique<TCurlTransfer>(std::move(cancel)))
{
}

TFtpClient::~TFtpClient() = default;

void TFtpClient::SetLogin(const QString& host, const QString& user, const QString& password)
{
    // Reset first, because SplitHostPort writes the port only when the text holds a usable one;
    // otherwise the port of an earlier login would remain.
    m_port = 21;
    SplitHostPort(host, m_host, m_port);
    m_user = user;
    m_password = password;
    m_connected = false;
}

// Works through the token that Perform checks and registers its waker with, so it reaches a
// request already running.
void TFtpClient::Cancel()
{
    m_transfer->CancelToken()->Cancel();
}

const std::shared_ptr<TTransferCancel>& TFtpClient::CancelToken() const
{
    return m_transfer->CancelToken();
}

void TFtpClient::Status(const QString& text) const
{
    if (m_status)
        m_status(text);
}

// Gives the machine the FTP session is addressed to. That is the proxy for the user kinds, with
// port 21 if none is set, but the real server behind an HTTP proxy, which tunnels to it.
QString TFtpClient::ServerText() const
{
    QString host = m_host;
    int port = m_port;
    if (m_proxy.IsSet() && m_proxy.kind != TFtpProxyKind::HttpProxyWithFtp) {
        host = m_proxy.host.trimmed();
        port = m_proxy.port > 0 ? m_proxy.port : 21;
    }
    return QStringLiteral("%1:%2").arg(TCurlTransfer::HostForUrl(host)).arg(port);
}

QString TFtpClient::UrlFor(const QString& path, bool folder) const
{
    QString url = QStringLiteral("ftp://") + ServerText() + QLatin1Char('/');
    QString rest = path;
    if (rest.startsWith(QLatin1Char('/'))) {
        // An FTP URL path is relative to the login folder; an encoded leading slash makes it
        // absolute. The folder "/data/in" becomes "%2Fdata/in/" after the host.
        url += QStringLiteral("%2F");
        rest = rest.mid(1);
    }
    QStringList segments;
    // Encoding each segment alone keeps the slashes as separators, while characters such as "#" or
    // "?" stay part of the name. Empty segments from doubled slashes are dropped.
    for (const QString& segment : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    url += segments.join(QLatin1Char('/'));
    // The closing slash tells libcurl that the path is a folder and not a file.
    if (folder && !segments.isEmpty())
        url += QLatin1Char('/');
    return url;
}

void TFtpClient::Connect()
{
    if (m_host.isEmpty())
        throw NetException(NetException::Kind::Other, QStringLiteral("FTP connect failed: no host given"));
    // ApplyLogin has no login form for these two kinds, so they are turned down before anything is
    // sent.
    if (m_proxy.IsSet() && (m_proxy.kind == TFtpProxyKind::Site || m_proxy.kind == TFtpProxyKind::Open))
        throw NetException(
            NetException::Kind::Other,
            QStringLiteral("FTP proxy type %1 is not supported").arg(static_cast<int>(m_proxy.kind)));
    CheckCommandText(m_user, QStringLiteral("user name"));
    CheckCommandText(m_password, QStringLiteral("password"));
    Status(QStringLiteral("Connecting to %1.").arg(ServerText()));
    Request request(*this, "connect", UrlFor(QString(), true));
    // Logs in without fetching a folder listing.
    curl_easy_setopt(request.Handle(), CURLOPT_NOBODY, 1L);
    request.Run();
    char* entry = nullptr;
    // The text belongs to libcurl and may go with the next request, so it is copied at once. A
    // null pointer gives an empty folder name.
    curl_easy_getinfo(m_transfer->Handle(), CURLINFO_FTP_ENTRY_PATH, &entry);
    m_currentDir = entry ? QString::fromUtf8(entry) : QString();
    Status(QStringLiteral("Connected."));
}

// Closes the kept connections in any case, but reports a status only if a session was marked as
// connected.
void TFtpClient::Disconnect()
{
    m_transfer->CloseConnections();
    if (m_connected)
        Status(QStringLiteral("Disconnected."));
    m_connected = false;
}

void TFtpClient::Store(const QString& localPath, const QString& remoteName)
{
    CheckCommandText(remoteName, QStringLiteral("file name"));
    const QString url = UrlFor(remoteName, false);
    QFile file(localPath);
    // Opened before the Request is made, so an unreadable local file fails without touching the
    // session.
    if (!file.open(QIODevice::ReadOnly))
        throw NetException(
            NetException::Kind::LocalFile,
            QStringLiteral("FTP STOR %1 failed: cannot read %2: %3").arg(url, localPath, file.errorString()));
    Request request(*this, "STOR", url);
    curl_easy_setopt(request.Handle(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(request.Handle(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    // This and the progress receiver have to follow the Request constructor, whose Prepare would
    // clear them. The file object must stay open until Run returns.
    m_transfer->ReadFrom(&file);
    m_transfer->SetProgress(m_progress, true);
    request.Run();
}

QList<TFtpEntry> TFtpClient::List(const QString& folder)
{
    CheckCommandText(folder, QStringLiteral("folder name"));
    Request request(*this, "LIST", UrlFor(folder, true));
    QByteArray text;
    m_transfer->WriteTo(&text);
    // Throws on failure, so a listing that broke off halfway is never parsed.
    request.Run();
    return TFtpListing::Parse(QString::fromUtf8(text));
}

qint64 TFtpClient::Size(const QString& remoteName)
{
    CheckCommandText(remoteName, QStringLiteral("file name"));
    const QString url = UrlFor(remoteName, false);
    Request request(*this, "SIZE", url);
    // For a file URL without a body, libcurl asks for the size and transfers no content.
    curl_easy_setopt(request.Handle(), CURLOPT_NOBODY, 1L);
    request.Run();
    curl_off_t size = -1;
    curl_easy_getinfo(m_transfer->Handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    // libcurl gives -1 when the size is unknown, which keeps that case apart from an empty file
    // with size 0.
    if (size < 0)
        throw NetException(NetException::Kind::RemoteError,
                           QStringLiteral("FTP SIZE %1 failed: the server reports no size").arg(url));
    return size;
}

// The commands run in order on one connection after login. If the server refuses one, libcurl
// stops there and the error becomes a RemoteError, which leaves the session marked as connected.
void TFtpClient::RunCommands(const char* verb, const QString& subject, const QStringList& commands)
{
    std::unique_ptr<curl_slist, SlistDeleter> list;
    for (const QString& command : commands) {
        CheckCommandText(command, QStringLiteral("command"));
        // Returns the head of the list, or null on failure; in that case the old list is untouched
        // and the unique_ptr still frees it.
        curl_slist* extended = curl_slist_append(list.get(), command.toUtf8().constData());
        if (!extended)
            throw NetException(NetException::Kind::Other,
                               QStringLiteral("FTP %1 failed: out of memory").arg(QLatin1String(verb)));
        // Ownership is given up before the reset, which would otherwise free the very nodes the
        // new head refers to.
        list.release();
        list.reset(extended);
    }
    Request request(*this, verb, UrlFor(QString(), true), subject);
    curl_easy_setopt(request.Handle(), CURLOPT_NOBODY, 1L);
    // libcurl does not copy this list, so it has to outlive Run.
    curl_easy_setopt(request.Handle(), CURLOPT_QUOTE, list.get());
    request.Run();
}

// Both commands go in one list, because RNTO must directly follow its RNFR on the same connection.
// If RNFR is refused, RNTO is not sent.
void TFtpClient::Rename(const QString& from, const QString& to)
{
    RunCommands("RNFR/RNTO", from + QStringLiteral(" -> ") + to,
                {QStringLiteral("RNFR ") + from, QStringLiteral("RNTO ") + to});
}

void TFtpClient::Delete(const QString& remoteName)
{
    RunCommands("DELE", remoteName, {QStringLiteral("DELE ") + remoteName});
}

// The name is given twice: once as the subject for the log and error line, and once inside the
// command, where RunCommands checks it for line breaks.
void TFtpClient::MakeDir(const QString& name)
{
    RunCommands("MKD", name, {QStringLiteral("MKD ") + name});
}

} // namespace kvr
