/*
 * Gathers the values a plugin run needs into one struct. FromApplication reads them from the
 * application singleton and leaves the choice of folder to WorkFolderOf, which builds on the
 * arguments it is given. Plain fields are filled once at that moment, while the two callbacks go
 * back to the singleton on every call.
 */
#include "business/plugins/pluginrunsettings.h"

#include <QDir>
#include <QFileInfo>

#include "settings/application/applicationsettings.h"
#include "settings/application/screenresolution.h"
#include "settings/plugins/plugininfo.h"
#include "settings/plugins/pluginsusersettings.h"
#include "settings/user/usersettings.h"
#include "system/logfile.h"

namespace kvr {

QString TPluginRunSettings::WorkFolderOf(const TPluginInfo& plugin, const QString& homeDir,
                                         const QString& settingsPattern)
{
    if (!settingsPattern.isEmpty()) {
        // A pattern that does not resolve to an absolute path is dropped without an error, and the
        // default below takes over.
        const QString folder = TWorkingDirectoryUserSettings::SolveDir(settingsPattern);
        if (QDir::isAbsolutePath(folder))
            return QDir::cleanPath(folder);
    }
    // The folder name is the plugin's own (the crawler found it), unlike the id its descriptor names.
    const QString name = QFileInfo(plugin.DllPath()).dir().dirName();
    // With home folder "C:/home" and a DLL at "C:/app/plugins/foo/foo.dll" this gives
    // "C:/home/plugins/foo".
    return QDir::cleanPath(homeDir + QStringLiteral("/plugins/") + name);
}

TPluginRunSettings TPluginRunSettings::FromApplication(const TPluginInfo& plugin)
{
    TApplicationSettings& application = TApplicationSettings::Instance();
    TPluginRunSettings settings;
    settings.appDir = TApplicationSettings::GetAppDir();
    // Null when the user has no settings for this plugin; the empty pattern then passed on selects
    // the default folder.
    const TPluginConcreteUserSettings* own =
        application.UserSettings().Plugins().FindPluginSetting(plugin.Settings().Id);
    settings.workFolder = WorkFolderOf(plugin, TApplicationSettings::HomeDir(),
                                       own ? own->WorkingDirectory.Pattern() : QString());
    const TScreenResolution& resolution = application.Resolution();
    if (resolution.Fixed())
        settings.screenResolution = QStringLiteral("%1x%2").arg(resolution.Width()).arg(resolution.Height());
    const TSystemSettings& system = application.SystemSettings();
    settings.resizeMode = TSystemSettings::ResizeMethodName(system.ResizeMethod());
    settings.debugLogging = TLogFile::Instance().DebugEnabled();
    settings.country = application.UserSettings().GetSenderCountry();
    settings.pluginVersions = system.PluginVersions();
    // Captures nothing, so the callback can outlive this call and sees the settings in force when
    // it runs.
    settings.qualityFactor = [](const QString& fileName) {
        return TApplicationSettings::Instance().SystemSettings().GetQualityFactor(fileName);
    };
    settings.reloadUserSettings = [] { TApplicationSettings::Instance().UserSettings().Reload(); };
    return settings;
}

} // namespace kvr
