#pragma once

// The cart's plugin commands: which of them the skin shows, and where their clicks go.

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "gui/skincommands/fracommanddispatcher.h"

namespace kvr {

class TPluginInfo;
class TSkinCommand;
struct TSystemSettingsPlugin;

/// Shows or hides the commands "plugin.run", "plugin.install", "plugin.update" and
/// "plugin.forceUpdate" of every plugin button by what is installed and what the lab publishes, and
/// hands their clicks to the plugin panel's handlers, one click at a time.
class TPluginCommandController : public TFraCommandDispatcher
{
public:
    using Handler = std::function<void(const QStringList& parameters)>;

    QString ClassName() const override { return QStringLiteral("TPluginCommandController"); }

    static QString RunCommand() { return QStringLiteral("plugin.run"); }
    static QString InstallCommand() { return QStringLiteral("plugin.install"); }
    static QString UpdateCommand() { return QStringLiteral("plugin.update"); }
    static QString ForceUpdateCommand() { return QStringLiteral("plugin.forceUpdate"); }
    /// An id that begins with "INT" (any case) names a function of the cart itself.
    static bool IsInternalId(const QString& id);

    /// Hands the click to the handler of its command. A click while another is being handled (a
    /// plugin's window or the update dialog is open) is ignored. Errors are wrapped in
    /// "TPluginCommandController.CommandClick: <command>".
    void CommandClick(ICommandTarget& sender, const QString& name, const QStringList& parameters) override;
    bool IsHandlingClick() const { return m_handling; }

    /// The commands of the registered frames whose names begin with "plugin.".
    std::vector<const TSkinCommand*> GetPluginCommands() const;
    /// run: installed; install: not installed (and enabled); update: installed and listed, v < c,
    /// not too old; forceUpdate: installed and listed, (v < c and v < m) or b < mb. `installed` null:
    /// not installed; `listed` null: not published by the lab.
    void UpdateCommandState(const TSkinCommand& command, const TPluginInfo* installed,
                            const TSystemSettingsPlugin* listed);
    /// A built-in function or a command without plugin id: only run is shown.
    void UpdateInternalCommandState(const TSkinCommand& command);

    void SetOnRun(Handler handler) { m_onRun = std::move(handler); }
    void SetOnInstall(Handler handler) { m_onInstall = std::move(handler); }
    void SetOnUpdate(Handler handler) { m_onUpdate = std::move(handler); }
    void SetOnForceUpdate(Handler handler) { m_onForceUpdate = std::move(handler); }

private:
    void SetVisible(const TSkinCommand& command, bool visible);

    Handler m_onRun;
    Handler m_onInstall;
    Handler m_onUpdate;
    Handler m_onForceUpdate;
    bool m_handling = false;
};

} // namespace kvr
