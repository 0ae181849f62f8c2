/*
 * Runs the text window of the image editor and keeps a preview picture in step with it. Start
 * stores the document and shows the window; later changes of the text or the framed area redraw
 * m_preview, which PaintPreview stretches into the rectangle it is given. When the window closes,
 * Closed hands an accepted text to the document and reports the outcome through Finish. The area
 * has to be set before Start, which takes the font size from it.
 */
#include "gui/editor/imageeditortextinputcontroller.h"

#include <cmath>
#include <cstdlib>

#include <QPainter>
#include <QPlainTextEdit>

#include "gui/editor/frmimageeditortextinput.h"
#include "gui/editor/imageeditdocument.h"
#include "gui/editor/imageeditortextrenderer.h"
#include "system/exception.h"

namespace kvr {

TImageEditorTextInputController::TImageEditorTextInputController()
    : m_window(std::make_unique<TFrmImageEditorTextInput>())
{
    QObject::connect(m_window.get(), &QDialog::finished, m_window.get(),
                     [this](int result) { GuardEntry([this, result] { Closed(result); }); });
}

TImageEditorTextInputController::~TImageEditorTextInputController() = default;

void TImageEditorTextInputController::Start(QWidget* editor, TImageEditDocument& document)
{
    RequireArea();
    m_document = &document;
    if (editor)
        m_window->move(editor->mapToGlobal(editor->rect().topLeft()));
    m_window->OnChange = [this] { TextChanged(); };
    m_window->SelectFontSizeAtMost(
        TImageEditorTextRenderer::FontSizeForHeight(m_window->Settings(), std::abs(m_area.Height())));
    m_window->RestoreSettings();
    RenderPreview();
    m_window->show();
}

void TImageEditorTextInputController::SetArea(const TImageRect& area, bool panning)
{
    m_area = area;
    m_hasArea = true;
    // While panning, the old preview stays and PaintPreview stretches it; the picture is made anew
    // by the first call without panning.
    if (!panning)
        RenderPreview();
}

void TImageEditorTextInputController::RenderPreview()
{
    if (!m_document)
        return;
    // The preview has the screen copy's resolution; the accepted text is drawn at the full one.
    const double scale = m_document->PreviewScale();
    // The area can be framed from right to left, so its width may be negative. A width of -200 at
    // scale 0.25 gives 50 pixels; the minimum of 1 keeps the image from being null.
    const int width = std::max(1, static_cast<int>(std::lround(std::abs(m_area.Width()) * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(std::abs(m_area.Height()) * scale)));
    m_preview = QImage(width, height, QImage::Format_RGB888);
    const QRect area(0, 0, std::abs(m_area.Width()), std::abs(m_area.Height()));
    TImageEditorTextRenderer::Render(m_preview, area, scale, m_window->Settings(), m_window->Lines(),
                                     m_window->TextFocused(), true);
}

void TImageEditorTextInputController::PaintPreview(const TImageRect& rect, QPainter& painter)
{
    if (m_preview.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect.left, rect.top, rect.Width(), rect.Height()), m_preview);
}

void TImageEditorTextInputController::Changed()
{
    m_window->Memo()->setFocus();
    TextChanged();
}

void TImageEditorTextInputController::Cancel()
{
    // Must be set before reject, which emits finished and so runs Closed at once; Closed then
    // leaves out Finish.
    m_cancelling = true;
    m_window->reject();
}

void TImageEditorTextInputController::TextChanged()
{
    RenderPreview();
    Repaint(false);
}

void TImageEditorTextInputController::Closed(int result)
{
    if (result == QDialog::Accepted && m_document) {
        // Puts the corners in order, so that the document gets left <= right and top <= bottom
        // whichever way the area was framed.
        const TImageRect area{std::min(m_area.left, m_area.right), std::min(m_area.top, m_area.bottom),
                              std::max(m_area.left, m_area.right), std::max(m_area.top, m_area.bottom)};
        m_document->Apply(std::make_unique<TImageEditText>(area, m_window->Settings(), m_window->Lines()));
    }
    if (!m_cancelling)
        Finish(result == QDialog::Accepted ? Applied : Dropped);
}

} // namespace kvr
