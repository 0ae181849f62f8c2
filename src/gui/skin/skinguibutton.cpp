/*
 * Paints a button in layers: a base piece, then a highlighted or a disabled piece over it
 * depending on Enabled, and possibly a frame. The mouse and state setters change a field and ask
 * for a repaint only when the value differs; Draw then works out the pieces from those fields
 * through FindStateImage. Frame settings and added state pictures request no repaint and show at
 * the next one.
 */
#include "gui/skin/skinguibutton.h"

#include <algorithm>

#include <QPainter>
#include <QPen>

#include "system/exception.h"

namespace kvr {

void TSkinGuiButton::Draw(QPainter& target)
{
    Guarded(DrawContext(), [&] {
        const QRect bounds = BoundsRect();
        QRect base = GetImagePosition();
        const TSkinGuiButtonStateImage* checked = m_checked ? FindStateImage(bsChecked) : nullptr;
        const TSkinGuiButtonStateImage* custom =
            m_customStateId.isEmpty() ? nullptr : FindStateImage(bsCustom, m_customStateId);
        // A checked picture beats a custom one; with neither, the button's own piece stays the
        // base.
        if (checked != nullptr)
            base = checked->SourceRect;
        else if (custom != nullptr)
            base = custom->SourceRect;
        BlendPiece(target, base, bounds);

        const TSkinGuiButtonStateImage* highlighted = FindStateImage(bsHighlighted);
        if (m_highlighted && Enabled()) {
            const TSkinGuiButtonStateImage* over =
                m_customStateId.isEmpty() ? nullptr : FindStateImage(bsCustomHighlighted, m_customStateId);
            // Without a highlighted picture for the current custom state, the general one is used.
            if (over == nullptr)
                over = highlighted;
            if (over != nullptr)
                BlendPiece(target, over->SourceRect, bounds);
        }
        if (!Enabled()) {
            if (const auto* disabled = FindStateImage(bsDisabled))
                BlendPiece(target, disabled->SourceRect, bounds);
        }
        // Only the general highlighted picture suppresses the frame; a custom highlighted one does
        // not.
        if (m_highlighted && Enabled() && m_showHighlightFrame && highlighted == nullptr)
            DrawHighlightFrame(target);
    });
}

void TSkinGuiButton::DrawHighlightFrame(QPainter& target) const
{
    // The outline runs through the pen's middle; insetting by half the pen keeps every pixel of the
    // frame inside the bounds, so a repaint of the bounds wipes it. QPainter strokes a QRect's far
    // edges one pixel further out, hence the -1 there.
    const int w = std::max(1, m_frameWidth);
    // With Left 10, Right 30 and w 3, the insets are 1 and 2 and the path runs from 11 to 27; its
    // strokes cover pixels 10 to 12 and 27 to 29. A frame width of 0 still gives one pixel.
    const int inLow = w / 2;
    const int inHigh = (w + 1) / 2;
    const QRect path(QPoint(Left() + inLow, Top() + inLow),
                     QPoint(Right() - inHigh - 1, Bottom() - inHigh - 1));
    target.save();
    target.setRenderHint(QPainter::Antialiasing, false);
    target.setBrush(Qt::NoBrush);
    QPen pen(m_frameColor);
    pen.setWidth(w);
    pen.setJoinStyle(Qt::MiterJoin);
    target.setPen(pen);
    // The edge sizes are full corner diameters, so 10 becomes a radius of 5; if either is 0, the
    // corners are square.
    if (m_roundEdgeWidth > 0 && m_roundEdgeHeight > 0)
        target.drawRoundedRect(path, m_roundEdgeWidth / 2.0, m_roundEdgeHeight / 2.0, Qt::AbsoluteSize);
    else
        target.drawRect(path);
    target.restore();
}

bool TSkinGuiButton::IsShowing() const
{
    return TSkinGuiImage::IsShowing() && (Enabled() || FindStateImage(bsDisabled) != nullptr);
}

void TSkinGuiButton::MouseEnter()
{
    // Comes before the base call, so whatever that runs finds the button already highlighted.
    SetHighlighted(true);
    TSkinGuiImage::MouseEnter();
}

void TSkinGuiButton::MouseLeave()
{
    SetHighlighted(false);
    TSkinGuiImage::MouseLeave();
}

void TSkinGuiButton::SetChecked(bool value)
{
    if (m_checked == value)
        return;
    m_checked = value;
    Invalidate(false);
}

void TSkinGuiButton::SetCustomState(const QString& id)
{
    if (m_customStateId == id)
        return;
    m_customStateId = id;
    Invalidate(false);
}

void TSkinGuiButton::SetHighlighted(bool value)
{
    if (m_highlighted == value)
        return;
    m_highlighted = value;
    Invalidate(false);
}

void TSkinGuiButton::AddStateImage(const TSkinGuiButtonStateImage& stateImage)
{
    m_stateImages.push_back(stateImage);
}

// Returns a pointer into m_stateImages, which a later AddStateImage can invalidate, so use it at
// once and do not keep it. The customId counts only for the two custom states.
const TSkinGuiButtonStateImage* TSkinGuiButton::FindStateImage(TSkinGuiButtonStateTyp state,
                                                               const QString& customId) const
{
    const bool custom = state == bsCustom || state == bsCustomHighlighted;
    for (const auto& image : m_stateImages) {
        if (image.State != state)
            continue;
        if (!custom || image.CustomStateId.compare(customId, Qt::CaseInsensitive) == 0)
            return &image;
    }
    return nullptr;
}

void TSkinGuiButton::SetRoundEdge(int width, int height)
{
    m_roundEdgeWidth = width;
    m_roundEdgeHeight = height;
}

} // namespace kvr
