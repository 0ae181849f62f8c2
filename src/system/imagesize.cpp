/*
 * Turns a size to portrait and back, and converts centimetres to pixels; the swap mark remembers
 * whether there is a turn to undo.
 */
#include "system/imagesize.h"

#include <cmath>
#include <utility>

namespace kvr {

void TImageSize::Swap()
{
    std::swap(m_width, m_height);
    m_swapped = true;
}

void TImageSize::NormalizeOrientation()
{
    if (m_height < m_width)
        Swap();
}

void TImageSize::RestoreOrientation()
{
    if (m_swapped) {
        std::swap(m_width, m_height);
        m_swapped = false;
    }
}

void TImageSize::ConvertCmToPixel(int dpi)
{
    const auto toPixel = [dpi](std::int32_t cm) {
        // At 300 dpi, 10 cm gives 300 * 3.937 = 1181.1, so 1181 pixels.
        return static_cast<std::int32_t>(std::nearbyint(dpi * (static_cast<double>(cm) / 2.54)));
    };
    m_width = toPixel(m_width);
    m_height = toPixel(m_height);
}

} // namespace kvr
