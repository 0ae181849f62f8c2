#pragma once

// Cursor position and the input-desktop test.

#include <QPoint>

namespace kvr {

/// Where the mouse is, and whether input reaches the program's desktop at all. On this platform the
/// input desktop is always available; the switch is kept so that callers behave the same everywhere.
class TInputDeviceTools
{
public:
    TInputDeviceTools() = delete;

    /// True when the check is off, else when the input desktop can be reached. Never raises.
    static bool IsInputDesktopAvailable() noexcept;
    /// (0, 0) when no input desktop is available, else the cursor position on the screen.
    static QPoint GetCursorPos();
    /// Switches the input-desktop check (on at program start).
    static void SetInputDesktopCheck(bool on);
    static bool InputDesktopCheck();
};

} // namespace kvr
