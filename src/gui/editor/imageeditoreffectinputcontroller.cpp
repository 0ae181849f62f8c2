/*
 * Gives the area tools their shared check and their optional callbacks to the editor.
 */
#include "gui/editor/imageeditoreffectinputcontroller.h"

#include "system/exception.h"

namespace kvr {

void TImageEditorEffectInputController::RequireArea() const
{
    // An area with just one zero extent passes, such as 10 by 0.
    if (!m_hasArea || (m_area.Width() == 0 && m_area.Height() == 0))
        throw Exception(QStringLiteral("Area not initialized"));
}

void TImageEditorEffectInputController::Repaint(bool full) const
{
    if (OnRepaint)
        OnRepaint(full);
}

void TImageEditorEffectInputController::Finish(int kind) const
{
    // The free argument is false for both kinds of ending.
    if (OnFinish)
        OnFinish(kind, false);
}

} // namespace kvr
