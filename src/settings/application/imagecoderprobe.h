#pragma once

// The question whether the image library can read and write the formats the program needs.

#include <QStringList>

namespace kvr {

/// Answers which of the named image formats ("JPEG", "TIFF", "PNG") the image library lacks. The image
/// library lives further up; the start-up asks through this.
class IImageCoderProbe
{
public:
    virtual ~IImageCoderProbe() = default;
    /// The formats of `formats` that cannot be both read and written; empty when all are there.
    virtual QStringList MissingCoders(const QStringList& formats) = 0;
};

} // namespace kvr
