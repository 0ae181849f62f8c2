#pragma once

// The pixel size of an image file.

#include <cstdint>

#include <QString>

namespace kvr {

/// Finds the pixel size of an image file: from the metadata of large TIFF files, from the header of
/// JPEG, PNG and TIFF files, and from ImageMagick for everything else.
class TImageResolutionReader
{
public:
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }

    /// Fills width and height; ImageMagick's failures propagate.
    void ReadFromFile(const QString& fileName);
    /// The size that the file's EXIF block records; failures are logged, never raised.
    void ReadFromExif(const QString& fileName);
    /// The size that the file's own header gives, where this format has one we read ourselves.
    void ReadFromHeader(const QString& fileName);
    void ReadWithMagick(const QString& fileName);

private:
    bool Known() const { return m_width > 0 && m_height > 0; }

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

} // namespace kvr
