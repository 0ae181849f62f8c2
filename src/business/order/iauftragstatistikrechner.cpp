/*
 * Holds the process-wide default price calculator behind a mutex. Default returns a shared pointer
 * copied under the lock, so a caller's calculator stays alive even when SetDefault replaces it
 * meanwhile.
 */
#include "business/order/iauftragstatistikrechner.h"

#include <mutex>

namespace kvr {

namespace {

std::mutex& DefaultMutex()
{
    // Created on first use, so it does not depend on the initialisation order of other static
    // objects.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const IAuftragStatistikRechner>& DefaultRechner()
{
    static std::shared_ptr<const IAuftragStatistikRechner> rechner;
    return rechner;
}

} // namespace

std::shared_ptr<const IAuftragStatistikRechner> IAuftragStatistikRechner::Default()
{
    std::lock_guard lock(DefaultMutex());
    return DefaultRechner();
}

void IAuftragStatistikRechner::SetDefault(std::shared_ptr<const IAuftragStatistikRechner> rechner)
{
    std::lock_guard lock(DefaultMutex());
    DefaultRechner() = std::move(rechner);
}

} // namespace kvr
