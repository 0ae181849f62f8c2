#pragma once

// Test helper: mouse events sent straight to a widget.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace kvr::test {

/// Sends a mouse event of `type` at `point` to `widget`, with the left button held from press to release.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint point)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace kvr::test
