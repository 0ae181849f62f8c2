/*
 * Runs a function on a worker thread while a nested event loop keeps the status window responsive.
 * Report may be called from the worker, since it queues the update to the thread that created the
 * object. Run returns after the worker has ended and rethrows its exception in the caller.
 */
#include "gui/fileselection/cancelablestatuswork.h"

#include <exception>

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "business/cart/istatuswindow.h"

namespace kvr {

TCancelableStatusWork::TCancelableStatusWork(IStatusWindow& status)
    : m_status(status), m_context(std::make_unique<QObject>())
{
}

TCancelableStatusWork::~TCancelableStatusWork() = default;

void TCancelableStatusWork::Report(const QString& text, int percent)
{
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, text, percent] {
            m_status.SetStatusText(text);
            m_status.SetProgress(percent);
        },
        Qt::QueuedConnection);
}

void TCancelableStatusWork::Run(const std::function<void()>& work, QWidget* blocked, bool cancelable)
{
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&work, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    if (cancelable)
        m_status.SetOnCancel([this] { Cancel(); });
    // The window may be destroyed while the loop runs, which the guard notices. One that was
    // already disabled stays disabled.
    QPointer<QWidget> guard(blocked);
    const bool wasEnabled = blocked != nullptr && blocked->isEnabled();
    if (blocked != nullptr)
        blocked->setEnabled(false);
    QEventLoop loop;
    // The queued quit waits for the loop, so a worker that finishes before exec still ends it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // Only the popup takes input: the blocked window is disabled until the work ends.
    loop.exec();
    thread->wait();
    if (cancelable)
        m_status.SetOnCancel({});
    if (guard && wasEnabled)
        guard->setEnabled(true);
    if (error)
        std::rethrow_exception(error);
}

} // namespace kvr
