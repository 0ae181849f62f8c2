/*
 * Sends the customer's data to the lab's user service as one GET request and judges the XML
 * answer. UpdateMail drives it: BuildRequestUrl reads the customer and the lab's settings and adds
 * the scrambled system code, the client sends the request, and the answer's status decides between
 * success and an exception. The customer object is the live one in the application settings, so
 * clearing its synchronisation flag and saving is the last step, reached only after an accepted
 * status.
 */
#include "app/kvr/business/update/userserviceregistration.h"

#include <QDomDocument>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/core/installationconfig.h"
#include "system/cp1252.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// Splits the report in two: the log gets the detail, the user sees only the general German text.
// It never returns, so callers can go on as if the checked condition held.
[[noreturn]] void Unexpected(const QString& what)
{
    TLogFile::Instance().Log(QStringLiteral("Unexpected answer of the user service: %1").arg(what),
                             TLogLevel::Error);
    throw Exception(QStringLiteral("Unerwartete Antwort des Servers"));
}

} // namespace

TUserServiceRegistration::TUserServiceRegistration(IHttpClient& client) : m_client(client) {}

QString TUserServiceRegistration::ScrambledSystemInfo() const
{
    // Text and key phrase are turned into Windows-1252 bytes first, because the scrambler works on
    // bytes and umlauts would have different ones in UTF-8.
    const QByteArray data = TCp1252::ToBytes(TApplicationSettings::Instance().OsCode());
    const QByteArray phrase = TCp1252::ToBytes(TInstallationConfig::Instance().ScramblerKeyPhrase());
    // An unset digit source selects the overload without one; a set source makes the result
    // repeatable.
    const QByteArray scrambled =
        m_digits ? TGcCrypt::Encrypt(data, phrase, m_digits) : TGcCrypt::Encrypt(data, phrase);
    return QString::fromLatin1(scrambled);
}

QString TUserServiceRegistration::BuildRequestUrl(const QString& host) const
{
    const TKvrApplicationSettings& settings = TKvrApplicationSettings::Instance();
    const TKvrUser& customer = settings.KvrUserSettings().Customer();
    const bool memberVisible = settings.KvrVersionSettings().MemberNumberField().Visible;

    TApplicationUrlBuilder builder(settings);
    QString url = builder.Build(host, settings.KvrSystemSettings().KvrUrls().Register, 0);
    url = TApplicationUrlBuilder::AddRawParam(url, QStringLiteral("mail"), customer.Email());
    url = TApplicationUrlBuilder::AddRawParam(url, QStringLiteral("action"), QStringLiteral("update"));
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("name"), customer.Name);
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("street"), customer.Street);
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("zip"), customer.Zip);
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("city"), customer.City);
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("country"), customer.Country);
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("phone"), customer.Phone);
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("mobile"), customer.Mobile);
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("password"), customer.Password());
    // The parameter is sent even when the lab hides the member field, but then empty, so a number
    // stored earlier does not go out.
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("member"),
                                           memberVisible ? customer.MemberNumber() : QString());
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("newsletter"),
                                           QString::number(static_cast<int>(customer.Newsletter())));
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("system"), ScrambledSystemInfo());
    url = TApplicationUrlBuilder::AddRawParam(url, QStringLiteral("dist"), settings.Distribution());
    url = TApplicationUrlBuilder::AddRawParam(url, QStringLiteral("znr"),
                                              QString::number(settings.ZentraleId()));
    return url;
}

void TUserServiceRegistration::UpdateMail(const QString& host)
{
    TKvrUserSettings& userSettings = TKvrApplicationSettings::Instance().KvrUserSettings();
    // A reference into the settings, not a copy; otherwise the cleared flag would be missing from
    // the save below.
    TKvrUser& customer = userSettings.Customer();

    const THttpResponse response = m_client.Get(BuildRequestUrl(host));
    QDomDocument answer;
    if (!answer.setContent(response.body)) {
        TLogFile::Instance().Log(
            QStringLiteral("Invalid answer of the user service: %1").arg(QString::fromUtf8(response.body)),
            TLogLevel::Error);
        throw Exception(QStringLiteral("Ungültige Antwort des Servers"));
    }
    // Only a direct child of the root counts, whatever the root is called. An answer of
    // <a><status>ok</status></a> yields "OK", since the text is compared in upper case.
    const QDomElement statusElement = answer.documentElement().firstChildElement(QStringLiteral("status"));
    if (statusElement.isNull())
        Unexpected(QStringLiteral("no status"));
    const QString status = statusElement.text().toUpper();

    // The accepted status depends on whether a password is stored: with one it is "OK", without
    // one it is "SENT". An "OK" without a password therefore ends as an unexpected answer, just as
    // "SENT" does with one.
    if (!customer.Password().isEmpty()) {
        if (status == QLatin1String("FAILED"))
            throw Exception(QStringLiteral("Das eingegebene Passwort ist ungültigt"));
        if (status == QLatin1String("UNKNOWN"))
            throw Exception(QStringLiteral("Die E-Mail-Adresse ist unbekannt"));
        if (status != QLatin1String("OK"))
            Unexpected(status);
    } else if (status != QLatin1String("SENT")) {
        Unexpected(status);
    }

    // Every refusal has raised by now, so after a failure the flag is still set and the data still
    // count as unsent.
    customer.SynchronizationRequired = false;
    userSettings.Save();
}

} // namespace kvr
