// The memory bounds of the image libraries.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <Magick++.h>

#include "business/image/imagelimits.h"
#include "business/image/imageresolutionreader.h"
#include "business/image/magickimageio.h"
#include "system/exception.h"

namespace kvr {
namespace {

// One byte above the ceiling must give a null pointer, both for a new block and for growing an
// existing one. The 4096 bytes grown to 1 MiB in between show that ordinary requests still pass.
TEST(ImageLimits, ImageMagicksHeapRefusesARequestAboveTheCeiling)
{
    TMagickImageIo::EnsureInitialized();
    void* tooLarge =
        MagickCore::AcquireMagickMemory(static_cast<size_t>(TImageLimits::kMaxMagickRequest) + 1);
    EXPECT_EQ(tooLarge, nullptr);
    MagickCore::RelinquishMagickMemory(tooLarge);
    void* block = MagickCore::AcquireMagickMemory(4096);
    ASSERT_NE(block, nullptr);
    block = MagickCore::ResizeMagickMemory(block, 1 << 20);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MagickCore::ResizeMagickMemory(block, static_cast<size_t>(TImageLimits::kMaxMagickRequest) + 1),
              nullptr);
}

// After its signature, the PNG's first chunk claims 1.35 GB ("Pixe" read as its length).
TEST(ImageLimits, PngChunkClaimingAGigabyteEndsWithTheProgramsError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claim.tif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "Pixe" read as a big-endian number is 0x50697865, about 1.35 billion, while the whole file
    // has 88 bytes.
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + "PixelXDimensions" + QByteArray(64, '\0'));
    // Closing flushes the bytes; the QFile is still in scope when the reader opens the path.
    file.close();
    TImageResolutionReader reader;
    // Goes straight to the ImageMagick route, so no other way of reading the size can answer
    // first.
    EXPECT_THROW(reader.ReadWithMagick(path), Exception);
}

} // namespace
} // namespace kvr
