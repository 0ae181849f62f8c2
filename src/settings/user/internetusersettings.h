#pragma once

// The user's internet connection: upload protocol, proxies, passive FTP and upload checks.

#include <QDomElement>
#include <QString>

#include "platform/net/netoptions.h"

namespace kvr {

enum class TInternetUserSettingsProtocol
{
    ipFtp = 0,
    ipHttp = 1,
};

/// The check made on every uploaded file.
enum class TUploadVerification
{
    None = 0,
    Existence = 1,
    FileSize = 2,
};

/// The internet element of user.xml.
class TInternetUserSettings
{
public:
    TInternetUserSettings() = default;
    virtual ~TInternetUserSettings() = default;
    TInternetUserSettings(const TInternetUserSettings&) = delete;
    TInternetUserSettings& operator=(const TInternetUserSettings&) = delete;

    /// Reads the internet element; a missing child falls back to its default with a Warning line.
    virtual void ReadXml(const QDomElement& internet);
    /// Writes every value into the internet element, creating missing children.
    virtual void WriteXml(QDomElement& internet) const;

    TInternetUserSettingsProtocol Protocol = TInternetUserSettingsProtocol::ipFtp;
    bool HttpProxyActive = false;
    TProxySettings HttpProxy;
    /// On whenever the proxy password is not empty.
    bool HttpProxyBasicAuthentication = false;
    bool FtpProxyActive = false;
    TFtpProxySettings FtpProxy;
    bool FtpPassive = true;
    bool ImageUploadOptimization = true;
    TUploadVerification UploadVerification = TUploadVerification::FileSize;

    /// "ftp" reads as FTP, every other text as HTTP (compared exactly).
    static TInternetUserSettingsProtocol ProtocolFromText(const QString& text);
    static QString ProtocolToText(TInternetUserSettingsProtocol protocol);
    /// "filesize" and "existence" ignoring case; anything else is none.
    static TUploadVerification VerificationFromText(const QString& text);
    static QString VerificationToText(TUploadVerification verification);
    /// The proxies' "active" attribute: "-1" for true, "0" for false.
    static QString ActiveToText(bool active);
};

} // namespace kvr
