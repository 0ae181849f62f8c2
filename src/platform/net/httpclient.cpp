#include "platform/net/httpclient.h"

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <curl/curl.h>

#include "platform/net/curltransfer.h"
#include "platform/net/netexception.h"
#include "platform/net/transfercancel.h"
#include "platform/net/urlmask.h"
#include "system/logfile.h"

namespace kvr {

namespace {

/// Keeps the status line of the final answer ("HTTP/1.1 404 Not Found") for error messages.
size_t OnHeader(char* data, size_t size, size_t count, void* target)
{
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/"))
        *static_cast<QByteArray*>(target) = line;
    return size * count;
}

struct SlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct MimeDeleter
{
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

} // namespace

/// The options every HTTP request of one client shares, applied on a fresh request.
class THttpClient::Request
{
public:
    Request(THttpClient& client, const char* method, const QString& url, bool upload)
        : m_client(client),
          m_line(QStringLiteral("HTTP %1 %2").arg(QLatin1String(method), TUrlMask::ForLog(url))),
          m_url(url.toUtf8())
    {
        TCurlTransfer& transfer = *client.m_transfer;
        transfer.Prepare(client.m_timeouts, "http,https");
        CURL* curl = transfer.Handle();
        curl_easy_setopt(curl, CURLOPT_URL, m_url.constData());
        m_agent = UserAgent().toUtf8();
        curl_easy_setopt(curl, CURLOPT_USERAGENT, m_agent.constData());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, client.m_followRedirects ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &m_statusLine);
        // Servers that do not know "100 continue" would otherwise delay every larger POST.
        m_headers.reset(curl_slist_append(nullptr, "Expect:"));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headers.get());
        ApplyProxy(transfer);
        transfer.SetProgress(client.m_progress, upload);
    }

    const QString& Line() const { return m_line; }

    int Run()
    {
        TLogFile::Instance().Log(m_line, TLogLevel::Debug);
        m_client.m_transfer->Perform(m_line);
        const int code = static_cast<int>(m_client.m_transfer->ResponseCode());
        if (m_client.m_status && !m_statusLine.isEmpty())
            m_client.m_status(QString::fromLatin1(m_statusLine));
        if (code >= 400) {
            const QString status =
                m_statusLine.isEmpty() ? QString::number(code) : QString::fromLatin1(m_statusLine);
            throw NetException(NetException::Kind::HttpStatus,
                               QStringLiteral("%1 failed: %2").arg(m_line, status), 0, code);
        }
        return code;
    }

private:
    void ApplyProxy(TCurlTransfer& transfer)
    {
        const TProxySettings& proxy = m_client.m_proxy;
        if (proxy.IsSet())
            transfer.UseHttpProxy(proxy.host, proxy.port, proxy.user, proxy.password, false);
        else
            transfer.UseNoProxy();
    }

    THttpClient& m_client;
    QString m_line;
    QByteArray m_url;
    QByteArray m_agent;
    QByteArray m_statusLine;
    std::unique_ptr<curl_slist, SlistDeleter> m_headers;
};

THttpClient::THttpClient(std::shared_ptr<TTransferCancel> cancel)
    : m_transfer(std::make_unique<TCurlTransfer>(std::move(cancel)))
{
}

THttpClient::~THttpClient() = default;

QString THttpClient::UserAgent()
{
    return QStringLiteral("Kalvaro/%1").arg(QStringLiteral(KVR_VERSION));
}

void THttpClient::Cancel()
{
    m_transfer->CancelToken()->Cancel();
}

const std::shared_ptr<TTransferCancel>& THttpClient::CancelToken() const
{
    return m_transfer->CancelToken();
}

THttpResponse THttpClient::Get(const QString& url)
{
    Request request(*this, "GET", url, false);
    THttpResponse response;
    m_transfer->WriteTo(&response.body);
    response.code = request.Run();
    return response;
}

int THttpClient::GetToFile(const QString& url, const QString& filePath)
{
    Request request(*this, "GET", url, false);
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw NetException(NetException::Kind::LocalFile,
                           QStringLiteral("%1 failed: cannot write %2: %3")
                               .arg(request.Line(), filePath, file.errorString()));
    m_transfer->WriteTo(&file);
    const int code = request.Run();
    if (!file.commit())
        throw NetException(NetException::Kind::LocalFile,
                           QStringLiteral("%1 failed: cannot write %2: %3")
                               .arg(request.Line(), filePath, file.errorString()));
    return code;
}

THttpResponse THttpClient::Post(const QString& url, const THttpForm& form)
{
    Request request(*this, "POST", url, true);
    CURL* curl = m_transfer->Handle();
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl));
    for (const THttpForm::Part& part : form.Parts()) {
        curl_mimepart* field = curl_mime_addpart(mime.get());
        curl_mime_name(field, part.name.toUtf8().constData());
        if (!part.IsFile()) {
            curl_mime_data(field, part.value.constData(), static_cast<size_t>(part.value.size()));
            continue;
        }
        const QFileInfo info(part.filePath);
        if (!info.isFile() || !info.isReadable())
            throw NetException(
                NetException::Kind::LocalFile,
                QStringLiteral("%1 failed: cannot read file %2").arg(request.Line(), part.filePath));
        if (curl_mime_filedata(field, QFile::encodeName(part.filePath).constData()) != CURLE_OK)
            throw NetException(
                NetException::Kind::LocalFile,
                QStringLiteral("%1 failed: cannot read file %2").arg(request.Line(), part.filePath));
        curl_mime_filename(field, part.fileName.toUtf8().constData());
        curl_mime_type(field, part.contentType.toUtf8().constData());
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    THttpResponse response;
    m_transfer->WriteTo(&response.body);
    response.code = request.Run();
    return response;
}

} // namespace kvr
