/*
 * Finds an image's pixel size by trying up to three sources, from the cheapest to the most
 * general, until both sides are positive. ReadFromFile clears the stored size and then lets the
 * steps fill the same two members, with Known deciding after each whether the next is needed.
 * Failures of the EXIF step only lead on to the next source, while those of the last step reach
 * the caller.
 */
#include "business/image/imageresolutionreader.h"

#include <QFileInfo>

#include <Magick++.h>

#include "business/image/exiffilereader.h"
#include "business/image/imageheaderreader.h"
#include "business/image/magickimageio.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// In bytes and exclusive: a TIFF of exactly this size goes straight to the header.
constexpr qint64 kExifTiffMinSize = 10000000;

} // namespace

void TImageResolutionReader::ReadFromFile(const QString& fileName)
{
    // Cleared first so that a reused reader does not keep the previous file's size when this one
    // fails.
    m_width = 0;
    m_height = 0;
    const QFileInfo info(fileName);
    const QString extension = info.suffix().toUpper();
    if (info.size() > kExifTiffMinSize &&
        (extension == QLatin1String("TIF") || extension == QLatin1String("TIFF")))
        ReadFromExif(fileName);
    if (!Known())
        ReadFromHeader(fileName);
    if (!Known())
        ReadWithMagick(fileName);
}

void TImageResolutionReader::ReadFromExif(const QString& fileName)
{
    try {
        const QSize size = TExifFileReader::RecordedPixelSize(fileName);
        // Sides that are not positive are stored as 0, which Known treats as not found.
        m_width = size.width() > 0 ? size.width() : 0;
        m_height = size.height() > 0 ? size.height() : 0;
    } catch (const std::exception& e) {
        m_width = 0;
        m_height = 0;
        // Logging may itself throw; the inner catch keeps that from leaving a method that must not
        // raise.
        try {
            TLogFile::Instance().Log(QStringLiteral("Error reading exifInfo from ") + fileName +
                                         QStringLiteral(":") + ExceptionMessage(e),
                                     TLogLevel::Error);
        } catch (...) {
        }
    }
}

void TImageResolutionReader::ReadFromHeader(const QString& fileName)
{
    // Without a header size the members stay as they were, so a call on its own does not reset
    // them.
    if (const auto size = TImageHeaderReader::ReadSize(fileName)) {
        m_width = size->width();
        m_height = size->height();
    }
}

void TImageResolutionReader::ReadWithMagick(const QString& fileName)
{
    Magick::Image image;
    TMagickImageIo::Ping(image, fileName);
    // Reached only when Ping has not thrown, so a failure leaves the stored size unchanged.
    m_width = static_cast<std::int32_t>(image.columns());
    m_height = static_cast<std::int32_t>(image.rows());
}

} // namespace kvr
