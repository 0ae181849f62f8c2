#pragma once

// How image code learns the JPEG quality to save a file with.

#include <functional>

#include <QString>

namespace kvr {

/// The JPEG quality for a file extension (given with its dot, any case); the system settings answer it.
using TQualityLookup = std::function<int(const QString& extension)>;

/// The quality used when no lookup is given or the extension is not listed.
inline constexpr int kDefaultJpegQuality = 90;

/// Asks `lookup` when there is one, else the default.
inline int QualityFor(const TQualityLookup& lookup, const QString& extension)
{
    return lookup ? lookup(extension) : kDefaultJpegQuality;
}

} // namespace kvr
