/*
 * Routes a clicked skin command to the handler set for its name, and answers questions about
 * command states and help from what the registered frames hold. Names are matched one after
 * another in CommandClick, with no table behind them, so a new command needs a line there as well
 * as a handler member. ShowHelp goes back through CommandClick when it finds a suitable binding,
 * so F1 and a click on that button end in the same handler.
 */
#include "app/kvr/gui/workflow/fracommandcontrollerkvr.h"

#include "gui/skincommands/commandtarget.h"
#include "system/exception.h"

namespace kvr {

void TFraCommandControllerKvr::CommandClick(ICommandTarget&, const QString& name,
                                            const QStringList& parameters)
{
    try {
        DispatchCommandWithParameters(name, QStringLiteral("newAuftrag"), OnNewAuftrag, parameters);
        DispatchCommand(name, QStringLiteral("showAuftragHistorie"), OnShowAuftragHistorie);
        DispatchCommandDeferred(name, QStringLiteral("importAuftrag"), OnImportAuftrag, parameters);
        DispatchCommand(name, QStringLiteral("cancelAction"), OnCancelAction);
        DispatchCommand(name, QStringLiteral("showPreisliste"), OnShowPreisliste);
        DispatchCommand(name, QStringLiteral("showConfig"), OnShowConfig);
        DispatchCommand(name, QStringLiteral("changeDealer"), OnChangeDealer);
        DispatchCommand(name, QStringLiteral("update"), OnUpdate);
        DispatchCommand(name, QStringLiteral("browseDownload"), OnBrowseDownload);
        DispatchCommand(name, QStringLiteral("browseNews"), OnBrowseNews);
        DispatchCommand(name, QStringLiteral("browseHome"), OnBrowseHome);
        DispatchCommand(name, QStringLiteral("browseFaq"), OnBrowseFaq);
        DispatchCommand(name, QStringLiteral("showLog"), OnShowLog);
        DispatchCommand(name, QStringLiteral("support"), OnSupport);
        DispatchCommand(name, QStringLiteral("about"), OnAbout);
        DispatchCommandWithParameters(name, QStringLiteral("help"), OnHelp, parameters);
        DispatchCommand(name, QStringLiteral("helpOmbralink"), OnHelpOmbralink);
        DispatchCommand(name, QStringLiteral("quit"), OnQuit);
    } catch (const SilentAbort&) {
        return;
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("%1.CommandClick: %2").arg(ClassName(), name), e);
    }
}

TSkinCommandState TFraCommandControllerKvr::GetCommandState(const QString& name,
                                                            const QStringList& parameters) const
{
    // A frame answering csNormal does not end the search, so a command disabled in one later frame
    // still counts as disabled. Without frames the answer is csNormal.
    for (const ICommandTarget* frame : Tasks()) {
        const TSkinCommandState state = frame->GetSkinCommandState(name, parameters);
        if (state != csNormal)
            return state;
    }
    return csNormal;
}

void TFraCommandControllerKvr::ShowHelp(ICommandTarget& frame)
{
    const TSkinCommand* chosen = nullptr;
    // The loop runs on after a match, so the last one wins: with the first parameters
    // hcOfflineMode, hcA and hcB, the binding with hcB is chosen. Bindings without parameters are
    // passed over.
    for (const TSkinCommand* command : frame.GetSkinCommands(QStringLiteral("help"))) {
        const QStringList parameters = command->GetParameters();
        if (!parameters.isEmpty() &&
            parameters.first().compare(QLatin1String("hcOfflineMode"), Qt::CaseInsensitive) != 0)
            chosen = command;
    }
    if (chosen != nullptr) {
        // Name and parameters are copied out first, so the command object is no longer needed once
        // the handler runs.
        const QString name = chosen->Name();
        const QStringList parameters = chosen->GetParameters();
        CommandClick(frame, name, parameters);
    } else if (OnHelp) {
        OnHelp(*this, {});
    }
}

} // namespace kvr
