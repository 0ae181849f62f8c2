// The red-eye tool's mirrored preview never divides by zero, and the tool needs its area.
#include <gtest/gtest.h>

#include "gui/editor/imageeditdocument.h"
#include "gui/editor/imageeditorredeyeinputcontroller.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Target extent, bitmap extent and the expected correction; a negative extent stands for the
// mirrored direction.
struct MirrorCase
{
    int extent;
    int bitmapExtent;
    int correction;
};

class RedEyeMirrorTest : public testing::TestWithParam<MirrorCase>
{
};

TEST_P(RedEyeMirrorTest, Correction)
{
    const MirrorCase& c = GetParam();
    EXPECT_EQ(TImageEditorRedEyeInputController::MirrorCorrection(c.extent, c.bitmapExtent), c.correction);
}

// The results are odd and at least 1. 60 / 30 = 2 is raised to 3, 90 / 30 = 3 stays, 120 / 30 = 4
// becomes 5. A bitmap extent of 0 gives 1 without dividing.
INSTANTIATE_TEST_SUITE_P(Cases, RedEyeMirrorTest,
                         testing::Values(MirrorCase{-30, 0, 1}, MirrorCase{0, 0, 1}, MirrorCase{-30, 30, 1},
                                         MirrorCase{-60, 30, 3}, MirrorCase{-90, 30, 3},
                                         MirrorCase{-120, 30, 5}));

// Start fails because no area was set before it; SetArea itself refuses one without width and
// height.
TEST(RedEyeToolTest, EmptyAreaIsAProgrammingError)
{
    TImageEditorRedEyeInputController tool;
    TImageEditDocument document;
    EXPECT_THROW(tool.Start(nullptr, document), Exception);
    EXPECT_THROW(tool.SetArea({5, 5, 5, 5}, false), Exception);
}

} // namespace
} // namespace kvr
