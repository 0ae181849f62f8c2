#pragma once

// Work on a worker thread with the status popup's progress and its cancel button.

#include <atomic>
#include <functional>
#include <memory>

#include <QString>

class QObject;

namespace kvr {

class IStatusWindow;

/// Runs a piece of work on a worker thread while the popup (if any) shows its progress and offers to
/// cancel it. The caller waits in a local event loop so that everything repaints; `onBusy` (may be
/// empty) is told when the work starts and ends, so that the caller's window takes no input meanwhile.
/// An error of the work is raised again on the caller's thread.
class TCancelableStatusWork
{
public:
    using BusyEvent = std::function<void(bool busy)>;

    /// `status` is not owned and may be null.
    explicit TCancelableStatusWork(IStatusWindow* status);
    ~TCancelableStatusWork();

    /// From the worker: the popup shows `text` and `percent` as soon as the GUI thread gets to it.
    void Report(const QString& text, int percent);
    /// From the worker: runs `change` on the caller's thread and waits for it; at once on that thread.
    void OnOwnerThread(const std::function<void()>& change);
    /// Set once the user asked to stop; the work checks it between its steps.
    const std::atomic_bool& Cancelled() const { return m_cancelled; }
    void Cancel() { m_cancelled = true; }

    /// With `cancelable` the popup offers "Abbrechen", which sets Cancelled().
    void Run(const std::function<void()>& work, const BusyEvent& onBusy, bool cancelable = true);

private:
    IStatusWindow* m_status;
    std::atomic_bool m_cancelled{false};
    std::unique_ptr<QObject> m_context;
};

} // namespace kvr
