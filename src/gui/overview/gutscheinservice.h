#pragma once

// The voucher service as the overview asks it.

#include "business/order/gutschein.h"
#include "system/exception.h"

namespace kvr {

/// The answer of the voucher service could not be read as XML.
class TGutscheinAnswerError : public Exception
{
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("TGutscheinAnswerError"); }
};

/// Checks a voucher code at the voucher service; runs on a worker thread.
class IGutscheinService
{
public:
    virtual ~IGutscheinService() = default;
    /// The voucher's new status (it keeps what the service said); an unreadable answer raises a
    /// TGutscheinAnswerError, every other failure its own error.
    virtual TGutscheinStatus Check(TGutschein& gutschein) = 0;
};

/// The lab's voucher service of the system settings (TGutschein::Check).
class TGutscheinService : public IGutscheinService
{
public:
    TGutscheinStatus Check(TGutschein& gutschein) override;
};

} // namespace kvr
