#pragma once

// The login at the partner photo portal.

#include <QDomDocument>
#include <QString>

namespace kvr {

class IHttpClient;

/// Checks the customer's portal account and, when the portal accepts it, takes the customer data of
/// its answer into the user settings and saves them. Neither the request (it carries the password's
/// hash) nor the password reaches the log.
class TOmbralinkLogonProcessor
{
public:
    /// True when the portal accepted the login and the data were taken over and saved; false for a
    /// rejected login (nothing is stored). An empty user name or password sends no request.
    bool Logon(const QString& user, const QString& password);
    /// The portal's answer to the login (network only, fit for a worker thread); raises on a network
    /// or parse error.
    static QDomDocument Request(const QString& user, const QString& password);
    /// Takes over and saves the data of an accepting answer; false (nothing stored) for a rejecting one.
    static bool TakeOver(const QDomDocument& answer, const QString& user);
    /// The customer data of the answer into the edition's customer.
    static void ApplyUserData(const QDomDocument& answer, const QString& user);
    /// The login request for `user` and `password`.
    static QString LoginUrl(const QString& user, const QString& password);
    /// The MD5 of the password as 32 upper-case hexadecimal digits.
    static QString PasswordHash(const QString& password);
};

} // namespace kvr
