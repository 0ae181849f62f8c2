#pragma once

// Running a piece of work on a thread of its own while the caller's event loop goes on.

#include <functional>

#include <QEventLoop>

namespace kvr {

/// Runs `work` on a new thread and keeps the calling thread's event loop running with `flags` until
/// it has ended, so that the window repaints meanwhile; then raises again what `work` raised.
void RunOnWorkerThread(const std::function<void()>& work,
                       QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

} // namespace kvr
