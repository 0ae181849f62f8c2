#pragma once

// The base of the editor tools that work on a framed area.

#include <functional>

#include "business/image/imagerect.h"

class QPainter;
class QWidget;

namespace kvr {

class TImageEditDocument;

/// An area-bound tool of the image editor: created once the customer has framed its area, it follows
/// the frame, paints a preview over the screen picture and changes the picture only when its window is
/// confirmed.
class TImageEditorEffectInputController
{
public:
    /// How a tool ended: its change was applied, or it was dropped.
    enum FinishKind
    {
        Applied = 1,
        Dropped = 2,
    };

    /// Repaints the editor (full or only the picture).
    std::function<void(bool full)> OnRepaint;
    /// Reported when the tool's window closes by the customer's choice.
    std::function<void(int kind, bool free)> OnFinish;

    TImageEditorEffectInputController() = default;
    virtual ~TImageEditorEffectInputController() = default;
    TImageEditorEffectInputController(const TImageEditorEffectInputController&) = delete;
    TImageEditorEffectInputController& operator=(const TImageEditorEffectInputController&) = delete;

    /// Opens the tool's window beside `editor`; the area must be set.
    virtual void Start(QWidget* editor, TImageEditDocument& document) = 0;
    /// The area in pixels of the full picture; `panning` while the frame is only moved.
    virtual void SetArea(const TImageRect& area, bool panning) = 0;
    /// Paints the preview into `rect` (editor pixels, possibly inverted while dragged).
    virtual void PaintPreview(const TImageRect& rect, QPainter& painter) = 0;
    /// After each mouse-up in the editor.
    virtual void Changed() = 0;
    /// The editor ends the tool: the window closes without changing the picture or reporting.
    virtual void Cancel() = 0;

    const TImageRect& Area() const { return m_area; }

protected:
    /// Raises "Area not initialized" when no area was set.
    void RequireArea() const;
    void Repaint(bool full) const;
    void Finish(int kind) const;

    TImageRect m_area;
    bool m_hasArea = false;
};

} // namespace kvr
