#pragma once

// The one drawing surface of a skinned frame.

#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "gui/skin/skincontrolcontainer.h"

namespace kvr {

class TSkinGuiControl;
class TSkinGuiOverlayViewport;
class TSkinGuiStylePanel;

/// One queued repaint request while updates are held back.
struct TSkinGuiPaintBoxUpdateCommand
{
    TSkinGuiControl* Control = nullptr;
    bool FullRedraw = false;
    /// Restore the background under a hidden control rather than draw the control.
    bool RestoreBackground = false;
};

/// Holds a frame's skin controls and paints them, bottom to top, into one back buffer over a background
/// colour and picture; repaints only what a change touches; finds the control under the mouse, tracks
/// the hovered one (hint, cursor) and turns a left mouse-down into its click. The screen is written only
/// from the back buffer.
class TSkinGuiPaintbox : public QWidget, public ISkinControlContainer
{
    Q_OBJECT

public:
    using CursorPosProvider = std::function<QPoint()>;
    using TickSource = std::function<qint64()>;

    explicit TSkinGuiPaintbox(QWidget* parent = nullptr);
    ~TSkinGuiPaintbox() override;

    static QString ClassName() { return QStringLiteral("TSkinGuiPaintbox"); }

    const QColor& BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const QColor& color);
    const QImage& BackgroundBitmap() const { return m_backgroundBitmap; }
    void SetBackgroundBitmap(const QImage& bitmap) { m_backgroundBitmap = bitmap; }
    /// The controls in paint order (index 0 first); the background group comes first.
    const std::vector<std::shared_ptr<TSkinGuiControl>>& ControlList() const { return m_controls; }
    QList<TSkinGuiOverlayViewport*> ViewportList() const;
    int BackgroundGroupEnd() const { return m_backgroundGroupEnd; }
    const QImage& Buffer() const { return m_buffer; }

    // Controls.
    /// Takes a reference on `control`, wires its events to the box and puts it on top of its group.
    void AddControl(const std::shared_ptr<TSkinGuiControl>& control, bool background = false);
    /// Unwires `control` and lets go of the box's reference (no leave notification when hovered).
    void RemoveControl(TSkinGuiControl& control);
    std::shared_ptr<TSkinGuiControl> FindControl(const QString& name) const override;
    bool ControlExists(const QString& name) const { return FindControl(name) != nullptr; }
    void BringToFront(TSkinGuiControl& control) override;
    void SendToBack(TSkinGuiControl& control) override;

    // Coordinates.
    QPoint ControlToScreen(int x, int y, const TSkinGuiControl& control) const override;
    QPoint ClientToControl(int x, int y, const TSkinGuiControl& control) const override;
    QPoint ScreenToControl(int x, int y, const TSkinGuiControl& control) const override;

    // Update brackets.
    void BeginUpdate() override;
    void EndUpdate() override;
    int UpdateCount() const { return m_updateCount; }

    // Painting and memory.
    /// Renders the whole buffer, refreshes the viewports and copies the buffer to the screen.
    void Draw();
    /// Makes the back buffer match the client size (its content is rendered by the next Draw).
    void SwapIn();
    /// Lets every control drop its images and empties the background picture and the buffer.
    void SwapOut();
    bool CanDraw() const;
    void UpdateOverlayViewportBackground(const QImage* buffer);
    void UpdateOverlayViewportHint(const QString& text);

    // Viewports.
    TSkinGuiOverlayViewport* CreateOverlayViewport(TSkinGuiStylePanel& panel);
    TSkinGuiOverlayViewport* GetViewportForControl(const TSkinGuiControl& control) const;
    void ControlSynchViewport(TSkinGuiControl& control);
    /// Unwires `viewport` and forgets it; the caller deletes it.
    void RemoveOverlayViewport(TSkinGuiOverlayViewport* viewport);

    // Listeners.
    void AddMouseDownListener(const TNotifyEvent& event) override;
    void RemoveMouseDownListener(const TNotifyEvent& event) override;

    // The handlers wired to every control.
    void ControlDraw(TSkinGuiControl& control, bool fullRedraw);
    void ControlRestoreBackground(TSkinGuiControl& control, bool& handled);
    /// Re-evaluates the hover from the cursor position; with a control given the hover is forgotten first.
    void RefreshHoverControl(TSkinGuiControl* control);

    // Hit test and hover.
    TSkinGuiControl* ControlAtPos(int x, int y) const;
    TSkinGuiControl* HoverControl() const { return m_hoverControl; }
    void SetHoverControl(TSkinGuiControl* control);
    const std::vector<TSkinGuiControl*>& OverlapList() const { return m_overlapList; }
    /// The hint shown for the hovered control.
    QString Hint() const { return toolTip(); }

    // Mouse, in box coordinates (the Qt events end here).
    void MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, int x, int y);
    void MouseUp(Qt::MouseButton button, int x, int y);
    void MouseLeaveBox();
    void DblClick();
    bool MousePressed() const { return m_mousePressed; }

    /// The cursor position in screen coordinates (TInputDeviceTools unless a test replaces it).
    void SetCursorPosProvider(CursorPosProvider provider);
    /// The millisecond clock of the click pause, shared by every paint box (a steady clock by default).
    static void SetTickSource(TickSource source);
    static qint64 LastMouseDownTick();
    static void SetLastMouseDownTick(qint64 tick);
    /// How many full renders ran; for tests of the repaint decisions.
    int FullRenderCount() const { return m_fullRenderCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int IndexOf(const TSkinGuiControl& control) const;
    std::shared_ptr<TSkinGuiControl> SharedOf(const TSkinGuiControl* control) const;
    void Unwire(TSkinGuiControl& control);
    void MoveControl(int from, int to);
    void RenderBitmap(QImage& target);
    /// Renders `area` of `target` from the bottom: colour, background picture, then every showing control
    /// that meets it, clipped to it. `step` tells how far it came.
    void RenderArea(QImage& target, const QRect& area, int& step) const;
    void RefreshViewports(const QRect& rect);
    void CopyToScreen(const QRect& rect);
    void ApplyHoverCursor();
    void ForgetHover();

    QImage m_backgroundBitmap;
    QImage m_buffer;
    QColor m_backgroundColor = Qt::black;
    std::vector<std::shared_ptr<TSkinGuiControl>> m_controls;
    TSkinGuiControl* m_hoverControl = nullptr;
    std::vector<TSkinGuiControl*> m_overlapList;
    int m_lastMouseX = 0;
    int m_lastMouseY = 0;
    int m_updateCount = 0;
    std::vector<TSkinGuiPaintBoxUpdateCommand> m_updateQueue;
    QList<QPointer<TSkinGuiOverlayViewport>> m_viewportList;
    bool m_mousePressed = false;
    int m_backgroundGroupEnd = -1;
    TNotifyEventList m_mouseDownListeners;
    CursorPosProvider m_cursorPos;
    int m_fullRenderCount = 0;
};

} // namespace kvr
