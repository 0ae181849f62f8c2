#pragma once

// A window over a framed panel that shows the paint box's pixels above the host's widgets.

#include <functional>

#include <QImage>
#include <QWidget>

namespace kvr {

/// Lies over a panel's area above the host's widgets (which always cover the window-less paint box),
/// shows the back buffer's pixels of that area and passes the mouse on to the paint box.
class TSkinGuiOverlayViewport : public QWidget
{
    Q_OBJECT

public:
    /// Button, held buttons and the point in the parent's coordinates (those of the paint box).
    using MouseEvent =
        std::function<void(Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint& pos)>;

    explicit TSkinGuiOverlayViewport(QWidget* parent);

    /// The paint box's back buffer (not owned); null once the box let go of it.
    const QImage* BackgroundBuffer() const { return m_backgroundBuffer; }
    void SetBackgroundBuffer(const QImage* buffer) { m_backgroundBuffer = buffer; }

    /// Repaints `rect` (paint-box coordinates; the all-zero rectangle means everything) from the buffer.
    void PaintRect(const QRect& rect);

    MouseEvent OnMouseDown;
    MouseEvent OnMouseMove;
    MouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Forward(const MouseEvent& handler, QMouseEvent* event);

    const QImage* m_backgroundBuffer = nullptr;
};

} // namespace kvr
