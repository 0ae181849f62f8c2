#pragma once

// The mouse modes that draw, resize and move the image editor's crop frame.

#include <QPoint>

#include "business/image/imagerect.h"

namespace kvr {

class IImageEditorCursorControl;

/// A mouse mode on the crop frame (paint-box pixels), living from mouse-down to mouse-up; every point
/// is kept inside the image rectangle.
class TImageEditMode
{
public:
    /// Which axis decides the other one when the ratio is kept.
    enum Axis
    {
        LargerMove = 0,
        YDrives = 1,
        XDrives = 2,
    };

    TImageEditMode(const TImageRect& imageRect, TImageRect& frame, IImageEditorCursorControl& cursor);
    virtual ~TImageEditMode() = default;
    TImageEditMode(const TImageEditMode&) = delete;
    TImageEditMode& operator=(const TImageEditMode&) = delete;

    virtual void MouseDown(int x, int y);
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseUp(int x, int y);

    /// The point moved into the image rectangle (its edges included).
    QPoint ClampPoint(int x, int y) const;
    /// The moving corner for the mouse at (x, y) so that the frame spanned with the anchor keeps the
    /// ratio `f` (0 = free) in the aspect mode `mode`.
    QPoint ConstrainPoint(int x, int y, int mode, Axis axis, double f, int anchorX, int anchorY) const;

protected:
    bool Inside(int x, int y) const;
    /// Both corners of the frame inside the image rectangle.
    bool FrameInside() const;
    /// Swaps edges so that left <= right and top <= bottom.
    void Normalize();

    const TImageRect m_imageRect;
    TImageRect& m_frame;
    IImageEditorCursorControl& m_cursor;
    QPoint m_last;
};

} // namespace kvr
