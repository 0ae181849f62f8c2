// The editor's changes on pictures: red-eye stays inside its rectangle, text stays inside its area, and
// the screen copy and the full picture agree on where a crop lands.
#include <gtest/gtest.h>

#include "business/image/imagefilter.h"
#include "gui/editor/imageeditoperation.h"

namespace kvr {
namespace {

/// Grey with a red disc around (cx, cy).
QImage RedEyes(int width, int height, int cx, int cy, int radius)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(120, 120, 120));
    // Compares squared distances, so no root is needed and the rim counts as red. The loops stay
    // within the image, so a disc reaching over the edge is simply cut off.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                image.setPixelColor(x, y, QColor(220, 30, 30));
    return image;
}

// Counts the differing pixels that lie outside the area; both images must have the same size. A
// null QRect contains no pixel, so passing one counts all changes.
int ChangedOutside(const QImage& before, const QImage& after, const QRect& area)
{
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (!area.contains(x, y) && before.pixel(x, y) != after.pixel(x, y))
                ++changed;
    return changed;
}

TEST(ImageEditOperationTest, RedEyeChangesOnlyInsideItsRectangle)
{
    // Two red eyes; only the left one is framed.
    QImage image = RedEyes(200, 100, 50, 50, 20);
    // The second eye comes from a picture of its own, whose right half is copied over. The
    // unframed eye is thus as red as the framed one and would be changed if the filter ran beyond
    // its rectangle.
    const QImage right = RedEyes(200, 100, 150, 50, 20);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            image.setPixel(x, y, right.pixel(x, y));
    const QImage before = image;
    const TImageRect area{25, 25, 75, 75};
    TImageEditRedEye(area, 60).Apply(image, 1.0);
    // The edit's rectangle is given by its edges with right and bottom exclusive, the QRect by
    // position and size: 25 to 75 is 50 pixels, 25 to 74.
    EXPECT_EQ(ChangedOutside(before, image, QRect(25, 25, 50, 50)), 0);
    EXPECT_NE(image.pixelColor(50, 50), QColor(220, 30, 30));
    EXPECT_EQ(image.pixelColor(150, 50), QColor(220, 30, 30));
    // The same as the filter run on the cut-out area.
    QImage patch = before.copy(25, 25, 50, 50);
    // Running the filter on the cut-out alone shows that pixels around the frame have no influence
    // on the result.
    TImageFilter::RemoveRedEye(patch, 60);
    EXPECT_EQ(image.copy(25, 25, 50, 50), patch);
}

TEST(ImageEditOperationTest, RedEyeOnTheScreenCopyUsesTheScaledRectangle)
{
    QImage screen = RedEyes(100, 50, 25, 25, 10);
    const QImage before = screen;
    // The rectangle stays in coordinates of the full picture, and the factor brings it to the
    // screen copy.
    TImageEditRedEye({25, 25, 75, 75}, 60).Apply(screen, 0.5);
    // Halving gives 12.5 to 37.5. The allowed area covers pixels 12 to 37 and so leaves room for
    // rounding outwards.
    EXPECT_EQ(ChangedOutside(before, screen, QRect(12, 12, 26, 26)), 0);
    EXPECT_NE(screen.pixelColor(25, 25), QColor(220, 30, 30));
}

TEST(ImageEditOperationTest, TextStaysInsideItsArea)
{
    QImage image(300, 200, QImage::Format_RGB888);
    image.fill(Qt::white);
    const QImage before = image;
    TImageEditorTextSettings settings;
    settings.fontName = QStringLiteral("DejaVu Sans");
    settings.size = 40;
    // Twelve wide letters at this size need far more than the 200 pixels of the area, so the text
    // has to be cut at its edge.
    TImageEditText({50, 40, 250, 160}, settings, {QStringLiteral("WWWWWWWWWWWW"), QStringLiteral("Zeile")})
        .Apply(image, 1.0);
    EXPECT_EQ(ChangedOutside(before, image, QRect(50, 40, 200, 120)), 0);
    // Without this count the check before it would also pass if no text had been drawn.
    EXPECT_GT(ChangedOutside(before, image, QRect()), 200);
}

TEST(ImageEditOperationTest, SizesFollowRotationAndCrop)
{
    EXPECT_EQ(TImageEditRotate(90).ResultSize({300, 200}), QSize(200, 300));
    EXPECT_EQ(TImageEditRotate(180).ResultSize({300, 200}), QSize(300, 200));
    EXPECT_EQ(TImageEditCrop({10, 20, 110, 70}).ResultSize({300, 200}), QSize(100, 50));
    // The screen copy is half of 300x200, so the 100x50 crop must come out as 50x25. The pixels
    // are left unset because only the size is read.
    QImage screen(150, 100, QImage::Format_RGB888);
    TImageEditCrop({10, 20, 110, 70}).Apply(screen, 0.5);
    EXPECT_EQ(screen.size(), QSize(50, 25));
}

} // namespace
} // namespace kvr
