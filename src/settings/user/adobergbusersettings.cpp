/*
 * Reads and writes five flags as child elements, under the same names in both directions so that a
 * saved state loads back.
 */
#include "settings/user/adobergbusersettings.h"

#include "settings/core/settingsxml.h"

namespace kvr {

void TAdobeRgbUserSettings::ReadXml(const QDomElement& adobeRgb)
{
    // Each missing child gives false and replaces the earlier value. An element without these
    // children therefore leaves the conversion inactive, since IsConversionActive needs both
    // hastested and passed. The flags are read independently; their combination is judged only
    // there.
    HasTested = TSettingsXml::ReadBool(adobeRgb, QStringLiteral("hastested"), false);
    Passed = TSettingsXml::ReadBool(adobeRgb, QStringLiteral("passed"), false);
    Deactivated = TSettingsXml::ReadBool(adobeRgb, QStringLiteral("deactivated"), false);
    ImageAddDialogDeactivated =
        TSettingsXml::ReadBool(adobeRgb, QStringLiteral("imageadddialogdeactivated"), false);
    AutofillDialogDeactivated =
        TSettingsXml::ReadBool(adobeRgb, QStringLiteral("autofilldialogdeactivated"), false);
}

void TAdobeRgbUserSettings::WriteXml(QDomElement& adobeRgb) const
{
    TSettingsXml::WriteBool(adobeRgb, QStringLiteral("hastested"), HasTested);
    TSettingsXml::WriteBool(adobeRgb, QStringLiteral("passed"), Passed);
    TSettingsXml::WriteBool(adobeRgb, QStringLiteral("deactivated"), Deactivated);
    TSettingsXml::WriteBool(adobeRgb, QStringLiteral("imageadddialogdeactivated"), ImageAddDialogDeactivated);
    TSettingsXml::WriteBool(adobeRgb, QStringLiteral("autofilldialogdeactivated"), AutofillDialogDeactivated);
}

} // namespace kvr
