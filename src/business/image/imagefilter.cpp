/*
 * Changes the colours of an ImageMagick image by way of a 24-bit QImage, and offers the same pixel
 * rules for bare bitmaps. Each image filter goes through Apply, which copies the pixels into
 * m_bitmap, changes them there and writes them back. The bitmap and the format name are therefore
 * shared state that the next filter call on the same object overwrites. The colour rules run
 * through ForEachPixel, while red-eye removal has its own loop because it depends on where a pixel
 * lies.
 */
#include "business/image/imagefilter.h"

#include <algorithm>
#include <cmath>

#include <Magick++.h>

#include "business/image/magickimageio.h"
#include "system/exception.h"

namespace kvr {

namespace {

// Rounds to the nearest integer; under the default rounding mode halves go to the even neighbour,
// so 2.5 gives 2 and 3.5 gives 4.
int Rnd(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// An image already in this format comes back sharing its pixel data with the argument, not as a
// deep copy.
QImage ToRgb888(const QImage& image)
{
    return image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
}

/// Calls `change(r, g, b)` with references to the channels of every pixel of a 24-bit bitmap.
template <class F> void ForEachPixel(QImage& bitmap, F&& change)
{
    // The conversion replaces the caller's bitmap, and the three-byte steps below rely on it.
    if (bitmap.format() != QImage::Format_RGB888)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < bitmap.height(); ++y) {
        // The pointer is fetched anew for each row because QImage pads rows to four bytes: at
        // width 5 a row uses 15 bytes but occupies 16. Fetching it also detaches the bitmap from
        // copies that share its data.
        uchar* p = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 3)
            change(p[0], p[1], p[2]);
    }
}

MagickCore::Quantum FromChar(uchar value)
{
    using MagickCore::Quantum; // QuantumRange names it unqualified
    // Stretches 0..255 to the full quantum range, with 0.5 added so that the cast rounds. With
    // 16-bit quanta the factor is 257, so 128 becomes 32896 and 255 becomes 65535.
    return static_cast<MagickCore::Quantum>(value * (static_cast<double>(QuantumRange) / 255.0) + 0.5);
}

void BrightenInPlace(QImage& bitmap, int offset)
{
    ForEachPixel(bitmap, [offset](uchar& r, uchar& g, uchar& b) {
        // The sum is formed as an int and clamped before it is narrowed, so 250 + 20 ends at 255
        // and 10 - 30 at 0 instead of wrapping round.
        r = static_cast<uchar>(TImageFilter::Clamp(r + offset));
        g = static_cast<uchar>(TImageFilter::Clamp(g + offset));
        b = static_cast<uchar>(TImageFilter::Clamp(b + offset));
    });
}

} // namespace

void TImageFilter::CopyFromImage(const Magick::Image& image)
{
    m_bitmap = TMagickImageIo::ToQImage(image, QImage::Format_RGB888);
    // CopyToImage puts this name back, so this method has to run first for the format to survive.
    m_formatName = QString::fromStdString(image.magick());
}

void TImageFilter::CopyToImage(Magick::Image& image) const
{
    TMagickImageIo::EnsureInitialized();
    const int width = m_bitmap.width();
    const int height = m_bitmap.height();
    try {
        // In a CMYK image the red, green and blue members hold ink values, so the image must be
        // turned to sRGB before they are written.
        if (image.colorSpace() == Magick::CMYKColorspace)
            image.colorSpace(Magick::sRGBColorspace);
        if (static_cast<int>(image.columns()) == width && static_cast<int>(image.rows()) == height) {
            // In place, so that profiles, EXIF and an alpha channel stay with the image.
            image.modifyImage();
            Magick::Pixels view(image);
            for (int y = 0; y < height; ++y) {
                // The pointer is good for this row only; the next get() may reuse the memory
                // behind it.
                Magick::PixelPacket* row = view.get(0, y, width, 1);
                const uchar* p = m_bitmap.constScanLine(y);
                for (int x = 0; x < width; ++x, p += 3) {
                    row[x].red = FromChar(p[0]);
                    row[x].green = FromChar(p[1]);
                    row[x].blue = FromChar(p[2]);
                }
                // Hands the changed row back to the image's pixel cache; without it the writes
                // could be lost.
                view.sync();
            }
        } else {
            // The raw "RGB" reader expects rows without padding, so they are packed to exactly
            // width * 3 bytes each before the image is rebuilt at the new size.
            std::vector<uchar> pixels(static_cast<size_t>(width) * height * 3);
            for (int y = 0; y < height; ++y)
                std::copy_n(m_bitmap.constScanLine(y), width * 3,
                            pixels.data() + static_cast<size_t>(y) * width * 3);
            image.read(width, height, "RGB", Magick::CharPixel, pixels.data());
        }
        // Building the image from raw pixels changes its format name, so the remembered one is set
        // again; an empty name leaves the image's own.
        if (!m_formatName.isEmpty())
            image.magick(m_formatName.toStdString());
    } catch (const Magick::Warning&) {
    } catch (const Magick::Exception& e) {
        throw Exception(QString::fromLocal8Bit(e.what()));
    }
}

