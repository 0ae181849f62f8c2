/*
 * Finds the installed plugins by walking the folders below the plugins folder and keeps one loaded
 * entry for each. Crawl passes each folder name to AddPlugin, which checks the name and the shared
 * object before it loads anything. FindById then searches the descriptors that were loaded.
 */
#include "settings/plugins/plugininfocrawler.h"

#include <QFileInfo>

#include "settings/application/applicationsettings.h"
#include "system/filelist.h"

namespace kvr {

TPluginInfoCrawler::TPluginInfoCrawler() : TPluginInfoCrawler(TApplicationSettings::GetAppDir()) {}

TPluginInfoCrawler::TPluginInfoCrawler(QString appDir) : m_appDir(std::move(appDir))
{
    // Stops at one character, so a program folder of "/" does not become empty.
    while (m_appDir.size() > 1 && m_appDir.endsWith(QLatin1Char('/')))
        m_appDir.chop(1);
}

QString TPluginInfoCrawler::PluginsDir() const
{
    return m_appDir + QStringLiteral("/plugins");
}

void TPluginInfoCrawler::Crawl()
{
    // Destroys the entries of the last crawl, so pointers from FindById and references from Item
    // must not be kept across this call.
    m_plugins.clear();
    const QString folder = PluginsDir();
    if (!QFileInfo(folder).isDir())
        return;
    const TFileList folders(folder, TFileList::Kind::Directories, true);
    for (const QString& relative : folders)
        AddPlugin(relative, folder);
}

bool TPluginInfoCrawler::AddPlugin(const QString& relativeFolder, const QString& pluginsFolder)
{
    // The folder's name is also the file's base name, so it has to be a plain name.
    if (relativeFolder.isEmpty() || relativeFolder.contains(QLatin1Char('/')) ||
        relativeFolder == QLatin1String(".."))
        return false;
    const QString dll = pluginsFolder + QLatin1Char('/') + relativeFolder + QLatin1Char('/') +
                        relativeFolder + LibraryExtension();
    if (!QFileInfo(dll).isFile())
        return false;
    auto plugin = std::make_unique<TPluginInfo>(dll, m_appDir);
    // Loaded before it is added, so a plugin whose Load throws never enters the list.
    plugin->Load();
    m_plugins.push_back(std::move(plugin));
    return true;
}

TPluginInfo* TPluginInfoCrawler::FindById(const QString& id) const
{
    for (auto it = m_plugins.rbegin(); it != m_plugins.rend(); ++it) {
        if ((*it)->Settings().Id.compare(id, Qt::CaseInsensitive) == 0)
            return it->get();
    }
    return nullptr;
}

} // namespace kvr
