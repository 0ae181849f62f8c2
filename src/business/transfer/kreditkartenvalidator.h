#pragma once

// Taking and confirming a credit-card payment at the lab's card-payment service.

#include <functional>

#include <QString>
#include <QUrl>

namespace kvr {

class TAuftrag;

/// Opens the card-payment page for a booked order in the browser and afterwards confirms the
/// payment with the service's signed answer, which carries the transaction id.
class TKreditKartenValidator
{
public:
    /// Hands a URL to the desktop's browser; true when it was opened.
    using UrlOpener = std::function<bool(const QUrl& url)>;

    /// `opener` shows the payment page; by default the desktop's browser, for http and https only.
    explicit TKreditKartenValidator(UrlOpener opener = {});

    /// Opens the payment page of order `orderNumber` in the browser.
    void Pay(const TAuftrag& auftrag, const QString& orderNumber) const;
    /// Confirms the payment of order `orderNumber` and stores the transaction id in the order's card
    /// payment; raises with the customer's message when the payment cannot be confirmed.
    void Check(TAuftrag& auftrag, const QString& orderNumber) const;
    /// The URL of the payment page (`pay`) or of the confirmation request.
    static QString BuildUrl(const TAuftrag& auftrag, const QString& orderNumber, bool pay);

    /// The key the service signs a confirmation with: MD5 of the order number, ":", the total and the
    /// installation's card-confirmation suffix, upper-case hexadecimal.
    static QString ExpectedKey(const QString& orderNumber, const QString& total);

private:
    UrlOpener m_opener;
};

} // namespace kvr
