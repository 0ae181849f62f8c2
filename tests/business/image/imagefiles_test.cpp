// Reading pixel sizes of image files and cutting files to a ratio.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <Magick++.h>

#include "business/image/exiffilereader.h"
#include "business/image/imagecutter.h"
#include "business/image/imageheaderreader.h"
#include "business/image/imageresolutionreader.h"
#include "business/image/magickimageio.h"
#include "support/exifjpeg.h"
#include "support/scopedlog.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Test fixture whose files all lie in one temporary directory. gtest builds a new fixture object
// for each test, so fixed names such as a.jpg or b.tif cannot meet files of another test, and the
// helpers hand out full paths inside that directory.
class ImageFiles : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Returns the full path. The bytes are complete on disk when the caller gets it, because the
    // QFile closes as it goes out of scope. Opening with WriteOnly truncates, so an existing file
    // of that name is replaced.
    QString WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so
        // cannot stand in a function with a result.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    /// Writes `image` through ImageMagick in `format` ("TIFF", "GIF", ...).
    QString WriteMagick(const QString& name, const QImage& image, const char* format) const
    {
        // The JPEG bytes first land under the final name, whatever its extension, and are then
        // overwritten in the wanted format. Quality 95 keeps the detour through JPEG from shifting
        // the colours much.
        const QString path = WriteBytes(name, test::EncodeJpeg(image, 95));
        Magick::Image magick;
        TMagickImageIo::Read(magick, path);
        // The image was read as JPEG and carries that format, so it has to be changed before the
        // write.
        magick.magick(format);
        TMagickImageIo::Write(magick, path);
        return path;
    }

    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Takes a new reader for each call, so a size left over from an earlier file cannot pass for
    // the one asked for.
    QSize ReadSize(const QString& path) const
    {
        TImageResolutionReader reader;
        reader.ReadFromFile(path);
        return QSize(reader.Width(), reader.Height());
    }

    QTemporaryDir m_dir;
};

TEST_F(ImageFiles, ReadsSizesOfJpegPngTiffAndOtherFormats)
{
    // The sides differ and are odd, so swapped width and height or a size rounded to even numbers
    // would show.
    const QImage image = test::QuadrantImage(37, 23);
    image.save(Path(QStringLiteral("a.png")));
    const QString jpeg = WriteBytes(QStringLiteral("a.jpg"), test::EncodeJpeg(image));
    const QString tiff = WriteMagick(QStringLiteral("a.tif"), image, "TIFF");
    const QString bigEndianTiff = Path(QStringLiteral("mm.tif"));
    {
        Magick::Image magick;
        TMagickImageIo::Read(magick, tiff);
        // Rewrites the same TIFF with the high byte first. Its header then starts with "MM"
        // instead of "II", and every number in it has to be read in the other byte order.
        magick.endian(Magick::MSBEndian);
        TMagickImageIo::Write(magick, bigEndianTiff);
    }
    const QString gif = WriteMagick(QStringLiteral("a.gif"), image, "GIF");

    for (const QString& path : {Path(QStringLiteral("a.png")), jpeg, tiff, bigEndianTiff, gif})
        EXPECT_EQ(ReadSize(path), QSize(37, 23)) << path.toStdString();
    // The header path alone knows the first three formats.
    for (const QString& path : {Path(QStringLiteral("a.png")), jpeg, tiff, bigEndianTiff})
        EXPECT_EQ(TImageHeaderReader::ReadSize(path), QSize(37, 23)) << path.toStdString();
    // TImageResolutionReader did report 37x23 for this GIF above, so it must have another way to
    // the size when the header reader returns nothing.
    EXPECT_FALSE(TImageHeaderReader::ReadSize(gif));
}

