#pragma once

// Drawing a new crop frame.

#include "gui/editor/imageeditmode.h"

namespace kvr {

/// Spans a new frame from the mouse-down point, keeping the aspect ratio.
class TImageEditModeDrawRectangle : public TImageEditMode
{
public:
    TImageEditModeDrawRectangle(const TImageRect& imageRect, TImageRect& frame,
                                IImageEditorCursorControl& cursor, int aspectMode, double ratio);

    void MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;

private:
    const int m_aspectMode;
    const double m_ratio;
};

} // namespace kvr
