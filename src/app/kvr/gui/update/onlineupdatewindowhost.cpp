/*
 * Connects the update controller to the real windows: Execute builds a host for one run, and the
 * controller calls back into it.
 */
#include "app/kvr/gui/update/onlineupdatewindowhost.h"

#include "app/kvr/gui/update/frmonlineupdate.h"
#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "gui/skinloader/skinserver.h"

namespace kvr {

bool TOnlineUpdateWindowHost::RunUpdateWindow(TOnlineUpdateTasks tasks, TOnlineUpdateTasks& done)
{
    TFrmOnlineUpdate window(tasks, m_dialogs, m_auftrag, m_parent);
    const bool ok = window.exec() == QDialog::Accepted;
    // Read on failure too, so the caller learns which tasks were completed before the run stopped.
    done = window.DoneTasks();
    return ok;
}

bool TOnlineUpdateWindowHost::ChooseDealer(TAuftrag* auftrag)
{
    return m_dialogs && m_dialogs->ShowSetup(1, auftrag);
}

void TOnlineUpdateWindowHost::ReloadSkins()
{
    TSkinServer::Instance().ReloadSkins();
}

bool TOnlineUpdateWindowHost::Execute(bool force, TAuftrag* auftrag, IMainWindowDialogs* dialogs,
                                      QWidget* parent)
{
    TOnlineUpdateWindowHost host(dialogs, parent);
    // Must be set before the controller runs, because RunUpdateWindow hands it to the window.
    host.m_auftrag = auftrag;
    return TOnlineUpdateController(host).Execute(force, auftrag);
}

} // namespace kvr
