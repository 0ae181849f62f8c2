#pragma once

// The online update with the program's windows.

#include "app/kvr/business/update/onlineupdatecontroller.h"

class QWidget;

namespace kvr {

class IMainWindowDialogs;

/// Runs the update in the "Online Update" window, lets the user choose a dealer through the settings,
/// and reloads the skins through the skin server.
class TOnlineUpdateWindowHost : public IOnlineUpdateHost
{
public:
    /// `dialogs` may be null (at start, before the main window): then no settings are offered.
    TOnlineUpdateWindowHost(IMainWindowDialogs* dialogs, QWidget* parent)
        : m_dialogs(dialogs), m_parent(parent)
    {
    }

    bool RunUpdateWindow(TOnlineUpdateTasks tasks, TOnlineUpdateTasks& done) override;
    bool ChooseDealer(TAuftrag* auftrag) override;
    void ReloadSkins() override;

    /// The whole update with these windows (TOnlineUpdateController::Execute).
    static bool Execute(bool force, TAuftrag* auftrag, IMainWindowDialogs* dialogs, QWidget* parent);

private:
    IMainWindowDialogs* m_dialogs;
    QWidget* m_parent;
    TAuftrag* m_auftrag = nullptr;
};

} // namespace kvr
