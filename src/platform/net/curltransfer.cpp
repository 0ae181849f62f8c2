/*
 * Drives one libcurl easy handle inside a multi handle, so that a blocking request can be woken
 * from another thread. A caller runs Prepare first, since it wipes the options, then adds sinks,
 * source, progress and proxy, and last calls Perform. Perform loops over libcurl until the
 * transfer ends, while the static callbacks move the data and watch the shared cancel token.
 * Failures leave as a NetException whose kind is derived from the CURLcode. An exception thrown by
 * the progress receiver is parked in a member until libcurl has returned.
 */
#include "platform/net/curltransfer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <QIODevice>

#include "platform/net/netexception.h"
#include "platform/net/transfercancel.h"

namespace kvr {

namespace {

// Rounds up, so a limit is not shortened: 1500 ms gives 2499 / 1000 = 2 s. The floor of 1 matters
// for 0 ms, because a low-speed time of zero turns libcurl's stall check off.
long Seconds(int milliseconds)
{
    return std::max(1L, static_cast<long>((milliseconds + 999) / 1000));
}

// The kind decides more than the wording: the FTP client reads from it whether its session is
// lost. A refused command or transfer is a RemoteError, while a broken socket is ConnectionClosed.
// A short write in OnWriteDevice comes back as CURLE_WRITE_ERROR and so counts as LocalFile.
NetException::Kind KindOf(CURLcode code)
{
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return NetException::Kind::Cancelled;
    case CURLE_OPERATION_TIMEDOUT:
        return NetException::Kind::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return NetException::Kind::ConnectFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return NetException::Kind::ConnectionClosed;
    case CURLE_LOGIN_DENIED:
        return NetException::Kind::LoginDenied;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        return NetException::Kind::RemoteError;
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
        return NetException::Kind::LocalFile;
    default:
        return NetException::Kind::Other;
    }
}

} // namespace

void TCurlTransfer::GlobalInit()
{
    static std::once_flag once;
    // If the lambda throws, call_once leaves the flag unset, so the next caller tries the
    // initialisation again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw NetException(NetException::Kind::Other,
                               QStringLiteral("The network library could not be initialised"));
    });
}

// A null token is replaced by a private one, so the other methods can use m_cancel without a
// check.
TCurlTransfer::TCurlTransfer(std::shared_ptr<TTransferCancel> cancel)
    : m_cancel(cancel ? std::move(cancel) : std::make_shared<TTransferCancel>())
{
    GlobalInit();
    CreateHandles();
}

TCurlTransfer::~TCurlTransfer()
{
    DestroyHandles();
}

// Cleans up a half-made pair itself before throwing, because the destructor does not run when the
// constructor fails.
void TCurlTransfer::CreateHandles()
{
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    if (!m_multi || !m_easy) {
        DestroyHandles();
        throw NetException(NetException::Kind::Other,
                           QStringLiteral("The network library could not create a transfer handle"));
    }
}

// Resetting both pointers to null makes a second call harmless, such as the destructor's after
// CreateHandles failed in CloseConnections.
void TCurlTransfer::DestroyHandles()
{
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    m_easy = nullptr;
    m_multi = nullptr;
}

// The kept connections belong to the multi handle, so it has to go too. Pointers taken from Handle
// earlier are invalid afterwards, and all options are gone until the next Prepare.
void TCurlTransfer::CloseConnections()
{
    DestroyHandles();
    CreateHandles();
}

