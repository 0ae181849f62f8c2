/*
 * Keeps one process-wide payment service object, which SetInstance installs or replaces and
 * Instance hands out, both under the same mutex.
 */
#include "business/iauftragzahlungsdienste.h"

#include <mutex>

#include "system/exception.h"

namespace kvr {

namespace {

std::mutex& DiensteMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IAuftragZahlungsDienste>& InstalledDienste()
{
    static std::shared_ptr<IAuftragZahlungsDienste> dienste;
    return dienste;
}

} // namespace

void IAuftragZahlungsDienste::SetInstance(std::shared_ptr<IAuftragZahlungsDienste> dienste)
{
    const std::lock_guard lock(DiensteMutex());
    InstalledDienste() = std::move(dienste);
}

std::shared_ptr<IAuftragZahlungsDienste> IAuftragZahlungsDienste::Instance()
{
    const std::lock_guard lock(DiensteMutex());
    if (!InstalledDienste())
        throw Exception(QStringLiteral("No payment services installed"));
    // The returned shared_ptr is copied while the lock is held, so a caller's services stay alive
    // even if SetInstance replaces them meanwhile.
    return InstalledDienste();
}

} // namespace kvr
