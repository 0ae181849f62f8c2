#pragma once

// The user settings of the edition: the base settings plus the customer and the edition's elements.

#include <QString>

#include "app/kvr/settings/user/kvruser.h"
#include "settings/user/usersettings.h"

namespace kvr {

/// user.zip as the program uses it: the customer, the terms accepted, the file-base version, the last
/// browse folder and the last news number, and the dated steps that bring an older user.xml up to date.
class TKvrUserSettings : public TUserSettings
{
public:
    TKvrUserSettings();
    ~TKvrUserSettings() override;

    static const TSettingsDescriptor& ClassDescriptor();
    const TSettingsDescriptor& Descriptor() const override;

    void ReadXml(const QDomDocument& document) override;
    void WriteXml(QDomDocument& document) override;
    bool Upgrade(QDomDocument& document) override;

    /// The customer's e-mail address, empty when none.
    QString GetEmail() const override;
    /// The customer's country.
    QString GetSenderCountry() const override;

    /// The date of the newest upgrade step: the version of a current user.xml.
    static QString NewestVersion();

    TKvrUser& Customer() { return m_customer; }
    const TKvrUser& Customer() const { return m_customer; }

    /// Postal delivery chosen from a dealer that offers both.
    bool ShopWithPostal = false;
    /// The number of the last news item shown.
    int News = 0;
    /// The date of the terms the customer accepted.
    QString AgbVersion;
    bool AgbConfirmed = false;
    /// The version of the installed skin file base.
    QString Filebase;
    /// The folder last shown in the file selection.
    QString BrowseDirectory;

private:
    TKvrUser m_customer;
};

} // namespace kvr
