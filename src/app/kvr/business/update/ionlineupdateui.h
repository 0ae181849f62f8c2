#pragma once

// What the online update shows the user while it runs.

#include <QString>

#include "app/kvr/business/update/onlineupdatetasks.h"

namespace kvr {

/// The window side of an update run: the rows, the questions and the program's end. Called on the
/// thread that owns the window.
class IOnlineUpdateUi
{
public:
    virtual ~IOnlineUpdateUi() = default;

    /// The row of `task` shows `status`; its text is the label, with " - " and `detail` when given.
    virtual void SetTaskStatus(TOnlineUpdateTasks task, TOnlineUpdateStatus status,
                               const QString& detail) = 0;
    /// The program-update dialog, required or optional; true when the new setup was started.
    virtual bool ShowProgramUpdate(bool required) = 0;
    /// The changed terms to accept; true when accepted.
    virtual bool ConfirmAgb() = 0;
    /// The lab's news in the news window.
    virtual void ShowNews() = 0;
    /// Ends the program once the current work is done (a new setup has taken over).
    virtual void TerminateApplication() = 0;
};

} // namespace kvr
