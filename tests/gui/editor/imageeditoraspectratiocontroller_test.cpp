// The aspect modes of the crop frame: the ratio each mode keeps, the automatic 2:3 option and the
// default frame it places on the displayed picture.
#include <gtest/gtest.h>

#include "gui/editor/imageeditoraspectratiocontroller.h"

namespace kvr {
namespace {

using Ratio = TImageEditorAspectRatioController::TRatio;

// An image size, the mode chosen for it, and the ratio and 2:3 state that must follow.
struct OrientedCase
{
    int width;
    int height;
    bool landscape;
    // Reduced, with the smaller number first in both orientations.
    Ratio ratio;
    bool twoToThree;
};

class AspectRatioOrientedTest : public testing::TestWithParam<OrientedCase>
{
};

// The setters take the height before the width. Swapping them would go unnoticed in the ratio,
// which puts the smaller side first anyway.
TEST_P(AspectRatioOrientedTest, RatioAndTwoToThreeFollowTheImage)
{
    const OrientedCase& c = GetParam();
    TImageEditorAspectRatioController controller;
    if (c.landscape)
        controller.SetLandscape(c.height, c.width, nullptr);
    else
        controller.SetPortrait(c.height, c.width, nullptr);
    EXPECT_EQ(controller.GetRatio(), c.ratio);
    EXPECT_EQ(controller.Is2To3(), c.twoToThree);
    EXPECT_EQ(controller.GetMode(), c.landscape ? 2 : 1);
    EXPECT_TRUE(controller.CanToggle2To3());
}

// A nearly square picture switches to 2:3 by itself: 1000x1010 and 1000x1020 do, while a
// difference of 50 keeps the picture's own ratio, 1000:1050 = 20:21 and 950:1000 = 19:20.
// 3000x2000 reduces to 2:3 on its own, which does not count as the option being on.
INSTANTIATE_TEST_SUITE_P(Cases, AspectRatioOrientedTest,
                         testing::Values(OrientedCase{3000, 2000, true, {2, 3}, false},
                                         OrientedCase{4000, 3000, true, {3, 4}, false},
                                         OrientedCase{1000, 1020, false, {2, 3}, true},
                                         OrientedCase{1000, 1050, false, {20, 21}, false},
                                         OrientedCase{1000, 950, false, {19, 20}, false},
                                         OrientedCase{1000, 1010, false, {2, 3}, true}));

TEST(AspectRatioTest, TwoToThreeOffReturnsToTheImagesOwnRatio)
{
    TImageEditorAspectRatioController controller;
    controller.SetPortrait(4000, 3000, nullptr);
    // Toggling needs the image size again, because switching the option off works the ratio out
    // anew: 3000:4000 gives 3:4.
    controller.Toggle2To3(4000, 3000);
    EXPECT_TRUE(controller.Is2To3());
    EXPECT_EQ(controller.GetRatio(), (Ratio{2, 3}));
    controller.Toggle2To3(4000, 3000);
    EXPECT_FALSE(controller.Is2To3());
    EXPECT_EQ(controller.GetRatio(), (Ratio{3, 4}));
}

TEST(AspectRatioTest, FreeAndSquareCannotToggleAndFreeHasNoFrame)
{
    TImageEditorAspectRatioController controller;
    controller.SetFree(nullptr);
    EXPECT_FALSE(controller.CanToggle2To3());
    EXPECT_EQ(controller.RatioFactor(), 0.0);
    TImageRect frame{1, 2, 3, 4};
    // True reports that there is no frame to place, as in free mode; false comes with a frame
    // written to the argument.
    EXPECT_TRUE(controller.FitFrame({10, 10, 310, 210}, frame));
    controller.SetSquare(nullptr);
    EXPECT_FALSE(controller.CanToggle2To3());
    EXPECT_EQ(controller.GetRatio(), (Ratio{1, 1}));
    EXPECT_FALSE(controller.FitFrame({10, 10, 310, 210}, frame));
    // The picture is 300x200, so the square has a side of 200. The 100 pixels left over are split
    // evenly: 10 + 50 = 60 on the left, 260 on the right.
    EXPECT_EQ(frame, (TImageRect{60, 10, 260, 210}));
}

TEST(AspectRatioTest, DefaultFrames)
{
    TImageEditorAspectRatioController controller;
    TImageRect frame;
    // A 3:2 picture displayed at 600x400 from (20, 30): the frame covers all of it.
    controller.SetLandscape(2000, 3000, nullptr);
    EXPECT_FALSE(controller.FitFrame({20, 30, 620, 430}, frame));
    EXPECT_EQ(frame, (TImageRect{20, 30, 620, 430}));
    // 1000x1010 displayed at 500x505: the largest upright 2:3 part, centred.
    controller.SetPortrait(1010, 1000, nullptr);
    EXPECT_FALSE(controller.FitFrame({0, 0, 500, 505}, frame));
    // The full height of 505 allows a width of 505 * 2/3 = 336.67. The frame is 336 wide and
    // starts at (500 - 336) / 2 = 82.
    EXPECT_EQ(frame, (TImageRect{82, 0, 418, 505}));
}

TEST(AspectRatioTest, ReducedRatioAndAssign)
{
    EXPECT_EQ(TImageEditorAspectRatioController::ReducedRatio(3000, 2000), (Ratio{2, 3}));
    // A side of zero still reduces without a division by zero: the common divisor of 7 and 0 is 7,
    // which leaves 0 and 1.
    EXPECT_EQ(TImageEditorAspectRatioController::ReducedRatio(7, 0), (Ratio{0, 1}));
    TImageEditorAspectRatioController a;
    a.SetSquare(nullptr);
    TImageEditorAspectRatioController b;
    // Assign carries over the mode together with its ratio, so the target needs neither an image
    // size nor a setter call of its own.
    b.Assign(a);
    EXPECT_EQ(b.GetMode(), 3);
    EXPECT_EQ(b.GetRatio(), (Ratio{1, 1}));
}

} // namespace
} // namespace kvr
