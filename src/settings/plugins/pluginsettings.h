#pragma once

// The descriptor every installed plugin carries: plugins/<name>/system.zip.

#include <QString>

#include "settings/core/settings.h"

namespace kvr {

struct TSystemSettingsPlugin;

/// A plugin's descriptor, the settings archive system.zip in the plugin's own folder: its version,
/// id, display name and description. Read only; the plugin's installer writes it.
class TPluginSettings : public TSettings
{
public:
    /// Not loaded: LoadFromDirectory names the folder.
    TPluginSettings();

    static const TSettingsDescriptor& ClassDescriptor();
    const TSettingsDescriptor& Descriptor() const override;
    /// The plugin folder of the last LoadFromDirectory, with a trailing "/"; empty before.
    QString Directory() const override;

    /// Makes `folder` the descriptor's folder and loads system.zip from it.
    void LoadFromDirectory(const QString& folder);
    /// The root's "version" and the children id, name and description, each empty with the missing-child
    /// warning when absent. An id that is no bare name (a separator, "..", a control character) is
    /// refused, since the id names the plugin's settings, requests and folders.
    void ReadXml(const QDomDocument& document) override;
    /// Raises "TPluginSettings.Save: Unsupported Method".
    void Save() override;

    /// Id and name (its title) of a plugin that the lab offers but that is not installed.
    void AssignSystemSettingsPlugin(const TSystemSettingsPlugin& plugin);

    /// Whether `id` can stand as a plugin id: no folder separator, no "..", no control character.
    static bool IsBareName(const QString& id);

    QString Version;
    QString Id;
    QString Name;
    QString Description;

private:
    QString m_directory;
};

} // namespace kvr
