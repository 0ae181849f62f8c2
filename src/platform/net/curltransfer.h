#pragma once

// The one owner of libcurl handles behind the HTTP and FTP clients.

#include <exception>
#include <memory>

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include "platform/net/netoptions.h"

class QIODevice;

namespace kvr {

class TTransferCancel;

/// One connection-keeping transfer handle: requests run one after another on the same handle, so a
/// kept-alive HTTP connection or a logged-in FTP session is reused. Each request is set up with
/// `Prepare` (which forgets the options of the previous one but not its connection), given its own
/// options on `Handle`, then run with `Perform`. A cancel request ends a running transfer at once.
/// Never writes libcurl's verbose output anywhere.
class TCurlTransfer
{
public:
    explicit TCurlTransfer(std::shared_ptr<TTransferCancel> cancel);
    ~TCurlTransfer();
    TCurlTransfer(const TCurlTransfer&) = delete;
    TCurlTransfer& operator=(const TCurlTransfer&) = delete;

    /// Makes sure libcurl is initialised; safe from any thread, done once per process.
    static void GlobalInit();

    CURL* Handle() const { return m_easy; }
    const std::shared_ptr<TTransferCancel>& CancelToken() const { return m_cancel; }

    /// Starts a new request: resets the options, applies the time-outs, limits the allowed protocols
    /// (for example "http,https" or "ftp") and discards any body unless a sink is set afterwards.
    void Prepare(const TNetTimeouts& timeouts, const char* protocols);

    /// Progress of the request being prepared, counting the sent bytes (`upload`) or the received ones.
    void SetProgress(TTransferProgress progress, bool upload);
    void WriteTo(QByteArray* buffer);
    void WriteTo(QIODevice* device);
    void ReadFrom(QIODevice* device);

    /// Runs the prepared request. Raises a NetException whose message starts with `request` (already
    /// fit for the log), when the transfer fails or is cancelled.
    void Perform(const QString& request);

    /// Sends the prepared request through an HTTP proxy (as a CONNECT tunnel when `tunnel`), with a Basic
    /// login when a user or password is given. Port 0 means 80.
    void UseHttpProxy(const QString& host, int port, const QString& user, const QString& password,
                      bool tunnel);
    /// Connects the prepared request directly, whatever proxy the environment names.
    void UseNoProxy();
    /// `host` as it stands in a URL: an IPv6 address in brackets.
    static QString HostForUrl(const QString& host);

    long ResponseCode() const;
    /// Closes every connection the handle keeps; the next request connects anew.
    void CloseConnections();

private:
    static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);
    static size_t OnWriteBuffer(char* data, size_t size, size_t count, void* target);
    static size_t OnWriteDevice(char* data, size_t size, size_t count, void* target);
    static size_t OnReadDevice(char* data, size_t size, size_t count, void* source);
    static size_t OnDiscard(char* data, size_t size, size_t count, void* target);

    void CreateHandles();
    void DestroyHandles();
    [[noreturn]] void Raise(CURLcode code, const QString& request) const;

    std::shared_ptr<TTransferCancel> m_cancel;
    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    char m_errorText[CURL_ERROR_SIZE] = {};
    TTransferProgress m_progress;
    bool m_progressUpload = false;
    qint64 m_lastDone = -1;
    qint64 m_lastTotal = -1;
    std::exception_ptr m_callbackError;
};

} // namespace kvr
