#pragma once

// One plugin as the program sees it: its shared object, its build and its descriptor.

#include <memory>

#include <QString>

#include "settings/plugins/pluginsettings.h"

namespace kvr {

/// One plugin: the full path of its shared object, the build text read from that file and the
/// descriptor from the same folder (owned). A plugin that is offered but not installed has no path,
/// an empty build and a descriptor filled from the system settings.
class TPluginInfo
{
public:
    /// A plugin that is offered but not installed.
    TPluginInfo();
    /// The installed plugin whose shared object is `dllPath`, below the program folder `appDir`. Not
    /// loaded yet.
    TPluginInfo(QString dllPath, QString appDir);
    TPluginInfo(const TPluginInfo&) = delete;
    TPluginInfo& operator=(const TPluginInfo&) = delete;

    /// The build a shared object without build text gets.
    static QString VersionInfoNotAvailable() { return QStringLiteral("Version Info Not Available"); }

    /// Reads the descriptor from the shared object's folder and the build from the file. Errors are
    /// wrapped in "TPluginInfo.Load".
    void Load();
    /// The shared object's folder relative to the program folder ("plugins/<name>").
    QString GetRelativeDirectory() const;
    bool IsInstalled() const { return !m_dllPath.isEmpty(); }

    const QString& DllPath() const { return m_dllPath; }
    /// The file's build text, or VersionInfoNotAvailable() when it carries none (or one character).
    const QString& DllBuild() const { return m_dllBuild; }
    TPluginSettings& Settings() { return *m_settings; }
    const TPluginSettings& Settings() const { return *m_settings; }

private:
    QString m_dllPath;
    QString m_appDir;
    QString m_dllBuild;
    std::unique_ptr<TPluginSettings> m_settings;
};

} // namespace kvr
