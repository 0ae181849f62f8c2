#include "business/image/imagelimits.h"

#include <cstdlib>

#include <QImageReader>

#include <Magick++.h>

namespace kvr {

namespace {

void* BoundedAcquire(size_t size)
{
    return size > static_cast<size_t>(TImageLimits::kMaxMagickRequest) ? nullptr : std::malloc(size);
}

void* BoundedResize(void* memory, size_t size)
{
    return size > static_cast<size_t>(TImageLimits::kMaxMagickRequest) ? nullptr : std::realloc(memory, size);
}

void BoundedDestroy(void* memory)
{
    std::free(memory);
}

} // namespace

bool TImageLimits::Allows(qint64 width, qint64 height)
{
    return width <= 0 || height <= 0 || height <= kMaxPixels / width;
}

QString TImageLimits::TooLargeText(qint64 width, qint64 height)
{
    return QStringLiteral("the picture claims %1x%2 pixels, more than the %3 the program decodes")
        .arg(width)
        .arg(height)
        .arg(kMaxPixels);
}

void TImageLimits::ApplyLibraryLimits()
{
    constexpr qint64 bytesPerPixel = 4;
    constexpr qint64 maxBytes = kMaxPixels * bytesPerPixel;
    QImageReader::setAllocationLimit(static_cast<int>(maxBytes / (1024 * 1024)));
    Magick::ResourceLimits::memory(static_cast<MagickCore::MagickSizeType>(maxBytes));
    Magick::ResourceLimits::map(static_cast<MagickCore::MagickSizeType>(maxBytes));
    Magick::ResourceLimits::area(static_cast<MagickCore::MagickSizeType>(kMaxPixels));
    // No side of an allowed picture is longer than the ceiling's pixels in one row.
    Magick::ResourceLimits::width(static_cast<MagickCore::MagickSizeType>(kMaxPixels));
    Magick::ResourceLimits::height(static_cast<MagickCore::MagickSizeType>(kMaxPixels));
    // The resource limits govern the pixel cache only, while a coder sizes its own buffers from what
    // the file claims (a PNG chunk of a few bytes may claim a gigabyte), so every request of
    // ImageMagick's heap is bounded too.
    MagickCore::SetMagickMemoryMethods(BoundedAcquire, BoundedResize, BoundedDestroy);
}

} // namespace kvr
