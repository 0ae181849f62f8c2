/*
 * Disables the given widget for the length of the work and restores it on both the normal and the
 * failing path.
 */
#include "gui/overview/statusworker.h"

#include <QPointer>
#include <QWidget>

#include "system/workerthreadrun.h"

namespace kvr {

void TStatusWorker::Run(const std::function<void()>& work, QWidget* blocked)
{
    // The local event loop can delete the widget meanwhile; the guard is then null.
    QPointer<QWidget> guard(blocked);
    const bool wasEnabled = blocked != nullptr && blocked->isEnabled();
    if (blocked != nullptr)
        blocked->setEnabled(false);
    try {
        RunOnWorkerThread(work, QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
        if (guard && wasEnabled)
            guard->setEnabled(true);
        throw;
    }
    if (guard && wasEnabled)
        guard->setEnabled(true);
}

} // namespace kvr
