/*
 * Logs the customer in at the partner portal and turns the answer into the customer record of the
 * user settings. Logon chains the steps: Request fetches and parses the answer, TakeOver judges
 * it, and ApplyUserData fills the customer before the settings are saved. The steps are static and
 * pass the document along, so a caller can also run Request apart from the two that change
 * settings.
 */
#include "app/kvr/business/partner/ombralinklogonprocessor.h"

#include <QCryptographicHash>
#include <QDomDocument>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/user/kvruser.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/core/installationconfig.h"
#include "system/cp1252.h"
#include "system/exception.h"

namespace kvr {

QString TOmbralinkLogonProcessor::PasswordHash(const QString& password)
{
    // The hash depends on the bytes, so the encoding matters: in CP1252 an "ü" is the single byte
    // FC, in UTF-8 it would be C3 BC and give another hash.
    return QString::fromLatin1(
        QCryptographicHash::hash(TCp1252::ToBytes(password), QCryptographicHash::Md5).toHex().toUpper());
}

QString TOmbralinkLogonProcessor::LoginUrl(const QString& user, const QString& password)
{
    QString url = TKvrApplicationSettings::Instance().KvrSystemSettings().KvrUrls().OmbralinkLogin;
    url = TApplicationUrlBuilder::AddParam(url, QStringLiteral("user"), user);
    return TApplicationUrlBuilder::AddParam(url, QStringLiteral("pass"), PasswordHash(password));
}

bool TOmbralinkLogonProcessor::Logon(const QString& user, const QString& password)
{
    if (user.isEmpty() || password.isEmpty())
        return false;
    return TakeOver(Request(user, password), user);
}

QDomDocument TOmbralinkLogonProcessor::Request(const QString& user, const QString& password)
{
    // The prepared client's time-outs keep a silent portal from holding up the start.
    const std::unique_ptr<IHttpClient> client = TKvrApplicationSettings::Instance().PrepareHttpClient();
    const THttpResponse response = client->Get(LoginUrl(user, password));
    QDomDocument answer;
    QString error;
    if (!answer.setContent(response.body, &error))
        throw Exception(QStringLiteral("The portal's answer is no XML document: %1").arg(error));
    return answer;
}

bool TOmbralinkLogonProcessor::TakeOver(const QDomDocument& answer, const QString& user)
{
    // An answer counts as accepted as soon as its root has a child element, whatever its name; a
    // bare root element means rejected.
    if (answer.documentElement().firstChildElement().isNull())
        return false;
    ApplyUserData(answer, user);
    TKvrApplicationSettings::Instance().UserSettings().Save();
    return true;
}

void TOmbralinkLogonProcessor::ApplyUserData(const QDomDocument& answer, const QString& user)
{
    const QDomElement root = answer.documentElement();
    // A missing child yields a null element whose text is empty, so the customer's old value is
    // overwritten with an empty one.
    const auto text = [&root](const char* name) {
        return root.firstChildElement(QLatin1String(name)).text();
    };
    const QDomElement first = root.firstChildElement(QStringLiteral("firstname"));
    const QDomElement last = root.firstChildElement(QStringLiteral("lastname"));
    TKvrUser& customer = TKvrApplicationSettings::Instance().KvrUserSettings().Customer();
    // The name needs both elements; if either is missing it becomes empty instead of half a name.
    customer.Name =
        first.isNull() || last.isNull() ? QString() : first.text() + QLatin1Char(' ') + last.text();
    customer.Street = text("street");
    customer.Country = QStringLiteral("A");
    customer.Zip = text("zipcode");
    customer.City = text("city");
    customer.SetEmail(user + QLatin1Char('@') + TInstallationConfig::Instance().PartnerMailDomain());
    // Together with the address set above, this makes TOnlineUpdateController::IsOnlineSetUp true.
    customer.FirstRun = false;
}

} // namespace kvr
