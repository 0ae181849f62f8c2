#pragma once

// Asks ImageMagick for its coders.

#include "settings/application/imagecoderprobe.h"

namespace kvr {

/// The image-coder question answered by ImageMagick's coder list.
class TMagickCoderProbe : public IImageCoderProbe
{
public:
    QStringList MissingCoders(const QStringList& formats) override;
};

} // namespace kvr
