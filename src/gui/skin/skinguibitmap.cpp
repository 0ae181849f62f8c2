/*
 * Stores a picture in premultiplied ARGB and paints it scaled to the control's bounds. Both
 * setters replace the picture and ask for a repaint; without a picture the control neither counts
 * as showing nor draws.
 */
#include "gui/skin/skinguibitmap.h"

#include <QPainter>

#include "system/exception.h"

namespace kvr {

void TSkinGuiBitmap::Draw(QPainter& target)
{
    Guarded(DrawContext(), [&] {
        if (m_bitmap.isNull())
            return;
        // Keeps the render hint from leaking into whatever is drawn next with this painter.
        target.save();
        target.setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
        target.drawImage(BoundsRect(), m_bitmap);
        target.restore();
    });
}

bool TSkinGuiBitmap::IsShowing() const
{
    return TSkinGuiControl::IsShowing() && !m_bitmap.isNull() && m_bitmap.width() > 0 &&
           m_bitmap.height() > 0;
}

void TSkinGuiBitmap::SetBitmap(const QImage& graphic)
{
    m_bitmap = graphic.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_smooth = true;
    Invalidate(false);
}

void TSkinGuiBitmap::AssignBitmap(const QImage& bitmap)
{
    m_bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Invalidate(false);
}

} // namespace kvr
