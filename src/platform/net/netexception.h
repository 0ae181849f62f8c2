#pragma once

// The error every network client raises.

#include <QString>

#include "system/exception.h"

namespace kvr {

/// A failed HTTP or FTP request. The message is plain English, names the request (without any
/// password) and carries the transfer library's own text; the kind lets callers tell a user cancel,
/// a time-out or a dropped connection from other failures.
class NetException : public Exception
{
public:
    enum class Kind
    {
        Other,
        Cancelled,        ///< ended by a cancel request
        Timeout,          ///< connect time-out or a stalled transfer
        ConnectFailed,    ///< host not found or connection refused
        ConnectionClosed, ///< the peer closed the connection unexpectedly
        LoginDenied,      ///< FTP login refused
        HttpStatus,       ///< the HTTP server answered with a status of 400 or above
        RemoteError,      ///< the FTP server refused a command or a file
        LocalFile,        ///< a local file could not be read or written
    };

    NetException(Kind kind, QString message, int curlCode = 0, int httpCode = 0);

    QString ClassName() const override { return QStringLiteral("NetException"); }
    Kind ErrorKind() const { return m_kind; }
    bool IsCancelled() const { return m_kind == Kind::Cancelled; }
    /// The transfer library's result code, 0 where the error did not come from it.
    int CurlCode() const { return m_curlCode; }
    /// The HTTP status of the answer, 0 when none arrived.
    int HttpCode() const { return m_httpCode; }

private:
    Kind m_kind;
    int m_curlCode;
    int m_httpCode;
};

} // namespace kvr
