/*
 * Describes one plugin by its shared object's path, its descriptor and its build text. The
 * constructors only create the descriptor object; Load fills it from the shared object's folder
 * and then reads the build.
 */
#include "settings/plugins/plugininfo.h"

#include <QFileInfo>

#include "platform/plugins/sharedobjectbuild.h"
#include "system/exception.h"

namespace kvr {

TPluginInfo::TPluginInfo() : m_settings(TSettings::Create<TPluginSettings>()) {}

TPluginInfo::TPluginInfo(QString dllPath, QString appDir)
    : m_dllPath(std::move(dllPath)), m_appDir(std::move(appDir)),
      m_settings(TSettings::Create<TPluginSettings>())
{
}

void TPluginInfo::Load()
{
    Guarded(QStringLiteral("TPluginInfo.Load"), [&] {
        const QFileInfo dll(m_dllPath);
        m_settings->LoadFromDirectory(dll.path());
        const QString build = TSharedObjectBuild::Read(m_dllPath);
        m_dllBuild = build.size() < 2 ? VersionInfoNotAvailable() : build;
    });
}

QString TPluginInfo::GetRelativeDirectory() const
{
    QString appDir = m_appDir;
    while (appDir.endsWith(QLatin1Char('/')))
        appDir.chop(1);
    QString relative = m_dllPath;
    // The slash keeps /opt/app from matching /opt/app2. With /opt/app/ as program folder,
    // /opt/app/plugins/foo/foo.so ends as plugins/foo.
    if (!appDir.isEmpty() && relative.startsWith(appDir + QLatin1Char('/')))
        relative = relative.mid(appDir.size() + 1);
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

} // namespace kvr
