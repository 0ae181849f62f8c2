#pragma once

// Reading and writing image files with ImageMagick, and moving pixels between it and QImage.

#include <QImage>
#include <QString>

namespace Magick {
class Image;
}

namespace kvr {

/// The program's door to Magick++: files always go through a Blob, so a name is never read as an
/// instruction, and ImageMagick's errors become kvr::Exception.
class TMagickImageIo
{
public:
    /// Initialises ImageMagick once per process.
    static void EnsureInitialized();

    /// Loads the first image of a file. A warning about a damaged but readable file is logged and the
    /// image kept; an error raises "<file>: <ImageMagick's message>".
    static void Read(Magick::Image& image, const QString& fileName);
    /// Only the attributes (size, format) of the first image of a file.
    static void Ping(Magick::Image& image, const QString& fileName);
    /// Writes the image in its own format over `fileName`, replacing the file atomically.
    static void Write(Magick::Image& image, const QString& fileName);

    /// The image's pixels as a QImage of `format` (Format_RGB888, Format_RGB32 or Format_ARGB32).
    static QImage ToQImage(const Magick::Image& image, QImage::Format format = QImage::Format_ARGB32);
};

} // namespace kvr
