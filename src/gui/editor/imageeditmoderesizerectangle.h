#pragma once

// Resizing the crop frame by an edge or a corner.

#include "gui/editor/imageeditmode.h"

namespace kvr {

/// Moves the grabbed edge or corner of the frame, keeping the aspect ratio in constrained modes.
class TImageEditModeResizeRectangle : public TImageEditMode
{
public:
    /// The grab zones: the edges 1 left, 2 top, 3 right, 4 bottom; the corners 5 top-left, 6 top-right,
    /// 7 bottom-left, 8 bottom-right; 0 none.
    enum Zone
    {
        None = 0,
        Left = 1,
        Top = 2,
        Right = 3,
        Bottom = 4,
        TopLeft = 5,
        TopRight = 6,
        BottomLeft = 7,
        BottomRight = 8,
    };
    /// How far from an edge or corner the frame can still be grabbed, in pixels.
    static constexpr int kGrabDistance = 5;

    TImageEditModeResizeRectangle(const TImageRect& imageRect, TImageRect& frame,
                                  IImageEditorCursorControl& cursor, int aspectMode, int zone, double ratio);

    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;

    /// The zone of the frame at (x, y); corners before edges.
    static int HitTest(const TImageRect& frame, int x, int y);

private:
    const int m_aspectMode;
    const int m_zone;
    const double m_ratio;
};

} // namespace kvr
