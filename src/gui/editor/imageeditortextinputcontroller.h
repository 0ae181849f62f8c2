#pragma once

// The text tool of the image editor.

#include <memory>

#include <QImage>

#include "gui/editor/imageeditoreffectinputcontroller.h"

namespace kvr {

class TFrmImageEditorTextInput;

/// Writes text into the framed area: a live preview of the typed lines while the window is open, the
/// text drawn into the picture when it is accepted.
class TImageEditorTextInputController : public TImageEditorEffectInputController
{
public:
    TImageEditorTextInputController();
    ~TImageEditorTextInputController() override;

    void Start(QWidget* editor, TImageEditDocument& document) override;
    void SetArea(const TImageRect& area, bool panning) override;
    void PaintPreview(const TImageRect& rect, QPainter& painter) override;
    void Changed() override;
    void Cancel() override;

    TFrmImageEditorTextInput& Window() const { return *m_window; }
    const QImage& PreviewBitmap() const { return m_preview; }

private:
    void RenderPreview();
    void TextChanged();
    void Closed(int result);

    std::unique_ptr<TFrmImageEditorTextInput> m_window;
    TImageEditDocument* m_document = nullptr;
    QImage m_preview;
    bool m_cancelling = false;
};

} // namespace kvr
