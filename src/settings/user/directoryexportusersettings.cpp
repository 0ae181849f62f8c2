/*
 * Moves the export folder choices between members and child elements. One table pairs each folder
 * selection with its text and serves both directions, so a selection that can be written can also
 * be read back. A selection outside the table raises an error in either direction.
 */
#include "settings/user/directoryexportusersettings.h"

#include "settings/core/settings.h"
#include "settings/core/settingsxml.h"
#include "system/exception.h"

namespace kvr {

namespace {

struct SelectionName
{
    TDirectoryExportDirectorySelection value;
    const char* text;
};

// A new enumerator needs a row here, or both reading and writing it will raise.
constexpr SelectionName kSelections[] = {
    {TDirectoryExportDirectorySelection::dsOrderData, "orderdata"},
    {TDirectoryExportDirectorySelection::dsUserDefined, "userdefined"},
    {TDirectoryExportDirectorySelection::dsAutomatic, "automatic"},
};

} // namespace

TDirectoryExportDirectorySelection TDirectoryExportUserSettings::SelectionFromText(const QString& text)
{
    // Case is ignored on reading, but the table's spelling is written: "UserDefined" comes back as
    // "userdefined" after a save.
    for (const SelectionName& entry : kSelections)
        if (text.compare(QLatin1String(entry.text), Qt::CaseInsensitive) == 0)
            return entry.value;
    throw Exception(QStringLiteral("Unsupported value %1 in enum DirectorySelection").arg(text));
}

QString TDirectoryExportUserSettings::SelectionToText(TDirectoryExportDirectorySelection selection)
{
    for (const SelectionName& entry : kSelections)
        if (entry.value == selection)
            return QLatin1String(entry.text);
    // Reached only by a number without a row, such as 3 cast to the enum, which is then named in
    // the message.
    throw Exception(
        QStringLiteral("Unknown value %1 for enum DirectorySelection").arg(static_cast<int>(selection)));
}

void TDirectoryExportUserSettings::ReadXml(const QDomElement& directoryExport)
{
    Directory = TSettings::ReadChildValue(directoryExport, QStringLiteral("directory"), QString());
    ImageUploadOptimization =
        TSettingsXml::ReadBool(directoryExport, QStringLiteral("imageuploadoptimization"), true);
    Encryption = TSettingsXml::ReadBool(directoryExport, QStringLiteral("encryption"), true);
    // The default for a missing child is a text that goes through the same lookup, so it must stay
    // in the table. An unknown text raises after the three members above have already been
    // replaced.
    DirectorySelection = SelectionFromText(TSettings::ReadChildValue(
        directoryExport, QStringLiteral("directorySelection"), QStringLiteral("userdefined")));
}

void TDirectoryExportUserSettings::WriteXml(QDomElement& directoryExport) const
{
    TSettingsXml::WriteText(directoryExport, QStringLiteral("directory"), Directory);
    TSettingsXml::WriteBool(directoryExport, QStringLiteral("imageuploadoptimization"),
                            ImageUploadOptimization);
    TSettingsXml::WriteBool(directoryExport, QStringLiteral("encryption"), Encryption);
    // The conversion can raise, and by then the three other children have been written.
    TSettingsXml::WriteText(directoryExport, QStringLiteral("directorySelection"),
                            SelectionToText(DirectorySelection));
}

} // namespace kvr
