/*
 * Fetches an order's progress from the order service and turns the answer into an enum value. The
 * one-argument Execute prepares an HTTP client and hands it to the other overload, which builds
 * the URL, parses the XML answer and maps its status text through StatusFromCode. The result stays
 * in m_status until a later successful call replaces it.
 */
#include "business/export/auftragstatusquery.h"

#include <QCryptographicHash>
#include <QDomDocument>

#include "platform/net/ihttpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/cp1252.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {

TAuftragServerStatus TAuftragStatusQuery::StatusFromCode(const QString& code)
{
    using S = TAuftragServerStatus;
    // Spaces or line breaks around the code inside the XML element would otherwise defeat the
    // exact comparisons below.
    const QString text = code.trimmed();
    if (text == QLatin1String("0"))
        return S::Upload;
    if (text == QLatin1String("1"))
        return S::UploadLaeuft;
    if (text == QLatin1String("2"))
        return S::AmServer;
    if (text == QLatin1String("3"))
        return S::ImLabor;
    if (text == QLatin1String("4") || text == QLatin1String("13"))
        return S::Ausgeliefert;
    if (text == QLatin1String("-1"))
        return S::Storniert;
    if (text == QLatin1String("-99"))
        return S::NichtGefunden;
    return S::Unbekannt;
}

QString TAuftragStatusQuery::BuildUrl(const QString& auftragNr)
{
    const TApplicationSettings& app = TApplicationSettings::Instance();
    const QString email = app.UserSettings().GetEmail();
    // The key is the hex MD5 of the first five mail characters, the word status and the order
    // number, taken as Windows-1252 bytes. A mail beginning with kunde and order 17 hash
    // "kundestatus17"; an empty mail contributes "notav", while the mail parameter of the URL
    // stays empty.
    const QByteArray key =
        QCryptographicHash::hash(
            TCp1252::ToBytes((email.isEmpty() ? QStringLiteral("notavailable") : email).left(5) +
                             QStringLiteral("status") + auftragNr),
            QCryptographicHash::Md5)
            .toHex();
    return QStringLiteral("http://") + app.SystemSettings().DefaultServer().Host +
           app.SystemSettings().Urls().Order + QStringLiteral("?mode=status&mail=") +
           TApplicationUrlBuilder::EncodeReserved(email) + QStringLiteral("&order=") +
           TApplicationUrlBuilder::EncodeReserved(auftragNr) + QStringLiteral("&key=") +
           QString::fromLatin1(key);
}

void TAuftragStatusQuery::Execute(const QString& auftragNr)
{
    const auto client = TApplicationSettings::Instance().PrepareHttpClient();
    Execute(auftragNr, *client);
}

void TAuftragStatusQuery::Execute(const QString& auftragNr, IHttpClient& client)
{
    const QString url = BuildUrl(auftragNr);
    const THttpResponse response = client.Get(url);
    const QDomDocument document = TXmlTools::ParseDocument(response.body, QStringLiteral("status answer"));
    const QString text = document.documentElement().firstChildElement(QStringLiteral("status")).text();
    TLogFile::Instance().Log(QStringLiteral("Status for Auftrag %1 returned: %2").arg(auftragNr, text),
                             TLogLevel::Debug);
    // Reached only after the request and the parse succeed, so an exception keeps the earlier
    // state. An answer without a status element gives an empty text and thus Unbekannt.
    m_status = StatusFromCode(text);
}

} // namespace kvr
