// The viewer's geometry and status texts: zoom bounds, the fitted display picture and the file size rule.
#include <gtest/gtest.h>

#include "gui/editor/imageviewergeometry.h"

namespace kvr {
namespace {

// Both directions stop at a bound by handing the argument back: ZoomIn(300) is 300 and
// ZoomOut(100) is 100.
TEST(ImageViewerGeometryTest, ZoomRunsFrom100To300InStepsOf20)
{
    EXPECT_EQ(TImageViewerGeometry::ZoomIn(100), 120);
    EXPECT_EQ(TImageViewerGeometry::ZoomIn(280), 300);
    EXPECT_EQ(TImageViewerGeometry::ZoomIn(300), 300);
    EXPECT_EQ(TImageViewerGeometry::ZoomOut(120), 100);
    EXPECT_EQ(TImageViewerGeometry::ZoomOut(100), 100);
    int zoom = 100;
    int steps = 0;
    // The loop ends only because ZoomIn returns its argument at the upper bound; from 100 to 300
    // that takes ten steps.
    while (TImageViewerGeometry::ZoomIn(zoom) != zoom) {
        zoom = TImageViewerGeometry::ZoomIn(zoom);
        ++steps;
    }
    EXPECT_EQ(steps, 10);
}

struct FitCase
{
    QSize image;
    QSize box;
    int zoom;
    QSize paintBox;
    QSize display;
    TImageRect rect;
};

class ImageViewerFitTest : public testing::TestWithParam<FitCase>
{
};

// Chains the three calculations: the paint box and the display size are worked out separately,
// then ImageRect places one in the other. At zoom 100 the paint box is the box less 4 each way, so
// 804x604 gives 800x600.
TEST_P(ImageViewerFitTest, PaintBoxDisplayAndPlace)
{
    const FitCase& c = GetParam();
    const QSize paintBox = TImageViewerGeometry::PaintBoxSize(c.zoom, c.box);
    EXPECT_EQ(paintBox, c.paintBox);
    const QSize display = TImageViewerGeometry::DisplaySize(c.zoom, c.image, c.box);
    EXPECT_EQ(display, c.display);
    EXPECT_EQ(TImageViewerGeometry::ImageRect(paintBox, display), c.rect);
}

// In the first case 775 * 2000 / 3000 is 516.67, cut to 516. Centring rounds halves up: (800 -
// 775) / 2 is 12.5 and gives 13. Right is 13 + 775 = 788, one past the picture. The last case
// doubles the already cut 516 to 1032.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageViewerFitTest,
    testing::Values(
        // Landscape, limited by the width: 804 - 29 = 775 wide.
        FitCase{{3000, 2000}, {804, 604}, 100, {800, 600}, {775, 516}, {13, 42, 788, 558}},
        // Portrait, limited by the height: 604 - 29 = 575 high.
        FitCase{{2000, 3000}, {804, 604}, 100, {800, 600}, {383, 575}, {209, 13, 592, 588}},
        // A small picture is never enlarged.
        FitCase{{200, 100}, {804, 604}, 100, {800, 600}, {200, 100}, {300, 250, 500, 350}},
        // Zoom 200 doubles the paint box and the display picture.
        FitCase{{3000, 2000}, {804, 604}, 200, {1600, 1200}, {1550, 1032}, {25, 84, 1575, 1116}}));

TEST(ImageViewerGeometryTest, StatusTexts)
{
    // 2,048,000 bytes are 2000 KB and read 1 MB, because the fraction is dropped. 1000 KB is the
    // last size shown in KB.
    EXPECT_EQ(TImageViewerGeometry::SizeText(2'048'000), QStringLiteral("Größe 1 MB"));
    EXPECT_EQ(TImageViewerGeometry::SizeText(921'600), QStringLiteral("Größe 900 KB"));
    EXPECT_EQ(TImageViewerGeometry::SizeText(1000 * 1024), QStringLiteral("Größe 1000 KB"));
    EXPECT_EQ(TImageViewerGeometry::SizeText(1001 * 1024), QStringLiteral("Größe 0 MB"));
    EXPECT_EQ(TImageViewerGeometry::ResolutionText(6000, 4000), QStringLiteral("Auflösung 6000x4000"));
    EXPECT_EQ(TImageViewerGeometry::ZoomText(140), QStringLiteral("Zoom 140 %"));
}

// Scales a display distance up to the full image: 100 * 3000 / 775 is 387.1, cut to 387. A display
// length of 0 yields 0, so nothing is divided by it.
TEST(ImageViewerGeometryTest, DisplayOffsetsInImagePixels)
{
    EXPECT_EQ(TImageViewerGeometry::ToImage(3000, 775, 775), 3000);
    EXPECT_EQ(TImageViewerGeometry::ToImage(3000, 775, 0), 0);
    EXPECT_EQ(TImageViewerGeometry::ToImage(3000, 775, 100), 387);
    EXPECT_EQ(TImageViewerGeometry::ToImage(3000, 0, 100), 0);
}

} // namespace
} // namespace kvr
