/*
 * Checks PNG decoding with its transparency modes, and the rules for points and rectangles on
 * their borders. The images are built byte by byte: Png assembles the chunks, Chunk adds length
 * and checksum, and Bytes supplies samples, palettes and transparency data. That way a test
 * controls exactly which colour type and transparency chunk the decoder meets. The results are
 * then compared pixel by pixel, and damaged or foreign data must raise an exception.
 */
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "business/image/graphictools.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Computes the PNG checksum bit by bit without a table, which is fast enough for images of two
// pixels.
quint32 Crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char ch : data) {
        // Without the cast, a signed char such as 0x89 would be extended to 0xffffff89 and spoil
        // the upper bits.
        crc ^= static_cast<unsigned char>(ch);
        // The subtraction gives a mask of all ones if the lowest bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray BigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray Chunk(const char* type, const QByteArray& body)
{
    const QByteArray typed = QByteArray(type) + body;
    // The length counts the body alone, whereas the checksum covers type and body. A decoder that
    // verifies either would reject the chunk if they were mixed up.
    return BigEndian(quint32(body.size())) + typed + BigEndian(Crc32(typed));
}

// A 2x1 PNG of the given colour type and 8-bit samples; `pixels` holds both pixels' samples.
QByteArray Png(int colorType, const QByteArray& pixels, const QByteArray& palette = {},
               const QByteArray& trns = {})
{
    QByteArray header = BigEndian(2) + BigEndian(1);
    header += char(8);
    header += char(colorType);
    // Compression, filter and interlace method, all at their zero value.
    header += QByteArray(3, '\0');
    // Each PNG row starts with a filter byte; the image has one row and so needs one.
    QByteArray raw(1, '\0'); // filter type none
    raw += pixels;
    // qCompress puts a four-byte length before the zlib stream. PNG does not know it, so it is cut
    // off.
    const QByteArray zlib = qCompress(raw).mid(4);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", header);
    if (!palette.isEmpty())
        png += Chunk("PLTE", palette);
    // The transparency chunk has to stand after the palette and before the image data.
    if (!trns.isEmpty())
        png += Chunk("tRNS", trns);
    png += Chunk("IDAT", zlib);
    png += Chunk("IEND", {});
    return png;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes += char(v);
    return bytes;
}

TEST(GraphicToolsTest, PngTransparencyModesAndAlpha)
{
    // The expected mode is 0 without transparency, 1 for on/off transparency and 2 for an alpha
    // channel or a partly transparent palette entry. In the RGB case the transparent colour is
    // given in 16-bit samples, so 0,1,0,2,0,3 means the colour 1,2,3.
    struct Case
    {
        const char* what;
        QByteArray png;
        int mode;
        QRgb first, second; // straight ARGB
    } cases[] = {
        {"rgb without transparency", Png(2, Bytes({10, 20, 30, 200, 100, 50})), 0, 0xff0a141e, 0xffc86432},
        {"rgba keeps its alpha", Png(6, Bytes({255, 0, 0, 128, 0, 0, 255, 255})), 2, 0x80ff0000, 0xff0000ff},
        {"grey with alpha", Png(4, Bytes({200, 0, 100, 255})), 2, 0x00000000, 0xff646464},
        {"rgb with one transparent colour", Png(2, Bytes({1, 2, 3, 0, 0, 0}), {}, Bytes({0, 1, 0, 2, 0, 3})),
         1, 0x00000000, 0xff000000},
        {"palette with an on/off entry", Png(3, Bytes({0, 1}), Bytes({255, 0, 0, 0, 255, 0}), Bytes({0})), 1,
         0x00000000, 0xff00ff00},
        {"palette with partial alpha stays opaque",
         Png(3, Bytes({0, 1}), Bytes({255, 0, 0, 0, 255, 0}), Bytes({128})), 2, 0xffff0000, 0xff00ff00},
    };
    for (const Case& c : cases) {
        // Starting at -1, a mode the decoder leaves unset cannot pass for one of the expected
        // values.
        int mode = -1;
        const QImage image = TGraphicTools::PngBytesWithAlpha(c.png, "test.png", mode);
        ASSERT_FALSE(image.isNull()) << c.what;
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied) << c.what;
        EXPECT_EQ(mode, c.mode) << c.what;
        const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb first = straight.pixel(0, 0);
        EXPECT_EQ(qAlpha(first), qAlpha(c.first)) << c.what;
        // Colours are compared only for opaque pixels. Premultiplying loses colour at lower alpha:
        // the grey 200 with alpha 0 comes back as 0.
        if (qAlpha(c.first) == 255) {
            EXPECT_EQ(first, c.first) << c.what;
        }
        EXPECT_EQ(straight.pixel(1, 0), c.second) << c.what;
        EXPECT_EQ(TGraphicTools::HasTransparency(image), qAlpha(c.first) != 255 || qAlpha(c.second) != 255)
            << c.what;
    }
}

