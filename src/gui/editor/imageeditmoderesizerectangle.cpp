/*
 * Finds which edge or corner of the crop frame lies under a point and drags it. HitTest yields the
 * zone numbers that the constructor takes, and the zone stays fixed for the whole drag. MouseMove
 * turns the zone into pointers to the coordinates that move and an anchor that stays, lets
 * ConstrainPoint apply the ratio, and undoes the step if the frame leaves the image. An edge can
 * be dragged past its opposite, so MouseUp normalizes the frame.
 */
#include "gui/editor/imageeditmoderesizerectangle.h"

#include <cstdlib>

#include "gui/editor/imageeditorcursorcontrol.h"

namespace kvr {

namespace {

bool Near(int a, int b)
{
    return std::abs(a - b) <= TImageEditModeResizeRectangle::kGrabDistance;
}

bool Between(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

TImageEditModeResizeRectangle::TImageEditModeResizeRectangle(const TImageRect& imageRect, TImageRect& frame,
                                                             IImageEditorCursorControl& cursor,
                                                             int aspectMode, int zone, double ratio)
    : TImageEditMode(imageRect, frame, cursor), m_aspectMode(aspectMode), m_zone(zone), m_ratio(ratio)
{
}

// Needs an ordered frame, because Between matches nothing when low exceeds high. With a frame from
// (100, 100) to (200, 200), the point (104, 97) gives TopLeft, (104, 150) gives Left and (150,
// 150) gives None. On a very narrow or flat frame several zones match, and the one tested first
// wins.
int TImageEditModeResizeRectangle::HitTest(const TImageRect& frame, int x, int y)
{
    if (Near(x, frame.left) && Near(y, frame.top))
        return TopLeft;
    if (Near(x, frame.right) && Near(y, frame.top))
        return TopRight;
    if (Near(x, frame.left) && Near(y, frame.bottom))
        return BottomLeft;
    if (Near(x, frame.right) && Near(y, frame.bottom))
        return BottomRight;
    if (Near(x, frame.left) && Between(y, frame.top, frame.bottom))
        return Left;
    if (Near(x, frame.right) && Between(y, frame.top, frame.bottom))
        return Right;
    if (Near(y, frame.top) && Between(x, frame.left, frame.right))
        return Top;
    if (Near(y, frame.bottom) && Between(x, frame.left, frame.right))
        return Bottom;
    return None;
}

void TImageEditModeResizeRectangle::MouseMove(int x, int y)
{
    const QPoint point = ClampPoint(x, y);
    const TImageRect before = m_frame;
    // A ratio of 0 means free mode, as no real ratio can be 0.
    const bool constrained = m_ratio != 0.0;
    // An edge zone in free mode moves only its edge; the other coordinate lands here.
    int scratch = 0;
    int* movingX = &scratch;
    int* movingY = &scratch;
    int anchorX = 0;
    int anchorY = 0;
    Axis axis = LargerMove;
    switch (m_zone) {
    case Left:
    case Right:
        movingX = m_zone == Left ? &m_frame.left : &m_frame.right;
        // With a ratio, dragging a side edge also changes the height: top is the anchor and bottom
        // follows the new width.
        if (constrained)
            movingY = &m_frame.bottom;
        anchorX = m_zone == Left ? m_frame.right : m_frame.left;
        anchorY = m_frame.top;
        axis = XDrives;
        break;
    case Top:
    case Bottom:
        if (constrained)
            movingX = &m_frame.right;
        movingY = m_zone == Top ? &m_frame.top : &m_frame.bottom;
        anchorX = m_frame.left;
        anchorY = m_zone == Top ? m_frame.bottom : m_frame.top;
        axis = YDrives;
        break;
    // A corner is measured from the opposite corner and keeps axis at LargerMove, whereas an edge
    // names its own axis as the driving one.
    case TopLeft:
        movingX = &m_frame.left;
        movingY = &m_frame.top;
        anchorX = m_frame.right;
        anchorY = m_frame.bottom;
        break;
    case TopRight:
        movingX = &m_frame.right;
        movingY = &m_frame.top;
        anchorX = m_frame.left;
        anchorY = m_frame.bottom;
        break;
    case BottomLeft:
        movingX = &m_frame.left;
        movingY = &m_frame.bottom;
        anchorX = m_frame.right;
        anchorY = m_frame.top;
        break;
    case BottomRight:
        movingX = &m_frame.right;
        movingY = &m_frame.bottom;
        anchorX = m_frame.left;
        anchorY = m_frame.top;
        break;
    default:
        return;
    }
    const QPoint moved = ConstrainPoint(point.x(), point.y(), m_aspectMode, axis, m_ratio, anchorX, anchorY);
    *movingX = moved.x();
    *movingY = moved.y();
    if (!FrameInside())
        m_frame = before;
    // Relies on the corners being numbered after the edges. The pointers refer into m_frame, so
    // after an undo they read the restored corner and the mouse pointer is put back there.
    if (m_zone >= TopLeft) {
        m_cursor.MoveTo(*movingX, *movingY);
        m_last = QPoint(*movingX, *movingY);
    } else {
        m_last = moved;
    }
}

void TImageEditModeResizeRectangle::MouseUp(int x, int y)
{
    TImageEditMode::MouseUp(x, y);
    Normalize();
}

} // namespace kvr
