#pragma once

// Test helper: photo-like pictures written as real JPEG files, optionally with an EXIF orientation.

#include <algorithm>
#include <random>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QString>

#include "support/exifjpeg.h"

namespace kvr::test {

/// Smooth colour fields with grain, different for each seed.
inline QImage PhotoLike(int width, int height, unsigned seed = 1)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::minstd_rand random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = static_cast<int>(random() % 24) - 12;
            const int r = x * 255 / std::max(1, width);
            const int g = y * 255 / std::max(1, height);
            const int b = (x + y) * 127 / std::max(1, width + height) + 64;
            line[x] = qRgb(std::clamp(r + grain, 0, 255), std::clamp(g + grain, 0, 255),
                           std::clamp(b + grain, 0, 255));
        }
    }
    return image;
}

/// Writes `image` as a JPEG; with `orientation` other than 0 an EXIF block carrying it follows the SOI.
inline bool WriteJpeg(const QString& path, const QImage& image, int orientation = 0, int quality = 92)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        return false;
    if (orientation != 0) {
        TExifBuilder exif;
        exif.AddShort(TExifBuilder::Ifd0, 0x0112, static_cast<std::uint16_t>(orientation));
        bytes.insert(2, exif.Segment());
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace kvr::test
