#pragma once

// Cutting images to a product's aspect ratio.

#include <QString>

#include "business/image/imagequality.h"
#include "business/image/imagerect.h"

namespace kvr {

/// Crops image files, and computes crop frames, to an aspect ratio (long side over short side).
class TImageCutter
{
public:
    using TCropRect = TImageRect;

    TImageCutter() = default;

    double Ratio() const { return m_ratio; }
    void SetRatio(double ratio) { m_ratio = ratio; }
    /// The JPEG quality per extension used when a cut file is saved.
    void SetQualityLookup(TQualityLookup lookup) { m_quality = std::move(lookup); }

    /// Crops the file in place to the ratio, centred; a file already at the ratio is not touched.
    void CutFileToRatio(const QString& fileName) const;

    /// The largest centred frame of the ratio for an image of `width` x `height`: mode 0 upright,
    /// mode 1 lying, mode 2 the way that keeps the most of the image (see the crop frame).
    void ComputeCropRect(int width, int height, int mode, TCropRect& rect) const;

private:
    double m_ratio = 1.5;
    TQualityLookup m_quality;
};

} // namespace kvr
