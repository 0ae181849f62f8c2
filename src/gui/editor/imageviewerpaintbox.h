#pragma once

// The surface the image viewer paints on.

#include <functional>

#include <QWidget>

namespace kvr {

/// An opaque widget that leaves painting and mouse handling to its viewer through callbacks.
class TImageViewerPaintBox : public QWidget
{
public:
    explicit TImageViewerPaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter&)> OnPaint;
    std::function<void(QMouseEvent&)> OnMouseDown;
    std::function<void(QMouseEvent&)> OnMouseMove;
    std::function<void(QMouseEvent&)> OnMouseUp;
    /// Wheel steps, positive away from the user.
    std::function<void(int)> OnWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_wheelRest = 0;
};

} // namespace kvr
