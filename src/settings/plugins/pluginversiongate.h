#pragma once

// Whether an installed plugin is too old, may be updated or must be updated.

#include <QString>

namespace kvr {

class TPluginInfo;
class TSystemSettings;
struct TSystemSettingsPlugin;

/// Compares an installed plugin (descriptor version v, build b) with the versions the lab publishes for
/// its id (currVersion c, minVersion m, minBuild mb). Versions compare as plain text, builds as dotted
/// numbers (TStringTools::CompareVersion). A build that is no dotted number, such as
/// "Version Info Not Available", counts as "0.0.0.0".
class TPluginVersionGate
{
public:
    TPluginVersionGate() = delete;

    /// v < m, or else b < mb. Empty minimums hold back nothing.
    static bool IsTooOld(const QString& version, const QString& build, const QString& minVersion,
                         const QString& minBuild);
    /// The minimums of the plugin's id (ignoring case) in the system settings; none when the id is not
    /// listed. The minimums are handed back for the messages.
    static bool IsTooOld(const TPluginInfo& plugin, const TSystemSettings& settings,
                         QString* minVersion = nullptr, QString* minBuild = nullptr);
    /// Installed and listed, v < c, not v < m and not b < mb. `plugin` null or not installed: not
    /// installed; `listed` null: not listed.
    static bool IsUpdateOffered(const TPluginInfo* plugin, const TSystemSettingsPlugin* listed);
    /// Installed and listed, and (v < c and v < m) or b < mb.
    static bool IsUpdateForced(const TPluginInfo* plugin, const TSystemSettingsPlugin* listed);
    /// The two rules above for an installed and listed plugin.
    static bool IsUpdateOffered(const QString& version, const QString& build,
                                const TSystemSettingsPlugin& listed);
    static bool IsUpdateForced(const QString& version, const QString& build,
                               const TSystemSettingsPlugin& listed);

    /// v < other as plain text.
    static bool IsVersionLower(const QString& version, const QString& other);
    /// b < other as dotted numbers.
    static bool IsBuildLower(const QString& build, const QString& other);
};

} // namespace kvr
