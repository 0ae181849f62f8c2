#pragma once

// A width and height pair with orientation handling.

#include <cstdint>

namespace kvr {

/// An image or print size in pixels (or centimetres before conversion) that can be turned to
/// portrait and back.
class TImageSize
{
public:
    TImageSize(std::int32_t width, std::int32_t height) : m_width(width), m_height(height) {}

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    bool Swapped() const { return m_swapped; }

    /// Exchanges width and height and marks the size as swapped.
    void Swap();
    /// Turns the size to portrait (height >= width).
    void NormalizeOrientation();
    /// Swaps back when the size was swapped, and clears the mark.
    void RestoreOrientation();
    /// Takes both sides as centimetres and replaces each by its pixel count at `dpi`, halves to even.
    void ConvertCmToPixel(int dpi);

private:
    std::int32_t m_width;
    std::int32_t m_height;
    bool m_swapped = false;
};

} // namespace kvr
