#pragma once

// The sizes and texts of the image viewer, apart from its window.

#include <QSize>
#include <QString>

#include "business/image/imagerect.h"

namespace kvr {

/// Where the viewer's paint box and display picture go for a zoom and a scroll-box size, how display
/// offsets map to image pixels, and the status-bar texts.
class TImageViewerGeometry
{
public:
    TImageViewerGeometry() = delete;

    static constexpr int kMinZoom = 100;
    static constexpr int kMaxZoom = 300;
    static constexpr int kZoomStep = 20;

    /// The next zoom in or out; unchanged at the bounds.
    static int ZoomIn(int zoom);
    static int ZoomOut(int zoom);

    /// Zoom / 100 x (scroll box - 4) on each side, rounded.
    static QSize PaintBoxSize(int zoom, const QSize& scrollBox);
    /// The image size fitted (never enlarged) into the scroll box less its margins, before the zoom.
    static QSize FitSize(const QSize& image, const QSize& scrollBox);
    /// The display picture's size: the fitted size times the zoom.
    static QSize DisplaySize(int zoom, const QSize& image, const QSize& scrollBox);
    /// The display picture centred in the paint box.
    static TImageRect ImageRect(const QSize& paintBox, const QSize& display);
    /// An offset on the display converted to image pixels (image size / display size x offset, rounded).
    static int ToImage(int imageSize, int displaySize, int offset);

    static QString ResolutionText(int width, int height);
    /// "Größe N KB", or MB once the kilobytes pass 1000.
    static QString SizeText(qint64 bytes);
    static QString ZoomText(int zoom);
};

} // namespace kvr
