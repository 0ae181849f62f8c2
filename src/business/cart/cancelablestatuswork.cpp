#include "business/cart/cancelablestatuswork.h"

#include <exception>

#include <QEventLoop>
#include <QObject>
#include <QThread>

#include "business/cart/istatuswindow.h"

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
    if (QThread::currentThread() == m_context->thread())
        change();
    else
        QMetaObject::invokeMethod(m_context.get(), change, Qt::BlockingQueuedConnection);
}

void TCancelableStatusWork::Run(const std::function<void()>& work, const BusyEvent& onBusy, bool cancelable)
{
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&work, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    const bool offerCancel = cancelable && m_status != nullptr;
    if (offerCancel)
        m_status->SetOnCancel([this] { Cancel(); });
    if (onBusy)
        onBusy(true);
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // The caller's window is kept from input through onBusy; the popup's cancel button still answers.
    loop.exec();
    thread->wait();
    if (offerCancel)
        m_status->SetOnCancel({});
    if (onBusy)
        onBusy(false);
    if (error)
        std::rethrow_exception(error);
}

} // namespace kvr
