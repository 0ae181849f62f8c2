/*
 * Passes the paint, mouse and wheel events of a widget to callbacks set by its owner, each call
 * run inside GuardEntry. Wheel movement is first gathered into whole steps.
 */
#include "gui/editor/imageviewerpaintbox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "system/exception.h"

namespace kvr {

namespace {

void Forward(const std::function<void(QMouseEvent&)>& handler, QMouseEvent* event)
{
    if (handler)
        GuardEntry([&] { handler(*event); });
}

} // namespace

TImageViewerPaintBox::TImageViewerPaintBox(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background of an opaque widget, so OnPaint has to cover the whole
    // surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Brings move events without a pressed button too.
    setMouseTracking(true);
}

void TImageViewerPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        GuardEntry([&] { OnPaint(painter); });
}

void TImageViewerPaintBox::mousePressEvent(QMouseEvent* event)
{
    Forward(OnMouseDown, event);
}

void TImageViewerPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    Forward(OnMouseMove, event);
}

void TImageViewerPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    Forward(OnMouseUp, event);
}

void TImageViewerPaintBox::wheelEvent(QWheelEvent* event)
{
    if (!OnWheel) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    m_wheelRest += event->angleDelta().y();
    // Keeps the remainder for later events: with 120 per step, three deltas of 50 give one step
    // and leave 30.
    const int steps = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        GuardEntry([&] { OnWheel(steps); });
}

} // namespace kvr