TEST(GraphicToolsTest, LoadingAFileThatIsNoPngRaises)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("map.png");
    const QString bad = dir.filePath("map2.png");
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Png(2, Bytes({1, 2, 3, 4, 5, 6})));
    file.close();
    QFile other(bad);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The name ends in .png, but the content starts like a GIF, so the loader must go by the
    // bytes.
    other.write("GIF89a....");
    other.close();

    EXPECT_EQ(TGraphicTools::LoadPngToBitmap32(good).size(), QSize(2, 1));
    EXPECT_THROW(TGraphicTools::LoadPngToBitmap32(bad), Exception);
    EXPECT_THROW(TGraphicTools::LoadPngToBitmap32(dir.filePath("missing.png")), Exception);
    // A chunk length that runs past the end of the file.
    QByteArray truncated = Png(2, Bytes({1, 2, 3, 4, 5, 6}));
    // Signature and header chunk take 8 + 25 = 33 bytes. The cut at 40 leaves the length of the
    // data chunk and three letters of its type.
    truncated.truncate(40);
    int mode = 0;
    EXPECT_THROW(TGraphicTools::PngBytesWithAlpha(truncated, "cut.png", mode), Exception);
}

TEST(GraphicToolsTest, RectangleRulesCountTheBordersAsInside)
{
    // The right and bottom edges are x + width and y + height, here 40 and 60. QRect::right() and
    // bottom() would give 39 and 59, so Qt's own tests are no replacement.
    const QRect r(10, 20, 30, 40); // edges 10, 20, 40, 60
    for (auto [x, y] : {std::pair{10, 20}, {40, 20}, {10, 60}, {40, 60}, {25, 40}})
        EXPECT_TRUE(TGraphicTools::PointInRect(x, y, r)) << x << "," << y;
    for (auto [x, y] : {std::pair{9, 20}, {41, 20}, {10, 61}, {10, 19}})
        EXPECT_FALSE(TGraphicTools::PointInRect(x, y, r)) << x << "," << y;

    // The second rectangle starts at 40, just on the edge. QRect::intersects would say no here.
    EXPECT_TRUE(TGraphicTools::RectsIntersect(r, QRect(40, 20, 5, 5))) << "touching at the right edge";
    EXPECT_TRUE(TGraphicTools::RectsIntersect(r, QRect(0, 0, 10, 20))) << "touching at a corner";
    EXPECT_FALSE(TGraphicTools::RectsIntersect(r, QRect(41, 20, 5, 5)));
    EXPECT_TRUE(TGraphicTools::IsEmptyRect(QRect(0, 0, 0, 0)));
    // A width of 1 with a height of 0 does not count as empty, although QRect::isEmpty would say
    // so.
    EXPECT_FALSE(TGraphicTools::IsEmptyRect(QRect(0, 0, 1, 0)));
    EXPECT_TRUE(TGraphicTools::RectsEqual(r, QRect(QPoint(10, 20), QSize(30, 40))));
    EXPECT_FALSE(TGraphicTools::RectsEqual(r, QRect(10, 20, 30, 41)));
}

} // namespace
} // namespace kvr
