#pragma once

// Moving the crop frame.

#include "gui/editor/imageeditmode.h"

namespace kvr {

/// Moves the frame with the mouse; on each axis only as far as the frame stays on the image.
class TImageEditModePanningRectangle : public TImageEditMode
{
public:
    using TImageEditMode::TImageEditMode;

    void MouseMove(int x, int y) override;
};

} // namespace kvr
