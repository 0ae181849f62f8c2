// The mouse modes of the crop frame: drawing, the eight grab zones, moving, the kept ratio with its
// rounding and tie rules, and the image bounds.
#include <vector>

#include <gtest/gtest.h>

#include "gui/editor/imageeditmodedrawrectangle.h"
#include "gui/editor/imageeditmodepanningrectangle.h"
#include "gui/editor/imageeditmoderesizerectangle.h"
#include "gui/editor/imageeditorcursorcontrol.h"

namespace kvr {
namespace {

// 400 by 300 pixels, set off from the origin so that a mix-up of positions and sizes shows in the
// results. A frame edge may lie on 410 or 310 itself.
constexpr TImageRect kImage{10, 10, 410, 310};
constexpr int kFree = 0;
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr int kSquare = 3;
// kDraw and kPan lie outside the zone numbers 1 to 8, so one int can choose the mode class and,
// for a resize, also be handed on as the zone.
constexpr int kDraw = -1;
constexpr int kPan = 0;

// One drag: the frame before it, the press, the moves and the frame that must be left after the
// release.
struct GeometryCase
{
    const char* name;
    /// kDraw, kPan or a grab zone 1..8.
    int kind;
    int aspectMode;
    // Short side divided by long side, for portrait and landscape alike; the mode decides which
    // side is the short one. Free cases give 0, so a free drag must not divide by it.
    double ratio;
    // Position of the frame before the press; empty for the drawing cases, where the drag itself
    // creates it.
    TImageRect frame;
    QPoint down;
    // Absolute mouse positions, not distances. The last one is also where the button is released.
    std::vector<QPoint> moves;
    // Normalised: left is not greater than right and top not greater than bottom, whichever way
    // the mouse went. A refused drawing leaves an empty frame at the press point.
    TImageRect expected;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as GeometryCase. Failures then show the case name instead of the raw bytes of the
// struct.
void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.name;
}

class CropFrameGeometryTest : public testing::TestWithParam<GeometryCase>
{
};

// Builds the mode that the case's kind asks for, plays press, moves and release, and then reads
// the local frame. The mode gets no other way to hand back its result, so it has to work on that
// variable itself. Frame and cursor are declared before the mode and therefore outlive it.
TEST_P(CropFrameGeometryTest, FrameAfterTheDrag)
{
    const GeometryCase& c = GetParam();
    TImageEditorNoCursorControl cursor;
    TImageRect frame = c.frame;
    std::unique_ptr<TImageEditMode> mode;
    if (c.kind == kDraw)
        mode = std::make_unique<TImageEditModeDrawRectangle>(kImage, frame, cursor, c.aspectMode, c.ratio);
    else if (c.kind == kPan)
        mode = std::make_unique<TImageEditModePanningRectangle>(kImage, frame, cursor);
    else
        mode = std::make_unique<TImageEditModeResizeRectangle>(kImage, frame, cursor, c.aspectMode, c.kind,
                                                               c.ratio);
    mode->MouseDown(c.down.x(), c.down.y());
    // Drawing and moving meet the border differently. A free drawing is cut to it: a mouse at x
    // 500 gives a right edge of 410. A move is dropped on the axis that would pass it: a frame
    // from 300 to 400 pushed 100 to the right stays where it is and is not slid to 410. The other
    // axis still follows, as when 20 up from top 20 is refused while 20 to the right is made.
    for (const QPoint& p : c.moves)
        mode->MouseMove(p.x(), p.y());
    // Releasing where the last move ended keeps MouseUp from adding a distance of its own. Without
    // moves the release falls on the press point.
    const QPoint last = c.moves.empty() ? c.down : c.moves.back();
    mode->MouseUp(last.x(), last.y());
    EXPECT_EQ(frame, c.expected) << "got " << frame.left << "," << frame.top << "," << frame.right << ","
                                 << frame.bottom;
}

// The short side over the long side. Portrait takes it as width over height, landscape as height
// over width.
constexpr double k2to3 = 2.0 / 3.0;

// With a kept ratio one axis drives and the other is worked out. Portrait from (100, 100) to (160,
// 250): 150 down gives 150 * 2/3 = 100 across, so right is 200 and the mouse's 160 is ignored.
// Landscape to (250, 120): 150 across gives 100 down, so bottom is 200. In the tie case both
// distances are 50; x drives, 50 / (2/3) = 75, and 250 + 75 = 325 passes 310, so nothing is drawn.
// The refused square fails alike: 300 + 30 = 330.
INSTANTIATE_TEST_SUITE_P(
    Cases, CropFrameGeometryTest,
    testing::Values(
        GeometryCase{"draw free", kDraw, kFree, 0, {}, {100, 100}, {{200, 150}}, {100, 100, 200, 150}},
        GeometryCase{"draw right to left is normalised",
                     kDraw,
                     kFree,
                     0,
                     {},
                     {200, 150},
                     {{100, 100}},
                     {100, 100, 200, 150}},
        GeometryCase{"draw portrait, y drives",
                     kDraw,
                     kPortrait,
                     k2to3,
                     {},
                     {100, 100},
                     {{160, 250}},
                     {100, 100, 200, 250}},
        GeometryCase{"draw landscape, x drives: the ratio turned",
                     kDraw,
                     kLandscape,
                     k2to3,
                     {},
                     {100, 100},
                     {{250, 120}},
                     {100, 100, 250, 200}},
        GeometryCase{"draw portrait tie: x drives, would leave the image",
                     kDraw,
                     kPortrait,
                     k2to3,
                     {},
                     {300, 250},
                     {{350, 300}},
                     {300, 250, 300, 250}},
        GeometryCase{"draw against the border stops on that axis only",
                     kDraw,
                     kFree,
                     0,
                     {},
                     {100, 100},
                     {{300, 150}, {500, 200}},
                     {100, 100, 410, 200}},
        GeometryCase{"square: left edge 30 left moves the bottom 30 down",
                     TImageEditModeResizeRectangle::Left,
                     kSquare,
                     1.0,
                     {100, 100, 200, 200},
                     {100, 150},
                     {{70, 150}},
                     {70, 100, 200, 230}},
        GeometryCase{"square: refused as a whole below the image",
                     TImageEditModeResizeRectangle::Left,
                     kSquare,
                     1.0,
                     {100, 200, 200, 300},
                     {100, 250},
                     {{70, 250}},
                     {100, 200, 200, 300}},
        GeometryCase{"free: right edge only",
                     TImageEditModeResizeRectangle::Right,
                     kFree,
                     0,
                     {100, 100, 200, 200},
                     {200, 150},
                     {{250, 180}},
                     {100, 100, 250, 200}},
        GeometryCase{"free: top edge only",
                     TImageEditModeResizeRectangle::Top,
                     kFree,
                     0,
                     {100, 100, 200, 200},
                     {150, 100},
                     {{130, 60}},
                     {100, 60, 200, 200}},
        GeometryCase{"free: left edge only",
                     TImageEditModeResizeRectangle::Left,
                     kFree,
                     0,
                     {100, 100, 200, 200},
                     {100, 150},
                     {{40, 20}},
                     {40, 100, 200, 200}},
        GeometryCase{"free: bottom edge only",
                     TImageEditModeResizeRectangle::Bottom,
                     kFree,
                     0,
                     {100, 100, 200, 200},
                     {150, 200},
                     {{20, 260}},
                     {100, 100, 200, 260}},
        GeometryCase{"free: bottom-right corner",
                     TImageEditModeResizeRectangle::BottomRight,
                     kFree,
                     0,
                     {100, 100, 200, 200},
                     {200, 200},
                     {{260, 240}},
                     {100, 100, 260, 240}},
        GeometryCase{"free: top-right corner",
                     TImageEditModeResizeRectangle::TopRight,
                     kFree,
                     0,
                     {100, 100, 200, 200},
                     {200, 100},
                     {{240, 50}},
                     {100, 50, 240, 200}},
        GeometryCase{"free: bottom-left corner",
                     TImageEditModeResizeRectangle::BottomLeft,
                     kFree,
                     0,
                     {100, 100, 200, 200},
                     {100, 200},
                     {{50, 230}},
                     {50, 100, 200, 230}},
        GeometryCase{"portrait: top-left corner, y drives",
                     TImageEditModeResizeRectangle::TopLeft,
                     kPortrait,
                     k2to3,
                     {100, 100, 200, 250},
                     {100, 100},
                     {{80, 70}},
                     {80, 70, 200, 250}},
        GeometryCase{"portrait: bottom edge drags the right edge along",
                     TImageEditModeResizeRectangle::Bottom,
                     kPortrait,
                     k2to3,
                     {100, 100, 200, 250},
                     {150, 250},
                     {{150, 280}},
                     {100, 100, 220, 280}},
        GeometryCase{"corner dragged across the anchor is normalised",
                     TImageEditModeResizeRectangle::BottomRight,
                     kFree,
                     0,
                     {100, 100, 200, 200},
                     {200, 200},
                     {{60, 50}},
                     {60, 50, 100, 100}},
        GeometryCase{
            "move", kPan, kFree, 0, {100, 100, 200, 200}, {150, 150}, {{170, 140}}, {120, 90, 220, 190}},
        GeometryCase{"move against the top border follows only across",
                     kPan,
                     kFree,
                     0,
                     {100, 20, 200, 120},
                     {150, 50},
                     {{170, 30}},
                     {120, 20, 220, 120}},
        GeometryCase{"a move that would pass the border is not made",
                     kPan,
                     kFree,
                     0,
                     {300, 100, 400, 200},
                     {350, 150},
                     {{450, 150}},
                     {300, 100, 400, 200}}));

// A mouse position and the zone it must hit on a frame from 100 to 200 on both axes. 0 means no
// zone, 1 to 4 are the left, top, right and bottom edges, 5 to 8 the top-left, top-right,
// bottom-left and bottom-right corners.
struct HitCase
{
    int x;
    int y;
    int zone;
};

class HitTestTest : public testing::TestWithParam<HitCase>
{
};

// HitTest is static and takes the frame as an argument, so no mode object and no press is needed
// to ask for a zone.
TEST_P(HitTestTest, Zone)
{
    const HitCase& c = GetParam();
    EXPECT_EQ(TImageEditModeResizeRectangle::HitTest({100, 100, 200, 200}, c.x, c.y), c.zone)
        << c.x << "," << c.y;
}

// An edge catches the mouse up to 5 pixels away on either side, 5 included: x 95 and 105 hit the
// left edge, 94 and 106 miss it. Where two bands cross, the corner wins: (105, 105) lies in both
// the left and the top band and gives 5. One pixel further along x leaves the left band, so (106,
// 105) is the top edge, 2; (106, 106) has left both and gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, HitTestTest,
                         testing::Values(HitCase{105, 105, 5}, HitCase{95, 95, 5}, HitCase{106, 106, 0},
                                         HitCase{106, 105, 2}, HitCase{105, 106, 1}, HitCase{195, 105, 6},
                                         HitCase{95, 200, 7}, HitCase{205, 205, 8}, HitCase{100, 150, 1},
                                         HitCase{200, 150, 3}, HitCase{150, 100, 2}, HitCase{150, 205, 4},
                                         HitCase{150, 150, 0}, HitCase{94, 150, 0}, HitCase{150, 94, 0}));

// One mouse position and the point that the ratio turns it into, both measured from (0, 0).
struct ConstrainCase
{
    int mode;
    // YDrives keeps y and works out x, XDrives keeps x and works out y; LargerMove lets the longer
    // distance choose and needs a rule for ties.
    TImageEditMode::Axis axis;
    // The same short-over-long factor as in the drag cases. The driven side is multiplied by it
    // when it is the short one and divided by it when it is the long one.
    double f;
    QPoint mouse;
    QPoint expected;
};

class ConstrainPointTest : public testing::TestWithParam<ConstrainCase>
{
};

// Calls the calculation directly, without a drag, so that rounding and signs can be checked on
// small numbers.
TEST_P(ConstrainPointTest, MovingCorner)
{
    const ConstrainCase& c = GetParam();
    TImageEditorNoCursorControl cursor;
    TImageRect frame;
    // The panning mode serves only as a concrete object to call ConstrainPoint on. Its bounds
    // reach 500 in each direction, so negative points are inside the image and no case comes near
    // a border.
    TImageEditModePanningRectangle mode({-500, -500, 500, 500}, frame, cursor);
    // The press at (0, 0) makes the mouse position equal to the distance moved.
    mode.MouseDown(0, 0);
    EXPECT_EQ(mode.ConstrainPoint(c.mouse.x(), c.mouse.y(), c.mode, c.axis, c.f, 0, 0), c.expected);
}

// The driving side gives the length, the mouse's own coordinate on the other axis gives only the
// sign. Portrait (1, 5): 5 * 0.5 = 2.5 becomes 2. (1, 7): 3.5 becomes 4. (-1, 7) gives -4 for the
// same length. Driven by x, (5, 1) gives 5 / 0.5 = 10 for y. For the tie at (10, 10), portrait
// keeps x and gets y 20, landscape keeps y and gets x 20. Free hands the point back unchanged,
// even with a factor of 0.
INSTANTIATE_TEST_SUITE_P(Cases, ConstrainPointTest,
                         testing::Values(
                             // Halves go to the even neighbour; a zero difference counts as positive.
                             ConstrainCase{kPortrait, TImageEditMode::YDrives, 0.5, {1, 5}, {2, 5}},
                             ConstrainCase{kPortrait, TImageEditMode::YDrives, 0.5, {1, 7}, {4, 7}},
                             ConstrainCase{kPortrait, TImageEditMode::YDrives, 0.5, {-1, 7}, {-4, 7}},
                             ConstrainCase{kPortrait, TImageEditMode::YDrives, 0.5, {0, 7}, {4, 7}},
                             ConstrainCase{kLandscape, TImageEditMode::XDrives, 0.5, {5, 1}, {5, 2}},
                             ConstrainCase{kLandscape, TImageEditMode::XDrives, 0.5, {5, -1}, {5, -2}},
                             ConstrainCase{kPortrait, TImageEditMode::XDrives, 0.5, {5, 1}, {5, 10}},
                             // A tie goes to the short side: x in portrait and square, y in landscape.
                             ConstrainCase{kPortrait, TImageEditMode::LargerMove, 0.5, {10, 10}, {10, 20}},
                             ConstrainCase{kSquare, TImageEditMode::LargerMove, 1.0, {10, 10}, {10, 10}},
                             ConstrainCase{kLandscape, TImageEditMode::LargerMove, 0.5, {10, 10}, {20, 10}},
                             ConstrainCase{kFree, TImageEditMode::LargerMove, 0.0, {13, 7}, {13, 7}}));

} // namespace
} // namespace kvr
