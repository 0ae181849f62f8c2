#pragma once

// Confining and moving the mouse pointer while the crop frame is dragged.

#include "business/image/imagerect.h"

namespace kvr {

/// What an edit mode asks of the mouse pointer; the editor moves the real one, tests use the no-op.
class IImageEditorCursorControl
{
public:
    virtual ~IImageEditorCursorControl() = default;
    /// Keeps the pointer inside `bounds` (paint-box pixels) until Release.
    virtual void Confine(const TImageRect& bounds) = 0;
    virtual void Release() = 0;
    /// Puts the pointer onto the paint-box point (x, y).
    virtual void MoveTo(int x, int y) = 0;
};

/// Leaves the pointer alone.
class TImageEditorNoCursorControl : public IImageEditorCursorControl
{
public:
    void Confine(const TImageRect&) override {}
    void Release() override {}
    void MoveTo(int, int) override {}
};

} // namespace kvr
