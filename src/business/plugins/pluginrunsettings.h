#pragma once

// The program's values a plugin run hands to the plugin.

#include <functional>
#include <vector>

#include <QString>

#include "settings/lab/systemsettings.h"

namespace kvr {

class TPluginInfo;

/// Everything a plugin run needs from the program's settings, gathered once, so that the runner
/// reads no singleton and tests give their own values.
struct TPluginRunSettings
{
    /// The program folder; plugins are loaded from below its plugins folder only.
    QString appDir;
    /// The plugin's work folder (absolute): the image files of its answer must lie inside it.
    QString workFolder;
    /// "WIDTHxHEIGHT" when the program runs with a fixed resolution, else empty.
    QString screenResolution;
    /// "imagemagick", "stretchblt" or "bitmap32".
    QString resizeMode = QStringLiteral("imagemagick");
    bool debugLogging = false;
    QString country;
    /// The plugin versions the lab publishes.
    std::vector<TSystemSettingsPlugin> pluginVersions;
    /// The JPEG quality for a file name; 90 unless set.
    std::function<int(const QString& fileName)> qualityFactor;
    /// Reads the user settings again after a plugin may have changed them.
    std::function<void()> reloadUserSettings;

    /// The values of the running program for `plugin`.
    static TPluginRunSettings FromApplication(const TPluginInfo& plugin);
    /// The work folder of `plugin`: the working folder of its user settings when that is an absolute
    /// folder, else <home folder>/plugins/<folder name of the plugin>.
    static QString WorkFolderOf(const TPluginInfo& plugin, const QString& homeDir,
                                const QString& settingsPattern);
};

} // namespace kvr
