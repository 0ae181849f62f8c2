#include "system/inputdevicetools.h"

#include <atomic>

#include <QCursor>

namespace kvr {

namespace {

std::atomic<bool> g_inputDesktopCheck{true};

bool InputDesktopReachable()
{
    // The display server always delivers input to the session that owns it.
    return true;
}

} // namespace

bool TInputDeviceTools::IsInputDesktopAvailable() noexcept
{
    return !g_inputDesktopCheck.load() || InputDesktopReachable();
}

QPoint TInputDeviceTools::GetCursorPos()
{
    if (!IsInputDesktopAvailable())
        return QPoint(0, 0);
    return QCursor::pos();
}

void TInputDeviceTools::SetInputDesktopCheck(bool on)
{
    g_inputDesktopCheck.store(on);
}

bool TInputDeviceTools::InputDesktopCheck()
{
    return g_inputDesktopCheck.load();
}

} // namespace kvr
