#pragma once

// The red-eye tool of the image editor.

#include <memory>

#include <QImage>

#include "gui/editor/imageeditoreffectinputcontroller.h"

namespace kvr {

class TFrmImageEditorRedEye;

/// Removes red eyes inside the ellipse of the framed area: every level is previewed from the untouched
/// area, and the picture changes when the level window is confirmed.
class TImageEditorRedEyeInputController : public TImageEditorEffectInputController
{
public:
    TImageEditorRedEyeInputController();
    ~TImageEditorRedEyeInputController() override;

    void Start(QWidget* editor, TImageEditDocument& document) override;
    void SetArea(const TImageRect& area, bool panning) override;
    void PaintPreview(const TImageRect& rect, QPainter& painter) override;
    void Changed() override {}
    void Cancel() override;

    TFrmImageEditorRedEye& Window() const { return *m_window; }
    const QImage& WorkingBitmap() const { return m_working; }

    /// How far a mirrored preview reaches past an inverted rectangle of signed extent `extent` for a
    /// bitmap of `bitmapExtent` pixels; 1 when the bitmap is empty.
    static int MirrorCorrection(int extent, int bitmapExtent);

private:
    void Grab();
    void Preview();
    void Closed(int result);

    std::unique_ptr<TFrmImageEditorRedEye> m_window;
    TImageEditDocument* m_document = nullptr;
    QImage m_working;
    QImage m_untouched;
    bool m_cancelling = false;
};

} // namespace kvr
