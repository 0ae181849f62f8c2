#pragma once

// The seam through which the program makes HTTP requests.

#include <functional>

#include <QByteArray>
#include <QString>

#include "platform/net/httpform.h"
#include "platform/net/netoptions.h"

namespace kvr {

/// The answer of an HTTP request that the server accepted (status below 400).
struct THttpResponse
{
    int code = 0;
    QByteArray body;
};

/// An HTTP client: GET into memory or a file and multipart POST, through an optional proxy, with
/// time-outs, progress and cancel. Answers with a status of 400 or above, failed connections,
/// time-outs and cancels raise a NetException. One client serves one thread at a time; only `Cancel`
/// may be called from another thread.
class IHttpClient
{
public:
    virtual ~IHttpClient() = default;

    /// An empty host means a direct connection, which never uses a proxy from the environment.
    virtual void SetProxy(const TProxySettings& proxy) = 0;
    virtual TProxySettings Proxy() const = 0;
    virtual void SetTimeouts(const TNetTimeouts& timeouts) = 0;
    virtual TNetTimeouts Timeouts() const = 0;
    /// Redirects are not followed unless switched on.
    virtual void SetFollowRedirects(bool follow) = 0;
    /// Progress of the following requests: received bytes for a GET, sent bytes for a POST.
    virtual void SetOnProgress(TTransferProgress progress) = 0;
    /// Status messages of the following requests: the status line of each answer, such as
    /// "HTTP/1.1 200 OK" (never a header or the URL, so no secret is in it).
    virtual void SetOnStatus(std::function<void(const QString&)> status) = 0;

    virtual THttpResponse Get(const QString& url) = 0;
    /// Downloads into `filePath`, which is replaced only once the download is complete; a failed
    /// download leaves an existing file as it was. Returns the HTTP status.
    virtual int GetToFile(const QString& url, const QString& filePath) = 0;
    virtual THttpResponse Post(const QString& url, const THttpForm& form) = 0;

    /// Ends a running request at once (it raises a cancelled error) and every later one.
    virtual void Cancel() = 0;
};

} // namespace kvr
