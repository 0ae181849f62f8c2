#pragma once

// The window of the brightness tool.

#include "gui/editor/frmimageeditorslider.h"

namespace kvr {

/// A small modal tool window with the brightness offset (-255 to 255) and OK / Abbrechen.
class TFrmImageEditorBrightness : public TFrmImageEditorSlider
{
public:
    explicit TFrmImageEditorBrightness(QWidget* parent = nullptr)
        : TFrmImageEditorSlider(parent, Qt::Tool, QStringLiteral("Helligkeit"), -255, 255, 0)
    {
    }

    int Offset() const { return Value(); }
    void SetOffset(int offset) { SetValue(offset); }
};

} // namespace kvr
