/*
 * Paints a panel in layers: an optional fill, then either a picture frame or a plain border line,
 * then the extra pictures. Frame and extras are cut from one shared picture by source rectangles,
 * and each copy goes through Blend, which skips whatever has no pixels to show. The piece
 * rectangles outlive the picture, so after SwapOut the panel keeps its layout but paints no
 * pictures until SetImageBitmap supplies one.
 */
#include "gui/skin/skinguistylepanel.h"

#include <algorithm>

#include <QPainter>
#include <QPen>

#include "business/image/graphictools.h"
#include "system/exception.h"

namespace kvr {

void TSkinGuiStylePanel::Draw(QPainter& target)
{
    Guarded(DrawContext(), [&] {
        const QRect bounds = BoundsRect();
        if (m_fillColor.isValid())
            target.fillRect(bounds, m_fillColor);

        // The left edge piece alone decides between frame and border line. Once it is set, the
        // other three edges need a positive length along their run too, because DrawLine throws
        // otherwise; an empty corner is merely skipped.
        if (!TGraphicTools::IsEmptyRect(m_pieces[ppLeftEdge])) {
            const QRect& tl = m_pieces[ppTopLeft];
            const QRect& tr = m_pieces[ppTopRight];
            const QRect& bl = m_pieces[ppBottomLeft];
            const QRect& br = m_pieces[ppBottomRight];
            const QRect& top = m_pieces[ppTopEdge];
            const QRect& bottom = m_pieces[ppBottomEdge];
            const QRect& left = m_pieces[ppLeftEdge];
            const QRect& right = m_pieces[ppRightEdge];
            Blend(target, tl, QRect(Left(), Top(), tl.width(), tl.height()));
            Blend(target, tr, QRect(Right() - tr.width(), Top(), tr.width(), tr.height()));
            Blend(target, bl, QRect(Left(), Bottom() - bl.height(), bl.width(), bl.height()));
            Blend(target, br, QRect(Right() - br.width(), Bottom() - br.height(), br.width(), br.height()));
            // Each edge runs between its own two corners, which may differ in size. With Left() 0,
            // Right() 100, a top-left corner 10 wide and a top-right one 12 wide, the top edge
            // fills x from 10 up to, not including, 88.
            DrawLine(target, top, true, Left() + tl.width(), Right() - tr.width(), Top());
            DrawLine(target, bottom, true, Left() + bl.width(), Right() - br.width(),
                     Bottom() - bottom.height());
            DrawLine(target, left, false, Top() + tl.height(), Bottom() - bl.height(), Left());
            DrawLine(target, right, false, Top() + tr.height(), Bottom() - br.height(),
                     Right() - right.width());
        } else if (m_borderLine.Color.isValid()) {
            // Drawn inside the bounds like the highlight frame, so a repaint of the bounds covers it.
            const int w = std::max(1, m_borderLine.Width);
            target.save();
            target.setRenderHint(QPainter::Antialiasing, false);
            QPen pen(m_borderLine.Color);
            pen.setWidth(w);
            pen.setJoinStyle(Qt::MiterJoin);
            target.setPen(pen);
            target.setBrush(Qt::NoBrush);
            // The pen is centred on the rectangle's outline, so the rectangle is inset by about
            // half the width. With Left() 0, Right() 10 and w 2, it runs from x 1 to 8, Qt strokes
            // around 1 and 9, and pixels 0-1 and 8-9 are covered, all within the bounds.
            target.drawRect(QRect(QPoint(Left() + w / 2, Top() + w / 2),
                                  QPoint(Right() - (w + 1) / 2 - 1, Bottom() - (w + 1) / 2 - 1)));
            target.restore();
        }

        // Later pictures cover earlier ones. Positions shift with the panel: a target at (5, 6) in
        // a panel at (100, 50) is drawn at (105, 56).
        for (const auto& image : m_images) {
            const QRect dest(Left() + image->TargetRect.x(), Top() + image->TargetRect.y(),
                             image->TargetRect.width(), image->TargetRect.height());
            Blend(target, image->SourceRect, dest);
        }
    });
}

void TSkinGuiStylePanel::DrawLine(QPainter& target, const QRect& source, bool horizontal, int start, int end,
                                  int at) const
{
    Guarded(QStringLiteral("%1.DrawLine").arg(ClassName()), [&] {
        const int delta = horizontal ? source.width() : source.height();
        // A step of zero or less would never bring pos to the end, and the loop below would not
        // finish.
        if (delta <= 0)
            throw Exception(QStringLiteral("%1.DrawLine: delta must not be 0").arg(ClassName()));
        int pos = start;
        do {
            // The last tile is cut, not squeezed: source and destination get the same length. From
            // 4 to 23 with a piece 8 long, the tiles start at 4, 12 and 20 and the last is 3 long.
            // When the corners leave no room, length is not positive and nothing is drawn.
            const int length = std::min(delta, end - pos);
            if (length > 0) {
                if (horizontal)
                    Blend(target, QRect(source.x(), source.y(), length, source.height()),
                          QRect(pos, at, length, source.height()));
                else
                    Blend(target, QRect(source.x(), source.y(), source.width(), length),
                          QRect(at, pos, source.width(), length));
            }
            pos += delta;
        } while (pos < end);
    });
}

void TSkinGuiStylePanel::Blend(QPainter& target, const QRect& source, const QRect& dest) const
{
    if (m_picture.isNull() || source.width() <= 0 || source.height() <= 0 || dest.width() <= 0 ||
        dest.height() <= 0)
        return;
    // Scales the source when the two sizes differ, which can happen only for the extra pictures.
    target.drawImage(dest, m_picture, source);
}

void TSkinGuiStylePanel::SwapOut()
{
    m_picture = QImage();
}

void TSkinGuiStylePanel::SetImagePosition(const QRect&)
{
    throw Exception(QStringLiteral("%1.SetImagePosition not supported").arg(ClassName()));
}

TSkinGuiStylePanelImage& TSkinGuiStylePanel::AddImage(int x, int y, int width, int height)
{
    // Held by pointer so that the returned reference stays valid when later additions make the
    // vector grow. Until the caller sets SourceRect it is empty, and Blend skips the picture.
    m_images.push_back(std::make_unique<TSkinGuiStylePanelImage>());
    m_images.back()->TargetRect = QRect(x, y, width, height);
    return *m_images.back();
}

} // namespace kvr
