#pragma once

// What the skin sets on the frames' thumbnail lists (the cart's tiles, a sub-frame's pictures).

#include <QImage>

class QWidget;

namespace kvr {

/// A thumbnail list a skin places and styles; the list widgets implement it.
class ISkinThumbnailList
{
public:
    virtual ~ISkinThumbnailList() = default;

    virtual void SetOffsetY(int offset) = 0;
    /// A size of 0 keeps that side as it is.
    virtual void SetThumbSize(int width, int height) = 0;
    /// Laid out by columns (or rows) with that count, centred horizontally when asked.
    virtual void SetColumns(int count, bool center) = 0;
    virtual void SetRows(int count, bool center) = 0;
    /// The tiles per line of the cart list.
    virtual void SetColumnCount(int count) = 0;
    /// The picture drawn behind the tiles; a null image drops it.
    virtual void SetBackgroundPicture(const QImage& picture) = 0;
};

/// A sub-frame of a frame (an article browser, an option list) that a skin may give a font and whose
/// thumbnail list "lstImages" it may style.
class ISkinSubFrame
{
public:
    virtual ~ISkinSubFrame() = default;

    /// The sub-frame's list "lstImages"; null when it has none.
    virtual ISkinThumbnailList* SkinImageList() = 0;
};

} // namespace kvr