TEST_F(ImageFiles, JpegSizeIgnoresAHostileExifBlock)
{
    // An EXIF block whose directory offset and entry count point far outside the file.
    QByteArray tiff("II*\0\xF0\xFF\xFF\x7F", 8);
    // Read with the low byte first, the block's offset is 0x7FFFFFF0, nearly 2 GB into a file of a
    // few kilobytes. The block stands ahead of the frame header that holds 40x30, so the reader
    // has to get past it to find the size.
    const QByteArray jpeg =
        test::InsertAfterSoi(test::EncodeJpeg(test::QuadrantImage(40, 30)), test::ExifSegment(tiff));
    EXPECT_EQ(ReadSize(WriteBytes(QStringLiteral("hostile.jpg"), jpeg)), QSize(40, 30));
}

TEST_F(ImageFiles, DamagedHeadersFallBackToImageMagickAndItsError)
{
    const QByteArray jpeg = test::EncodeJpeg(test::QuadrantImage(40, 30));
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // Each header breaks off or points away at another place: marker.jpg ends right after a
    // segment length of 0xFFFF, tiny.png stops before the width, ifd.tif puts its directory at
    // 0xFFFFFFFF, and entries.tif has a directory at offset 8 that claims 65535 entries with two
    // bytes left. The explicit lengths are needed because a QByteArray built from a bare literal
    // ends at the first zero byte.
    const Case cases[] = {
        {"cut.jpg", jpeg.left(40)},
        {"marker.jpg", QByteArray("\xFF\xD8\xFF\xE0\xFF\xFF", 6)},
        {"tiny.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16)},
        {"ifd.tif", QByteArray("II*\0\xFF\xFF\xFF\xFF", 8)},
        {"entries.tif", QByteArray("MM\0*\0\0\0\x08\xFF\xFF\x01\x00", 12)},
        {"empty.jpg", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString path = WriteBytes(QString::fromLatin1(c.name), c.bytes);
        // The header reader answers damage with an empty result, while ReadFromFile below, which
        // has no further way to a size, must raise the program's own exception type.
        EXPECT_FALSE(TImageHeaderReader::ReadSize(path)) << c.name;
        TImageResolutionReader reader;
        EXPECT_THROW(reader.ReadFromFile(path), Exception) << c.name;
    }
}

TEST_F(ImageFiles, ExifReadOfADamagedFileIsLoggedNotRaised)
{
    test::ScopedLog log;
    TImageResolutionReader reader;
    // The directory at offset 8 claims five entries, 60 bytes at 12 each, but eight bytes follow
    // the count. The length 18 takes in the literal's closing zero.
    const QString damaged =
        WriteBytes(QStringLiteral("bad.tif"), QByteArray("II*\0\x08\0\0\0\x05\0garbage", 18));
    EXPECT_NO_THROW(reader.ReadFromExif(damaged));
    // Zero is what the reader shows when no size was read, so callers can test for it instead of
    // catching an exception.
    EXPECT_EQ(reader.Width(), 0);
    EXPECT_EQ(reader.Height(), 0);
    const QString path = WriteBytes(QStringLiteral("text.tif"), "no image at all");
    EXPECT_NO_THROW(reader.ReadFromExif(path));
    EXPECT_EQ(reader.Width(), 0);
    // The log is the one place where this failure shows, so the entry has to name the file.
    EXPECT_TRUE(
        log.Text().contains(QStringLiteral("Error reading exifInfo from ") + path + QStringLiteral(":")))
        << log.Text().toStdString();
    EXPECT_NO_THROW(reader.ReadFromExif(Path(QStringLiteral("missing.tif"))));
}

// A QuickTime box in front of a JPEG frame: exiv2's video parser never finished on it.
TEST_F(ImageFiles, ExifReaderHandsOnlyPicturesToExiv2)
{
    test::ScopedLog log;
    // The .tif extension promises a picture, so the refusal checked below has to come from looking
    // at the content.
    const QString clip =
        WriteBytes(QStringLiteral("picture.tif"),
                   QByteArray::fromBase64("AgICAwJmdHlwaGVpeAICAwMDAwQGBAQEBAQIBgYFBgkICgoJCAkJCgwPDAoLDgsJCQ"
                                          "0RDQ4PEBAREAoMEhMSEBMPEBAX/8AACwgACQAR"
                                          "AQERAP/EABYAAQEBAAAAAAAAAAAAAAAAAAAGCf/"
                                          "EABcQAQADAAAAAAAAAAAAAAAAAAAZZaP/2gAIAQEAAD8AqZIr/Qkiv9CSK/0ZAg//"
                                          "2Q==")
                       .mid(1));
    try {
        TExifFileReader::RecordedPixelSize(clip);
        // ADD_FAILURE lets the test go on, whereas FAIL would return here and skip the checks on
        // ReadFromExif.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), clip + QStringLiteral(" is no JPEG, TIFF, PNG, BMP or GIF picture"));
    }
    // The same refusal, met through ReadFromExif, becomes a log entry and a width of 0 instead of
    // an exception.
    TImageResolutionReader reader;
    reader.ReadFromExif(clip);
    EXPECT_EQ(reader.Width(), 0);
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Error reading exifInfo from ") + clip))
        << log.Text().toStdString();

    // Counterpart to the refusal: a real JPEG must pass the check on the content.
    const QString jpeg = WriteBytes(QStringLiteral("a.jpg"), test::EncodeJpeg(test::QuadrantImage(8, 6), 90));
    EXPECT_NO_THROW(TExifFileReader::RecordedPixelSize(jpeg));
}

// A TIFF keeps its own width and height as tags in its directory, so the EXIF route finds a size
// even in a file that no camera wrote.
TEST_F(ImageFiles, ExifRecordsTheSizeOfATiff)
{
    const QString tiff = WriteMagick(QStringLiteral("b.tif"), test::QuadrantImage(64, 48), "TIFF");
    TImageResolutionReader reader;
    reader.ReadFromExif(tiff);
    EXPECT_EQ(reader.Width(), 64);
    EXPECT_EQ(reader.Height(), 48);
}

TEST_F(ImageFiles, CutsFilesToTheRatio)
{
    struct Case
    {
        int width;
        int height;
        bool rewritten;
        QRect kept; // in the source's pixels
    };
    // No ratio is set, so the cutter's default applies, a long side of 1.5 times the short one.
    // 300x300 keeps 300 / 1.5 = 200 columns from (300 - 200) / 2 = 50 on; 300x240 keeps 200 rows
    // from 20 on; 200x400 keeps 200 * 1.5 = 300 rows from 50 on. Both 2:3 and 3:2 count as
    // fitting.
    const Case cases[] = {
        {200, 300, false, {}},
        {2001, 3000, false, {}}, // 149.93 rounds to 150 as well
        {300, 200, false, {}},
        {300, 300, true, {50, 0, 200, 300}},
        {300, 240, true, {0, 20, 300, 200}},
        {200, 400, true, {0, 50, 200, 300}},
    };
    for (const Case& c : cases) {
        const QImage source = test::QuadrantImage(c.width, c.height);
        const QString path = Path(QStringLiteral("cut_%1x%2.png").arg(c.width).arg(c.height));
        ASSERT_TRUE(source.save(path));
        // Comparing whole files, not just sizes, also notices a file that was needlessly saved
        // again with other bytes.
        const QByteArray before = ReadBytes(path);
        TImageCutter cutter;
        cutter.CutFileToRatio(path);
        EXPECT_EQ(ReadBytes(path) != before, c.rewritten) << c.width << "x" << c.height;
        if (!c.rewritten)
            continue;
        // PNG is lossless, so the corner pixels can be compared exactly. QRect::bottomRight is the
        // last pixel inside the frame, which matches width - 1 and height - 1 of the cut picture.
        const QImage cut(path);
        EXPECT_EQ(cut.size(), c.kept.size()) << c.width << "x" << c.height;
        EXPECT_EQ(cut.pixel(0, 0), source.pixel(c.kept.topLeft()));
        EXPECT_EQ(cut.pixel(cut.width() - 1, cut.height() - 1), source.pixel(c.kept.bottomRight()));
    }
}

TEST_F(ImageFiles, CutSquareToThreeByTwoAndKeepsJpegWithTheQualityAsked)
{
    // The source is saved at 95 and the lookup answers 55, so a 55 in the result can be told from
    // a quality that was simply carried over. The upper-case extension shows that the lookup gets
    // it as written, dot included.
    const QString path =
        WriteBytes(QStringLiteral("sq.JPG"), test::EncodeJpeg(test::QuadrantImage(300, 300), 95));
    TImageCutter cutter;
    QString askedFor;
    cutter.SetQualityLookup([&](const QString& extension) {
        askedFor = extension;
        return 55;
    });
    cutter.CutFileToRatio(path);
    Magick::Image image;
    TMagickImageIo::Read(image, path);
    EXPECT_EQ(image.columns(), 200u);
    EXPECT_EQ(image.rows(), 300u);
    EXPECT_EQ(image.magick(), "JPEG");
    // A JPEG file does not store its quality; ImageMagick estimates it from the quantization
    // tables when it reads the file.
    EXPECT_EQ(image.quality(), 55u);
    EXPECT_EQ(askedFor, QStringLiteral(".JPG"));
}

TEST_F(ImageFiles, CutWithAnImpossibleRatioRaisesTheMessage)
{
    const QString path = Path(QStringLiteral("r.png"));
    ASSERT_TRUE(test::QuadrantImage(100, 120).save(path));
    TImageCutter cutter;
    // With a side of 100 pixels this factor leaves 0.1 of a pixel, so there is no frame to cut.
    cutter.SetRatio(0.001);
    try {
        cutter.CutFileToRatio(path);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The text is compared in full, with a decimal comma in the ratio and two spaces after it.
        EXPECT_EQ(e.Message(), QStringLiteral("Bild ") + path +
                                   QStringLiteral(" konnte nicht in 0,001  konvertiert werden"));
    }
}

TEST(ImageCutter, ComputesCropFramesPerMode)
{
    struct Case
    {
        int width;
        int height;
        int mode;
        TImageCutter::TCropRect expected;
    };
    // Frames are left, top, right, bottom, not x, y, width, height. For 2000x4000 in mode 1 the
    // height is 2000 / 1.5, cut to 1333; the gap of 2667 halves to 1333.5, which rounds to a top
    // of 1334, and 1334 + 1333 gives the bottom, 2667. In these rows mode 2 agrees with mode 0 for
    // 2000x2500 and with mode 1 for the other two sizes.
    const Case cases[] = {
        // portrait more elongated than 1.5
        {2000, 4000, 0, {0, 500, 2000, 3500}},
        {2000, 4000, 1, {0, 1334, 2000, 2667}},
        {2000, 4000, 2, {0, 1334, 2000, 2667}},
        // portrait less elongated
        {2000, 2500, 0, {167, 0, 1833, 2500}},
        {2000, 2500, 1, {0, 584, 2000, 1917}},
        {2000, 2500, 2, {167, 0, 1833, 2500}},
        // landscape: 0 stays upright, 1 and 2 lie
        {3000, 2000, 0, {834, 0, 2167, 2000}},
        {3000, 2000, 1, {0, 0, 3000, 2000}},
        {3000, 2000, 2, {0, 0, 3000, 2000}},
    };
    TImageCutter cutter;
    for (const Case& c : cases) {
        TImageCutter::TCropRect rect;
        cutter.ComputeCropRect(c.width, c.height, c.mode, rect);
        EXPECT_EQ(rect, c.expected) << c.width << "x" << c.height << " mode " << c.mode << ": " << rect.left
                                    << "," << rect.top << "," << rect.right << "," << rect.bottom;
    }
    // A square frame has no upright or lying form, so the three modes must agree: 300 wide,
    // starting at (400 - 300) / 2 = 50.
    cutter.SetRatio(1);
    for (int mode = 0; mode < 3; ++mode) {
        TImageCutter::TCropRect rect;
        cutter.ComputeCropRect(400, 300, mode, rect);
        EXPECT_EQ(rect, (TImageCutter::TCropRect{50, 0, 350, 300})) << mode;
    }
}

} // namespace
} // namespace kvr
