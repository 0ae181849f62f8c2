#include "gui/editor/imageeditmode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "gui/editor/imageeditoraspectratiocontroller.h"
#include "gui/editor/imageeditorcursorcontrol.h"

namespace kvr {

namespace {

// Halves go to the even neighbour, as everywhere in the image code.
int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

int Sign(int value)
{
    return value < 0 ? -1 : 1;
}

} // namespace

TImageEditMode::TImageEditMode(const TImageRect& imageRect, TImageRect& frame,
                               IImageEditorCursorControl& cursor)
    : m_imageRect(imageRect), m_frame(frame), m_cursor(cursor)
{
}

void TImageEditMode::MouseDown(int x, int y)
{
    m_cursor.Confine(m_imageRect);
    m_last = QPoint(x, y);
}

void TImageEditMode::MouseUp(int, int)
{
    m_cursor.Release();
}

QPoint TImageEditMode::ClampPoint(int x, int y) const
{
    return {std::clamp(x, m_imageRect.left, std::max(m_imageRect.left, m_imageRect.right)),
            std::clamp(y, m_imageRect.top, std::max(m_imageRect.top, m_imageRect.bottom))};
}

bool TImageEditMode::Inside(int x, int y) const
{
    return x >= m_imageRect.left && x <= m_imageRect.right && y >= m_imageRect.top && y <= m_imageRect.bottom;
}

bool TImageEditMode::FrameInside() const
{
    return Inside(m_frame.left, m_frame.top) && Inside(m_frame.right, m_frame.bottom);
}

void TImageEditMode::Normalize()
{
    if (m_frame.left > m_frame.right)
        std::swap(m_frame.left, m_frame.right);
    if (m_frame.top > m_frame.bottom)
        std::swap(m_frame.top, m_frame.bottom);
}

QPoint TImageEditMode::ConstrainPoint(int x, int y, int mode, Axis axis, double f, int anchorX,
                                      int anchorY) const
{
    if (f == 0.0)
        return {x, y};
    int dx = x - anchorX;
    int dy = y - anchorY;
    const bool landscape = mode == TImageEditorAspectRatioController::Landscape;
    bool xDrives = axis == XDrives;
    if (axis == LargerMove) {
        const int moveX = std::abs(x - m_last.x());
        const int moveY = std::abs(y - m_last.y());
        xDrives = moveX == moveY ? !landscape : moveX > moveY;
    }
    if (!landscape) {
        if (xDrives)
            dy = Sign(dy) * RoundEven(std::abs(dx) / f);
        else
            dx = Sign(dx) * RoundEven(f * std::abs(dy));
    } else {
        if (xDrives)
            dy = Sign(dy) * RoundEven(f * std::abs(dx));
        else
            dx = Sign(dx) * RoundEven(std::abs(dy) / f);
    }
    return {anchorX + dx, anchorY + dy};
}

} // namespace kvr
