/*
 * Previews red-eye removal on a cut-out of the screen picture and applies it to the document once
 * the window is accepted. The area has to be set before Start, which supplies the document; until
 * then Grab and Preview do nothing. A new area grabs fresh pixels, while a new level only filters
 * the untouched ones again. Closing the window in any way leads to Closed, which decides between
 * applying, reporting and silence.
 */
#include "gui/editor/imageeditorredeyeinputcontroller.h"

#include <cmath>
#include <cstdlib>

#include <QPainter>

#include "business/image/imagefilter.h"
#include "gui/editor/frmimageeditorredeye.h"
#include "gui/editor/imageeditdocument.h"
#include "system/exception.h"

namespace kvr {

TImageEditorRedEyeInputController::TImageEditorRedEyeInputController()
    : m_window(std::make_unique<TFrmImageEditorRedEye>())
{
    // Using the window as context ends the connection together with it.
    QObject::connect(m_window.get(), &QDialog::finished, m_window.get(),
                     [this](int result) { GuardEntry([this, result] { Closed(result); }); });
}

TImageEditorRedEyeInputController::~TImageEditorRedEyeInputController() = default;

void TImageEditorRedEyeInputController::Start(QWidget* editor, TImageEditDocument& document)
{
    RequireArea();
    m_document = &document;
    Grab();
    if (editor)
        m_window->move(editor->mapToGlobal(editor->rect().topLeft()));
    m_window->OnChange = [this] { Preview(); };
    m_window->show();
    Preview();
}

void TImageEditorRedEyeInputController::SetArea(const TImageRect& area, bool)
{
    m_area = area;
    m_hasArea = true;
    // The check comes after storing, so an empty area raises an exception but remains set.
    RequireArea();
    Grab();
    Preview();
}

void TImageEditorRedEyeInputController::Grab()
{
    if (!m_document)
        return;
    const QImage& picture = m_document->Preview();
    // The area is in full-picture pixels, but the cut-out comes from the smaller preview picture,
    // hence the scaling.
    m_working =
        picture.copy(TImageEditOperation::ScaledArea(m_area, m_document->PreviewScale(), picture.size()));
    m_untouched = m_working;
}

void TImageEditorRedEyeInputController::Preview()
{
    if (!m_document)
        return;
    // Removal cannot be reversed, so a lower level has to start from the untouched pixels.
    m_working = m_untouched;
    TImageFilter::RemoveRedEye(m_working, m_window->Level());
    Repaint(false);
}

// For a signed extent of -120 and a 50-pixel bitmap, -2.4 + 0.5 rounds to -2, and the result is 3.
int TImageEditorRedEyeInputController::MirrorCorrection(int extent, int bitmapExtent)
{
    if (bitmapExtent == 0)
        return 1;
    return std::abs(static_cast<int>(std::nearbyint(static_cast<double>(extent) / bitmapExtent + 0.5))) + 1;
}

void TImageEditorRedEyeInputController::PaintPreview(const TImageRect& rect, QPainter& painter)
{
    // Cutting off a one-pixel border needs more than two pixels per axis to leave anything to
    // draw.
    if (m_working.width() > 2 && m_working.height() > 2) {
        const QImage inner = m_working.copy(1, 1, m_working.width() - 2, m_working.height() - 2);
        double left = rect.left;
        double width = rect.Width();
        double top = rect.top;
        double height = rect.Height();
        // An inverted rectangle (during a drag) shows the picture mirrored on that axis.
        if (width < 0) {
            // With left at 200, a width of -120 and 50 inner pixels, k is 3: drawing starts at 196
            // with width -114 and so covers 82 to 196.
            const int k = MirrorCorrection(rect.Width(), inner.width());
            left = rect.left - (k + 1);
            width = rect.Width() + 2 * k;
        }
        if (height < 0) {
            const int k = MirrorCorrection(rect.Height(), inner.height());
            top = rect.top - (k + 1);
            height = rect.Height() + 2 * k;
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(left, top);
        // The sign goes into the scale and the size is drawn as a positive value, so the picture
        // is mirrored leftwards or upwards from the start point.
        painter.scale(width < 0 ? -1 : 1, height < 0 ? -1 : 1);
        painter.drawImage(QRectF(0, 0, std::abs(width), std::abs(height)), inner);
        painter.restore();
    }
    // The ellipse is drawn after restore, in plain editor coordinates, and appears even when the
    // cut-out is too small to show.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::red);
    painter.drawEllipse(QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom)).normalized());
}

void TImageEditorRedEyeInputController::Cancel()
{
    // Has to be set before reject, which runs Closed through the finished signal; otherwise the
    // editor would be told of an ending it caused itself. The flag stays set afterwards.
    m_cancelling = true;
    m_window->reject();
}

void TImageEditorRedEyeInputController::Closed(int result)
{
    // The change is applied before Finish, so the document is already up to date when OnFinish
    // runs.
    if (result == QDialog::Accepted && m_document)
        m_document->Apply(std::make_unique<TImageEditRedEye>(m_area, m_window->Level()));
    if (!m_cancelling)
        Finish(result == QDialog::Accepted ? Applied : Dropped);
}

} // namespace kvr
