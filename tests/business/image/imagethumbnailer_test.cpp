/*
 * Checks how thumbnails are made, from the arithmetic of the target rectangle and the JPEG decode
 * scale up to whole files in several formats. The file tests build their input in memory, often by
 * changing single bytes of a valid JPEG, PNG or EXIF block, write it to a temporary directory and
 * run it through one helper that leaves the picture and the reported size in the fixture. They
 * then look at a few pixels of a four-coloured test image to tell which source was drawn and which
 * way up. Failures come in two kinds, a false result and an ApplicationException, and the tests
 * keep them apart.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <Magick++.h>

#include "business/image/imagethumbnailer.h"
#include "business/image/jpegdecoder.h"
#include "business/image/magickimageio.h"
#include "support/exifjpeg.h"
#include "system/exception.h"

namespace kvr {
namespace {

using Rect = TImageThumbnailer::TTargetRect;

TEST(ImageThumbnailer, ComputesTargetRectangles)
{
    struct Case
    {
        int w, h, boxW, boxH;
        bool enlarge, centre;
        Rect expected;
    };
    // Expected values are left, top, right, bottom. 4000x3000 in a box of 90 gives 90 * 3000 /
    // 4000 = 67.5, cut to 67, and centring starts it at (90 - 67) / 2 = 11. A side does not shrink
    // below 2, as 100000x1 shows, but a source without width gives an empty rectangle. In the last
    // row 2000000000 * 60 is far beyond 32 bits.
    const Case cases[] = {
        {4000, 3000, 90, 90, false, false, {0, 0, 90, 67}},
        {4000, 3000, 90, 90, false, true, {0, 11, 90, 78}},
        {3000, 4000, 90, 90, false, true, {11, 0, 78, 90}},
        {50, 40, 90, 90, false, false, {0, 0, 50, 40}},
        {50, 40, 90, 90, true, false, {0, 0, 90, 72}},
        {50, 40, 90, 90, false, true, {20, 25, 70, 65}},
        {1, 1, 90, 90, false, false, {0, 0, 2, 2}},
        {0, 10, 90, 90, false, false, {0, 0, 0, 0}},
        {100000, 1, 90, 90, false, false, {0, 0, 90, 2}},
        {2000000000, 2000000000, 90, 60, false, false, {0, 0, 60, 60}}, // products need 64 bits
    };
    for (const Case& c : cases) {
        const Rect r = TImageThumbnailer::ComputeTargetRect(c.w, c.h, c.boxW, c.boxH, c.enlarge, c.centre);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " -> " << r.left << "," << r.top << "," << r.right
                                 << "," << r.bottom;
    }
}

TEST(ImageThumbnailer, ChoosesTheLastDecodeScaleThatDidNotFit)
{
    // The decoder shrinks roughly and leaves the exact fit to a later step, so its result should
    // not be smaller than the box needs. For 1000x800 half size is 500x400, which fits 600x600
    // already, so the full size is kept. 4000x3000 stays at 4 although 1/8, 500x375, would still
    // exceed the box.
    EXPECT_EQ(TJpegDecoder::ChooseScaleDenom(4000, 3000, 90, 90), 4);
    EXPECT_EQ(TJpegDecoder::ChooseScaleDenom(1000, 800, 600, 600), 1);
    EXPECT_EQ(TJpegDecoder::ChooseScaleDenom(500, 400, 600, 600), 1);
    EXPECT_EQ(TJpegDecoder::ChooseScaleDenom(6000, 4000, 700, 700), 4);   // 1/8 fits, so 1/4
    EXPECT_EQ(TJpegDecoder::ChooseScaleDenom(6000, 4000, 1600, 1600), 2); // 1/4 fits, so 1/2

    TJpegDecoder decoder;
    decoder.SetData(test::EncodeJpeg(test::QuadrantImage(801, 600)));
    // The header has to be read before the width is asked for and the picture decoded.
    ASSERT_TRUE(decoder.ReadHeader());
    EXPECT_EQ(decoder.Width(), 801);
    QImage image;
    ASSERT_TRUE(decoder.Decode(4, true, image));
    // The scaled size is rounded up: 801 / 4 = 200.25 becomes 201, while 600 / 4 is exactly 150.
    EXPECT_EQ(image.size(), QSize(201, 150));
}

// Fixture that holds the outputs of the latest Thumb call in target, width and height. A test has
// to look at them before it calls Thumb again.
class ThumbnailFiles : public ::testing::Test
{
protected:
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    /// Makes the thumbnail in a box; the out size starts at -1 so that untouched values show.
    bool Thumb(const QString& path, int box, bool useExif, bool centre = false)
    {
        // Just the sizes are reset. target keeps the picture of an earlier call until
        // MakeThumbFromFile changes it.
        width = height = -1;
        return TImageThumbnailer().MakeThumbFromFile(path, &target, box, box, centre, Qt::black, false, true,
                                                     useExif, width, height);
    }

    // JPEG loss and scaling shift colours a little, so each channel may differ by 40. The colours
    // of the quadrants lie at least 200 apart in some channel and cannot be mistaken for one
    // another.
    static bool Near(QRgb a, QRgb b, int tolerance = 40)
    {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    }

    QTemporaryDir m_dir;
    QImage target;
    // Size reported for the source picture, not for the thumbnail: a 400x200 file in a box of 100
    // gives 400 and 200 here.
    int width = -1;
    int height = -1;
};

TEST_F(ThumbnailFiles, JpegPreviewIsFittedAndCentredOnTheBackground)
{
    const QString path = Write(QStringLiteral("a.jpg"), test::EncodeJpeg(test::QuadrantImage(400, 200)));
    // 400x200 shrinks to 100x50 and, centred in the square, covers rows 25 to 74. Row 10 is
    // therefore background, while rows 30 and 70 fall into the upper and lower quadrants.
    ASSERT_TRUE(Thumb(path, 100, false, true));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(target.size(), QSize(100, 100));
    EXPECT_EQ(target.pixel(50, 10), qRgb(0, 0, 0)); // the band above the picture
    EXPECT_TRUE(Near(target.pixel(10, 30), qRgb(220, 0, 0)));
    EXPECT_TRUE(Near(target.pixel(90, 30), qRgb(0, 200, 0)));
    EXPECT_TRUE(Near(target.pixel(10, 70), qRgb(0, 0, 220)));
    EXPECT_TRUE(Near(target.pixel(90, 70), qRgb(255, 255, 255)));

    // Without centring the target takes the size of the fitted picture, and no background band is
    // added.
    ASSERT_TRUE(Thumb(path, 100, false, false));
    EXPECT_EQ(target.size(), QSize(100, 50));
    EXPECT_FALSE(TImageThumbnailer().MakeThumbFromFile(path, nullptr, 10, 10, false, Qt::black, false, true,
                                                       false, width, height));
}

TEST_F(ThumbnailFiles, AppliesEveryExifOrientation)
{
    const QByteArray plain = test::EncodeJpeg(test::QuadrantImage(40, 20), 95);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        test::TExifBuilder exif;
        // 0x112 is the EXIF orientation tag. Its values 1 to 8 cover the four quarter turns, each
        // with and without mirroring.
        exif.AddShort(test::TExifBuilder::Ifd0, 0x112, static_cast<std::uint16_t>(orientation));
        const QString path =
            Write(QStringLiteral("o%1.jpg").arg(orientation), test::InsertAfterSoi(plain, exif.Segment()));

        QImageReader reader(path); // Qt's own reading of the orientation is the reference
        reader.setAutoTransform(true);
        const QImage expected = reader.read();
        ASSERT_FALSE(expected.isNull());

        // The box is larger than 40x20 either way round, so nothing is scaled and the result can
        // be compared with Qt's picture point by point. Orientations 5 to 8 swap the sides, and
        // the reported size has to follow.
        ASSERT_TRUE(Thumb(path, 64, false)) << orientation;
        EXPECT_EQ(QSize(width, height), expected.size()) << orientation;
        ASSERT_EQ(target.size(), expected.size()) << orientation;
        // One point near each corner, hence one in each quadrant. As the four colours differ, a
        // wrong turn or a missed mirroring changes at least one of them.
        for (const QPoint p : {QPoint(2, 2), QPoint(target.width() - 3, 2), QPoint(2, target.height() - 3),
                               QPoint(target.width() - 3, target.height() - 3)})
            EXPECT_TRUE(Near(target.pixel(p), expected.pixel(p)))
                << "orientation " << orientation << " at " << p.x() << "," << p.y();
    }
}

TEST_F(ThumbnailFiles, UsesTheCameraThumbnailWhereAllowed)
{
    // Magenta does not occur in the main picture, so a magenta pixel proves that the camera's
    // thumbnail was drawn.
    QImage small(16, 12, QImage::Format_RGB32);
    small.fill(qRgb(255, 0, 255));
    const QByteArray main = test::EncodeJpeg(test::QuadrantImage(40, 30));

    test::TExifBuilder exif(true);
    // 0xA002 and 0xA003 are the pixel width and height recorded by the camera. They differ on
    // purpose from the real 40x30, so the reported size tells where it came from.
    exif.AddLong(test::TExifBuilder::ExifIfd, 0xA002, 4000);
    exif.AddShort(test::TExifBuilder::ExifIfd, 0xA003, 3000);
    exif.AddAscii(test::TExifBuilder::Ifd0, 0x10F, "Maker");
    exif.SetThumbnail(test::EncodeJpeg(small));
    const QString path = Write(QStringLiteral("t.jpg"), test::InsertAfterSoi(main, exif.Segment()));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList tags;
    ASSERT_TRUE(TImageThumbnailer::ReadExifTags(file, tags));
    // Reading the tags has to put the file back to its start, so that the same open file can be
    // decoded afterwards.
    EXPECT_EQ(file.pos(), 0);
    EXPECT_EQ(TImageThumbnailer::TagValue(tags, QStringLiteral("$10F")), QStringLiteral("Maker"));
    EXPECT_EQ(TImageThumbnailer::TagValue(tags, QStringLiteral("$A002")), QStringLiteral("4000"));
    // 0x103 is the compression tag, and 6 stands for a JPEG thumbnail.
    EXPECT_EQ(TImageThumbnailer::TagValue(tags, QStringLiteral("$103")), QStringLiteral("6"));

    // The size comes from the tags and the pixels from the 16x12 preview, which is stretched to 90
    // by 67, from 67.5 cut down.
    ASSERT_TRUE(Thumb(path, 90, true));
    EXPECT_EQ(width, 4000);
    EXPECT_EQ(height, 3000);
    EXPECT_EQ(target.size(), QSize(90, 67));
    EXPECT_TRUE(Near(target.pixel(45, 33), qRgb(255, 0, 255)));

    // With useExif off the same file reports its real width and shows its own pixels.
    ASSERT_TRUE(Thumb(path, 90, false));
    EXPECT_EQ(width, 40);
    EXPECT_TRUE(Near(target.pixel(5, 5), qRgb(220, 0, 0)));

    // Uncompressed thumbnails and files whose EXIF block does not follow the start are not used.
    test::TExifBuilder uncompressed;
    // The 1 marks the thumbnail as uncompressed, although its bytes are still a JPEG; the tag
    // alone has to rule it out.
    uncompressed.SetThumbnail(test::EncodeJpeg(small), 1);
    const QString path1 = Write(QStringLiteral("u.jpg"), test::InsertAfterSoi(main, uncompressed.Segment()));
    ASSERT_TRUE(Thumb(path1, 90, true));
    EXPECT_EQ(width, 40);
    EXPECT_TRUE(Near(target.pixel(5, 5), qRgb(220, 0, 0)));

    // 20 bytes are the start marker, 2, and the JFIF segment, 18, so the cut falls exactly between
    // two segments.
    const QByteArray late = main.left(20) + exif.Segment() + main.mid(20); // behind the JFIF block
    const QString path2 = Write(QStringLiteral("late.jpg"), late);
    ASSERT_TRUE(Thumb(path2, 90, true));
    EXPECT_EQ(width, 40);
}

TEST_F(ThumbnailFiles, CameraThumbnailClaimingMoreThanAPreviewIsNotUsed)
{
    const QByteArray main = test::EncodeJpeg(test::QuadrantImage(40, 30));
    QImage small(16, 12, QImage::Format_RGB32);
    small.fill(qRgb(255, 0, 255));
    // The first size is exactly the limit of 1920 * 1080 = 2073600 pixels, the second is 1080
    // pixels over it, and the third claims 196 million.
    for (const QSize claimed : {QSize(1920, 1080), QSize(1921, 1080), QSize(14000, 14000)}) {
        SCOPED_TRACE(claimed.width());
        QByteArray thumbnail = test::EncodeJpeg(small);
        // FF C0 opens the baseline frame header. Two bytes of length and one of precision follow,
        // so the height stands at offset 5 and the width at offset 7, high byte first. The image
        // data stays that of a 16x12 picture.
        const qsizetype sof = thumbnail.indexOf(QByteArray("\xFF\xC0", 2));
        ASSERT_GT(sof, 0);
        thumbnail[sof + 5] = char(claimed.height() >> 8);
        thumbnail[sof + 6] = char(claimed.height() & 0xFF);
        thumbnail[sof + 7] = char(claimed.width() >> 8);
        thumbnail[sof + 8] = char(claimed.width() & 0xFF);
        test::TExifBuilder exif;
        exif.SetThumbnail(thumbnail);
        ASSERT_TRUE(
            Thumb(Write(QStringLiteral("claim.jpg"), test::InsertAfterSoi(main, exif.Segment())), 90, true));
        // Without the preview the picture itself is shown, at its own size.
        const bool preview = claimed.width() * claimed.height() <= 1920 * 1080;
        // Compared in both directions, so a preview refused at the limit fails the test just as
        // one accepted above it does.
        EXPECT_EQ(width == 40 && height == 30, !preview);
        EXPECT_EQ(Near(target.pixel(1, 1), qRgb(220, 0, 0)), !preview);
    }
}

TEST_F(ThumbnailFiles, HostileExifBlocksFallBackToTheImage)
{
    const QByteArray main = test::EncodeJpeg(test::QuadrantImage(40, 30));
    const auto le16 = [](int v) {
        return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF));
    };
    const auto le32 = [&](quint32 v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); };
    // One directory entry of 12 bytes: tag, type, count, and the value or the offset to it.
    const auto entry = [&](int tag, int type, quint32 count, quint32 value) {
        return le16(tag) + le16(type) + le32(count) + le32(value);
    };
    const QByteArray header = QByteArray("II*\0", 4);
    struct Case
    {
        const char* name;
        QByteArray tiff;
    };
    // Offsets count from the start of the TIFF header, so a directory at 8 without entries ends at
    // 14, where the thumbnail directory starts. "thumbnail not a jpeg" points to bytes inside the
    // block that are the directories themselves. In the loop case both the sub-directory entry
    // 34665 and the link to the next directory lead back to 8, and the orientation 99 lies outside
    // 1 to 8.
    const Case cases[] = {
        {"ifd far away", header + le32(0xFFFFFFF0u)},
        {"too many entries", header + le32(8) + le16(0xFFFF) + entry(0x10F, 2, 10, 0)},
        {"text far away", header + le32(8) + le16(1) + entry(0x10F, 2, 0x7FFFFFFF, 0xFFFFFF00u) + le32(0)},
        {"numbers far away", header + le32(8) + le16(1) + entry(0x102, 3, 0xFFFFFFFFu, 8) + le32(0)},
        {"thumbnail outside", header + le32(8) + le16(0) + le32(14) + le16(2) +
                                  entry(0x201, 4, 1, 0x7FFFFFF0u) + entry(0x202, 4, 1, 5000) + le32(0)},
        {"thumbnail not a jpeg", header + le32(8) + le16(0) + le32(14) + le16(2) + entry(0x201, 4, 1, 8) +
                                     entry(0x202, 4, 1, 30) + le32(0)},
        {"directories in a loop",
         header + le32(8) + le16(2) + entry(34665, 4, 1, 8) + entry(0x112, 3, 1, 99) + le32(8)},
        {"header cut short", QByteArray("MM", 2)},
    };
    for (const Case& c : cases) {
        const QString path =
            Write(QStringLiteral("h.jpg"), test::InsertAfterSoi(main, test::ExifSegment(c.tiff)));
        // useExif is on, so the block really is consulted; the picture must still appear with the
        // size from its frame header.
        ASSERT_TRUE(Thumb(path, 64, true)) << c.name;
        EXPECT_EQ(QSize(width, height), QSize(40, 30)) << c.name;
        EXPECT_TRUE(Near(target.pixel(3, 3), qRgb(220, 0, 0))) << c.name;
    }
}

TEST_F(ThumbnailFiles, DamagedJpegFiles)
{
    const QByteArray jpeg = test::EncodeJpeg(test::QuadrantImage(320, 320));
    // A file cut in its image data still shows the rows it has.
    ASSERT_TRUE(Thumb(Write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() * 2 / 3)), 64, false));
    // The thumbnail keeps its full height although the last rows of the source are missing.
    EXPECT_EQ(target.size(), QSize(64, 64));
    EXPECT_TRUE(Near(target.pixel(3, 3), qRgb(220, 0, 0)));

    // Errors that let the picture pass give no picture here, since they stop the header already.
    QByteArray unknownMarker = jpeg;
    // Position 2 lies directly behind the start marker. FF 02 is a reserved marker code; a length
    // of 4, which counts itself, and two bytes of content follow.
    unknownMarker.insert(2, QByteArray("\xFF\x02\x00\x04\x00\x00", 6));
    EXPECT_FALSE(Thumb(Write(QStringLiteral("marker.jpg"), unknownMarker), 64, false));
    QByteArray lossless = jpeg;
    const qsizetype sof = lossless.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // Turns the baseline frame marker C0 into C3, the one for lossless JPEG, and leaves everything
    // behind it as it was.
    lossless[sof + 1] = char(0xC3);
    EXPECT_FALSE(Thumb(Write(QStringLiteral("lossless.jpg"), lossless), 64, false));

    // Anything else is an error with its context.
    const QString png = m_dir.filePath(QStringLiteral("png.jpg"));
    ASSERT_TRUE(test::QuadrantImage(8, 8).save(png, "PNG"));
    try {
        Thumb(png, 64, false);
        FAIL() << "no error";
    } catch (const ApplicationException& e) {
        // The outermost message names just the method; the decoder's own reason sits deeper in the
        // chain, so the test searches the whole dump for it.
        EXPECT_EQ(e.Message(), QStringLiteral("TImageThumbnailer.MakeThumbFromFile"));
        EXPECT_TRUE(ExceptionDump(e).join(QLatin1Char('\n')).contains(QStringLiteral("Not a JPEG file")));
    }
    EXPECT_THROW(Thumb(m_dir.filePath(QStringLiteral("missing.jpg")), 64, false), ApplicationException);
}

TEST_F(ThumbnailFiles, OtherFormatsThroughQtAndImageMagick)
{
    const QImage image = test::QuadrantImage(30, 60);
    const QString png = m_dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(image.save(png));
    const QString tiff = m_dir.filePath(QStringLiteral("a.tif"));
    {
        Magick::Image magick;
        TMagickImageIo::Read(magick, png);
        magick.magick("TIFF");
        // Corresponds to EXIF orientation 6, so the 30x60 picture is shown as 60x30.
        magick.orientation(Magick::RightTopOrientation); // shown turned a quarter clockwise
        TMagickImageIo::Write(magick, tiff);
    }
    ASSERT_TRUE(Thumb(png, 120, false));
    EXPECT_EQ(QSize(width, height), QSize(30, 60));
    // Exact comparison works here because PNG is lossless and a box of 120 leaves 30x60 unscaled.
    EXPECT_EQ(target.pixel(2, 2), image.pixel(2, 2));

    ASSERT_TRUE(Thumb(tiff, 120, false));
    EXPECT_EQ(QSize(width, height), QSize(60, 30));
    EXPECT_TRUE(Near(target.pixel(2, 2), qRgb(0, 0, 220))); // the bottom left quadrant turned to the top left
}

TEST_F(ThumbnailFiles, PictureUnderAnotherFormatsNameIsLeftToThatFormatsCoder)
{
    // ImageMagick reads a TIFF first, which sets its process-wide libtiff handlers.
    const QString tiff = m_dir.filePath(QStringLiteral("a.tif"));
    {
        Magick::Image magick;
        TMagickImageIo::Read(magick,
                             Write(QStringLiteral("a.jpg"), test::EncodeJpeg(test::QuadrantImage(8, 8))));
        magick.magick("TIFF");
        TMagickImageIo::Write(magick, tiff);
    }
    ASSERT_TRUE(Thumb(tiff, 32, false));
    // A damaged TIFF named .png ended the process inside Qt's TIFF plugin.
    const QString damaged = Write(
        QStringLiteral("damaged.png"),
        QByteArray::fromBase64("SUkqAFIAgAAAJlMmYzDMZgAAAG4CAgAEAAAAAQAAAR4AAAAA/9j/4AAQSkZJRgABAQAAAQABAAD/"
                               "2wAAQwMCAgICAgAAAAADAgICAwMDAwQGBAQEBAQIBgYFBgkICgoJCAkJCgwPDAoLDgsJCQ0R"
                               "DQ4PEBAREAoMEoXrUQAA/wDEABQAgAEAAAA="));
    EXPECT_THROW(Thumb(damaged, 32, false), ApplicationException);
    // An intact TIFF under a .png name is refused as well, so the name chooses the coder and the
    // content has to match it.
    QFile::copy(tiff, m_dir.filePath(QStringLiteral("tiff.png")));
    EXPECT_THROW(Thumb(m_dir.filePath(QStringLiteral("tiff.png")), 32, false), ApplicationException);
    const QString png = m_dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(test::QuadrantImage(8, 8).save(png, "PNG"));
    // A true PNG must still load after the refusals, in the same process.
    EXPECT_TRUE(Thumb(png, 32, false));
}

TEST_F(ThumbnailFiles, PngWithAChunkBeyondItsEndIsRefusedBeforeDecoding)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(test::QuadrantImage(12, 10).save(&buffer, "PNG"));
    }
    // The untouched bytes must work first; otherwise the refusals below could come from the way
    // the file was made.
    ASSERT_TRUE(Thumb(Write(QStringLiteral("good.png"), png), 32, false));
    // Behind the header chunk, a text chunk claims two gigabytes; Qt's reader took them.
    const QByteArray claim = png.left(33) + QByteArray("\x7E\x00\x00\x04tEXt", 8) + png.mid(33);
    // The closing IEND chunk takes 12 of the 20 bytes, so the chunk before it loses its last 8 and
    // claims more than the file holds.
    const QByteArray cut = png.left(png.size() - 20);
    for (const QByteArray& bytes : {claim, cut}) {
        try {
            Thumb(Write(QStringLiteral("bad.png"), bytes), 32, false);
            ADD_FAILURE() << "no error";
        } catch (const ApplicationException& e) {
            EXPECT_TRUE(
                ExceptionDump(e).join(QLatin1Char('\n')).contains(QStringLiteral("reaches beyond its end")));
        }
    }
}

TEST_F(ThumbnailFiles, JpegClaimingTooManyPixelsIsRefusedBeforeDecoding)
{
    QByteArray jpeg = test::EncodeJpeg(test::QuadrantImage(16, 16));
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // 65500 is the largest side libjpeg accepts, so the library itself would not object to this
    // header. The product, about 4.29 billion pixels, no longer fits a signed 32-bit number.
    jpeg.replace(sof + 5, 4, QByteArray("\xFF\xDC\xFF\xDC", 4)); // height and width 65500
    try {
        Thumb(Write(QStringLiteral("huge.jpg"), jpeg), 64, false);
        FAIL() << "no error";
    } catch (const ApplicationException& e) {
        const QString dump = ExceptionDump(e).join(QLatin1Char('\n'));
        // The message has to carry the claimed size, which shows that the refusal rests on the
        // header and not on the missing image data.
        EXPECT_TRUE(dump.contains(QStringLiteral("the picture claims 65500x65500 pixels")))
            << dump.toStdString();
    }
}

TEST(ImageThumbnailer, PictureInMemory)
{
    const QImage picture = test::QuadrantImage(50, 40);
    QImage target;
    TImageThumbnailer thumbnailer;
    // Without enlarging, 50x40 stays as it is inside the box of 90, so its pixels can be compared
    // exactly. With enlarging, the second call gives 90 by 90 * 40 / 50 = 72.
    ASSERT_TRUE(thumbnailer.MakeThumbFromGraphic(picture, &target, 90, 90, false, Qt::white, false, false));
    EXPECT_EQ(target.size(), QSize(50, 40));
    EXPECT_EQ(target.pixel(1, 1), picture.pixel(1, 1));
    ASSERT_TRUE(thumbnailer.MakeThumbFromGraphic(picture, &target, 90, 90, false, Qt::white, true, false));
    EXPECT_EQ(target.size(), QSize(90, 72));
    // A null target is answered with false, as it is for files.
    EXPECT_FALSE(thumbnailer.MakeThumbFromGraphic(picture, nullptr, 90, 90, false, Qt::white, true, false));
}

} // namespace
} // namespace kvr
