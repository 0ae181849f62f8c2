#pragma once

// Image facts that an image file's metadata records, read with exiv2.

#include <QSize>
#include <QString>

namespace kvr {

/// The one place that speaks to the exiv2 library; everything else sees only its answers.
class TExifFileReader
{
public:
    /// The pixel size that the file's metadata records (the image dimensions of a TIFF, else the EXIF
    /// pixel dimensions); an empty size when none is recorded. Raises a kvr::Exception with exiv2's
    /// message when the file cannot be read, and without reading it when it is no JPEG, TIFF, PNG, BMP
    /// or GIF picture.
    static QSize RecordedPixelSize(const QString& fileName);

    /// Carries the EXIF, IPTC and XMP data of `source` over to `destination` (a converted copy of it),
    /// marking the EXIF colour space as sRGB. Raises a kvr::Exception with exiv2's message on failure
    /// and when either file is no JPEG, TIFF, PNG, BMP or GIF picture.
    static void CopyMetadata(const QString& source, const QString& destination);
};

} // namespace kvr
