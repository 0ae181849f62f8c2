/*
 * Spans a crop frame from the point where the button goes down: left and top stay there as the
 * anchor, while right and bottom follow the constrained pointer.
 */
#include "gui/editor/imageeditmodedrawrectangle.h"

#include "gui/editor/imageeditorcursorcontrol.h"

namespace kvr {

TImageEditModeDrawRectangle::TImageEditModeDrawRectangle(const TImageRect& imageRect, TImageRect& frame,
                                                         IImageEditorCursorControl& cursor, int aspectMode,
                                                         double ratio)
    : TImageEditMode(imageRect, frame, cursor), m_aspectMode(aspectMode), m_ratio(ratio)
{
}

void TImageEditModeDrawRectangle::MouseDown(int x, int y)
{
    m_frame = {x, y, x, y};
    TImageEditMode::MouseDown(x, y);
}

void TImageEditModeDrawRectangle::MouseMove(int x, int y)
{
    const QPoint point = ClampPoint(x, y);
    const TImageRect before = m_frame;
    const QPoint corner =
        ConstrainPoint(point.x(), point.y(), m_aspectMode, LargerMove, m_ratio, m_frame.left, m_frame.top);
    m_frame.right = corner.x();
    m_frame.bottom = corner.y();
    // A corner that takes the frame off the image undoes the whole step, so the previous corner
    // stays.
    if (!FrameInside())
        m_frame = before;
    // The ratio or the undo may have moved the corner, so the pointer and m_last follow the corner
    // that was kept.
    m_cursor.MoveTo(m_frame.right, m_frame.bottom);
    m_last = QPoint(m_frame.right, m_frame.bottom);
}

void TImageEditModeDrawRectangle::MouseUp(int x, int y)
{
    TImageEditMode::MouseUp(x, y);
    // Drawing up or left makes right smaller than left or bottom smaller than top, and the edges
    // are still inverted here.
    Normalize();
}

} // namespace kvr
