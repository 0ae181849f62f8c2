/*
 * Rates an image's pixel size against the pixels a print size needs at the set resolution, and
 * keeps the computed minimum for MinWidth and MinHeight.
 */
#include "business/image/imagevalidator.h"

#include <cmath>

#include "system/imagesize.h"

namespace kvr {

int TImageValidator::Validate(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t productWidthCm,
                              std::int32_t productHeightCm)
{
    TImageSize product(productWidthCm, productHeightCm);
    product.ConvertCmToPixel(m_thresholds.dpi);
    TImageSize image(imageWidth, imageHeight);
    image.NormalizeOrientation();

    const double minsize = m_thresholds.minsize;
    m_minWidth = static_cast<std::int32_t>(std::nearbyint(minsize * product.Width() / 100.0));
    m_minHeight = static_cast<std::int32_t>(std::nearbyint(minsize * product.Height() / 100.0));

    // Both sides must fall short: with a minimum of 500 x 750, an image of 400 x 800 passes.
    // Likewise one side at the warning size is enough for Good.
    if (image.Width() < m_minWidth && image.Height() < m_minHeight)
        return TooSmall;
    const double warnsize = m_thresholds.warnsize;
    if (image.Width() >= warnsize * product.Width() / 100.0 ||
        image.Height() >= warnsize * product.Height() / 100.0)
        return Good;
    return QualityLoss;
}

} // namespace kvr
