#pragma once

// Calls from a worker thread that run on the thread of the object that owns the worker.

#include <condition_variable>
#include <functional>
#include <mutex>

class QObject;

namespace kvr {

/// Runs a worker's calls on the thread of `owner` (a queued call) and lets the worker wait for each.
/// Once the owner abandons the worker, pending and later calls are dropped and no worker waits any
/// longer, so the owner's thread may then wait for the worker's end.
class TOwnerThreadCall
{
public:
    /// `owner` must outlive the object; its thread is where the calls run.
    explicit TOwnerThreadCall(QObject& owner) : m_owner(owner) {}
    TOwnerThreadCall(const TOwnerThreadCall&) = delete;
    TOwnerThreadCall& operator=(const TOwnerThreadCall&) = delete;

    /// Runs `call` on the owner's thread (through GuardEntry) and waits until it ran or the owner
    /// abandoned the worker; on the owner's thread itself it runs at once.
    void Call(const std::function<void()>& call);
    /// Drops every pending and later call and releases a waiting worker. Owner's thread.
    void Abandon();

private:
    QObject& m_owner;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_abandoned = false;
};

} // namespace kvr