void TCurlTransfer::Prepare(const TNetTimeouts& timeouts, const char* protocols)
{
    curl_easy_reset(m_easy);
    // libcurl may leave the buffer untouched when it has no detail to give, so old text would
    // otherwise turn up in the next error.
    m_errorText[0] = '\0';
    m_progress = nullptr;
    m_callbackError = nullptr;
    curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 0L);
    // Keeps libcurl from using signals for its time-outs, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, timeouts.connectMs)));
    // Works together with the next option: the transfer ends as a time-out once it stays below
    // this many bytes per second for the whole stall time.
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(std::max(1, timeouts.lowSpeedBytes)));
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, Seconds(timeouts.stallMs));
    curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     Seconds(std::max(timeouts.stallMs, timeouts.connectMs)));
    curl_easy_setopt(m_easy, CURLOPT_TCP_KEEPALIVE, 1L);
    // Progress must be switched on even without a receiver, since OnProgress also checks for a
    // cancel.
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &TCurlTransfer::OnProgress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    // Without a write function libcurl would print the body to standard output.
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &TCurlTransfer::OnDiscard);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, nullptr);
}

// Call after Prepare, which drops the receiver of the previous request.
void TCurlTransfer::SetProgress(TTransferProgress progress, bool upload)
{
    m_progress = std::move(progress);
    m_progressUpload = upload;
}

// Only the pointer is kept, so the buffer must live until Perform returns. Data is appended to
// what it already holds.
void TCurlTransfer::WriteTo(QByteArray* buffer)
{
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &TCurlTransfer::OnWriteBuffer);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, buffer);
}

void TCurlTransfer::WriteTo(QIODevice* device)
{
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &TCurlTransfer::OnWriteDevice);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, device);
}

void TCurlTransfer::ReadFrom(QIODevice* device)
{
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &TCurlTransfer::OnReadDevice);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, device);
}

void TCurlTransfer::Perform(const QString& request)
{
    // No real count is -1, so the first report gets through even when it is 0 of 0.
    m_lastDone = -1;
    m_lastTotal = -1;
    if (m_cancel->IsCancelled())
        Raise(CURLE_ABORTED_BY_CALLBACK, request);

    CURLM* multi = m_multi;
    // curl_multi_wakeup is the libcurl call meant for use from another thread during a poll; it
    // makes the loop below look at the token at once.
    const int waker = m_cancel->Register([multi] { curl_multi_wakeup(multi); });
    // Withdraws the waker on every way out, exceptions included, so the token cannot later wake a
    // multi handle that has been destroyed.
    struct Unregister
    {
        TTransferCancel& cancel;
        int id;
        ~Unregister() { cancel.Unregister(id); }
    } unregister{*m_cancel, waker};

    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK)
        throw NetException(NetException::Kind::Other,
                           QStringLiteral("%1 failed: the transfer could not be started").arg(request));

    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!finished) {
        if (m_cancel->IsCancelled()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        const CURLMcode code = curl_multi_perform(m_multi, &running);
        if (code != CURLM_OK) {
            // The easy handle must be detached before throwing, or the next Perform could not add
            // it again.
            curl_multi_remove_handle(m_multi, m_easy);
            throw NetException(
                NetException::Kind::Other,
                QStringLiteral("%1 failed: %2").arg(request, QString::fromUtf8(curl_multi_strerror(code))));
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy) {
                result = message->data.result;
                finished = true;
            }
        }
        if (!finished && running == 0)
            finished = true;
        // Sleeps until a socket is ready, libcurl's own timer is due, the waker fires or 1000 ms
        // have passed.
        if (!finished)
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(m_multi, m_easy);

    // Comes before the result check, because libcurl reports a throwing receiver merely as an
    // aborted callback. The exchange empties the member, so the error is raised once.
    if (m_callbackError)
        std::rethrow_exception(std::exchange(m_callbackError, nullptr));
    // A cancel that arrives while the last bytes finish still counts, even though the transfer
    // itself succeeded.
    if (result == CURLE_OK && m_cancel->IsCancelled())
        result = CURLE_ABORTED_BY_CALLBACK;
    if (result != CURLE_OK)
        Raise(result, request);
}

