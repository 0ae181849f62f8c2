/*
 * Builds the keyed URLs of a card payment, opens the payment page and later asks the service to
 * confirm the payment. Pay and Check both refuse an order that is not paid by card, and both get
 * their address from BuildUrl. Check recomputes the answer's key from the order number and the
 * order's current total, so a total changed after paying no longer matches. Only a match puts the
 * transaction id into the order.
 */
#include "business/transfer/kreditkartenvalidator.h"

#include <memory>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDomDocument>

#include "business/order/auftrag.h"
#include "business/order/zahlungsartinformation.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/core/installationconfig.h"
#include "settings/core/settings.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/cp1252.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

// The text is hashed as code page 1252 bytes, so "ü" goes in as the single byte FC; UTF-8 would
// give another key for the same text.
QString Md5Upper(const QString& text)
{
    return QString::fromLatin1(
               QCryptographicHash::hash(TCp1252::ToBytes(text), QCryptographicHash::Md5).toHex())
        .toUpper();
}

void RequireCardPayment(const TAuftrag& auftrag)
{
    // Check relies on this test for its static_cast at the end.
    if (dynamic_cast<const TZahlungsArtKreditKarte*>(&auftrag.ZahlungsArt()) == nullptr)
        throw Exception(QStringLiteral("TAuftragSender.CheckCreditCard: Invalid payment type"));
}

bool OpenInBrowser(const QUrl& url)
{
    // The address comes from downloaded settings: only web pages leave the program.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return QDesktopServices::openUrl(url);
}

/// The base URL of a card request: a full URL as it stands, a bare path on the main server.
QString CardBaseUrl(const QString& url)
{
    if (TApplicationUrlBuilder::HasScheme(url))
        return url;
    // Without any configured server the host passed on is empty; otherwise the first in the list
    // is the main server.
    const auto& servers = TApplicationSettings::Instance().SystemSettings().Servers();
    return TApplicationUrlBuilder(TApplicationSettings::Instance())
        .Build(servers.empty() ? QString() : servers.front().Host, url, 0);
}

} // namespace

// An empty std::function tests as false, so a default-constructed opener is replaced and m_opener
// can be called without a check.
TKreditKartenValidator::TKreditKartenValidator(UrlOpener opener)
    : m_opener(opener ? std::move(opener) : UrlOpener(&OpenInBrowser))
{
}

QString TKreditKartenValidator::ExpectedKey(const QString& orderNumber, const QString& total)
{
    // No separator stands between total and suffix: order 1234 with the total text T and the
    // suffix S hashes "1234:TS".
    return Md5Upper(orderNumber + QLatin1Char(':') + total +
                    TInstallationConfig::Instance().CardConfirmationSuffix());
}

QString TKreditKartenValidator::BuildUrl(const TAuftrag& auftrag, const QString& orderNumber, bool pay)
{
    const TApplicationSettings& settings = TApplicationSettings::Instance();
    const TSystemSettingsUrls& urls = settings.SystemSettings().Urls();
    // Only paying needs this page; the confirmation request uses urls.Card.
    if (pay && urls.PaymentPage().isEmpty())
        throw Exception(
            QStringLiteral("TKreditKartenValidator.BuildUrl: the system settings know no payment page"));
    const QString mail = settings.UserSettings().GetEmail();
    const QString znr = QString::number(settings.ZentraleId());
    const QString total = TFixedFormat::FloatToText(auftrag.GetGesamtpreis());

    // The lab reads these values unencoded; only characters that would change the query are escaped.
    auto raw = [](const QString& value) { return TApplicationUrlBuilder::EncodeReserved(value); };
    QString url = CardBaseUrl(pay ? urls.PaymentPage() : urls.Card);
    url += QStringLiteral("?mail=") + raw(mail) + QStringLiteral("&version=") + raw(settings.FileVersion()) +
           QStringLiteral("&dist=") + raw(settings.Distribution()) + QStringLiteral("&znr=") + raw(znr) +
           QStringLiteral("&id=") + raw(orderNumber) + QStringLiteral("&value=") + raw(total);
    // Both keys cover the same four values in a different order: "mail:znr:number:total" for
    // paying, "number:total: mail:znr" for checking. The blank after the second colon is part of
    // the hashed text. The values go in as they are, before the escaping used in the query.
    const QString key =
        pay ? mail + QLatin1Char(':') + znr + QLatin1Char(':') + orderNumber + QLatin1Char(':') + total
            : orderNumber + QLatin1Char(':') + total + QStringLiteral(": ") + mail + QLatin1Char(':') + znr;
    url += pay ? QStringLiteral("&mode=pay") : QStringLiteral("&mode=check");
    url += QStringLiteral("&key=") + TApplicationUrlBuilder::FormEncode(Md5Upper(key));
    return url;
}

void TKreditKartenValidator::Pay(const TAuftrag& auftrag, const QString& orderNumber) const
{
    RequireCardPayment(auftrag);
    // A page that does not open is only logged, so the caller gets no sign of it.
    if (!m_opener(QUrl(BuildUrl(auftrag, orderNumber, true))))
        TLogFile::Instance().Log(QStringLiteral("The card-payment page could not be opened"),
                                 TLogLevel::Warning);
}

void TKreditKartenValidator::Check(TAuftrag& auftrag, const QString& orderNumber) const
{
    RequireCardPayment(auftrag);
    QString serviceKey;
    QString transactionId;
    QString expectedKey;
    // Request, parsing and the search for both elements share one handler: the cause goes to the
    // log, and the customer sees one general message.
    try {
        const QString url = BuildUrl(auftrag, orderNumber, false);
        std::unique_ptr<IHttpClient> client = TApplicationSettings::Instance().PrepareHttpClient();
        const QDomDocument answer = TSettings::ParseXml(client->Get(url).body);
        const QDomElement root = answer.documentElement();
        serviceKey = TXmlTools::RequiredChild(root, QStringLiteral("key")).text();
        transactionId = TXmlTools::RequiredChild(root, QStringLiteral("id")).text();
        // The total is formatted exactly as in BuildUrl; another number format here would change
        // the hash and reject a valid payment.
        expectedKey = ExpectedKey(orderNumber, TFixedFormat::FloatToText(auftrag.GetGesamtpreis()));
    } catch (const SilentAbort&) {
        // Passed on unchanged and caught ahead of the general handler, so a silent abort does not
        // turn into an error message.
        throw;
    } catch (const std::exception& e) {
        TLogFile::Instance().Log(ExceptionMessage(e), TLogLevel::Error);
        throw Exception(QStringLiteral("Beim Überprüfen der Kreditkartendaten ist ein Fehler aufgetreten."));
    }
    // The comparison ignores case because hexadecimal digits may come in either. An answer with an
    // empty key element is refused.
    if (serviceKey.isEmpty() || expectedKey.compare(serviceKey, Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("Die Kreditkarteninformationen sind ungültig."));
    // Stored last, so every failure above leaves the order's payment untouched.
    static_cast<TZahlungsArtKreditKarte&>(auftrag.ZahlungsArt()).SetId(transactionId);
}

} // namespace kvr
