#pragma once

// Running one plugin: loading it, handing it the program's values and callbacks, taking its answer.

#include <exception>
#include <functional>
#include <vector>

#include <QString>

#include "business/plugins/pluginposition.h"
#include "business/plugins/pluginrunsettings.h"

namespace kvr {

class IPluginHost;
class TArtikelKatalog;
class TAuftrag;
class TPluginInfo;

/// Loads one plugin's shared object from below the program's plugins folder, calls its exports in
/// their fixed order with the host's three callbacks, lets it run its own window inside Run2 (or Run),
/// unloads it and turns its answer into checked positions. GUI thread only: the plugin runs inside
/// the call, and its callbacks come back on the same thread.
class TPluginRunner
{
public:
    TPluginRunner(TPluginRunSettings settings, IPluginHost& host, const TArtikelKatalog& katalog);
    ~TPluginRunner();
    TPluginRunner(const TPluginRunner&) = delete;
    TPluginRunner& operator=(const TPluginRunner&) = delete;

    /// Runs `plugin` with `pluginData` for `auftrag` (read only: the caller adds the positions). Every
    /// error but a silent abort is wrapped in "TPluginRunner.Execute"; a silent abort ends quietly.
    /// Either every position of the answer is in Positions() afterwards or none is.
    void Execute(const TPluginInfo& plugin, const QString& pluginData, const TAuftrag& auftrag);
    /// The plugin's descriptor version is below the lab's minimum version, or its build below the
    /// minimum build; the minimums are handed back for the message.
    bool IsPluginTooOld(const TPluginInfo& plugin, QString* minVersion = nullptr,
                        QString* minBuild = nullptr) const;
    /// Empties the temp folder of the plugin's work folder (links are removed, never followed).
    void ClearWorkingDirectory() const;

    std::vector<TPluginPosition>& Positions() { return m_positions; }
    QChar BrowseDrive() const { return m_browseDrive; }
    void SetBrowseDrive(QChar drive) { m_browseDrive = drive; }
    const QString& BrowseFolder() const { return m_browseFolder; }
    void SetBrowseFolder(const QString& folder) { m_browseFolder = folder; }
    const TPluginRunSettings& Settings() const { return m_settings; }
    /// Fired once the plugin's run returned (its window is gone).
    void SetOnPluginUnloaded(std::function<void()> handler) { m_onPluginUnloaded = std::move(handler); }

    /// The error text for a shared object outside the plugins folder.
    static QString OutsidePluginsText(const QString& path);

private:
    class Callbacks;
    friend class Callbacks;

    void Run(const TPluginInfo& plugin, const QString& pluginData, const TAuftrag& auftrag);
    void Log(const TPluginInfo& plugin) const;
    void Unloaded();
    /// Raises the first error a callback kept from the plugin.
    void RethrowCallbackError();

    /// Edits a file of the plugin's work folder and saves it over itself; false when cancelled.
    bool EditImage(const QString& fileName, const QString& articleText, int angle, bool* effectsApplied);
    void ViewImage(const QString& fileName, int angle);
    void ShowPriceList(const QString& articleNumbers);

    TPluginRunSettings m_settings;
    IPluginHost& m_host;
    const TArtikelKatalog& m_katalog;
    std::vector<TPluginPosition> m_positions;
    QChar m_browseDrive;
    QString m_browseFolder;
    std::function<void()> m_onPluginUnloaded;
    std::exception_ptr m_callbackError;
};

} // namespace kvr
