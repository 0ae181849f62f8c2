/*
 * Keeps one process-wide factory for status popups and creates popups from it, with a silent popup
 * as the fallback.
 */
#include "business/cart/istatuswindow.h"

#include <mutex>
#include <utility>

namespace kvr {

namespace {

/// Shows nothing.
class TSilentStatusWindow : public IStatusWindow
{
public:
    void SetTitle(const QString&) override {}
    void SetStatusText(const QString&) override {}
    void SetProgress(int) override {}
    void Show() override {}
    void Hide() override {}
};

// Guards g_factory, which may be replaced on one thread while another creates a popup.
std::mutex g_mutex;
StatusWindowFactory g_factory;

} // namespace

void SetStatusWindowFactory(StatusWindowFactory factory)
{
    std::lock_guard lock(g_mutex);
    g_factory = std::move(factory);
}

std::unique_ptr<IStatusWindow> CreateStatusWindow()
{
    StatusWindowFactory factory;
    {
        std::lock_guard lock(g_mutex);
        // Copied so that the factory runs without the lock; a factory that itself called one of
        // these functions would otherwise block on the mutex.
        factory = g_factory;
    }
    if (factory)
        if (auto window = factory())
            return window;
    return std::make_unique<TSilentStatusWindow>();
}

} // namespace kvr