// Puts libcurl's general text first and adds the error buffer in brackets only when it says
// something different. The response code is 0 if no reply came.
void TCurlTransfer::Raise(CURLcode code, const QString& request) const
{
    const NetException::Kind kind = KindOf(code);
    if (kind == NetException::Kind::Cancelled)
        throw NetException(kind, QStringLiteral("%1 cancelled").arg(request), code);
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = QString::fromUtf8(m_errorText).trimmed();
    if (!detail.isEmpty() && detail != text)
        text += QStringLiteral(" (%1)").arg(detail);
    throw NetException(kind, QStringLiteral("%1 failed: %2").arg(request, text), code,
                       static_cast<int>(ResponseCode()));
}

long TCurlTransfer::ResponseCode() const
{
    long code = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// A non-zero return makes libcurl abort the transfer.
int TCurlTransfer::OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                              curl_off_t ulNow)
{
    auto* transfer = static_cast<TCurlTransfer*>(self);
    if (transfer->m_cancel->IsCancelled())
        return 1;
    if (!transfer->m_progress)
        return 0;
    const qint64 done = transfer->m_progressUpload ? ulNow : dlNow;
    const qint64 total = transfer->m_progressUpload ? ulTotal : dlTotal;
    // libcurl calls this repeatedly even when nothing has moved, so unchanged pairs are not passed
    // on.
    if (done == transfer->m_lastDone && total == transfer->m_lastTotal)
        return 0;
    transfer->m_lastDone = done;
    transfer->m_lastTotal = total;
    // An exception must not unwind through libcurl's C frames.
    try {
        transfer->m_progress(done, total);
    } catch (...) {
        // An error of the receiver ends the transfer and is raised again once libcurl has returned.
        transfer->m_callbackError = std::current_exception();
        return 1;
    }
    return 0;
}

size_t TCurlTransfer::OnWriteBuffer(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// Returning a count other than the one offered tells libcurl that the write failed, so a partial
// write is reported as 0.
size_t TCurlTransfer::OnWriteDevice(char* data, size_t size, size_t count, void* target)
{
    const qint64 written = static_cast<QIODevice*>(target)->write(data, static_cast<qint64>(size * count));
    return written == static_cast<qint64>(size * count) ? size * count : 0;
}

// A read of 0 bytes tells libcurl that the source has ended.
size_t TCurlTransfer::OnReadDevice(char* data, size_t size, size_t count, void* source)
{
    const qint64 read = static_cast<QIODevice*>(source)->read(data, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

size_t TCurlTransfer::OnDiscard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Call after Prepare. An IPv6 host "::1" with port 0 gives the proxy address "[::1]:80".
void TCurlTransfer::UseHttpProxy(const QString& host, int port, const QString& user, const QString& password,
                                 bool tunnel)
{
    // libcurl keeps its own copies of string options.
    const QByteArray url =
        QStringLiteral("http://%1:%2").arg(HostForUrl(host)).arg(port > 0 ? port : 80).toUtf8();
    curl_easy_setopt(m_easy, CURLOPT_PROXY, url.constData());
    curl_easy_setopt(m_easy, CURLOPT_NOPROXY, "");
    if (tunnel)
        curl_easy_setopt(m_easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
    if (!user.isEmpty() || !password.isEmpty()) {
        curl_easy_setopt(m_easy, CURLOPT_PROXYUSERNAME, user.toUtf8().constData());
        curl_easy_setopt(m_easy, CURLOPT_PROXYPASSWORD, password.toUtf8().constData());
        curl_easy_setopt(m_easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
}

void TCurlTransfer::UseNoProxy()
{
    curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    // The asterisk matches every host.
    curl_easy_setopt(m_easy, CURLOPT_NOPROXY, "*");
}

// Any colon is taken as a sign of IPv6, so the port must already be split off: "::1" becomes
// "[::1]", while "[::1]" and plain names stay as they are.
QString TCurlTransfer::HostForUrl(const QString& host)
{
    const QString trimmed = host.trimmed();
    return trimmed.contains(QLatin1Char(':')) && !trimmed.startsWith(QLatin1Char('['))
               ? QLatin1Char('[') + trimmed + QLatin1Char(']')
               : trimmed;
}

} // namespace kvr
