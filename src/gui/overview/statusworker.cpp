#include "gui/overview/statusworker.h"

#include <exception>
#include <memory>

#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace kvr {

void TStatusWorker::Run(const std::function<void()>& work, QWidget* blocked)
{
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&work, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QPointer<QWidget> guard(blocked);
    const bool wasEnabled = blocked != nullptr && blocked->isEnabled();
    if (blocked != nullptr)
        blocked->setEnabled(false);
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The queued quit arrives only after the thread's end; wait() then returns at once.
    thread->wait();
    if (guard && wasEnabled)
        guard->setEnabled(true);
    if (error)
        std::rethrow_exception(error);
}

} // namespace kvr
