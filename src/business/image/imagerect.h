#pragma once

// A rectangle given by its corners, as the image code computes it.

namespace kvr {

/// Left, top, right and bottom of a rectangle; right and bottom lie just outside it.
struct TImageRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TImageRect&) const = default;
};

} // namespace kvr
