#pragma once

// The check of an image's pixel size against a print size.

#include <cstdint>

namespace kvr {

/// The print resolution and the two size percentages of the system settings.
struct TImageThresholds
{
    int dpi = 0;
    int minsize = 0;
    int warnsize = 0;
};

/// Rates an image size for a print size: too small, quality loss or good.
class TImageValidator
{
public:
    enum Result
    {
        TooSmall = 0,
        QualityLoss = 1,
        Good = 2,
    };

    explicit TImageValidator(const TImageThresholds& thresholds) : m_thresholds(thresholds) {}

    /// Rates the image (pixels, either orientation) for the product (centimetres, as the catalogue gives it).
    int Validate(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t productWidthCm,
                 std::int32_t productHeightCm);

    /// The minimum pixel size found by the last validation.
    std::int32_t MinWidth() const { return m_minWidth; }
    std::int32_t MinHeight() const { return m_minHeight; }

private:
    TImageThresholds m_thresholds;
    std::int32_t m_minWidth = 0;
    std::int32_t m_minHeight = 0;
};

} // namespace kvr
