/*
 * Reads a plugin's descriptor from the plugin's own folder. LoadFromDirectory sets the folder and
 * starts the load, and ReadXml takes the fields from the document and checks the id.
 */
#include "settings/plugins/pluginsettings.h"

#include <QDomDocument>
#include <QDomElement>

#include "settings/lab/systemsettings.h"
#include "system/exception.h"

namespace kvr {

TPluginSettings::TPluginSettings()
{
    SetAutoLoad(false);
}

const TSettingsDescriptor& TPluginSettings::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TPluginSettings"),
                                                QStringLiteral("system.zip"), false};
    return descriptor;
}

const TSettingsDescriptor& TPluginSettings::Descriptor() const
{
    return ClassDescriptor();
}

QString TPluginSettings::Directory() const
{
    return m_directory;
}

void TPluginSettings::LoadFromDirectory(const QString& folder)
{
    // Must be set before Load, since Directory() answers from it. An empty folder stays empty,
    // because adding a slash would turn it into the root folder.
    m_directory = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    Load();
}

bool TPluginSettings::IsBareName(const QString& id)
{
    // Two dots are refused anywhere, so "a..b" fails while "a.b" passes. An empty id passes too.
    if (id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id.contains(QLatin1String("..")))
        return false;
    for (const QChar ch : id) {
        if (ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void TPluginSettings::ReadXml(const QDomDocument& document)
{
    const QDomElement root = document.documentElement();
    Version = root.attribute(QStringLiteral("version"));
    const QString id = ReadChildValue(root, QStringLiteral("id"), QString());
    // Checked before Id is assigned, so a refused id leaves the former Id in place.
    if (!IsBareName(id))
        throw Exception(QStringLiteral("Plugin id '%1' in %2 is not a plain name").arg(id, ArchivePath()));
    Id = id;
    Name = ReadChildValue(root, QStringLiteral("name"), QString());
    Description = ReadChildValue(root, QStringLiteral("description"), QString());
}

void TPluginSettings::Save()
{
    RaiseUnsupportedSave();
}

void TPluginSettings::AssignSystemSettingsPlugin(const TSystemSettingsPlugin& plugin)
{
    // The offered plugin's Name serves as the id and its Title as the display name; Version and
    // Description are not touched.
    Id = plugin.Name;
    Name = plugin.Title;
}

} // namespace kvr
