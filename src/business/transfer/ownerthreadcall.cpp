/*
 * Posts a function to the owner's event loop and blocks the worker on a condition variable until
 * it has run or Abandon() was called.
 */
#include "business/transfer/ownerthreadcall.h"

#include <memory>

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include "system/exception.h"

namespace kvr {

void TOwnerThreadCall::Call(const std::function<void()>& call)
{
    if (QThread::currentThread() == m_owner.thread()) {
        call();
        return;
    }
    // Shared because an abandoned Call may return while the queued function still runs and later
    // sets the flag.
    auto handled = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        &m_owner,
        [this, call, handled] {
            {
                const std::lock_guard lock(m_mutex);
                if (m_abandoned)
                    return;
            }
            // Runs without the lock, so the call may itself lead to Abandon() without a deadlock.
            GuardEntry(call);
            {
                const std::lock_guard lock(m_mutex);
                *handled = true;
            }
            m_done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return *handled || m_abandoned; });
}

void TOwnerThreadCall::Abandon()
{
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_done.notify_all();
}

} // namespace kvr
