/*
 * Moves the connection settings between members and the children of an XML element. The two
 * proxies are nested elements with an active attribute and share the helpers for finding, port
 * reading and writing, while the remaining values are direct children. Reading is lenient about
 * protocol and verification texts: unknown ones select a fallback value instead of raising an
 * error. Reading replaces all members, so nothing from an earlier call remains.
 */
#include "settings/user/internetusersettings.h"

#include "settings/core/settings.h"
#include "settings/core/settingsxml.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

const QString kActive = QStringLiteral("active");

QString Text(const QDomElement& parent, const QString& name, const QString& defaultValue = QString())
{
    return TSettings::ReadChildValue(parent, name, defaultValue);
}

/// An empty port is 0.
int ReadPort(const QDomElement& proxy)
{
    // Spaces around the number are dropped first, so " 8080 " gives 8080 and a text of blanks
    // counts as empty.
    const QString text = Text(proxy, QStringLiteral("port")).trimmed();
    return text.isEmpty() ? 0 : static_cast<int>(TFixedFormat::TextToInt(text));
}

/// The proxy element, or an empty stand-in when the document has none.
QDomElement ProxyElement(const QDomElement& internet, const QString& name)
{
    // The result may be null, and callers must test for that before reading children. The second
    // lookup is made only for its log line; its value is discarded.
    const QDomElement proxy = internet.firstChildElement(name);
    if (proxy.isNull())
        TSettings::ReadChildValue(internet, name, QString()); // the Warning line; the proxy stays off
    return proxy;
}

// Holds what both proxies have in common; the ftp proxy's type is written separately by WriteXml.
void WriteProxyCommon(QDomElement& proxy, bool active, const QString& server, int port, const QString& user,
                      const QString& password)
{
    proxy.setAttribute(kActive, TInternetUserSettings::ActiveToText(active));
    TSettingsXml::WriteText(proxy, QStringLiteral("server"), server);
    TSettingsXml::WriteText(proxy, QStringLiteral("port"), TFixedFormat::IntToText(port));
    TSettingsXml::WriteText(proxy, QStringLiteral("user"), user);
    TSettingsXml::WriteText(proxy, QStringLiteral("password"), password);
}

} // namespace

TInternetUserSettingsProtocol TInternetUserSettings::ProtocolFromText(const QString& text)
{
    // Case matters here, unlike in VerificationFromText: "FTP" is read as HTTP.
    return text == QLatin1String("ftp") ? TInternetUserSettingsProtocol::ipFtp
                                        : TInternetUserSettingsProtocol::ipHttp;
}

QString TInternetUserSettings::ProtocolToText(TInternetUserSettingsProtocol protocol)
{
    return protocol == TInternetUserSettingsProtocol::ipFtp ? QStringLiteral("ftp") : QStringLiteral("http");
}

TUploadVerification TInternetUserSettings::VerificationFromText(const QString& text)
{
    if (text.compare(QLatin1String("filesize"), Qt::CaseInsensitive) == 0)
        return TUploadVerification::FileSize;
    if (text.compare(QLatin1String("existence"), Qt::CaseInsensitive) == 0)
        return TUploadVerification::Existence;
    // An unknown text switches the check off, whereas ReadXml supplies "filesize" for a missing
    // child and so keeps it on.
    return TUploadVerification::None;
}

QString TInternetUserSettings::VerificationToText(TUploadVerification verification)
{
    switch (verification) {
    case TUploadVerification::Existence:
        return QStringLiteral("existence");
    case TUploadVerification::FileSize:
        return QStringLiteral("filesize");
    case TUploadVerification::None:
        break;
    }
    return QStringLiteral("none");
}

QString TInternetUserSettings::ActiveToText(bool active)
{
    // Used for the active attribute only; the other flags are written with WriteBool.
    return active ? QStringLiteral("-1") : QStringLiteral("0");
}

