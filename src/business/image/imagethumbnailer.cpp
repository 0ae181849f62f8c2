/*
 * Turns a picture file or an image in memory into a small preview. The file's suffix decides who
 * reads it: TJpegDecoder for JPEG, Qt for BMP, ICO and PNG, ImageMagick for the rest.
 * MakeThumbFromFile tries the embedded EXIF thumbnail first if asked to, then LoadPicture, and
 * hands the upright pixels to Draw, which works out the rectangle, makes the canvas and stretches
 * the picture into it. The EXIF half walks the tag directories into a flat list of strings, which
 * Orientation and the thumbnail search look up by name. The methods share no state and pass
 * everything on in arguments and TPicture.
 */
#include "business/image/imagethumbnailer.h"

#include <cmath>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <Magick++.h>

#include "business/image/boundedreader.h"
#include "business/image/imageheaderreader.h"
#include "business/image/imagelimits.h"
#include "business/image/jpegdecoder.h"
#include "business/image/magickimageio.h"
#include "system/exception.h"

namespace kvr {

namespace {

// The entry with this tag holds the offset of a further directory, so ReadIfd hands it to its
// caller instead of listing it as a value.
constexpr std::uint16_t kExifIfdTag = 34665;
// No EXIF value is longer than the APP1 segment that holds it.
constexpr std::uint32_t kMaxValueBytes = 0xFFFF;
// The largest camera thumbnail taken: a full-HD preview (the camera standard's own is 160 x 120).
constexpr qint64 kMaxExifThumbnailPixels = 1920 * 1080;

// Only the part after the last dot counts, in lower case, so "a.b.JPG" gives "jpg". The choice of
// reader rests on this name and not on the file's content.
QString LowerSuffix(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

bool IsJpegSuffix(const QString& suffix)
{
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("jif");
}

/// Qt's PNG reader allocates what a chunk claims before reading it, a gigabyte for a few bytes.
void CheckPngChunks(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1").arg(fileName));
    TBoundedReader reader(file);
    if (!TImageHeaderReader::PngChunksInside(reader))
        throw Exception(
            QStringLiteral("%1 is no PNG picture, or a part of it reaches beyond its end").arg(fileName));
}

// Orientations 5 to 8 contain a quarter turn, so the stored width is the shown height and the
// other way round.
bool SwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

[[noreturn]] void ThrowJpegError(const QString& fileName, const TJpegDecoder& decoder)
{
    throw Exception(QStringLiteral("%1: %2").arg(fileName, decoder.ErrorMessage()));
}

} // namespace

// What LoadPicture found, in one of two forms. A JPEG leaves its decoder here with the header
// read, and `image` stays null unless decoding was asked for; other files fill `image` at once.
// Width and height are those of the upright picture in both forms, and `image` is already turned
// when it is set.
struct TImageThumbnailer::TPicture
{
    std::unique_ptr<TJpegDecoder> jpeg;
    QImage image;
    int width = 0;
    int height = 0;
    int orientation = 1;
};

// PNG has no class of its own and gives None like unknown suffixes; LoadPicture checks for it
// separately before it falls back to ImageMagick.
TImageThumbnailer::TGraphicClass TImageThumbnailer::GraphicClassForFile(const QString& fileName)
{
    const QString suffix = LowerSuffix(fileName);
    if (IsJpegSuffix(suffix))
        return TGraphicClass::Jpeg;
    if (suffix == QLatin1String("bmp"))
        return TGraphicClass::Bitmap;
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        return TGraphicClass::Metafile;
    if (suffix == QLatin1String("ico"))
        return TGraphicClass::Icon;
    return TGraphicClass::None;
}

bool TImageThumbnailer::IsIgnorableJpegError(int code)
{
    return TJpegDecoder::IsIgnorableError(code);
}

// Returns false for a JPEG that fails with an ignorable error or has no pixels, and throws for
// other failures. With `decode` false a JPEG stops after its header, so that the caller can pick a
// reduced scale before any pixel is decoded.
bool TImageThumbnailer::LoadPicture(const QString& fileName, TPicture& picture, bool decode)
{
    const TGraphicClass graphicClass = GraphicClassForFile(fileName);
    if (graphicClass == TGraphicClass::Jpeg) {
        auto decoder = std::make_unique<TJpegDecoder>();
        if (!decoder->LoadFile(fileName))
            throw Exception(QStringLiteral("Cannot read %1").arg(fileName));
        if (!decoder->ReadHeader()) {
            if (IsIgnorableJpegError(decoder->ErrorCode()))
                return false;
            ThrowJpegError(fileName, *decoder);
        }
        // The orientation has to be known before the sides are stored: a 4000 x 3000 file with
        // orientation 6 is reported as 3000 x 4000.
        QStringList tags;
        if (ReadExifSegmentTags(decoder->ExifSegment(), tags))
            picture.orientation = Orientation(tags);
        picture.width = decoder->Width();
        picture.height = decoder->Height();
        if (SwapsSides(picture.orientation))
            std::swap(picture.width, picture.height);
        picture.jpeg = std::move(decoder);
        if (decode) {
            QImage image;
            // An ignorable error can still leave a partly filled image, which is used; only a null
            // image means that nothing was decoded.
            if (!picture.jpeg->Decode(1, true, image) && !IsIgnorableJpegError(picture.jpeg->ErrorCode()))
                ThrowJpegError(fileName, *picture.jpeg);
            if (image.isNull())
                return false;
            picture.image = ApplyOrientation(image, picture.orientation);
        }
        return picture.width > 0 && picture.height > 0;
    }

    if (graphicClass == TGraphicClass::Bitmap || graphicClass == TGraphicClass::Icon ||
        LowerSuffix(fileName) == QLatin1String("png")) {
        // Only the coder that the name says reads the file. Qt's TIFF plugin shares libtiff with
        // ImageMagick, whose libtiff error handler is process-wide and aborts outside a call of its
        // own, so a (damaged) TIFF under another name must never reach Qt.
        if (LowerSuffix(fileName) == QLatin1String("png"))
            CheckPngChunks(fileName);
        QImageReader reader(fileName, LowerSuffix(fileName).toLatin1());
        reader.setAutoDetectImageFormat(false);
        // Qt turns the picture itself while reading, so `orientation` stays 1 on this path and
        // must not be applied again.
        reader.setAutoTransform(true);
        // Asks for the size before read(), so that an oversized picture is refused before its
        // pixels are allocated.
        const QSize claimed = reader.size();
        if (!TImageLimits::Allows(claimed.width(), claimed.height()))
            throw Exception(QStringLiteral("%1: %2").arg(
                fileName, TImageLimits::TooLargeText(claimed.width(), claimed.height())));
        picture.image = reader.read();
        if (picture.image.isNull())
            throw Exception(QStringLiteral("%1: %2").arg(fileName, reader.errorString()));
    } else {
        Magick::Image image;
        TMagickImageIo::Read(image, fileName);
        // ImageMagick numbers its orientations as EXIF does, with 0 for undefined, which
        // ApplyOrientation leaves unturned.
        picture.orientation = static_cast<int>(image.orientation());
        picture.image = ApplyOrientation(TMagickImageIo::ToQImage(image), picture.orientation);
    }
    picture.width = picture.image.width();
    picture.height = picture.image.height();
    return !picture.image.isNull();
}

// Two sources feed one drawing step: the EXIF thumbnail if wanted and usable, else the file
// itself. The size handed to Draw is that of the full image even when `picture` is a thumbnail or
// a reduced decode, so the preview's proportions and the `enlarge` rule do not depend on the
// source.
bool TImageThumbnailer::MakeThumbFromFile(const QString& fileName, QImage* target, int boxWidth,
                                          int boxHeight, bool centre, const QColor& background, bool enlarge,
                                          bool smooth, bool useExifThumbnail, int& imageWidth,
                                          int& imageHeight) const
{
    return Guarded(QStringLiteral("TImageThumbnailer.MakeThumbFromFile"), [&]() -> bool {
        if (!target)
            return false;
        const QString suffix = LowerSuffix(fileName);
        QImage picture;
        if (useExifThumbnail && IsJpegSuffix(suffix)) {
            QStringList tags;
            const QImage thumbnail = LoadExifThumbnail(fileName, tags);
            if (!thumbnail.isNull()) {
                const int orientation = Orientation(tags);
                picture = ApplyOrientation(thumbnail, orientation);
                // The size comes from the tags because the thumbnail's own pixels say nothing
                // about the size of the full image.
                const QString width = TagValue(tags, QStringLiteral("$A002"));
                const QString height = TagValue(tags, QStringLiteral("$A003"));
                if (!width.isEmpty())
                    imageWidth = width.toInt();
                if (!height.isEmpty())
                    imageHeight = height.toInt();
                // The tags give the size as stored, so a quarter turn swaps it to the size as
                // shown. This is done only when both sides came from the tags.
                if (!width.isEmpty() && !height.isEmpty() && SwapsSides(orientation))
                    std::swap(imageWidth, imageHeight);
            }
        }
        // Also reached when the thumbnail was wanted but missing or unusable.
        if (picture.isNull()) {
            TPicture loaded;
            if (!LoadPicture(fileName, loaded, false))
                return false;
            imageWidth = loaded.width;
            imageHeight = loaded.height;
            if (loaded.jpeg) {
                // The loaded sides are already swapped for the orientation, so they compare
                // directly with the box, although the decoder delivers unturned pixels. Halving
                // both sides alike makes the order of scaling and turning irrelevant.
                const int denom =
                    TJpegDecoder::ChooseScaleDenom(loaded.width, loaded.height, boxWidth, boxHeight);
                QImage decoded;
                if (!loaded.jpeg->Decode(denom, true, decoded) &&
                    !IsIgnorableJpegError(loaded.jpeg->ErrorCode()))
                    ThrowJpegError(fileName, *loaded.jpeg);
                if (decoded.isNull())
                    return false;
                picture = ApplyOrientation(decoded, loaded.orientation);
            } else {
                picture = loaded.image;
                if (GraphicClassForFile(fileName) == TGraphicClass::Metafile && picture.width() > 0 &&
                    picture.height() > 0) {
                    // Shrinks to the tighter of the two ratios; the 1.0 keeps small metafiles from
                    // growing here. A 1000 x 500 picture for a 200 x 200 box gets min(0.4, 0.2,
                    // 1.0) = 0.2 and becomes 200 x 100. imageWidth and imageHeight keep the size
                    // from before this step.
                    const double s = std::min({static_cast<double>(boxHeight) / picture.height(),
                                               static_cast<double>(boxWidth) / picture.width(), 1.0});
                    picture = picture.scaled(static_cast<int>(std::nearbyint(picture.width() * s)),
                                             static_cast<int>(std::nearbyint(picture.height() * s)),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                }
            }
        }
        return Draw(picture, imageWidth, imageHeight, *target, boxWidth, boxHeight, centre, background,
                    enlarge, smooth);
    });
}

// True means that a target was given, not that something was drawn: an empty picture leaves just
// the prepared canvas.
bool TImageThumbnailer::MakeThumbFromGraphic(const QImage& picture, QImage* target, int boxWidth,
                                             int boxHeight, bool centre, const QColor& background,
                                             bool enlarge, bool smooth) const
{
    if (!target)
        return false;
    Draw(picture, picture.width(), picture.height(), *target, boxWidth, boxHeight, centre, background,
         enlarge, smooth);
    return true;
}

// Centred previews get a canvas of the whole box with the background as margin; otherwise the
// canvas ends at the picture's right and bottom edges, so its size varies with the picture's
// proportions.
bool TImageThumbnailer::Draw(const QImage& picture, int imageWidth, int imageHeight, QImage& target,
                             int boxWidth, int boxHeight, bool centre, const QColor& background, bool enlarge,
                             bool smooth) const
{
    const TTargetRect rect = ComputeTargetRect(imageWidth, imageHeight, boxWidth, boxHeight, enlarge, centre);
    if (centre)
        PrepareCanvas(target, boxWidth, boxHeight, background);
    else
        PrepareCanvas(target, rect.right, rect.bottom, background);
    DrawStretched(target, picture, rect, smooth);
    return true;
}

// Fits the size into the box with its proportions kept. 4000 x 3000 in 200 x 200 first tries the
// full height, which gives width 200 * 4000 / 3000 = 266; that is too wide, so the width becomes
// 200 and the height 200 * 3000 / 4000 = 150. Centring then moves the top to 25 and the bottom to
// 175.
TImageThumbnailer::TTargetRect TImageThumbnailer::ComputeTargetRect(int width, int height, int boxWidth,
                                                                    int boxHeight, bool enlarge, bool centre)
{
    TTargetRect rect;
    if (width < 1 || height < 1)
        return rect;
    // An image that already fits keeps its own size unless `enlarge` is set.
    if (width > boxWidth || height > boxHeight || enlarge) {
        // The product is formed in 64 bits because box side times image side can exceed an int;
        // the division rounds down.
        rect.right = static_cast<int>((std::int64_t(boxHeight) * width) / height);
        if (rect.right > boxWidth) {
            rect.right = boxWidth;
            rect.bottom = static_cast<int>((std::int64_t(boxWidth) * height) / width);
        } else {
            rect.bottom = boxHeight;
        }
    } else {
        rect.right = width;
        rect.bottom = height;
    }
    if (centre) {
        // Until here right and bottom are a width and a height. The margins must be taken from
        // them before they are shifted into edge positions.
        rect.left = (boxWidth - rect.right) / 2;
        rect.top = (boxHeight - rect.bottom) / 2;
        rect.right += rect.left;
        rect.bottom += rect.top;
    }
    // Rounding down can leave nothing of a very thin image: 1000 x 1 uncentred in 100 x 100 gives
    // a height of 0, which is raised to 2 so that the canvas is not empty.
    if (rect.right <= 1)
        rect.right = 2;
    if (rect.bottom <= 1)
        rect.bottom = 2;
    return rect;
}

// Whatever `target` held before is replaced. A side of 0 or less gives a null image, which
// DrawStretched then leaves alone.
void TImageThumbnailer::PrepareCanvas(QImage& target, int width, int height, const QColor& background)
{
    target = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied);
    target.fill(background);
}

void TImageThumbnailer::DrawStretched(QImage& target, const QImage& picture, const TTargetRect& rect,
                                      bool smooth)
{
    if (picture.isNull() || target.isNull() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const QImage scaled = picture.scaled(rect.Width(), rect.Height(), Qt::IgnoreAspectRatio,
                                         smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    QPainter painter(&target);
    // Source mode copies the alpha as well, so transparent pixels of the picture replace the
    // background instead of letting it show through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect.left, rect.top, scaled);
}

int TImageThumbnailer::Orientation(const QStringList& tags)
{
    bool ok = false;
    // A value with several numbers counts by its first: "6,0" gives 6. A missing tag gives an
    // empty text, which fails to convert and ends as 1.
    const int value = TagValue(tags, QStringLiteral("$112")).section(QLatin1Char(','), 0, 0).toInt(&ok);
    return ok && value >= 1 && value <= 8 ? value : 1;
}

QImage TImageThumbnailer::ApplyOrientation(const QImage& picture, int orientation)
{
    // Mirroring first, then turning clockwise, as EXIF describes the eight orientations.
    switch (orientation) {
    case 2:
        return picture.mirrored(true, false);
    case 3:
        return picture.transformed(QTransform().rotate(180));
    case 4:
        return picture.mirrored(false, true);
    case 5:
        return picture.mirrored(false, true).transformed(QTransform().rotate(90));
    case 6:
        return picture.transformed(QTransform().rotate(90));
    case 7:
        return picture.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
        return picture.transformed(QTransform().rotate(270));
    // Takes 1, which needs no turn, and values outside 1 to 8.
    default:
        return picture;
    }
}

// The "=" belongs to the prefix, so "$20" does not match "$201=...". The first hit wins, and since
// ReadTiffTags lists the main directory first, its entry hides one of the same name in a later
// directory.
QString TImageThumbnailer::TagValue(const QStringList& tags, const QString& name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString& tag : tags) {
        if (tag.startsWith(prefix, Qt::CaseInsensitive))
            return tag.mid(prefix.size());
    }
    return {};
}

// Expects the EXIF segment right behind the start marker: two bytes of start marker, two of
// segment marker, two of length, then "Exif" and two zeros. The TIFF header therefore begins at
// byte 12. A file with another segment in front gives false here, yet LoadPicture can still find
// its block through the decoder.
bool TImageThumbnailer::ReadExifTags(QIODevice& stream, QStringList& tags)
{
    tags.clear();
    TBoundedReader reader(stream);
    const auto head = reader.Bytes(0, 12);
    bool result = false;
    if (head && static_cast<uchar>(head->at(0)) == 0xFF && static_cast<uchar>(head->at(1)) == 0xD8 &&
        static_cast<uchar>(head->at(2)) == 0xFF &&
        (static_cast<uchar>(head->at(3)) == 0xE1 || static_cast<uchar>(head->at(3)) == 0xE0) &&
        head->mid(6, 6) == QByteArray("Exif\0\0", 6))
        result = ReadTiffTags(reader, 12, tags);
    stream.seek(0);
    return result;
}

// The payload lacks the six marker and length bytes of a file, so the TIFF header stands at 6
// instead of 12.
bool TImageThumbnailer::ReadExifSegmentTags(const QByteArray& segment, QStringList& tags)
{
    tags.clear();
    if (!segment.startsWith(QByteArray("Exif\0\0", 6)))
        return false;
    QByteArray data = segment;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TBoundedReader reader(buffer);
    return ReadTiffTags(reader, 6, tags);
}

// `base` is the position of the TIFF header, from which the offsets inside the block count.
// Returns false only if the byte order or the first offset cannot be read; damaged directories
// just yield fewer tags.
bool TImageThumbnailer::ReadTiffTags(TBoundedReader& reader, qint64 base, QStringList& tags)
{
    const auto order = reader.Bytes(base, 2);
    if (!order)
        return false;
    // Must be set before the first number is read. Anything but "MM" is taken as little-endian.
    reader.SetBigEndian(*order == "MM");
    const auto ifd0 = reader.Long(base + 4);
    if (!ifd0)
        return false;
    std::uint32_t exifPointer = 0;
    ReadIfd(reader, base, *ifd0, tags, &exifPointer);
    std::uint32_t ifd1 = 0;
    if (*ifd0 != 0) {
        if (const auto count = reader.Word(base + *ifd0)) {
            // The link to the next directory follows the count and the 12-byte entries: with 10
            // entries at offset 8 it stands at 8 + 2 + 120 = 130.
            if (const auto next = reader.Long(base + *ifd0 + 2 + qint64(*count) * 12))
                ifd1 = *next;
        }
    }
    // A directory that points back at itself or at IFD0 is read only once.
    if (exifPointer != *ifd0)
        ReadIfd(reader, base, exifPointer, tags, nullptr);
    if (ifd1 != *ifd0 && ifd1 != exifPointer)
        ReadIfd(reader, base, ifd1, tags, nullptr);
    return true;
}

// Appends one string per entry, such as "$112=6". An entry is 12 bytes: tag, type, number of
// values, and the value or its offset. The first entry that cannot be read ends the walk, and the
// tags found so far are kept.
void TImageThumbnailer::ReadIfd(TBoundedReader& reader, qint64 base, std::uint32_t offset, QStringList& tags,
                                std::uint32_t* exifPointer)
{
    if (offset == 0)
        return;
    const qint64 start = base + offset;
    const auto count = reader.Word(start);
    if (!count)
        return;
    for (qint64 i = 0, entry = start + 2; i < *count; ++i, entry += 12) {
        const auto tag = reader.Word(entry);
        const auto type = reader.Word(entry + 2);
        const auto valueCount = reader.Long(entry + 4);
        const auto value = reader.Long(entry + 8);
        if (!tag || !type || !valueCount || !value)
            return;
        if (*tag == kExifIfdTag) {
            if (exifPointer)
                *exifPointer = *value;
            continue;
        }
        // Types or counts not handled below, and values that cannot be read, still enter the list,
        // with an empty text.
        QString text;
        if (*type == 2)
            text = ReadText(reader, base, entry, *valueCount);
        else if (*type == 3)
            text = ReadWords(reader, base, entry, *valueCount);
        else if (*type == 4 && *valueCount == 1)
            text = QString::number(*value);
        // Both texts go into one arg() call, so a "%1" inside a tag's text is not taken for a
        // placeholder.
        tags.append(QStringLiteral("$%1=%2").arg(QString::number(*tag, 16).toUpper(), text));
    }
}

// Two 16-bit numbers (4 bytes) are read in place, three (6 bytes) through the offset. The result
// is empty for values that are too long or do not lie wholly inside the stream.
std::optional<qint64> TImageThumbnailer::ValuePosition(TBoundedReader& reader, qint64 base, qint64 entry,
                                                       qint64 bytes)
{
    // Values of up to four bytes stand in the entry itself, longer ones at an offset from the header.
    if (bytes > kMaxValueBytes)
        return std::nullopt;
    if (bytes <= 4)
        return entry + 8;
    const auto offset = reader.Long(entry + 8);
    if (!offset || !reader.Contains(base + *offset, bytes))
        return std::nullopt;
    return base + *offset;
}

QString TImageThumbnailer::ReadText(TBoundedReader& reader, qint64 base, qint64 entry, std::uint32_t count)
{
    const auto position = ValuePosition(reader, base, entry, count);
    const auto bytes = position ? reader.Bytes(*position, count) : std::nullopt;
    if (!bytes)
        return {};
    QByteArray kept;
    for (const char c : *bytes) {
        // Drops control characters, among them the closing zero. The cast matters: where char is
        // signed, Latin-1 letters above 127 would be negative and be dropped too.
        if (static_cast<uchar>(c) > 31)
            kept.append(c);
    }
    return QString::fromLatin1(kept);
}

// Gives the numbers joined by commas, as in "8,8,8", or nothing at all if one of them cannot be
// read. The byte count is formed in 64 bits so that a huge `count` cannot wrap to a small one;
// ValuePosition then limits it to 32767 numbers.
QString TImageThumbnailer::ReadWords(TBoundedReader& reader, qint64 base, qint64 entry, std::uint32_t count)
{
    const auto position = ValuePosition(reader, base, entry, qint64(count) * 2);
    if (!position)
        return {};
    QStringList numbers;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto word = reader.Word(*position + qint64(i) * 2);
        if (!word)
            return {};
        numbers.append(QString::number(*word));
    }
    return numbers.join(QLatin1Char(','));
}

// `tags` is a second result: the caller takes the orientation and the full image size from it.
QImage TImageThumbnailer::LoadExifThumbnail(const QString& fileName, QStringList& tags)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || !ReadExifTags(file, tags))
        return {};
    const QString compression = TagValue(tags, QStringLiteral("$103"));
    if (!compression.isEmpty() && compression != QLatin1String("6"))
        return {};
    // A missing or unreadable tag converts to 0 and is caught by the check below.
    const qint64 offset = TagValue(tags, QStringLiteral("$201")).toLongLong();
    const qint64 length = TagValue(tags, QStringLiteral("$202")).toLongLong();
    if (offset <= 0 || length <= 0)
        return {};
    TBoundedReader reader(file);
    // The offset counts from the TIFF header, which ReadExifTags found at byte 12 of the file.
    const auto bytes = reader.Bytes(offset + 12, length);
    if (!bytes)
        return {};
    // A thumbnail that does not decode is no thumbnail: the caller falls back to the image itself. So
    // is one that claims more than a preview's size, which would be decoded whole (a few bytes can
    // claim 14000 x 14000 pixels, gigabytes and seconds for one tile).
    TJpegDecoder decoder;
    decoder.SetData(*bytes);
    QImage image;
    // The order of the tests matters: the size is known only after ReadHeader and must be checked
    // before Decode allocates the image.
    if (!decoder.ReadHeader() || qint64(decoder.Width()) * decoder.Height() > kMaxExifThumbnailPixels ||
        !decoder.Decode(1, true, image))
        return {};
    return image;
}

} // namespace kvr
