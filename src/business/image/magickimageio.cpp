/*
 * Moves images between files, Magick::Image and QImage, with file access left to Qt and
 * ImageMagick seeing only memory blobs. Reading loads the whole file, pings it for its size,
 * checks that against TImageLimits and only then decodes; writing encodes to a blob first and then
 * replaces the file. Calls that touch a file's image run through RunMagick, which decides whether
 * a warning is logged or raised. Each public method calls EnsureInitialized first, so callers need
 * no set-up order.
 */
#include "business/image/magickimageio.h"

#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <Magick++.h>

#include "business/image/imagelimits.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    return data;
}

// Magick::Warning derives from Magick::Exception, so its handler has to stand first; otherwise a
// warning about a readable image would be raised as an error.
template <class F> void RunMagick(const QString& fileName, const Magick::Image& image, F&& body)
{
    try {
        body();
    } catch (const Magick::Warning& w) {
        // A warning is tolerable only if an image came out of the call; without one it is raised
        // like an error.
        if (!image.isValid())
            throw Exception(QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(w.what())));
        // A log that cannot be written must not turn a usable image into a failure, so its
        // exceptions end here.
        try {
            TLogFile::Instance().Log(QStringLiteral("ImageMagick warning on %1: %2")
                                         .arg(fileName, QString::fromLocal8Bit(w.what())),
                                     TLogLevel::Warning);
        } catch (...) {
        }
    } catch (const Magick::Exception& e) {
        throw Exception(QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace

void TMagickImageIo::EnsureInitialized()
{
    // The local static makes the first caller initialise while other threads wait. If the
    // initialiser throws, the next call tries again. The limits follow InitializeMagick because
    // they are settings of the library it sets up.
    static const bool initialised = [] {
        const QByteArray path = QFile::encodeName(QCoreApplication::applicationFilePath());
        Magick::InitializeMagick(path.isEmpty() ? nullptr : path.constData());
        TImageLimits::ApplyLibraryLimits();
        return true;
    }();
    (void)initialised;
}

void TMagickImageIo::Read(Magick::Image& image, const QString& fileName)
{
    EnsureInitialized();
    const QByteArray data = ReadAll(fileName);
    const Magick::Blob blob(data.constData(), static_cast<size_t>(data.size()));
    // Ping fetches the attributes without the pixels, so an oversized image is refused before
    // memory for its decoded pixels is needed.
    RunMagick(fileName, image, [&] { image.ping(blob); });
    const auto width = static_cast<qint64>(image.columns());
    const auto height = static_cast<qint64>(image.rows());
    if (!TImageLimits::Allows(width, height))
        throw Exception(QStringLiteral("%1: %2").arg(fileName, TImageLimits::TooLargeText(width, height)));
    RunMagick(fileName, image, [&] { image.read(blob); });
}

void TMagickImageIo::Ping(Magick::Image& image, const QString& fileName)
{
    EnsureInitialized();
    const QByteArray data = ReadAll(fileName);
    const Magick::Blob blob(data.constData(), static_cast<size_t>(data.size()));
    RunMagick(fileName, image, [&] { image.ping(blob); });
}

void TMagickImageIo::Write(Magick::Image& image, const QString& fileName)
{
    EnsureInitialized();
    Magick::Blob blob;
    // Encoding finishes in memory before the target is opened, so an encoder error leaves an
    // existing file untouched.
    RunMagick(fileName, image, [&] { image.write(&blob); });
    if (blob.length() == 0)
        throw Exception(QStringLiteral("%1: ImageMagick wrote no data").arg(fileName));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    file.write(static_cast<const char*>(blob.data()), static_cast<qint64>(blob.length()));
    // QSaveFile remembers a failed write and then makes commit return false, so this check covers
    // the write above as well.
    if (!file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

QImage TMagickImageIo::ToQImage(const Magick::Image& source, QImage::Format format)
{
    EnsureInitialized();
    // Magick::Image shares its pixels until one copy is changed, so the colour conversion below
    // does not reach the caller's image.
    Magick::Image image(source);
    const int width = static_cast<int>(image.columns());
    const int height = static_cast<int>(image.rows());
    if (width <= 0 || height <= 0)
        return {};
    // The export maps below name red, green and blue channels, so CMYK pixels have to be converted
    // first.
    if (image.colorSpace() == Magick::CMYKColorspace)
        image.colorSpace(Magick::sRGBColorspace);
    const bool rgb = format == QImage::Format_RGB888;
    const int channels = rgb ? 3 : 4;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    try {
        // "BGRA" is the byte order of Format_ARGB32 on a little-endian machine: the pixel
        // 0xFF102030 lies in memory as 30 20 10 FF.
        image.write(0, 0, width, height, rgb ? "RGB" : "BGRA", Magick::CharPixel, pixels.data());
    } catch (const Magick::Warning&) {
    } catch (const Magick::Exception& e) {
        throw Exception(QString::fromLocal8Bit(e.what()));
    }
    QImage result(width, height, rgb ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    if (result.isNull())
        throw Exception(QStringLiteral("Out of memory for an image of %1x%2").arg(width).arg(height));
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    // QImage pads its rows to a multiple of four bytes while the buffer is packed: an RGB888 row
    // of 5 pixels has 15 bytes in the buffer but 16 in the image. One copy of the whole block
    // would therefore skew the picture.
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), pixels.data() + rowBytes * y, rowBytes);
    // A requested Format_RGB32 was filled as ARGB32 above and gets its format here.
    if (format != result.format())
        result = result.convertToFormat(format);
    return result;
}

} // namespace kvr
