#pragma once

// The base of the window-less controls a skinned frame is drawn from.

#include <cstdint>
#include <functional>

#include <QRect>
#include <QString>

class QPainter;

namespace kvr {

class ISkinControlContainer;

/// A window-less control living in a paint box: bounds in box coordinates, visibility, enabled state,
/// name, hint, cursor and click. Controls are shared (std::shared_ptr): the paint box holds one
/// reference, whoever else keeps the control holds another; the last one frees it.
class TSkinGuiControl
{
public:
    using NotifyEvent = std::function<void(TSkinGuiControl& sender)>;
    using InvalidateEvent = std::function<void(TSkinGuiControl& sender, bool fullRedraw)>;
    using HideQueryEvent = std::function<void(TSkinGuiControl& sender, bool& handled)>;

    TSkinGuiControl() = default;
    virtual ~TSkinGuiControl() = default;
    TSkinGuiControl(const TSkinGuiControl&) = delete;
    TSkinGuiControl& operator=(const TSkinGuiControl&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TSkinGuiControl"); }

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Right() const { return m_left + m_width; }
    int Bottom() const { return m_top + m_height; }
    /// (Left, Top, Width, Height); its edges are Right and Bottom.
    QRect BoundsRect() const { return QRect(m_left, m_top, m_width, m_height); }

    bool Visible() const { return m_visible; }
    bool Enabled() const { return m_enabled; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& Hint() const { return m_hint; }
    void SetHint(const QString& hint) { m_hint = hint; }
    /// The cursor id shown while the control is hovered; 0 leaves the default cursor.
    std::int16_t Cursor() const { return m_cursor; }
    void SetCursor(std::int16_t cursor) { m_cursor = cursor; }

    ISkinControlContainer* Container() const { return m_container; }
    void SetContainer(ISkinControlContainer* container) { m_container = container; }

    virtual void SetVisible(bool value);
    /// Paints the control into the paint box's back buffer; the base paints nothing.
    virtual void Draw(QPainter& target);
    /// `rect` as (left, top, width, height).
    virtual void SetBoundsRect(const QRect& rect);
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int x);
    void SetTop(int y);
    void SetEnabled(bool value);
    /// Raises the control within its paint group, then repaints it.
    void BringToFront();
    /// Width and height at least 1 and visible; subclasses add their own needs (a picture, ...).
    virtual bool IsShowing() const;
    /// Drops the image-map picture while the frame is hidden; the base has none.
    virtual void SwapOut() {}
    virtual void MouseEnter();
    virtual void MouseLeave();
    /// Runs OnClick when enabled and not already inside this control's click.
    virtual void Click();
    virtual void DblClick(int /*x*/, int /*y*/) {}

    /// Asks the container to repaint the control (fully or only its rectangle).
    void Invalidate(bool fullRedraw);

    // Wired by the container.
    InvalidateEvent OnInvalidate;
    HideQueryEvent OnHideQuery;
    NotifyEvent OnAfterChange;
    NotifyEvent OnBeforeChange;
    // For other users.
    NotifyEvent OnClick;
    NotifyEvent OnMouseEnter;
    NotifyEvent OnMouseLeave;

protected:
    void FireBeforeChange();
    void FireAfterChange();
    /// The error context of every Draw: "<class>.Draw(Control <name>)".
    QString DrawContext() const;

private:
    bool m_inClick = false;
    int m_height = 0;
    int m_left = 0;
    int m_width = 0;
    int m_top = 0;
    bool m_visible = true;
    bool m_enabled = true;
    ISkinControlContainer* m_container = nullptr;
    QString m_name;
    std::int16_t m_cursor = 0;
    QString m_hint;
};

} // namespace kvr
