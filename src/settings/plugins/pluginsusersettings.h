#pragma once

// The plugins element of the user settings.

#include <memory>

#include <QDomElement>
#include <QString>

#include "settings/plugins/pluginconcreteusersettings.h"
#include "settings/plugins/pluginsusersettingsadvancedmode.h"
#include "settings/plugins/pluginsusersettingsexplorer.h"
#include "system/xmlobjectlist.h"

namespace kvr {

/// The plugins element of user.xml: the settings of each plugin that has some, the plugins' advanced
/// mode and the file explorer's settings. A plugin may change the element in user.zip itself, and
/// may keep content of its own in it: what the program does not know is left where it is on save.
class TPluginsUserSettings
{
public:
    TPluginsUserSettings() = default;
    TPluginsUserSettings(const TPluginsUserSettings&) = delete;
    TPluginsUserSettings& operator=(const TPluginsUserSettings&) = delete;

    /// Replaces the plugin list by one entry per child `plugin` (ignoring case); loads the advanced mode
    /// and the explorer from their children when present, else they keep their values. A null element
    /// empties the list.
    void Load(const QDomElement& plugins);
    /// Writes one `plugin` element per entry, then advancedMode and explorer, after the content of
    /// `plugins` that the program does not know. A plugin element of the same id is written over, so
    /// that what a plugin keeps in it stays; plugin elements without an entry go.
    void Save(QDomElement& plugins) const;

    /// Appends `setting`; the list owns it.
    TPluginConcreteUserSettings& AddPluginSetting(std::unique_ptr<TPluginConcreteUserSettings> setting);
    /// The first entry whose id equals `id` ignoring case; null when there is none.
    TPluginConcreteUserSettings* FindPluginSetting(const QString& id) const;
    /// Like FindPluginSetting; raises "TPluginsUserSettings.GetPluginSetting: Pluginsetting for id %s not
    /// found" when there is none.
    TPluginConcreteUserSettings& GetPluginSetting(const QString& id) const;
    bool HasPluginSetting(const QString& id) const { return FindPluginSetting(id) != nullptr; }
    /// Removes the first entry whose id equals `id` ignoring case; nothing when there is none.
    void RemovePluginSetting(const QString& id);

    int Count() const { return m_plugins.Count(); }
    TPluginConcreteUserSettings& Item(int index) const;

    TPluginsUserSettingsAdvancedMode& AdvancedMode() { return m_advancedMode; }
    const TPluginsUserSettingsAdvancedMode& AdvancedMode() const { return m_advancedMode; }
    TPluginsUserSettingsExplorer& Explorer() { return m_explorer; }
    const TPluginsUserSettingsExplorer& Explorer() const { return m_explorer; }

private:
    TXmlObjectList m_plugins;
    TPluginsUserSettingsAdvancedMode m_advancedMode;
    TPluginsUserSettingsExplorer m_explorer;
};

} // namespace kvr
