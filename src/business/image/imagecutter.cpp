/*
 * Cuts pictures to the side ratio m_ratio, centred on the original. CutFileToRatio crops a file
 * and writes it back under the same name, while ComputeCropRect only calculates a rectangle for
 * given dimensions. Both calculate with a short and a long side after NormalizeOrientation and
 * swap the results back for landscape pictures, so one set of formulas serves both orientations.
 */
#include "business/image/imagecutter.h"

#include <cmath>

#include <QFileInfo>

#include <Magick++.h>

#include "business/image/magickimageio.h"
#include "system/exception.h"
#include "system/imagesize.h"

namespace kvr {

namespace {

std::int32_t Rnd(double value)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

} // namespace

void TImageCutter::CutFileToRatio(const QString& fileName) const
{
    Magick::Image image;
    TMagickImageIo::Read(image, fileName);

    TImageSize size(static_cast<std::int32_t>(image.columns()), static_cast<std::int32_t>(image.rows()));
    size.NormalizeOrientation();
    const bool swapped = size.Swapped();
    const std::int32_t h = size.Height();
    const std::int32_t w = size.Width();
    // Ratios are compared to two decimals, so 3000 by 2001 passes as 1.5 and the file is left
    // unwritten.
    if (w < 1 || Rnd(static_cast<double>(h) / w * 100) == Rnd(m_ratio * 100))
        return;

    // r is the short side that suits the full height, o the long side that suits the full width.
    // At ratio 1.5, 2000 by 4000 gives o = 3000 and cuts 500 from either end; 2000 by 2400 also
    // gives o = 3000, which is too long, so the width shrinks to r = 1600 with offset 200.
    const std::int32_t r = Rnd(h / m_ratio);
    const std::int32_t o = Rnd(m_ratio * w);
    std::int32_t offsetShort = 0;
    std::int32_t offsetLong = 0;
    std::int32_t cropShort = w;
    std::int32_t cropLong = h;
    if (o < h && o >= 1) {
        offsetLong = Rnd((h - o) / 2.0);
        cropLong = o;
    } else if (r >= w || r < 1) {
        throw Exception(QStringLiteral("Bild ") + fileName + QStringLiteral(" konnte nicht in ") +
                        QString::number(m_ratio, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')) +
                        QStringLiteral("  konvertiert werden"));
    } else {
        offsetShort = Rnd((w - r) / 2.0);
        cropShort = r;
    }

    // Back to the image's own orientation.
    const int x = swapped ? offsetLong : offsetShort;
    const int y = swapped ? offsetShort : offsetLong;
    const int cropWidth = swapped ? cropLong : cropShort;
    const int cropHeight = swapped ? cropShort : cropLong;
    try {
        image.crop(Magick::Geometry(cropWidth, cropHeight, x, y));
        // Cropping leaves the old canvas size and offset in the image; resetting the page keeps
        // them out of the written file.
        image.page(Magick::Geometry(0, 0, 0, 0));
    } catch (const Magick::Exception& e) {
        throw Exception(QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(e.what())));
    }
    image.quality(QualityFor(m_quality, QStringLiteral(".") + QFileInfo(fileName).suffix()));
    TMagickImageIo::Write(image, fileName);
}

void TImageCutter::ComputeCropRect(int width, int height, int mode, TCropRect& rect) const
{
    TImageSize base(width, height);
    base.NormalizeOrientation();
    const bool landscape = base.Swapped();
    const std::int32_t S = base.Width();
    const std::int32_t L = base.Height();
    // For a ratio above 1, mode 0 yields an upright crop and mode 1 a lying one. The formulas
    // below run along the short and long sides, so a landscape picture needs the opposite mode.
    if (landscape)
        mode = mode == 0 ? 1 : 0;

    std::int32_t cropShort = S;
    std::int32_t cropLong = L;
    // At ratio 1.5, 2000 by 4000 in mode 0 gives cropLong 3000 and the rectangle 0, 500, 2000,
    // 3500. In mode 1 cropLong is 1333, giving 0, 1334, 2000, 2667. The test on S prevents a
    // division by zero.
    if (S > 0 && static_cast<double>(L) / S > m_ratio) {
        if (mode == 0)
            cropLong = static_cast<std::int32_t>(std::trunc(S * m_ratio));
        else
            cropLong = static_cast<std::int32_t>(std::trunc(S / m_ratio));
    } else if (mode == 1) {
        cropLong = static_cast<std::int32_t>(std::trunc(S / m_ratio));
    } else {
        // The picture is too short for its full width here, so the short side gives way: 2000 by
        // 2400 at 1.5 becomes 1600 wide.
        cropShort = static_cast<std::int32_t>(std::trunc(L / m_ratio));
    }
    const std::int32_t offsetShort = Rnd((S - cropShort) / 2.0);
    const std::int32_t offsetLong = Rnd((L - cropLong) / 2.0);

    const int left = landscape ? offsetLong : offsetShort;
    const int top = landscape ? offsetShort : offsetLong;
    const int cropWidth = landscape ? cropLong : cropShort;
    const int cropHeight = landscape ? cropShort : cropLong;
    // The last two values are edges, not a size: right minus left is the crop width.
    rect = {left, top, left + cropWidth, top + cropHeight};
}

} // namespace kvr
