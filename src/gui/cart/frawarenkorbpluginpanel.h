#pragma once

// The cart's plugin buttons: the installed plugins, their commands and the internal plugins behind them.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

namespace kvr {

class ICommandTarget;
class TPluginCommandController;
class TPluginInfo;
class TPluginInfoCrawler;
struct TSystemSettingsPlugin;

/// Links the cart's plugin buttons to the plugins: finds the installed ones, shows each button's
/// commands by the version gate, runs an installed plugin through the run event, offers install and
/// update through the update dialog, and opens the program's own functions for ids beginning "INT".
class TFraAuftragWarenKorbPluginPanel
{
public:
    /// The program's own functions a plugin button may name with an id beginning "INT".
    enum class TInternalPluginKind
    {
        /// "INT_EINZELBILD": single pictures through the file selection.
        Einzelbild = 0,
        /// "INT_KOMPLETTBILD": nothing to do.
        Komplettbild = 1,
    };

    struct TPluginCall
    {
        QString id;
        QString data;
    };

    using InternalPluginEvent = std::function<void(TInternalPluginKind kind, const QString& data)>;
    using RunPluginEvent = std::function<void(TPluginInfo& plugin, const QString& data)>;
    /// Opens the update dialog for the plugin; answers its result (0: nothing to offer).
    using UpdateDialog = std::function<int(TPluginInfo& plugin)>;
    /// The plugin versions the lab publishes.
    using PublishedPlugins = std::function<std::vector<TSystemSettingsPlugin>()>;

    /// The plugins below the running program's folder.
    TFraAuftragWarenKorbPluginPanel();
    /// The plugins below `appDir` (tests).
    explicit TFraAuftragWarenKorbPluginPanel(const QString& appDir);
    ~TFraAuftragWarenKorbPluginPanel();
    TFraAuftragWarenKorbPluginPanel(const TFraAuftragWarenKorbPluginPanel&) = delete;
    TFraAuftragWarenKorbPluginPanel& operator=(const TFraAuftragWarenKorbPluginPanel&) = delete;

    /// The id is the first parameter; the data is the second, or "'second','third'" with three or more.
    static TPluginCall SplitPluginParameters(const QStringList& parameters);
    /// Raises "Unknown internal plugin id <id>" for an id it does not know.
    static TInternalPluginKind GetInternalPluginKind(const QString& id);
    static bool IsInternal(const QString& id);

    /// Registers the cart with the command controller (once), wires its handlers and crawls.
    void Connect(ICommandTarget& cart);
    /// Looks for the plugins below `appDir` from now on (tests) and crawls there.
    void SetAppDir(const QString& appDir);
    /// Finds the installed plugins again. A plugin folder that cannot be read is logged and leaves
    /// the list empty, so that the cart still opens.
    void RefreshPlugins();
    /// Shows or hides every plugin command of the cart by the installed plugins and the lab's list.
    void UpdatePluginCommands();
    /// The last installed plugin whose id equals `id` ignoring case; null when none does.
    TPluginInfo* FindPluginInfo(const QString& id) const;
    /// The lab's entry whose id equals `id` exactly; null when none does.
    static const TSystemSettingsPlugin*
    FindSystemSettingsPlugin(const std::vector<TSystemSettingsPlugin>& plugins, const QString& id);

    void SetOnInternalPlugin(InternalPluginEvent handler) { m_onInternalPlugin = std::move(handler); }
    void SetOnRunPlugin(RunPluginEvent handler) { m_onRunPlugin = std::move(handler); }
    void SetUpdateDialog(UpdateDialog dialog) { m_updateDialog = std::move(dialog); }
    /// Replaces the lab's list of the running program (tests).
    void SetPublishedPlugins(PublishedPlugins plugins) { m_published = std::move(plugins); }

    /// The "plugin.run" command.
    void PluginCommandClick(const QStringList& parameters);
    /// The "plugin.install", "plugin.update" and "plugin.forceUpdate" commands.
    void PluginUpdateCommandClick(const QStringList& parameters);

    TPluginCommandController& Commands() const { return *m_commands; }
    TPluginInfoCrawler& Crawler() const { return *m_crawler; }

    static QString NotAvailableText() { return QStringLiteral("Der Assistent ist derzeit nicht verfügbar."); }
    static QString NoUpdateText() { return QStringLiteral("Es ist kein Update verfügbar."); }

private:
    std::vector<TSystemSettingsPlugin> Published() const;

    std::unique_ptr<TPluginInfoCrawler> m_crawler;
    std::unique_ptr<TPluginCommandController> m_commands;
    ICommandTarget* m_cart = nullptr;
    InternalPluginEvent m_onInternalPlugin;
    RunPluginEvent m_onRunPlugin;
    UpdateDialog m_updateDialog;
    PublishedPlugins m_published;
};

} // namespace kvr
