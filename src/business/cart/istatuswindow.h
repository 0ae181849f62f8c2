#pragma once

// The seam through which non-visual controllers show the progress popup.

#include <functional>
#include <memory>

#include <QString>

namespace kvr {

/// The progress popup a long operation shows while it works: a title, a status line and a percent.
/// The GUI installs a factory for the real popup; without one a popup that shows nothing is made.
class IStatusWindow
{
public:
    virtual ~IStatusWindow() = default;
    virtual void SetTitle(const QString& title) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Offers the user to stop the operation: `onCancel` runs on the GUI thread when asked. A popup that
    /// cannot offer it ignores the call.
    virtual void SetOnCancel(std::function<void()> onCancel) { static_cast<void>(onCancel); }
};

using StatusWindowFactory = std::function<std::unique_ptr<IStatusWindow>()>;

/// Installs the factory of the popups; an empty one restores the default.
void SetStatusWindowFactory(StatusWindowFactory factory);
/// A new popup from the factory in force.
std::unique_ptr<IStatusWindow> CreateStatusWindow();

} // namespace kvr
