/*
 * Shifts the frame by the pointer's movement since m_last, testing each axis separately, so a
 * frame blocked sideways can still slide up or down.
 */
#include "gui/editor/imageeditmodepanningrectangle.h"

namespace kvr {

void TImageEditModePanningRectangle::MouseMove(int x, int y)
{
    const QPoint point = ClampPoint(x, y);
    const int dx = point.x() - m_last.x();
    const int dy = point.y() - m_last.y();
    // A step is taken whole or not at all: with right at 90, the image edge at 100 and dx 15, x
    // stays put.
    if (m_frame.left + dx >= m_imageRect.left && m_frame.left + dx <= m_imageRect.right &&
        m_frame.right + dx >= m_imageRect.left && m_frame.right + dx <= m_imageRect.right) {
        m_frame.left += dx;
        m_frame.right += dx;
    }
    if (m_frame.top + dy >= m_imageRect.top && m_frame.top + dy <= m_imageRect.bottom &&
        m_frame.bottom + dy >= m_imageRect.top && m_frame.bottom + dy <= m_imageRect.bottom) {
        m_frame.top += dy;
        m_frame.bottom += dy;
    }
    m_last = point;
}

} // namespace kvr
