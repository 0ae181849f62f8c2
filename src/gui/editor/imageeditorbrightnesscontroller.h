#pragma once

// The brightness tool of the image editor.

#include <functional>

#include <QImage>

class QWidget;

namespace kvr {

class TFrmImageEditorBrightness;
class TImageEditDocument;

/// Changes the brightness of the whole picture: a modal window previews the offset on the screen
/// picture only, and OK applies it to the picture.
class TImageEditorBrightnessController
{
public:
    /// Repaints the editor (full or only the picture).
    std::function<void(bool full)> OnRepaint;
    /// Rebuilds the screen picture from the picture.
    std::function<void(bool replaced)> OnRescale;
    /// Called once the window exists, before it is shown (lets a caller see it).
    std::function<void(TFrmImageEditorBrightness&)> OnWindowCreated;

    /// Shows the window beside `editor`; true when the offset was applied.
    bool Execute(QWidget* editor, TImageEditDocument& document, QImage& displayBitmap);

private:
    void Preview(int offset);

    QImage m_copy;
    QImage* m_display = nullptr;
};

} // namespace kvr
