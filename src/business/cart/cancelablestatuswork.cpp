/*
 * Runs work on a worker thread and brings its progress and its changes back to the thread that
 * created the object. m_context is a plain QObject that stands for that thread: Report posts to it
 * without waiting, OnOwnerThread posts and waits. Both depend on that thread processing events
 * while Run is waiting.
 */
#include "business/cart/cancelablestatuswork.h"

#include <QObject>
#include <QThread>

#include "business/cart/istatuswindow.h"
#include "system/workerthreadrun.h"

namespace kvr {

TCancelableStatusWork::TCancelableStatusWork(IStatusWindow* status)
    : m_status(status), m_context(std::make_unique<QObject>())
{
}

TCancelableStatusWork::~TCancelableStatusWork() = default;

void TCancelableStatusWork::Report(const QString& text, int percent)
{
    if (m_status == nullptr)
        return;
    // Text and percent are captured by value because the worker goes on at once. Destroying
    // m_context discards calls still queued, so none of them reaches a dead object.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, text, percent] {
            m_status->SetStatusText(text);
            m_status->SetProgress(percent);
        },
        Qt::QueuedConnection);
}

void TCancelableStatusWork::OnOwnerThread(const std::function<void()>& change)
{
    // A blocking queued call to one's own thread would deadlock, hence the direct call.
    if (QThread::currentThread() == m_context->thread())
        change();
    else
        QMetaObject::invokeMethod(m_context.get(), change, Qt::BlockingQueuedConnection);
}

void TCancelableStatusWork::Run(const std::function<void()>& work, const BusyEvent& onBusy, bool cancelable)
{
    const bool offerCancel = cancelable && m_status != nullptr;
    if (offerCancel)
        m_status->SetOnCancel([this] { Cancel(); });
    if (onBusy)
        onBusy(true);
    // Undoes both preparations, on success and on error alike; otherwise the popup would keep a
    // callback holding this object.
    auto finish = [&] {
        if (offerCancel)
            m_status->SetOnCancel({});
        if (onBusy)
            onBusy(false);
    };
    try {
        // The caller's window is kept from input through onBusy; the popup's cancel button still answers.
        RunOnWorkerThread(work);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace kvr
