#pragma once

// The program's HTTP client on libcurl.

#include <memory>

#include "platform/net/ihttpclient.h"

namespace kvr {

class TCurlTransfer;
class TTransferCancel;

/// IHttpClient on libcurl. Requests of one client reuse its kept-alive connection. Request lines go
/// to the log at Debug level with passwords, keys and personal values masked.
class THttpClient : public IHttpClient
{
public:
    /// `cancel` may be shared with the job that owns the client; by default the client has its own.
    explicit THttpClient(std::shared_ptr<TTransferCancel> cancel = {});
    ~THttpClient() override;

    void SetProxy(const TProxySettings& proxy) override { m_proxy = proxy; }
    TProxySettings Proxy() const override { return m_proxy; }
    void SetTimeouts(const TNetTimeouts& timeouts) override { m_timeouts = timeouts; }
    TNetTimeouts Timeouts() const override { return m_timeouts; }
    void SetFollowRedirects(bool follow) override { m_followRedirects = follow; }
    void SetOnProgress(TTransferProgress progress) override { m_progress = std::move(progress); }
    void SetOnStatus(std::function<void(const QString&)> status) override { m_status = std::move(status); }

    THttpResponse Get(const QString& url) override;
    int GetToFile(const QString& url, const QString& filePath) override;
    THttpResponse Post(const QString& url, const THttpForm& form) override;

    void Cancel() override;
    const std::shared_ptr<TTransferCancel>& CancelToken() const;

    /// The user agent every request sends.
    static QString UserAgent();

private:
    class Request;

    TProxySettings m_proxy;
    TNetTimeouts m_timeouts;
    bool m_followRedirects = false;
    TTransferProgress m_progress;
    std::function<void(const QString&)> m_status;
    std::unique_ptr<TCurlTransfer> m_transfer;
};

} // namespace kvr
