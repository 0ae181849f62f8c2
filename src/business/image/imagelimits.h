#pragma once

// The largest picture the program decodes.

#include <QString>

namespace kvr {

/// The pixel ceiling every image decoder checks a file's claimed size against before decoding, and
/// the matching memory limits of the image libraries.
class TImageLimits
{
public:
    TImageLimits() = delete;

    static constexpr qint64 kMaxPixels = 200'000'000;
    /// The most memory libjpeg may take for one decode, in bytes.
    static constexpr long kMaxJpegMemory = 1024L * 1024 * 1024;
    /// The largest single request ImageMagick's heap serves, in bytes: a picture at the ceiling with
    /// four bytes per pixel.
    static constexpr qint64 kMaxMagickRequest = kMaxPixels * 4;

    /// True when a picture of this claimed size may be decoded; an unknown (negative) size is left to
    /// the decoder.
    static bool Allows(qint64 width, qint64 height);
    /// "the picture claims WxH pixels, more than the N the program decodes".
    static QString TooLargeText(qint64 width, qint64 height);

    /// Sets Qt's and ImageMagick's memory limits and bounds every request of ImageMagick's heap;
    /// called once when ImageMagick is initialised.
    static void ApplyLibraryLimits();
};

} // namespace kvr
