/*
 * Reads recorded picture dimensions and copies metadata between picture files through exiv2. Both
 * public methods first make sure the library is set up, then pass file names through PicturePath,
 * which checks the file type before a parser is opened. Errors of exiv2 are rethrown as the
 * program's own Exception, so callers need to handle only that type.
 */
#include "business/image/exiffilereader.h"

#include <cstdint>
#include <mutex>
#include <string>

#include <QFile>

#include <exiv2/exiv2.hpp>

#include "system/exception.h"

namespace kvr {

namespace {

// The XMP parser's setup must not run concurrently, so call_once lets one thread do it while
// others wait. Muting the log keeps exiv2's warnings off the error output.
void EnsureExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

long TagValue(const Exiv2::ExifData& data, const char* key)
{
    const auto it = data.findKey(Exiv2::ExifKey(key));
    // A tag can be present without a value, so the count is checked before the first value is
    // converted. Zero therefore stands for a missing, an empty and a real zero entry alike.
    if (it == data.end() || it->count() < 1)
        return 0;
    return it->toLong();
}

/// exiv2 also parses videos and camera formats, and some of those parsers never end on a damaged
/// file, so a customer's file of a kind the program does not take (whatever its name says) never
/// reaches them. Returns the path in exiv2's form.
std::string PicturePath(const QString& fileName)
{
    const std::string path = QFile::encodeName(fileName).toStdString();
    const int type = Exiv2::ImageFactory::getType(path);
    if (type != Exiv2::ImageType::jpeg && type != Exiv2::ImageType::tiff && type != Exiv2::ImageType::png &&
        type != Exiv2::ImageType::bmp && type != Exiv2::ImageType::gif)
        throw Exception(QStringLiteral("%1 is no JPEG, TIFF, PNG, BMP or GIF picture").arg(fileName));
    return path;
}

} // namespace

QSize TExifFileReader::RecordedPixelSize(const QString& fileName)
{
    EnsureExiv2();
    try {
        const auto image = Exiv2::ImageFactory::open(PicturePath(fileName));
        if (!image.get())
            throw Exception(QStringLiteral("Cannot open %1").arg(fileName));
        image->readMetadata();
        int width = image->pixelWidth();
        int height = image->pixelHeight();
        // Formats whose parser reports no dimensions fall back to the EXIF tags. Both values are
        // replaced together, so width and height come from the same source.
        if (width <= 0 || height <= 0) {
            const Exiv2::ExifData& exif = image->exifData();
            width = static_cast<int>(TagValue(exif, "Exif.Photo.PixelXDimension"));
            height = static_cast<int>(TagValue(exif, "Exif.Photo.PixelYDimension"));
        }
        // One missing dimension is enough to answer with an empty size: 800 by 0 is not passed on.
        if (width <= 0 || height <= 0)
            return {};
        return QSize(width, height);
    } catch (const Exiv2::AnyError& e) {
        throw Exception(QString::fromLocal8Bit(e.what()));
    }
}

void TExifFileReader::CopyMetadata(const QString& source, const QString& destination)
{
    EnsureExiv2();
    try {
        const auto from = Exiv2::ImageFactory::open(PicturePath(source));
        const auto to = Exiv2::ImageFactory::open(PicturePath(destination));
        if (!from.get() || !to.get())
            throw Exception(QStringLiteral("Cannot open %1 or %2").arg(source, destination));
        from->readMetadata();
        // Loads what the destination already holds, so that parts not replaced below, such as a
        // comment, are still known when the file is written.
        to->readMetadata();
        // A copy, because the colour space is changed before the data goes to the destination; the
        // source's own data stays as read.
        Exiv2::ExifData exif = from->exifData();
        const auto colourSpace = exif.findKey(Exiv2::ExifKey("Exif.Photo.ColorSpace"));
        // The value 1 means sRGB. A source without this tag gets none added.
        if (colourSpace != exif.end())
            *colourSpace = static_cast<std::uint16_t>(1);
        to->setExifData(exif);
        to->setIptcData(from->iptcData());
        to->setXmpData(from->xmpData());
        // The setters above change only the object in memory; the destination file itself is
        // altered here, so an earlier failure leaves it as it was.
        to->writeMetadata();
    } catch (const Exiv2::AnyError& e) {
        throw Exception(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace kvr
