#pragma once

// The edition's system settings: the base set plus the edition's service URLs.

#include "settings/lab/systemsettings.h"

namespace kvr {

/// The service URLs of internet/urls that only this edition uses.
class TKvrSystemSettingsUrls : public TSystemSettingsUrls
{
public:
    /// Reads the edition's keys (after the base keys have been read by the settings).
    void ReadEditionKeys(const QDomElement& urls);
    QString PaymentPage() const override { return Pay; }

    QString Register;
    QString Dealer;
    QString Download;
    QString Homepage;
    QString News;
    QString Agb;
    QString Faq;
    QString Pay;
    QString OmbralinkNewUser;
    QString OmbralinkLogin;
    QString OmbralinkHelp;
    QString Filebase;
};

/// system.zip as the program uses it.
class TKvrSystemSettings : public TSystemSettings
{
public:
    TKvrSystemSettings();

    static const TSettingsDescriptor& ClassDescriptor();
    const TSettingsDescriptor& Descriptor() const override;

    void ReadXml(const QDomDocument& document) override;
    std::unique_ptr<TSystemSettings> CreateScratch() const override;

    const TKvrSystemSettingsUrls& KvrUrls() const;
};

} // namespace kvr
