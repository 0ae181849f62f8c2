#pragma once

// The level window of the red-eye tool.

#include "gui/editor/frmimageeditorslider.h"

namespace kvr {

/// A small stay-on-top window with the red-eye level (20 to 120) and OK / Abbrechen.
class TFrmImageEditorRedEye : public TFrmImageEditorSlider
{
public:
    explicit TFrmImageEditorRedEye(QWidget* parent = nullptr)
        : TFrmImageEditorSlider(parent, Qt::Tool | Qt::WindowStaysOnTopHint, QStringLiteral("Level"), 20, 120,
                                60)
    {
    }

    int Level() const { return Value(); }
    void SetLevel(int level) { SetValue(level); }
};

} // namespace kvr
