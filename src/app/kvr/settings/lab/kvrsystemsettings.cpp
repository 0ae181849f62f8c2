/*
 * Extends the base system settings with the edition's service addresses. The constructor hands the
 * base a TKvrSystemSettingsUrls object, ReadXml lets the base read first and then fills the added
 * fields of that same object, and KvrUrls returns it under its full type.
 */
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "system/xmltools.h"

#include <QDomElement>

namespace kvr {

void TKvrSystemSettingsUrls::ReadEditionKeys(const QDomElement& urls)
{
    auto required = [&](const char* name) {
        return TXmlTools::RequiredChild(urls, QString::fromLatin1(name)).text();
    };
    auto optional = [&](const char* name) {
        return TSettings::ReadChildValue(urls, QString::fromLatin1(name), QString());
    };
    Register = required("register");
    Dealer = required("dealer");
    Download = required("download");
    Homepage = required("homepage");
    // A missing element gives a null QDomElement, whose text is empty, so no news address simply
    // means an empty string.
    News = urls.firstChildElement(QStringLiteral("news")).text();
    Agb = optional("agb");
    Faq = TSettings::ReadChildValue(urls, QStringLiteral("faq"), QString(), true);
    Pay = optional("pay");
    OmbralinkNewUser = optional("ombralinknewuser");
    OmbralinkLogin = optional("ombralinklogin");
    OmbralinkHelp = optional("ombralinkhelp");
    Filebase = optional("filebase");
}

// The URL object must be of this type, because ReadXml and KvrUrls cast the base's object to it
// without a check.
TKvrSystemSettings::TKvrSystemSettings() : TSystemSettings(std::make_unique<TKvrSystemSettingsUrls>()) {}

const TSettingsDescriptor& TKvrSystemSettings::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TKvrSystemSettings"),
                                                QStringLiteral("system.zip"), true};
    return descriptor;
}

const TSettingsDescriptor& TKvrSystemSettings::Descriptor() const
{
    return ClassDescriptor();
}

void TKvrSystemSettings::ReadXml(const QDomDocument& document)
{
    TSystemSettings::ReadXml(document);
    static_cast<TKvrSystemSettingsUrls&>(MutableUrls())
        .ReadEditionKeys(
            TXmlTools::RequiredChild(document.documentElement(), QStringLiteral("internet/urls")));
}

std::unique_ptr<TSystemSettings> TKvrSystemSettings::CreateScratch() const
{
    // Gives callers that hold only the base type a new, separate object of this class.
    return std::make_unique<TKvrSystemSettings>();
}

const TKvrSystemSettingsUrls& TKvrSystemSettings::KvrUrls() const
{
    return static_cast<const TKvrSystemSettingsUrls&>(Urls());
}

} // namespace kvr
