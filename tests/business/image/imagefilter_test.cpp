/*
 * Checks the colour arithmetic of the image filters on pictures small enough to work out by hand.
 * The tests on QImage pass one pixel or a tiny area through the static bitmap functions and
 * compare exact values, which fixes the rounding and clamping. The last test runs a filter object
 * over a whole Magick::Image, one filter after the other, so each expected colour there builds on
 * the result before it.
 */
#include <QImage>

#include <gtest/gtest.h>
#include <Magick++.h>

#include "business/image/imagefilter.h"
#include "business/image/magickimageio.h"

namespace kvr {
namespace {

// RGB888 stores three plain bytes without alpha, so the values set are exactly those the filter
// sees.
QImage OnePixel(int r, int g, int b)
{
    QImage image(1, 1, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(r, g, b));
    return image;
}

TEST(ImageFilter, ChangesEachPixelByItsRule)
{
    struct Case
    {
        const char* filter;
        QRgb in;
        QRgb out;
    };
    // The rows fix the rounding: gray turns 140.5 into 140, while sepia turns 93.7 into 94. White
    // is the sepia row that needs the upper clamp.
    const Case cases[] = {
        {"invert", qRgb(0, 100, 255), qRgb(255, 155, 0)},
        {"gray", qRgb(100, 150, 200), qRgb(140, 140, 140)}, // 30 + 88.5 + 22 = 140.5 -> 140
        {"gray", qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {"sepia", qRgb(100, 100, 100), qRgb(135, 120, 94)},  // 135.1, 120.3, 93.7
        {"sepia", qRgb(255, 255, 255), qRgb(255, 255, 239)}, // red and green clamped; 238.935
        {"sepia", qRgb(0, 0, 0), qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        QImage image = OnePixel(qRed(c.in), qGreen(c.in), qBlue(c.in));
        // Wrapped in a QByteArray so that == compares the text; on two char pointers it would
        // compare addresses. A new filter name needs its own branch, since any other name runs as
        // sepia.
        const QByteArray name(c.filter);
        if (name == "invert")
            TImageFilter::InvertBitmap(image);
        else if (name == "gray")
            TImageFilter::GrayscaleBitmap(image);
        else
            TImageFilter::SepiaBitmap(image);
        EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(c.out)) << c.filter;
    }
}

TEST(ImageFilter, BrightenBitmapClampsAndLeavesTheSource)
{
    const QImage source = OnePixel(10, 128, 250);
    QImage brighter;
    // 250 + 20 = 270 is clamped to 255, and 10 - 20 below to 0; the other channels move by the
    // plain amount.
    TImageFilter::BrightenBitmap(source, brighter, 20);
    EXPECT_EQ(QColor(brighter.pixel(0, 0)), QColor(30, 148, 255));
    QImage darker;
    TImageFilter::BrightenBitmap(source, darker, -20);
    EXPECT_EQ(QColor(darker.pixel(0, 0)), QColor(0, 108, 230));
    EXPECT_EQ(QColor(source.pixel(0, 0)), QColor(10, 128, 250));
    EXPECT_EQ(TImageFilter::Clamp(-1), 0);
    EXPECT_EQ(TImageFilter::Clamp(256), 255);
}

TEST(ImageFilter, RemovesRedEyesInsideTheEllipseOnly)
{
    QImage area(9, 9, QImage::Format_RGB888);
    // Red exceeds the larger of green and blue by 150, far above the level of 20, so any pixel
    // left unchanged was spared for its position or for its own colour.
    area.fill(qRgb(200, 40, 50));
    area.setPixel(4, 2, qRgb(200, 150, 140)); // light: turned grey
    area.setPixel(4, 6, qRgb(60, 40, 50));    // not red enough
    TImageFilter::RemoveRedEye(area, 20);
    EXPECT_EQ(QColor(area.pixel(4, 4)), QColor(70, 40, 50)); // min(40, 50) + 30
    EXPECT_EQ(QColor(area.pixel(4, 2)), QColor(200, 200, 200));
    EXPECT_EQ(QColor(area.pixel(4, 6)), QColor(60, 40, 50));
    EXPECT_EQ(QColor(area.pixel(0, 0)), QColor(200, 40, 50)); // a corner lies outside the ellipse
    EXPECT_EQ(QColor(area.pixel(8, 8)), QColor(200, 40, 50));

    QImage tooNarrow(1, 5, QImage::Format_RGB888);
    tooNarrow.fill(qRgb(200, 40, 50));
    // At level 0 the colour alone would be corrected, so it is the width of one pixel that leaves
    // the area untouched.
    TImageFilter::RemoveRedEye(tooNarrow, 0);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(QColor(tooNarrow.pixel(0, y)), QColor(200, 40, 50));

    QImage level(3, 3, QImage::Format_RGB888);
    level.fill(qRgb(100, 80, 80)); // 20 above, level 20: not red
    TImageFilter::RemoveRedEye(level, 20);
    EXPECT_EQ(QColor(level.pixel(1, 1)), QColor(100, 80, 80));
}

TEST(ImageFilter, WholeImageFiltersKeepTheImageFormat)
{
    // ImageMagick has to be set up before the first Magick object is made.
    TMagickImageIo::EnsureInitialized();
    Magick::Image image(Magick::Geometry(4, 3), Magick::Color("rgb(100,150,220)"));
    image.magick("PNG");
    TImageFilter filter;
    filter.Invert(image);
    EXPECT_EQ(image.magick(), "PNG");
    EXPECT_EQ(filter.FormatName(), QStringLiteral("PNG"));
    QImage pixels = TMagickImageIo::ToQImage(image, QImage::Format_RGB888);
    EXPECT_EQ(QColor(pixels.pixel(3, 2)), QColor(155, 105, 35));
    // From (155, 105, 35) this gives (255, 205, 135), the numbers in the gray sum below.
    filter.Brighten(image, 100);
    filter.Grayscale(image);
    pixels = TMagickImageIo::ToQImage(image, QImage::Format_RGB888);
    EXPECT_EQ(QColor(pixels.pixel(0, 0)), QColor(212, 212, 212)); // 0.3*255 + 0.59*205 + 0.11*135
    filter.Sepia(image);
    EXPECT_EQ(image.columns(), 4u);
    EXPECT_EQ(image.rows(), 3u);
}

} // namespace
} // namespace kvr
