#pragma once

// The pixel filters of the image editor.

#include <QImage>
#include <QString>

namespace Magick {
class Image;
}

namespace kvr {

/// Changes the pixels of an editor image through a 24-bit working bitmap, keeping the image's format.
class TImageFilter
{
public:
    TImageFilter() = default;

    /// Copies the image's pixels into the working bitmap and remembers its format name.
    void CopyFromImage(const Magick::Image& image);
    /// Writes the working bitmap back into the image and restores its format name.
    void CopyToImage(Magick::Image& image) const;

    void Invert(Magick::Image& image);
    void Sepia(Magick::Image& image);
    void Grayscale(Magick::Image& image);
    void Brighten(Magick::Image& image, int offset);

    /// Writes `source` brightened by `offset` into `target` (made the same size); `source` stays as it is.
    static void BrightenBitmap(const QImage& source, QImage& target, int offset);
    /// Removes red eyes inside the ellipse inscribed in `bitmap` (the selected area).
    static void RemoveRedEye(QImage& bitmap, int level);
    static int Clamp(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

    /// The working bitmap (Format_RGB888).
    const QImage& Bitmap() const { return m_bitmap; }
    QImage& Bitmap() { return m_bitmap; }
    const QString& FormatName() const { return m_formatName; }

    // The per-pixel rules on a 24-bit bitmap.
    static void InvertBitmap(QImage& bitmap);
    static void SepiaBitmap(QImage& bitmap);
    static void GrayscaleBitmap(QImage& bitmap);

private:
    template <class F> void Apply(Magick::Image& image, F&& change);

    QImage m_bitmap;
    QString m_formatName;
};

} // namespace kvr
