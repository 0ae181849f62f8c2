#include "system/workerthreadrun.h"

#include <exception>
#include <memory>

#include <QObject>
#include <QThread>

namespace kvr {

void RunOnWorkerThread(const std::function<void()>& work, QEventLoop::ProcessEventsFlags flags)
{
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&work, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(flags);
    // The queued quit arrives only after the thread's end; wait() then returns at once.
    thread->wait();
    if (error)
        std::rethrow_exception(error);
}

} // namespace kvr
