#pragma once

// What a window-less skin control and its users know of the surface that holds it.

#include <memory>

#include <QPoint>
#include <QString>

#include "system/notifyeventlist.h"

namespace kvr {

class TSkinGuiControl;

/// The container of skin controls (the paint box), as controls, tab controls and step frames see it.
/// Holding it never keeps the container alive.
class ISkinControlContainer
{
public:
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
    /// Listeners are called with the control (a TSkinGuiControl*) hit by an accepted left mouse-down,
    /// before that control's click.
    virtual void AddMouseDownListener(const TNotifyEvent& event) = 0;
    virtual void RemoveMouseDownListener(const TNotifyEvent& event) = 0;

protected:
    ~ISkinControlContainer() = default;
};

/// The container of `control`; raises "AControl %s is not owned by a valid SkinControlContainer".
ISkinControlContainer& GetSkinControlContainer(const TSkinGuiControl& control);

} // namespace kvr
