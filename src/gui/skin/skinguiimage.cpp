/*
 * Draws the m_sourceRect part of a picture into the control's bounds and counts as not showing
 * while the picture is null, as after SwapOut.
 */
#include "gui/skin/skinguiimage.h"

#include <QPainter>

#include "system/exception.h"

namespace kvr {

void TSkinGuiImage::Draw(QPainter& target)
{
    Guarded(DrawContext(), [&] { BlendPiece(target, m_sourceRect, BoundsRect()); });
}

bool TSkinGuiImage::IsShowing() const
{
    return TSkinGuiControl::IsShowing() && !m_picture.isNull();
}

void TSkinGuiImage::SwapOut()
{
    m_picture = QImage();
}

void TSkinGuiImage::SetImageBitmap(const QImage& bitmap)
{
    m_picture = bitmap;
}

void TSkinGuiImage::BlendPiece(QPainter& painter, const QRect& source, const QRect& target) const
{
    // Until SetImagePosition is called the source rectangle is empty and nothing is drawn.
    if (m_picture.isNull() || source.width() <= 0 || source.height() <= 0)
        return;
    painter.drawImage(target, m_picture, source);
}

} // namespace kvr
