#pragma once

// How an image map hands its picture to the controls cut from it.

#include <QImage>
#include <QRect>

namespace kvr {

/// A control that shows a piece of an image map: images, buttons and framed panels.
class IImageMapControl
{
public:
    /// The piece's rectangle in the map (for a panel its top-left piece).
    virtual QRect GetImagePosition() const = 0;
    virtual void SetImagePosition(const QRect& rect) = 0;
    /// Hands over the map's picture; a null image drops it.
    virtual void SetImageBitmap(const QImage& bitmap) = 0;

protected:
    ~IImageMapControl() = default;
};

} // namespace kvr
