#include "platform/net/netexception.h"

#include <utility>

namespace kvr {

NetException::NetException(Kind kind, QString message, int curlCode, int httpCode)
    : Exception(std::move(message)), m_kind(kind), m_curlCode(curlCode), m_httpCode(httpCode)
{
}

} // namespace kvr
