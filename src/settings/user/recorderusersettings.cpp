/*
 * Copies the fields of one recorder element in and out of plain public members. The caller finds
 * the element, so nothing here creates or searches for it, and a mediasize already in the document
 * stays untouched on writing.
 */
#include "settings/user/recorderusersettings.h"

#include "settings/core/settings.h"
#include "settings/core/settingsxml.h"
#include "system/fixedformat.h"

namespace kvr {

void TRecorderUserSettings::ReadXml(const QDomElement& recorder)
{
    Name = TSettings::ReadChildValue(recorder, QStringLiteral("name"), QString());
    TestWrite = TSettingsXml::ReadBool(recorder, QStringLiteral("testwrite"), false);
    const QString size =
        TSettings::ReadChildValue(recorder, QStringLiteral("mediasize"), QStringLiteral("0")).trimmed();
    // Text that is blank after trimming counts as 0 and does not reach TextToInt.
    MediaSize = size.isEmpty() ? 0 : TFixedFormat::TextToInt(size);
    UseExternalAspi = TSettingsXml::ReadBool(recorder, QStringLiteral("useexternalaspi"), false);
}

void TRecorderUserSettings::WriteXml(QDomElement& recorder) const
{
    TSettingsXml::WriteText(recorder, QStringLiteral("name"), Name);
    TSettingsXml::WriteBool(recorder, QStringLiteral("testwrite"), TestWrite);
    TSettingsXml::WriteBool(recorder, QStringLiteral("useexternalaspi"), UseExternalAspi);
}

} // namespace kvr