template <class F> void TImageFilter::Apply(Magick::Image& image, F&& change)
{
    CopyFromImage(image);
    // `change` gets the bitmap by reference and may replace it; the result also stays in m_bitmap
    // afterwards.
    change(m_bitmap);
    CopyToImage(image);
}

void TImageFilter::Invert(Magick::Image& image)
{
    Apply(image, InvertBitmap);
}

void TImageFilter::Sepia(Magick::Image& image)
{
    Apply(image, SepiaBitmap);
}

void TImageFilter::Grayscale(Magick::Image& image)
{
    Apply(image, GrayscaleBitmap);
}

void TImageFilter::Brighten(Magick::Image& image, int offset)
{
    Apply(image, [offset](QImage& bitmap) { BrightenInPlace(bitmap, offset); });
}

void TImageFilter::InvertBitmap(QImage& bitmap)
{
    ForEachPixel(bitmap, [](uchar& r, uchar& g, uchar& b) {
        // Applying the rule twice restores the original: 200 becomes 55, and 55 becomes 200.
        r = static_cast<uchar>(255 - r);
        g = static_cast<uchar>(255 - g);
        b = static_cast<uchar>(255 - b);
    });
}

void TImageFilter::GrayscaleBitmap(QImage& bitmap)
{
    ForEachPixel(bitmap, [](uchar& r, uchar& g, uchar& b) {
        // The weights add up to 1, so neutral greys keep their value. For (200, 100, 0) the sum is
        // 60 + 59 + 0, which gives 119 in all three channels.
        const auto y = static_cast<uchar>(Clamp(Rnd(0.3 * r + 0.59 * g + 0.11 * b)));
        r = g = b = y;
    });
}

void TImageFilter::SepiaBitmap(QImage& bitmap)
{
    ForEachPixel(bitmap, [](uchar& r, uchar& g, uchar& b) {
        // The three results are kept apart until all are computed, because r, g and b refer to the
        // pixel itself and each sum needs the old values. The red and green weights add up to more
        // than 1, so clamping matters: white becomes (255, 255, 239).
        const int nr = Clamp(Rnd(0.393 * r + 0.769 * g + 0.189 * b));
        const int ng = Clamp(Rnd(0.349 * r + 0.686 * g + 0.168 * b));
        const int nb = Clamp(Rnd(0.272 * r + 0.534 * g + 0.131 * b));
        r = static_cast<uchar>(nr);
        g = static_cast<uchar>(ng);
        b = static_cast<uchar>(nb);
    });
}

void TImageFilter::BrightenBitmap(const QImage& source, QImage& target, int offset)
{
    // copy() gives the target its own pixels even where ToRgb888 hands back data shared with the
    // source.
    target = ToRgb888(source).copy();
    BrightenInPlace(target, offset);
}

void TImageFilter::RemoveRedEye(QImage& bitmap, int level)
{
    // `a` and `c` are both the centre and the half axes of the ellipse: a bitmap of 100 x 60 gives
    // 50 and 30.
    const int a = Rnd(bitmap.width() / 2.0);
    const int c = Rnd(bitmap.height() / 2.0);
    // Both are divisors below. A side of 0 or 1 pixel rounds to 0, and the bitmap is then left as
    // it is.
    if (a == 0 || c == 0)
        return;
    if (bitmap.format() != QImage::Format_RGB888)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB888);
    const double a2 = static_cast<double>(a) * a;
    const double c2 = static_cast<double>(c) * c;
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* p = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 3) {
            const double dx = x - a;
            const double dy = y - c;
            // The ellipse equation, with the edge counted as inside. At 100 x 60 the corner (0, 0)
            // gives 1 + 1 = 2 and is skipped, while (50, 0) gives 0 + 1 = 1 and is treated.
            if (dx * dx / a2 + dy * dy / c2 > 1)
                continue;
            const int r = p[0];
            const int g = p[1];
            const int b = p[2];
            // Red must exceed both other channels by more than `level`, so a higher level changes
            // fewer pixels.
            if (r > g + level && r > b + level) {
                // A bright pixel becomes a neutral grey at red's value, so a highlight stays
                // light: (250, 150, 140) turns into (250, 250, 250).
                if (g >= 128 && b >= 128) {
                    p[1] = p[2] = static_cast<uchar>(r);
                } else {
                    // In a darker pixel only red changes, to 30 above the weaker of the other two:
                    // (200, 60, 50) turns into (80, 60, 50).
                    p[0] = static_cast<uchar>(Clamp(std::min(g, b) + 30));
                }
            }
        }
    }
}

} // namespace kvr
