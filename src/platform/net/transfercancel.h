#pragma once

// A cancel request that one thread raises and the thread running a transfer obeys.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace kvr {

/// Shared between the owner of a job (usually on the GUI thread) and the network clients the job
/// uses. `Cancel` may be called from any thread at any time, also while a client is being made or
/// destroyed: it wakes every running transfer at once, and each ends with a cancelled error. The
/// request stays raised (every later request fails at once) until `Reset`.
class TTransferCancel
{
public:
    using Waker = std::function<void()>;

    void Cancel();
    void Reset() { m_cancelled.store(false); }
    bool IsCancelled() const { return m_cancelled.load(); }

    /// For the clients: `waker` is called (under a lock, so it must not block) when a cancel arrives
    /// while it is registered. Returns an id for `Unregister`.
    int Register(Waker waker);
    void Unregister(int id);

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    std::map<int, Waker> m_wakers;
    int m_nextId = 1;
};

} // namespace kvr
