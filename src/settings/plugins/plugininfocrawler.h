#pragma once

// The installed plugins: one per folder below the program's plugins folder.

#include <memory>
#include <vector>

#include <QString>

#include "settings/plugins/plugininfo.h"

namespace kvr {

/// The installed plugins, found below <program folder>/plugins: the folder plugins/<name> is a plugin
/// when it holds <name>.so; its descriptor is system.zip beside it. Owns what it found.
class TPluginInfoCrawler
{
public:
    /// Crawls below the program folder of the running program.
    TPluginInfoCrawler();
    /// Crawls below `appDir` instead.
    explicit TPluginInfoCrawler(QString appDir);
    TPluginInfoCrawler(const TPluginInfoCrawler&) = delete;
    TPluginInfoCrawler& operator=(const TPluginInfoCrawler&) = delete;

    /// The extension of a plugin's shared object.
    static QString LibraryExtension() { return QStringLiteral(".so"); }

    /// Rebuilds the list: every folder below plugins, in the order the listing gives, that holds its
    /// shared object. No plugins folder gives an empty list. A plugin whose descriptor cannot be read
    /// fails the crawl with its "TPluginInfo.Load" error.
    void Crawl();
    /// Appends the plugin of the folder `relativeFolder` below `pluginsFolder` when its shared object
    /// exists; answers whether it did. A folder name with a separator is never a plugin.
    bool AddPlugin(const QString& relativeFolder, const QString& pluginsFolder);

    int Count() const { return int(m_plugins.size()); }
    TPluginInfo& Item(int index) const { return *m_plugins.at(index); }
    /// The last plugin whose descriptor id equals `id` ignoring case; null when none does.
    TPluginInfo* FindById(const QString& id) const;

    const QString& AppDir() const { return m_appDir; }
    QString PluginsDir() const;

private:
    QString m_appDir;
    std::vector<std::unique_ptr<TPluginInfo>> m_plugins;
};

} // namespace kvr
