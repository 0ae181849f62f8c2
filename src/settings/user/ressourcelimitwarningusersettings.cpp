/*
 * Keeps the last low-disk-space warning as a date and an amount, both stored as text through
 * TFixedFormat. Day zero stands in for a missing date in the constructor, on reading and on
 * writing.
 */
#include "settings/user/ressourcelimitwarningusersettings.h"

#include "settings/core/settings.h"
#include "settings/core/settingsxml.h"
#include "system/fixedformat.h"

namespace kvr {

TRessourceLimitWarningUserSettings::TRessourceLimitWarningUserSettings()
    : LastWarning(TFixedFormat::ZeroDateTime())
{
}

void TRessourceLimitWarningUserSettings::ReadXml(const QDomElement& warning)
{
    const QString last =
        TSettings::ReadChildValue(warning, QStringLiteral("lastwarning"), QString()).trimmed();
    LastWarning = last.isEmpty() ? TFixedFormat::ZeroDateTime() : TFixedFormat::TextToDateTime(last);
    const QString required =
        TSettings::ReadChildValue(warning, QStringLiteral("discspaceRequired"), QStringLiteral("0"))
            .trimmed();
    DiscspaceRequired = required.isEmpty() ? 0 : TFixedFormat::TextToInt(required);
}

void TRessourceLimitWarningUserSettings::WriteXml(QDomElement& warning) const
{
    // LastWarning is public and may hold an invalid QDateTime; replacing it here means that
    // DateTimeToText is handed a valid date or day zero.
    const QDateTime last = LastWarning.isValid() ? LastWarning : TFixedFormat::ZeroDateTime();
    TSettingsXml::WriteText(warning, QStringLiteral("lastwarning"), TFixedFormat::DateTimeToText(last));
    TSettingsXml::WriteText(warning, QStringLiteral("discspaceRequired"),
                            TFixedFormat::IntToText(DiscspaceRequired));
}

} // namespace kvr
