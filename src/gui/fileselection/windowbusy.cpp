/*
 * Builds a callback that disables a window when work begins and restores it when work ends.
 */
#include "gui/fileselection/windowbusy.h"

#include <memory>

#include <QPointer>
#include <QWidget>

namespace kvr {

TCancelableStatusWork::BusyEvent TWindowBusy::For(QWidget* window)
{
    if (window == nullptr)
        return {};
    // Shared, so copies of the callback see the same remembered state; QPointer covers a window
    // destroyed meanwhile.
    auto wasEnabled = std::make_shared<bool>(false);
    return [guard = QPointer<QWidget>(window), wasEnabled](bool busy) {
        if (!guard)
            return;
        if (busy) {
            *wasEnabled = guard->isEnabled();
            guard->setEnabled(false);
        } else if (*wasEnabled) {
            guard->setEnabled(true);
        }
    };
}

} // namespace kvr
