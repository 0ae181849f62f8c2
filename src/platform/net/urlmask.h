#pragma once

// Makes a request URL fit for the log.

#include <QString>

namespace kvr {

/// Masks what must never reach the log: the password of the URL's user part and the values of query
/// keys that carry passwords, keys, card data, an e-mail address or the customer's name, address, phone
/// numbers and member number. Everything else stays as given.
class TUrlMask
{
public:
    static QString ForLog(const QString& url);
    /// True for a query key whose value is masked.
    static bool IsSecretKey(const QString& name);
};

} // namespace kvr
