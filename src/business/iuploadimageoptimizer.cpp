/*
 * Holds one process-wide factory behind a mutex, so that it can be installed on one thread and
 * used on another.
 */
#include "business/iuploadimageoptimizer.h"

#include <mutex>

namespace kvr {

namespace {

std::mutex& FactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

IUploadImageOptimizer::Factory& InstalledFactory()
{
    static IUploadImageOptimizer::Factory factory;
    return factory;
}

} // namespace

void IUploadImageOptimizer::SetFactory(Factory factory)
{
    const std::lock_guard lock(FactoryMutex());
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<IUploadImageOptimizer> IUploadImageOptimizer::Create(TAuftragUploadPosition& position, bool optimize)
{
    Factory factory;
    {
        const std::lock_guard lock(FactoryMutex());
        // The factory is copied under the lock and called after its release, so a slow one does
        // not block others and one that calls SetFactory cannot deadlock.
        factory = InstalledFactory();
    }
    return factory ? factory(position, optimize) : nullptr;
}

} // namespace kvr
