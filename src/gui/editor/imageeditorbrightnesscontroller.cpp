/*
 * Runs the brightness window modally and previews each offset on the screen picture. Execute keeps
 * a copy of that picture, Preview brightens from the copy, and only acceptance sends an operation
 * to the document. Both outcomes end with OnRescale, so the previewed pixels can be replaced.
 */
#include "gui/editor/imageeditorbrightnesscontroller.h"

#include <memory>

#include <QCoreApplication>

#include "business/image/imagefilter.h"
#include "gui/dialogs/frmstatus.h"
#include "gui/editor/frmimageeditorbrightness.h"
#include "gui/editor/imageeditdocument.h"

namespace kvr {

bool TImageEditorBrightnessController::Execute(QWidget* editor, TImageEditDocument& document,
                                               QImage& displayBitmap)
{
    m_copy = displayBitmap.copy();
    m_display = &displayBitmap;
    TFrmImageEditorBrightness window(editor);
    if (editor)
        window.move(editor->mapToGlobal(editor->rect().topLeft()));
    // The callbacks have to be in place before exec, which blocks until the window closes.
    window.OnChange = [this, &window] { Preview(window.Offset()); };
    if (OnWindowCreated)
        OnWindowCreated(window);
    const bool accepted = window.exec() == QDialog::Accepted;
    if (accepted) {
        TFrmStatus status;
        status.SetTitle(QStringLiteral("Bild berechnen"));
        status.SetStatusText(QStringLiteral("Helligkeit"));
        status.Show();
        status.repaint();
        // Lets the status window paint before the long calculation, while holding back clicks and
        // keys.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        document.Apply(
            std::make_unique<TImageEditColourFilter>(TImageEditColourFilter::Brighten, window.Offset()));
    } else if (OnRepaint) {
        OnRepaint(true);
    }
    // The pointer refers to the caller's image and is kept only while the window runs; Preview
    // does nothing without it.
    m_display = nullptr;
    if (OnRescale)
        OnRescale(true);
    return accepted;
}

void TImageEditorBrightnessController::Preview(int offset)
{
    if (!m_display)
        return;
    // Starting from the copy keeps offsets from adding up: 10 followed by 20 gives 20, not 30.
    TImageFilter::BrightenBitmap(m_copy, *m_display, offset);
    if (OnRepaint)
        OnRepaint(false);
}

} // namespace kvr
