#pragma once

// Picture loading and rectangle rules shared by the skin engine.

#include <QImage>
#include <QRect>
#include <QString>

namespace kvr {

/// Class functions for skin pictures: PNG files with their alpha, and the rectangle rules of the skin
/// engine. A rectangle's right edge is x + width and its bottom edge y + height (the edges, not the
/// last pixel as in QRect::right()).
class TGraphicTools
{
public:
    /// How a PNG file carries transparency.
    enum TransparencyMode
    {
        tmNone = 0,
        tmSingleColor = 1,
        tmPartialAlpha = 2,
    };

    /// A premultiplied 32-bit picture with the PNG's pixels and alpha, and the PNG's transparency mode.
    /// Raises when the file cannot be read or is no PNG.
    static QImage LoadPngWithAlpha(const QString& fileName, int& transparencyMode);
    static QImage LoadPngToBitmap32(const QString& fileName);
    /// The same for PNG bytes already in memory; `name` only appears in error texts.
    static QImage PngBytesWithAlpha(const QByteArray& data, const QString& name, int& transparencyMode);

    /// True when some pixel has an alpha other than 255.
    static bool HasTransparency(const QImage& bitmap);

    static bool RectsEqual(const QRect& a, const QRect& b);
    /// All four edges 0; stands for "everything" where a rectangle to refresh is expected.
    static bool IsEmptyRect(const QRect& rect);
    /// left <= x <= right and top <= y <= bottom: the borders count as inside.
    static bool PointInRect(int x, int y, const QRect& rect);
    /// The rectangles overlap or touch at an edge.
    static bool RectsIntersect(const QRect& a, const QRect& b);
};

} // namespace kvr
