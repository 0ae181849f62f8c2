/*
 * Holds the state of a window-less control and reports changes to its surroundings through
 * std::function events, each of which may be unset. Setters store the new value before firing, so
 * even the before-change handlers read the new state. For visibility and bounds the order is
 * before-change, repaint request, after-change.
 */
#include "gui/skin/skinguicontrol.h"

#include "gui/skin/skincontrolcontainer.h"
#include "system/exception.h"

namespace kvr {

ISkinControlContainer& GetSkinControlContainer(const TSkinGuiControl& control)
{
    if (control.Container() == nullptr)
        throw Exception(
            QStringLiteral("AControl %1 is not owned by a valid SkinControlContainer").arg(control.Name()));
    return *control.Container();
}

void TSkinGuiControl::SetVisible(bool value)
{
    if (m_visible == value)
        return;
    m_visible = value;
    FireBeforeChange();
    if (value) {
        Invalidate(false);
    } else {
        bool handled = false;
        // A handler that sets handled takes over the repaint after hiding; otherwise a full redraw
        // is requested.
        if (OnHideQuery)
            OnHideQuery(*this, handled);
        if (!handled)
            Invalidate(true);
    }
    FireAfterChange();
}

void TSkinGuiControl::Draw(QPainter&) {}

void TSkinGuiControl::SetBoundsRect(const QRect& rect)
{
    // Taken before the bounds change: shrinking a visible control from width 50 to 0 makes
    // IsShowing false, yet its old area still has to be redrawn.
    const bool wasShowing = IsShowing();
    m_left = rect.x();
    m_top = rect.y();
    m_width = rect.width();
    m_height = rect.height();
    FireBeforeChange();
    if (wasShowing || IsShowing())
        Invalidate(true);
    FireAfterChange();
}

void TSkinGuiControl::SetBounds(int left, int top, int width, int height)
{
    SetBoundsRect(QRect(left, top, width, height));
}

void TSkinGuiControl::SetLeft(int x)
{
    SetBounds(x, m_top, m_width, m_height);
}

void TSkinGuiControl::SetTop(int y)
{
    SetBounds(m_left, y, m_width, m_height);
}

void TSkinGuiControl::SetEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    Invalidate(false);
}

void TSkinGuiControl::BringToFront()
{
    if (m_container == nullptr)
        throw Exception(
            QStringLiteral("%1.BringToFront: Owner is not a valid gui control container").arg(ClassName()));
    m_container->BringToFront(*this);
    Invalidate(false);
}

bool TSkinGuiControl::IsShowing() const
{
    return m_width >= 1 && m_height >= 1 && m_visible;
}

void TSkinGuiControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(*this);
}

void TSkinGuiControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(*this);
}

void TSkinGuiControl::Click()
{
    // The m_inClick test stops a handler that ends up in Click again, for example through a nested
    // event loop.
    if (!m_enabled || m_inClick)
        return;
    // Clears the flag even when OnClick throws. The flag is written after the handler ends, so the
    // control must stay alive until then.
    struct ClickFlag
    {
        bool& flag;
        explicit ClickFlag(bool& f) : flag(f) { flag = true; }
        ~ClickFlag() { flag = false; }
    } guard(m_inClick);
    if (OnClick)
        OnClick(*this);
}

void TSkinGuiControl::Invalidate(bool fullRedraw)
{
    if (OnInvalidate)
        OnInvalidate(*this, fullRedraw);
}

void TSkinGuiControl::FireBeforeChange()
{
    if (OnBeforeChange)
        OnBeforeChange(*this);
}

void TSkinGuiControl::FireAfterChange()
{
    if (OnAfterChange)
        OnAfterChange(*this);
}

QString TSkinGuiControl::DrawContext() const
{
    // The two-argument arg fills both places in one pass, so a control name containing "%1" is not
    // expanded again.
    return QStringLiteral("%1.Draw(Control %2)").arg(ClassName(), m_name);
}

} // namespace kvr
