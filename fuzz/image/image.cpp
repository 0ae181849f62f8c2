// Fuzz target: an image file through the readers that look at it before and while it is shown: the
// header reader for JPEG, PNG and TIFF, the metadata readers (exiv2 and the EXIF segment of the
// thumbnailer), the JPEG decoder at thumbnail scale, and the thumbnailer as the cart calls it. The
// first byte chooses the file's extension (and so the thumbnailer's decoder): .jpg, .png or .tif.
// The program's image limits are in force, as after start-up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include "business/image/boundedreader.h"
#include "business/image/imageheaderreader.h"
#include "business/image/imagelimits.h"
#include "business/image/imageresolutionreader.h"
#include "business/image/imagethumbnailer.h"
#include "business/image/jpegdecoder.h"
#include "business/image/magickimageio.h"
#include "support/fuzzsupport.h"

using namespace kvr;

namespace {

constexpr int kBox = 160;
/// Up to this size a JPEG is also decoded at full scale, as the image editor and the upload do;
/// larger ones only at the thumbnail's scale, which keeps one input well inside the time-out.
constexpr qint64 kFullDecodePixels = 4'000'000;

void Headers(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TBoundedReader reader(buffer);
    TImageHeaderReader::ReadJpegSize(reader);
    reader.SetBigEndian(false);
    TImageHeaderReader::ReadPngSize(reader);
    reader.SetBigEndian(false);
    TImageHeaderReader::ReadTiffSize(reader);
}

void Decode(const QByteArray& bytes, bool full)
{
    TJpegDecoder decoder;
    decoder.SetData(bytes);
    if (!decoder.ReadHeader())
        return;
    // The decoder never takes on a picture above the ceiling.
    if (!TImageLimits::Allows(decoder.Width(), decoder.Height()))
        std::abort();
    if (full && qint64(decoder.Width()) * decoder.Height() > kFullDecodePixels)
        return;
    const int denom =
        full ? 1 : TJpegDecoder::ChooseScaleDenom(decoder.Width(), decoder.Height(), kBox, kBox);
    QImage image;
    decoder.Decode(denom, true, image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TInScratch scratch(true);
    TMagickImageIo::EnsureInitialized();
    const auto& environment = scratch.Environment();
    if (size == 0)
        return 0;
    static const char* const suffixes[] = {"jpg", "png", "tif"};
    const QString name = QStringLiteral("picture.") + QLatin1String(suffixes[data[0] % 3]);
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);

    Headers(bytes);
    Decode(bytes, false);
    Decode(bytes, true);

    const QString path = environment.WriteFile(name, bytes);
    fuzz::Tolerating([&] {
        TImageResolutionReader resolution;
        resolution.ReadFromHeader(path);
        resolution.ReadFromExif(path);
    });
    fuzz::Tolerating([&] {
        QImage thumbnail(kBox, kBox, QImage::Format_RGB32);
        int width = 0;
        int height = 0;
        TImageThumbnailer().MakeThumbFromFile(path, &thumbnail, kBox, kBox, true, QColor(Qt::white), false,
                                              true, true, width, height);
    });
    environment.Remove(name);
    return 0;
}
