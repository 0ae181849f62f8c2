#pragma once

// Sending the customer's changed data to the lab's user service.

#include <QString>

#include "business/update/gccrypt.h"

namespace kvr {

class IHttpClient;

/// Registers the customer's data with the lab's user service when they changed (the customer's
/// synchronisation flag), with the operating-system code scrambled for the service. The request carries
/// the customer's password, as the service expects; the program never logs it.
class TUserServiceRegistration
{
public:
    /// Sends through `client` (the update run's client), with the application's settings.
    explicit TUserServiceRegistration(IHttpClient& client);

    /// The request for the server `host`: the system settings' `register` URL with mail, action,
    /// name, street, zip, city, country, phone, mobile, password, member, newsletter, system, dist and
    /// znr, in this order.
    QString BuildRequestUrl(const QString& host) const;
    /// Sends the request and checks the answer; on success clears the customer's synchronisation flag
    /// and saves the user settings. Raises the service's refusal as a German text, and on any other
    /// failure; the customer's data then stay as they were.
    void UpdateMail(const QString& host);
    /// The application's operating-system code, scrambled with the installation's key phrase.
    QString ScrambledSystemInfo() const;

    /// Draws the scrambler's group lengths from `digits` instead of at random (tests).
    void SetDigitSource(TGcCrypt::TDigitSource digits) { m_digits = std::move(digits); }

private:
    IHttpClient& m_client;
    TGcCrypt::TDigitSource m_digits;
};

} // namespace kvr
