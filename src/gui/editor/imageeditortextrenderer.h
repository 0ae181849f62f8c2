#pragma once

// Drawing the text tool's lines into an area.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include "gui/editor/imageeditortextsettings.h"

namespace kvr {

/// Lays out and draws the lines of an editor text, on a canvas of 96 dots per inch (3780 dots per
/// metre) so that point sizes come out as large as the customer chose them.
class TImageEditorTextRenderer
{
public:
    TImageEditorTextRenderer() = delete;

    static constexpr int kDotsPerMeter = 3780;

    static QFont Font(const TImageEditorTextSettings& settings);
    /// The height of "X" in the font (the line height).
    static int LineHeight(const QFont& font);
    /// The width of `text` in the font.
    static int TextWidth(const QFont& font, const QString& text);
    /// The largest size from 0 to 200 whose "X" is lower than `height` pixels; 0 when none is.
    static int FontSizeForHeight(const TImageEditorTextSettings& settings, int height);

    /// Where line `index` starts inside an area of `width` x `height`, and from where it is clipped.
    static QPoint LineOrigin(int index, int lineHeight, int width, int height, int textWidth, int alignment,
                             int direction);
    static QPoint ClipOrigin(const QPoint& lineOrigin, int lineHeight, int direction);

    /// Draws `lines` into `area` (full-picture pixels) of `target`, which has `scale` times the pixels of
    /// the full picture; `cursor` appends "_" to the last line, `clear` first fills the target white with
    /// a black outline.
    static void Render(QImage& target, const QRect& area, double scale,
                       const TImageEditorTextSettings& settings, const QStringList& lines, bool cursor,
                       bool clear);
};

} // namespace kvr
