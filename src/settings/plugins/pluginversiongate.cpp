/*
 * Decides from version and build texts whether an installed plugin is too old, may be updated or
 * must be updated. The overloads taking plugin objects fetch the texts and pass them to the text
 * overloads, which hold the actual rules. An update is never both offered and forced, because an
 * offer requires that neither minimum is missed.
 */
#include "settings/plugins/pluginversiongate.h"

#include <QRegularExpression>

#include "settings/lab/systemsettings.h"
#include "settings/plugins/plugininfo.h"
#include "system/stringtools.h"

namespace kvr {

namespace {

/// The build as the dotted comparison reads it: a text that is no dotted number counts as empty.
QString ComparableBuild(const QString& build)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d+(\\.\\d+)*$"));
    return dotted.match(build).hasMatch() ? build : QString();
}

bool IsInstalledAndListed(const TPluginInfo* plugin, const TSystemSettingsPlugin* listed)
{
    // Both pointers are tested here, so callers may dereference them only after this returned
    // true.
    return plugin && plugin->IsInstalled() && listed;
}

} // namespace

bool TPluginVersionGate::IsVersionLower(const QString& version, const QString& other)
{
    // Characters decide, not numbers: "1.10" is lower than "1.9".
    return version.compare(other) < 0;
}

bool TPluginVersionGate::IsBuildLower(const QString& build, const QString& other)
{
    // Only the first build is filtered; the other goes into the comparison as given.
    return TStringTools::CompareVersion(ComparableBuild(build), other) < 0;
}

bool TPluginVersionGate::IsTooOld(const QString& version, const QString& build, const QString& minVersion,
                                  const QString& minBuild)
{
    return IsVersionLower(version, minVersion) || IsBuildLower(build, minBuild);
}

bool TPluginVersionGate::IsTooOld(const TPluginInfo& plugin, const TSystemSettings& settings,
                                  QString* minVersion, QString* minBuild)
{
    const QString& id = plugin.Settings().Id;
    // Index 1 selects the minimum version and index 2 the minimum build.
    const QString minimumVersion = settings.GetPluginVersion(id, 1);
    const QString minimumBuild = settings.GetPluginVersion(id, 2);
    if (minVersion)
        *minVersion = minimumVersion;
    if (minBuild)
        *minBuild = minimumBuild;
    return IsTooOld(plugin.Settings().Version, plugin.DllBuild(), minimumVersion, minimumBuild);
}

bool TPluginVersionGate::IsUpdateOffered(const QString& version, const QString& build,
                                         const TSystemSettingsPlugin& listed)
{
    // Version "2.0" with current "3.0" and minimum "1.0" is offered if the build reaches its
    // minimum; with minimum "2.5" it is forced instead.
    return IsVersionLower(version, listed.CurrVersion) && !IsVersionLower(version, listed.MinVersion) &&
           !IsBuildLower(build, listed.MinBuild);
}

bool TPluginVersionGate::IsUpdateForced(const QString& version, const QString& build,
                                        const TSystemSettingsPlugin& listed)
{
    // A missed minimum version forces an update only if the listed current version is higher than
    // the installed one; a missed minimum build forces it regardless of versions.
    return (IsVersionLower(version, listed.CurrVersion) && IsVersionLower(version, listed.MinVersion)) ||
           IsBuildLower(build, listed.MinBuild);
}

bool TPluginVersionGate::IsUpdateOffered(const TPluginInfo* plugin, const TSystemSettingsPlugin* listed)
{
    return IsInstalledAndListed(plugin, listed) &&
           IsUpdateOffered(plugin->Settings().Version, plugin->DllBuild(), *listed);
}

bool TPluginVersionGate::IsUpdateForced(const TPluginInfo* plugin, const TSystemSettingsPlugin* listed)
{
    return IsInstalledAndListed(plugin, listed) &&
           IsUpdateForced(plugin->Settings().Version, plugin->DllBuild(), *listed);
}

} // namespace kvr
