/*
 * Measures and draws the lines of an editor text, level or turned by 90 degrees either way.
 * Measuring uses a tiny image with the same dots per metre that Render sets on its target, so that
 * measured and painted sizes agree. Render computes in full-picture pixels and lets the painter's
 * scale map them to the target; for each line it asks LineOrigin for the start and ClipOrigin for
 * the corner of the clip.
 */
#include "gui/editor/imageeditortextrenderer.h"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>

namespace kvr {

namespace {

/// A canvas of the editor's resolution for measuring.
const QImage& MeasureDevice()
{
    // Qt turns point sizes into pixels by the resolution of the device. At 3780 dots per metre,
    // about 96 per inch, 30 points become 30 x 96 / 72 = 40 pixels.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB888);
        image.setDotsPerMeterX(TImageEditorTextRenderer::kDotsPerMeter);
        image.setDotsPerMeterY(TImageEditorTextRenderer::kDotsPerMeter);
        return image;
    }();
    return device;
}

QFontMetrics Metrics(const QFont& font)
{
    return QFontMetrics(font, &MeasureDevice());
}

} // namespace

QFont TImageEditorTextRenderer::Font(const TImageEditorTextSettings& settings)
{
    QFont font(settings.fontName.isEmpty() ? QStringLiteral("Arial") : settings.fontName);
    // Qt refuses point sizes below 1, and FontSizeForHeight may return 0.
    font.setPointSize(std::max(1, settings.size));
    font.setBold(settings.bold);
    font.setItalic(settings.italic);
    return font;
}

int TImageEditorTextRenderer::LineHeight(const QFont& font)
{
    return Metrics(font).height();
}

int TImageEditorTextRenderer::TextWidth(const QFont& font, const QString& text)
{
    return Metrics(font).horizontalAdvance(text);
}

int TImageEditorTextRenderer::FontSizeForHeight(const TImageEditorTextSettings& settings, int height)
{
    int result = 0;
    TImageEditorTextSettings probe = settings;
    // Tries all sizes and keeps the last that fits. The line height must be strictly less than the
    // height, so a height of 0 gives 0.
    for (int size = 1; size <= 200; ++size) {
        probe.size = size;
        if (LineHeight(Font(probe)) < height)
            result = size;
    }
    return result;
}

QPoint TImageEditorTextRenderer::LineOrigin(int index, int lineHeight, int width, int height, int textWidth,
                                            int alignment, int direction)
{
    if (direction == TImageEditorTextSettings::BottomUp)
        return {index * lineHeight, height};
    if (direction == TImageEditorTextSettings::TopDown)
        return {width - index * lineHeight, 0};
    int x = 0;
    if (alignment == TImageEditorTextSettings::AlignRight)
        x = width - textWidth;
    else if (alignment == TImageEditorTextSettings::AlignCenter)
        x = static_cast<int>(std::nearbyint(width / 2.0 - textWidth / 2.0));
    // Text wider than the area would start left of it when centred or right-aligned; the clamp
    // keeps its beginning visible.
    return {std::max(0, x), index * lineHeight};
}

QPoint TImageEditorTextRenderer::ClipOrigin(const QPoint& lineOrigin, int lineHeight, int direction)
{
    if (direction == TImageEditorTextSettings::BottomUp)
        return {0, 0};
    // Turned by 90 degrees, a line lies to the left of its origin, so the clip starts one line
    // height before it: 220 - 40 = 180.
    if (direction == TImageEditorTextSettings::TopDown)
        return {lineOrigin.x() - lineHeight, 0};
    return lineOrigin;
}

void TImageEditorTextRenderer::Render(QImage& target, const QRect& area, double scale,
                                      const TImageEditorTextSettings& settings, const QStringList& lines,
                                      bool cursor, bool clear)
{
    if (target.isNull())
        return;
    target.setDotsPerMeterX(kDotsPerMeter);
    target.setDotsPerMeterY(kDotsPerMeter);
    QPainter painter(&target);
    if (clear) {
        // Drawn before the scale is set, so the outline is one target pixel wide. The -1 is needed
        // because drawRect paints one pixel beyond the width and height.
        painter.fillRect(target.rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(target.rect().adjusted(0, 0, -1, -1));
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    const QFont font = Font(settings);
    painter.setFont(font);
    painter.setPen(settings.colour);
    const int lineHeight = LineHeight(font);
    const int ascent = Metrics(font).ascent();
    // Without lines there is still one pass, so that the cursor shows in an empty text.
    const int count = std::max<int>(1, static_cast<int>(lines.size()));
    for (int i = 0; i < count; ++i) {
        QString line = i < lines.size() ? lines.at(i) : QString();
        if (cursor && i == count - 1)
            line += QLatin1Char('_');
        const QPoint origin = LineOrigin(i, lineHeight, area.width(), area.height(), TextWidth(font, line),
                                         settings.alignment, settings.direction);
        const QPoint clip = ClipOrigin(origin, lineHeight, settings.direction);
        // Clip, shift and rotation apply to one line; without save and restore they would add up.
        painter.save();
        painter.setClipRect(QRect(area.left() + clip.x(), area.top() + clip.y(), area.width() - clip.x(),
                                  area.height() - clip.y()));
        painter.translate(area.left() + origin.x(), area.top() + origin.y());
        if (settings.direction == TImageEditorTextSettings::BottomUp)
            painter.rotate(-90);
        else if (settings.direction == TImageEditorTextSettings::TopDown)
            painter.rotate(90);
        // drawText takes the baseline, so the ascent puts the top of the line at the origin.
        painter.drawText(0, ascent, line);
        painter.restore();
    }
}

} // namespace kvr
