/*
 * Computes how large the viewer's picture appears and where it sits, and words the status texts.
 * An image is first fitted into the scroll box, then multiplied by the zoom and centred in a paint
 * box that grows with the same zoom. ToImage goes the other way, from display offsets to image
 * pixels. No state is kept between calls.
 */
#include "gui/editor/imageviewergeometry.h"

#include <cmath>

namespace kvr {

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

int TImageViewerGeometry::ZoomIn(int zoom)
{
    return zoom < kMaxZoom ? zoom + kZoomStep : zoom;
}

int TImageViewerGeometry::ZoomOut(int zoom)
{
    return zoom >= kMinZoom + kZoomStep ? zoom - kZoomStep : zoom;
}

QSize TImageViewerGeometry::PaintBoxSize(int zoom, const QSize& scrollBox)
{
    return {RoundEven(zoom / 100.0 * (scrollBox.width() - 4)),
            RoundEven(zoom / 100.0 * (scrollBox.height() - 4))};
}

QSize TImageViewerGeometry::FitSize(const QSize& image, const QSize& scrollBox)
{
    qint64 w = image.width();
    qint64 h = image.height();
    const int boxWidth = scrollBox.width();
    const int boxHeight = scrollBox.height();
    // Also keeps the divisors below from being zero, as a box side of 4 would make them.
    if (w <= 0 || h <= 0 || boxWidth <= 4 || boxHeight <= 4)
        return {static_cast<int>(w), static_cast<int>(h)};
    // The side with the larger ratio of image to box sets the limit. For 4000 x 3000 in a box of
    // 829 x 629, the width wins (4000 / 825 against 3000 / 625), and the result is 800 x 600.
    if (static_cast<double>(h) / (boxHeight - 4) >= static_cast<double>(w) / (boxWidth - 4)) {
        const qint64 limit = boxHeight - 29;
        if (limit < h) {
            w = static_cast<qint64>(std::trunc(static_cast<double>(w) * limit / h));
            h = limit;
        }
    } else {
        const qint64 limit = boxWidth - 29;
        if (limit < w) {
            h = static_cast<qint64>(std::trunc(static_cast<double>(h) * limit / w));
            w = limit;
        }
    }
    // A limiting box side of 5 to 29 gives a limit of zero or less; the size then becomes 1 x 1.
    return {static_cast<int>(std::max<qint64>(w, 1)), static_cast<int>(std::max<qint64>(h, 1))};
}

QSize TImageViewerGeometry::DisplaySize(int zoom, const QSize& image, const QSize& scrollBox)
{
    const QSize fitted = FitSize(image, scrollBox);
    return {std::max(1, RoundEven(zoom / 100.0 * fitted.width())),
            std::max(1, RoundEven(zoom / 100.0 * fitted.height()))};
}

TImageRect TImageViewerGeometry::ImageRect(const QSize& paintBox, const QSize& display)
{
    // Negative when the display is larger than the paint box.
    const int left = paintBox.width() / 2 - display.width() / 2;
    const int top = paintBox.height() / 2 - display.height() / 2;
    return {left, top, left + display.width(), top + display.height()};
}

int TImageViewerGeometry::ToImage(int imageSize, int displaySize, int offset)
{
    if (displaySize == 0)
        return 0;
    return RoundEven(static_cast<double>(imageSize) / displaySize * offset);
}

QString TImageViewerGeometry::ResolutionText(int width, int height)
{
    return QStringLiteral("Auflösung %1x%2").arg(width).arg(height);
}

QString TImageViewerGeometry::SizeText(qint64 bytes)
{
    qint64 size = bytes / 1024;
    QString unit = QStringLiteral("KB");
    if (size > 1000) {
        size /= 1024;
        unit = QStringLiteral("MB");
    }
    return QStringLiteral("Größe %1 %2").arg(size).arg(unit);
}

QString TImageViewerGeometry::ZoomText(int zoom)
{
    // The last percent sign has no digit after it, so arg leaves it in the text.
    return QStringLiteral("Zoom %1 %").arg(zoom);
}

} // namespace kvr
