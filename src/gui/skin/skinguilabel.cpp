/*
 * Draws a caption into the control's bounds, filling them first unless the label is transparent,
 * then painting the text once when enabled and twice when disabled. A changed caption asks for a
 * redraw, while SetColor only stores its values.
 */
#include "gui/skin/skinguilabel.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include "system/exception.h"

namespace kvr {

TSkinGuiLabel::TSkinGuiLabel()
{
    // The classic 8-point default font at 96 dpi.
    m_font.setPixelSize(11);
}

void TSkinGuiLabel::Draw(QPainter& target)
{
    Guarded(DrawContext(), [&] {
        const QRect bounds = BoundsRect();
        if (!m_transparent)
            target.fillRect(bounds, m_color);
        int flags = Qt::AlignTop | Qt::TextExpandTabs;
        switch (m_alignment) {
        case taRightJustify:
            flags |= Qt::AlignRight;
            break;
        case taCenter:
            flags |= Qt::AlignHCenter;
            break;
        default:
            flags |= Qt::AlignLeft;
            break;
        }
        if (m_wordWrap)
            flags |= Qt::TextWordWrap;
        // The paint box hands the same painter to the controls drawn after this one, so font,
        // brush and pen must be put back.
        target.save();
        target.setFont(m_font);
        target.setBrush(Qt::NoBrush);
        if (Enabled()) {
            target.setPen(m_fontColor);
            target.drawText(bounds, flags, m_caption);
        } else {
            const QPalette palette = QGuiApplication::palette();
            // The light copy, one pixel right and down, goes first so that the dark text lies over
            // it.
            target.setPen(palette.color(QPalette::Light));
            target.drawText(bounds.translated(1, 1), flags, m_caption);
            target.setPen(palette.color(QPalette::Dark));
            target.drawText(bounds, flags, m_caption);
        }
        target.restore();
    });
}

void TSkinGuiLabel::SetCaption(const QString& text)
{
    if (m_caption == text)
        return;
    m_caption = text;
    Invalidate(false);
}

void TSkinGuiLabel::SetColor(const QColor& value)
{
    m_color = value;
    m_transparent = false;
}

} // namespace kvr