void TInternetUserSettings::ReadXml(const QDomElement& internet)
{
    Protocol = ProtocolFromText(Text(internet, QStringLiteral("protocol"), QStringLiteral("ftp")));

    const QDomElement http = ProxyElement(internet, QStringLiteral("httpproxy"));
    HttpProxyActive = TSettingsXml::ReadBoolAttribute(http, kActive, false);
    // Reset before the null test, so that a missing element clears the host, port and login of an
    // earlier read.
    HttpProxy = TProxySettings();
    if (!http.isNull()) {
        HttpProxy.host = Text(http, QStringLiteral("server"));
        HttpProxy.port = ReadPort(http);
        HttpProxy.user = Text(http, QStringLiteral("user"));
        HttpProxy.password = Text(http, QStringLiteral("password"));
    }
    // Derived and not written by WriteXml. It stands outside the block above so that a missing
    // proxy element also turns it off.
    HttpProxyBasicAuthentication = !HttpProxy.password.isEmpty();

    const QDomElement ftp = ProxyElement(internet, QStringLiteral("ftpproxy"));
    FtpProxyActive = TSettingsXml::ReadBoolAttribute(ftp, kActive, false);
    FtpProxy = TFtpProxySettings();
    if (!ftp.isNull()) {
        // The kind is stored as its enum number, so renumbering TFtpProxyKind would change the
        // meaning of saved settings. A missing type reads as 0.
        FtpProxy.kind = static_cast<TFtpProxyKind>(
            TFixedFormat::TextToInt(Text(ftp, QStringLiteral("type"), QStringLiteral("0"))));
        FtpProxy.host = Text(ftp, QStringLiteral("server"));
        FtpProxy.port = ReadPort(ftp);
        FtpProxy.user = Text(ftp, QStringLiteral("user"));
        FtpProxy.password = Text(ftp, QStringLiteral("password"));
    }

    // Passive mode and upload optimization are on unless the element says otherwise, matching the
    // initial values of the members.
    FtpPassive = TSettingsXml::ReadBool(internet, QStringLiteral("ftppassiv"), true);
    ImageUploadOptimization =
        TSettingsXml::ReadBool(internet, QStringLiteral("imageuploadoptimization"), true);
    UploadVerification = VerificationFromText(
        Text(internet, QStringLiteral("uploadverification"), QStringLiteral("filesize")));
}

void TInternetUserSettings::WriteXml(QDomElement& internet) const
{
    TSettingsXml::WriteText(internet, QStringLiteral("protocol"), ProtocolToText(Protocol));

    // An existing proxy element is reused, because a second one would be ignored by ReadXml, which
    // takes the first of that name. Proxy data is written even while the proxy is inactive, so
    // switching it off does not lose the server or login.
    QDomElement http = TSettingsXml::FindOrAppend(internet, QStringLiteral("httpproxy"));
    WriteProxyCommon(http, HttpProxyActive, HttpProxy.host, HttpProxy.port, HttpProxy.user,
                     HttpProxy.password);

    QDomElement ftp = TSettingsXml::FindOrAppend(internet, QStringLiteral("ftpproxy"));
    TSettingsXml::WriteText(ftp, QStringLiteral("type"),
                            TFixedFormat::IntToText(static_cast<int>(FtpProxy.kind)));
    // An empty port was read as 0 and is now written as that number, which reads back as the same
    // value.
    WriteProxyCommon(ftp, FtpProxyActive, FtpProxy.host, FtpProxy.port, FtpProxy.user, FtpProxy.password);

    TSettingsXml::WriteBool(internet, QStringLiteral("ftppassiv"), FtpPassive);
    TSettingsXml::WriteBool(internet, QStringLiteral("imageuploadoptimization"), ImageUploadOptimization);
    TSettingsXml::WriteText(internet, QStringLiteral("uploadverification"),
                            VerificationToText(UploadVerification));
}

} // namespace kvr
