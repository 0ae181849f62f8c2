#pragma once

// Small previews of image files and pictures.

#include <cstdint>
#include <memory>
#include <optional>

#include <QColor>
#include <QImage>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "business/image/imagerect.h"

namespace kvr {

class TBoundedReader;
class TJpegDecoder;

/// Draws an image file or a picture fitted into a box: fast reduced-scale decoding for JPEG files,
/// optionally the thumbnail a camera stored in the EXIF block, the EXIF orientation applied.
/// Keeps no state; any thread may use it.
class TImageThumbnailer
{
public:
    using TTargetRect = TImageRect;

    enum class TGraphicClass
    {
        None,
        Jpeg,
        Bitmap,
        Metafile,
        Icon,
    };

    TImageThumbnailer() = default;

    /// Draws the preview of a file into `target` and returns true; false when `target` is null or the
    /// file gives no picture. `imageWidth`/`imageHeight` receive the size of the image in the file, as
    /// it is shown (turned by its EXIF orientation). Failures raise an ApplicationException.
    bool MakeThumbFromFile(const QString& fileName, QImage* target, int boxWidth, int boxHeight, bool centre,
                           const QColor& background, bool enlarge, bool smooth, bool useExifThumbnail,
                           int& imageWidth, int& imageHeight) const;
    /// The same drawing for a picture in memory.
    bool MakeThumbFromGraphic(const QImage& picture, QImage* target, int boxWidth, int boxHeight, bool centre,
                              const QColor& background, bool enlarge, bool smooth) const;

    static TGraphicClass GraphicClassForFile(const QString& fileName);
    static bool IsIgnorableJpegError(int code);

    /// The EXIF tags ("$<hex tag>=<value>") of a JPEG file whose EXIF block follows the start of the file;
    /// false when it has none. The stream is put back to its start.
    static bool ReadExifTags(QIODevice& stream, QStringList& tags);
    /// The same for an APP1 payload that starts with "Exif\0\0".
    static bool ReadExifSegmentTags(const QByteArray& segment, QStringList& tags);
    /// The value of the first tag named `name` ("$112"), empty when missing.
    static QString TagValue(const QStringList& tags, const QString& name);
    /// The camera's thumbnail of a JPEG file, or a null image when there is none usable.
    static QImage LoadExifThumbnail(const QString& fileName, QStringList& tags);

    static TTargetRect ComputeTargetRect(int width, int height, int boxWidth, int boxHeight, bool enlarge,
                                         bool centre);
    /// Makes `target` a `width` x `height` bitmap filled with `background`.
    static void PrepareCanvas(QImage& target, int width, int height, const QColor& background);
    /// Stretches the whole picture into the rectangle of `target`.
    static void DrawStretched(QImage& target, const QImage& picture, const TTargetRect& rect, bool smooth);

    /// The EXIF orientation (1..8) of a tag list, 1 when missing or invalid.
    static int Orientation(const QStringList& tags);
    /// The picture turned as an EXIF orientation says it is to be shown.
    static QImage ApplyOrientation(const QImage& picture, int orientation);

private:
    struct TPicture;

    static bool LoadPicture(const QString& fileName, TPicture& picture, bool decode);
    static bool ReadTiffTags(TBoundedReader& reader, qint64 base, QStringList& tags);
    static void ReadIfd(TBoundedReader& reader, qint64 base, std::uint32_t offset, QStringList& tags,
                        std::uint32_t* exifPointer);
    static std::optional<qint64> ValuePosition(TBoundedReader& reader, qint64 base, qint64 entry,
                                               qint64 bytes);
    static QString ReadText(TBoundedReader& reader, qint64 base, qint64 entry, std::uint32_t count);
    static QString ReadWords(TBoundedReader& reader, qint64 base, qint64 entry, std::uint32_t count);
    bool Draw(const QImage& picture, int imageWidth, int imageHeight, QImage& target, int boxWidth,
              int boxHeight, bool centre, const QColor& background, bool enlarge, bool smooth) const;
};

} // namespace kvr
