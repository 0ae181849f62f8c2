#pragma once

// The desktop's screen saver, as far as a program may switch it.

namespace kvr {

/// Asks whether the desktop's screen saver is on and switches it. A desktop that does not let a
/// program do this reports an inactive screen saver and refuses every switch.
class IScreenSaverControl
{
public:
    virtual ~IScreenSaverControl() = default;

    virtual bool IsActive() const = 0;
    /// Switches the screen saver on or off; false when the desktop refused.
    virtual bool SetActive(bool active) = 0;
};

/// The screen saver of this platform: the desktop keeps it to itself, so it counts as inactive and
/// the program never changes it.
class TScreenSaverControl : public IScreenSaverControl
{
public:
    bool IsActive() const override { return false; }
    bool SetActive(bool active) override { return false; }
};

} // namespace kvr
