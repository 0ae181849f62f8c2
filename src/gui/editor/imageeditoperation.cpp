/*
 * Carries out the editor's changes on a picture of any scale, so that one operation object serves
 * both the small screen copy and the full picture. Areas are stored in full-picture pixels; crop
 * and red-eye convert them through ScaledArea, while text hands the scale on to its renderer.
 * Apply expects and leaves three-byte RGB888 pixels, since ToMagick reads the rows in that layout.
 * ResultSize predicts the new full size without touching any pixels.
 */
#include "gui/editor/imageeditoperation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QPainter>
#include <QTransform>

#include <Magick++.h>

#include "business/image/imagefilter.h"
#include "business/image/magickimageio.h"
#include "gui/editor/imageeditortextrenderer.h"
#include "system/exception.h"

namespace kvr {

namespace {

int Scaled(int value, double scale)
{
    return static_cast<int>(std::nearbyint(value * scale));
}

Magick::Image ToMagick(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    // QImage pads its rows to four bytes, but the Magick constructor reads them without gaps. A
    // row 5 pixels wide has 15 bytes of data in a 16-byte line, so rows are copied one by one.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> pixels(rowBytes * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + rowBytes * y, image.constScanLine(y), rowBytes);
    return Magick::Image(static_cast<size_t>(width), static_cast<size_t>(height), "RGB", Magick::CharPixel,
                         pixels.data());
}

} // namespace

// Accepts an inverted area. The edges are rounded and clamped first and the size is taken from
// their difference, so the result can be empty: 10 to 13 at scale 0.1 gives 1 to 1.
QRect TImageEditOperation::ScaledArea(const TImageRect& area, double scale, const QSize& bounds)
{
    const int left = std::clamp(Scaled(std::min(area.left, area.right), scale), 0, bounds.width());
    const int top = std::clamp(Scaled(std::min(area.top, area.bottom), scale), 0, bounds.height());
    const int right = std::clamp(Scaled(std::max(area.left, area.right), scale), 0, bounds.width());
    const int bottom = std::clamp(Scaled(std::max(area.top, area.bottom), scale), 0, bounds.height());
    return {left, top, right - left, bottom - top};
}

void TImageEditRotate::Apply(QImage& image, double) const
{
    image = image.transformed(QTransform().rotate(m_degrees));
    // Rotating by an angle other than a quarter turn can give a format with alpha, which would
    // break the three-byte layout.
    if (image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(QImage::Format_RGB888);
}

QSize TImageEditRotate::ResultSize(const QSize& size) const
{
    // An odd number of quarter turns swaps the sides, also for negative angles: -90 gives -1,
    // whose remainder is not 0. Other angles give the bounding box of the turned picture.
    if (m_degrees % 90 == 0)
        return (m_degrees / 90) % 2 == 0 ? size : size.transposed();
    return QTransform().rotate(m_degrees).mapRect(QRect(QPoint(0, 0), size)).size();
}

void TImageEditCrop::Apply(QImage& image, double scale) const
{
    const QRect area = ScaledArea(m_rect, scale, image.size());
    // An area that collapses on either axis becomes one pixel, because QImage::copy would return
    // the whole picture for a null rectangle.
    image = image.copy(area.width() > 0 && area.height() > 0 ? area : QRect(area.topLeft(), QSize(1, 1)));
}

QSize TImageEditCrop::ResultSize(const QSize&) const
{
    return {std::abs(m_rect.Width()), std::abs(m_rect.Height())};
}

void TImageEditMagickEffect::Apply(QImage& image, double scale) const
{
    TMagickImageIo::EnsureInitialized();
    // On the screen copy the radii shrink with it, so that the preview looks like the saved picture.
    const double s = std::min(1.0, scale);
    try {
        Magick::Image magick = ToMagick(image);
        switch (m_kind) {
        case Sharpen:
            // The lower limits keep the effect from vanishing on small copies: at scale 0.25
            // sharpening uses 0.5 instead of 0.25, while softening uses 0.75.
            magick.unsharpmask(0, std::max(0.5, 1.0 * s), 1.0, 0.05);
            break;
        case Soften:
            magick.blur(0, std::max(0.5, 3.0 * s));
            break;
        case OilPaint:
            magick.oilPaint(std::max(1.0, 4.0 * s));
            break;
        case Charcoal:
            magick.charcoal(0, std::max(0.5, 4.0 * s));
            break;
        case Swirl:
            // An angle does not depend on the picture's size, so it is not scaled.
            magick.swirl(m_degrees);
            break;
        }
        // The result is assigned last, so a failing effect leaves the picture as it was. Warning
        // derives from Exception and therefore has to be caught first.
        image = TMagickImageIo::ToQImage(magick, QImage::Format_RGB888);
    } catch (const Magick::Warning&) {
    } catch (const Magick::Exception& e) {
        throw Exception(QString::fromLocal8Bit(e.what()));
    }
}

void TImageEditColourFilter::Apply(QImage& image, double) const
{
    switch (m_kind) {
    case Invert:
        TImageFilter::InvertBitmap(image);
        break;
    case Sepia:
        TImageFilter::SepiaBitmap(image);
        break;
    case Grayscale:
        TImageFilter::GrayscaleBitmap(image);
        break;
    case Brighten: {
        // Keeps the old pixels as input while the filter writes to image.
        const QImage source = image;
        TImageFilter::BrightenBitmap(source, image, m_offset);
        break;
    }
    }
    if (image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(QImage::Format_RGB888);
}

void TImageEditRedEye::Apply(QImage& image, double scale) const
{
    const QRect area = ScaledArea(m_area, scale, image.size());
    if (area.isEmpty())
        return;
    // The filter works on a cut-out, so pixels outside the area cannot change.
    QImage patch = image.copy(area);
    TImageFilter::RemoveRedEye(patch, m_level);
    QPainter painter(&image);
    painter.drawImage(area.topLeft(), patch);
}

void TImageEditText::Apply(QImage& image, double scale) const
{
    // Only the corners are put in order here; the area stays in full-picture pixels because Render
    // receives the scale as well.
    const QRect area(std::min(m_area.left, m_area.right), std::min(m_area.top, m_area.bottom),
                     std::abs(m_area.Width()), std::abs(m_area.Height()));
    TImageEditorTextRenderer::Render(image, area, scale, m_settings, m_lines, false, false);
}

} // namespace kvr
