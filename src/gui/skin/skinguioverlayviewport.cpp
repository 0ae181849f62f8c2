/*
 * Shows a part of an image it does not own and hands mouse events to callbacks. PaintRect and the
 * forwarded points use the parent's coordinates, so pos() is subtracted or added to convert to and
 * from the widget's own.
 */
#include "gui/skin/skinguioverlayviewport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "business/image/graphictools.h"
#include "system/exception.h"

namespace kvr {

TSkinGuiOverlayViewport::TSkinGuiOverlayViewport(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(false);
}

void TSkinGuiOverlayViewport::PaintRect(const QRect& rect)
{
    if (m_backgroundBuffer == nullptr || m_backgroundBuffer->isNull())
        return;
    const QRect source = TGraphicTools::IsEmptyRect(rect) ? m_backgroundBuffer->rect() : rect;
    // With the viewport at (100, 50) and 200x80 in size, the rectangle (90, 60, 30, 10) is cut to
    // (100, 60, 20, 10) and updated as (0, 10, 20, 10).
    const QRect visible = source.intersected(geometry());
    if (!visible.isEmpty())
        update(visible.translated(-pos()));
}

void TSkinGuiOverlayViewport::paintEvent(QPaintEvent* event)
{
    GuardEntry([&] {
        QPainter painter(this);
        const QRect local = event->rect();
        if (m_backgroundBuffer == nullptr || m_backgroundBuffer->isNull()) {
            painter.fillRect(local, palette().window());
            return;
        }
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(local, *m_backgroundBuffer, local.translated(pos()));
    });
}

void TSkinGuiOverlayViewport::Forward(const MouseEvent& handler, QMouseEvent* event)
{
    GuardEntry([&] {
        if (handler)
            handler(event->button(), event->buttons(), event->position().toPoint() + pos());
    });
}

void TSkinGuiOverlayViewport::mousePressEvent(QMouseEvent* event)
{
    Forward(OnMouseDown, event);
}

void TSkinGuiOverlayViewport::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double-click event in place of the second press, so it is passed on as one more
    // press.
    Forward(OnMouseDown, event);
}

void TSkinGuiOverlayViewport::mouseMoveEvent(QMouseEvent* event)
{
    Forward(OnMouseMove, event);
}

void TSkinGuiOverlayViewport::mouseReleaseEvent(QMouseEvent* event)
{
    Forward(OnMouseUp, event);
}

} // namespace kvr
