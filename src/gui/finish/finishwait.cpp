/*
 * Waits through the replacement if there is one, otherwise in a nested event loop ended by a
 * timer.
 */
#include "gui/finish/finishwait.h"

#include <QEventLoop>
#include <QTimer>

namespace kvr {

void FinishWait(int ms, const std::function<void(int)>& replacement)
{
    if (replacement) {
        replacement(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace kvr
