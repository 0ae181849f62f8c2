#pragma once

// What a window-less skin control and its users know of the surface that holds it.

#include <functional>
#include <memory>

#include <QPoint>
#include <QString>

namespace kvr {

class TSkinGuiControl;

/// The container of skin controls (the paint box), as controls, tab controls and step frames see it.
/// Holding it never keeps the container alive.
class ISkinControlContainer
{
public:
    /// Called with the control hit by an accepted left mouse-down, before that control's click.
    using MouseDownListener = std::function<void(TSkinGuiControl& sender)>;

    virtual void SendToBack(TSkinGuiControl& control) = 0;
    virtual void BringToFront(TSkinGuiControl& control) = 0;
    /// The first control whose name equals `name` ignoring case; null when there is none.
    virtual std::shared_ptr<TSkinGuiControl> FindControl(const QString& name) const = 0;
    virtual QPoint ControlToScreen(int x, int y, const TSkinGuiControl& control) const = 0;
    /// (x, y) in the coordinates of the container's parent, made relative to the control.
    virtual QPoint ClientToControl(int x, int y, const TSkinGuiControl& control) const = 0;
    virtual QPoint ScreenToControl(int x, int y, const TSkinGuiControl& control) const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    /// `owner` identifies the listener: attaching an owner twice raises "NotifyEvent already attached",
    /// removing an absent one "NotifyEvent not attached".
    virtual void AddMouseDownListener(const void* owner, MouseDownListener listener) = 0;
    virtual void RemoveMouseDownListener(const void* owner) = 0;

protected:
    ~ISkinControlContainer() = default;
};

/// The container of `control`; raises "AControl %s is not owned by a valid SkinControlContainer".
ISkinControlContainer& GetSkinControlContainer(const TSkinGuiControl& control);

} // namespace kvr
