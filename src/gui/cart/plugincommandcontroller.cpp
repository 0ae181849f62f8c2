/*
 * Routes clicks on plugin commands to the matching handler and decides which of these commands are
 * visible. CommandClick lets one click through at a time, guarded by m_handling, while the two
 * update methods turn the install state and the version gate's answers into visibility. Command
 * names are compared without regard to case throughout.
 */
#include "gui/cart/plugincommandcontroller.h"

#include "gui/skincommands/commandtarget.h"
#include "gui/skincommands/skincommandrepository.h"
#include "settings/lab/systemsettings.h"
#include "settings/plugins/plugininfo.h"
#include "settings/plugins/pluginversiongate.h"
#include "system/exception.h"

namespace kvr {

bool TPluginCommandController::IsInternalId(const QString& id)
{
    return id.startsWith(QStringLiteral("INT"), Qt::CaseInsensitive);
}

void TPluginCommandController::CommandClick(ICommandTarget&, const QString& name,
                                            const QStringList& parameters)
{
    if (m_handling)
        return;
    m_handling = true;
    // The destructor clears the flag on every way out, including the rethrow below; otherwise one
    // failing handler would block all later clicks.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_handling};
    try {
        const auto offer = [&](const QString& command, const Handler& handler) {
            // A command without a handler, or with an unknown name, does nothing and raises no
            // error.
            if (handler && name.compare(command, Qt::CaseInsensitive) == 0)
                handler(parameters);
        };
        offer(RunCommand(), m_onRun);
        offer(InstallCommand(), m_onInstall);
        offer(UpdateCommand(), m_onUpdate);
        offer(ForceUpdateCommand(), m_onForceUpdate);
    } catch (...) {
        RethrowWrapped(QStringLiteral("%1.CommandClick: %2").arg(ClassName(), name));
    }
}

std::vector<const TSkinCommand*> TPluginCommandController::GetPluginCommands() const
{
    std::vector<const TSkinCommand*> commands;
    for (const ICommandTarget* frame : Tasks()) {
        for (const TSkinCommand* command : frame->GetSkinCommands(QStringLiteral("plugin.")))
            commands.push_back(command);
    }
    return commands;
}

void TPluginCommandController::SetVisible(const TSkinCommand& command, bool visible)
{
    // The parameters go along because the name alone is the same on every plugin's button.
    SetCommandVisible(command.Name(), command.GetParameters(), visible);
}

void TPluginCommandController::UpdateCommandState(const TSkinCommand& command, const TPluginInfo* installed,
                                                  const TSystemSettingsPlugin* listed)
{
    // A plugin entry that exists but is not installed counts like a null one: run is hidden and
    // install is shown. A command with any other name keeps its visibility.
    const bool isInstalled = installed != nullptr && installed->IsInstalled();
    const QString& name = command.Name();
    if (name.compare(RunCommand(), Qt::CaseInsensitive) == 0)
        SetVisible(command, isInstalled);
    else if (name.compare(InstallCommand(), Qt::CaseInsensitive) == 0)
        SetVisible(command, !isInstalled);
    else if (name.compare(UpdateCommand(), Qt::CaseInsensitive) == 0)
        SetVisible(command, TPluginVersionGate::IsUpdateOffered(installed, listed));
    else if (name.compare(ForceUpdateCommand(), Qt::CaseInsensitive) == 0)
        SetVisible(command, TPluginVersionGate::IsUpdateForced(installed, listed));
}

void TPluginCommandController::UpdateInternalCommandState(const TSkinCommand& command)
{
    SetVisible(command, command.Name().compare(RunCommand(), Qt::CaseInsensitive) == 0);
}

} // namespace kvr
