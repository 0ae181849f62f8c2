#include "platform/net/transfercancel.h"

#include <utility>

namespace kvr {

void TTransferCancel::Cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled.store(true);
    for (const auto& [id, waker] : m_wakers)
        waker();
}

int TTransferCancel::Register(Waker waker)
{
    std::lock_guard lock(m_mutex);
    const int id = m_nextId++;
    m_wakers.emplace(id, std::move(waker));
    return id;
}

void TTransferCancel::Unregister(int id)
{
    std::lock_guard lock(m_mutex);
    m_wakers.erase(id);
}

} // namespace kvr
