// The tile grid: its layout in lines with the fixed spacing, and selection with Ctrl and Shift.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gui/cart/fraauftragposition.h"
#include "gui/cart/imagelistview.h"

namespace kvr {
namespace {

// Returns all tiles of the list and not just the new ones, so a second call also yields the
// earlier tiles at their old indices. The tiles have neither picture nor position, as layout and
// selection need only the widgets.
QList<QWidget*> AddTiles(TImageListView& list, int count)
{
    for (int i = 0; i < count; ++i)
        list.AddPosition(std::make_unique<TFraAuftragPosition>(QImage(), nullptr));
    return list.Positions();
}

struct LayoutCase
{
    const char* name;
    int width;
    int tiles;
    bool center;
    int columnCount;
    int expectedCount;
    int expectedOffset;
    /// The top-left corner of the last tile.
    QPoint expectedLast;
};

class ImageListViewLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(ImageListViewLayout, PlacesTilesInLines)
{
    const LayoutCase& c = GetParam();
    TImageListView list;
    // The size, centring and column count come before the tiles, because each tile is placed the
    // moment it is added.
    list.resize(c.width, 400);
    list.SetHorizCenter(c.center);
    list.SetColumnCount(c.columnCount);
    const QList<QWidget*> tiles = AddTiles(list, c.tiles);
    list.ComputeLayout(0, 0);
    EXPECT_EQ(list.Positioning().Count, c.expectedCount);
    EXPECT_EQ(list.Positioning().Offset, c.expectedOffset);
    if (!tiles.isEmpty()) {
        // Adding places each tile as the full layout would.
        EXPECT_EQ(tiles.last()->pos(), c.expectedLast);
        list.ArrangePositions(false);
        EXPECT_EQ(tiles.last()->pos(), c.expectedLast);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageListViewLayout,
    testing::Values(LayoutCase{"ThreePerLineSecondRow", 600, 4, false, 0, 3, 0, {7, 100}},
                    LayoutCase{"ThirdOfFirstRow", 600, 3, false, 0, 3, 0, {7 * 3 + 2 * 187, 0}},
                    LayoutCase{"Centred", 600, 4, true, 0, 3, 6, {13, 100}},
                    LayoutCase{"NoTiles", 600, 0, false, 0, 5, 0, {}},
                    LayoutCase{"NarrowerThanATile", 100, 2, false, 0, 1, 0, {7, 100}},
                    LayoutCase{"SkinColumns", 600, 2, false, 1, 1, 0, {7, 100}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(ImageListView, AddingPlacesOnlyTheNewTile)
{
    TImageListView list;
    list.resize(600, 400);
    const QList<QWidget*> first = AddTiles(list, 1);
    // Moves the first tile off the grid on purpose. A full layout would put it back at (7, 0), so
    // finding it at (50, 50) afterwards proves it was left alone.
    first[0]->move(50, 50);
    const QList<QWidget*> tiles = AddTiles(list, 1);
    EXPECT_EQ(tiles[0]->pos(), QPoint(50, 50));
    EXPECT_EQ(tiles[1]->pos(), QPoint(7 * 2 + 187, 0));
}

struct Click
{
    int tile;
    Qt::KeyboardModifiers modifiers;
};

// `clicks` must not be empty, as the test reads its last entry; `expected` lists tile indices in
// list order, whatever the order of the clicks.
struct SelectionCase
{
    const char* name;
    std::vector<Click> clicks;
    std::vector<int> expected;
};

class ImageListViewSelection : public testing::TestWithParam<SelectionCase>
{
};

TEST_P(ImageListViewSelection, FollowsCtrlAndShift)
{
    const SelectionCase& c = GetParam();
    TImageListView list;
    list.resize(600, 400);
    const QList<QWidget*> tiles = AddTiles(list, 5);
    QWidget* lastClicked = nullptr;
    list.SetOnPositionClick([&](QWidget& frame) { lastClicked = &frame; });
    for (const Click& click : c.clicks)
        list.ClickPosition(*tiles[click.tile], click.modifiers);
    std::vector<int> selected;
    for (QWidget* tile : list.GetSelectedPositions())
        selected.push_back(tiles.indexOf(tile));
    EXPECT_EQ(selected, c.expected);
    EXPECT_EQ(lastClicked, tiles[c.clicks.back().tile]);
}

const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// Shift extends from the last selected tile and keeps the rest: with 0 and 2 selected, Shift on 4
// adds 3 and 4 and leaves 0 in place. With nothing selected there is no start for a range, so only
// the clicked tile is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageListViewSelection,
    testing::Values(SelectionCase{"PlainClickSelectsOnlyThatTile", {{0, None}, {2, Ctrl}, {4, None}}, {4}},
                    SelectionCase{"CtrlAdds", {{0, None}, {2, Ctrl}}, {0, 2}},
                    SelectionCase{"CtrlToggles", {{0, None}, {2, Ctrl}, {0, Ctrl}}, {2}},
                    SelectionCase{"ShiftSelectsTheRange", {{1, None}, {3, Shift}}, {1, 2, 3}},
                    SelectionCase{"ShiftBackwards", {{3, None}, {1, Shift}}, {1, 2, 3}},
                    SelectionCase{
                        "ShiftFromTheLastSelected", {{0, None}, {2, Ctrl}, {4, Shift}}, {0, 2, 3, 4}},
                    SelectionCase{"ShiftWithoutSelection", {{2, Shift}}, {2}}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST(ImageListView, WithoutMultiSelectEveryClickSelectsOneTile)
{
    TImageListView list;
    list.SetAllowMultiSelect(false);
    const QList<QWidget*> tiles = AddTiles(list, 3);
    list.ClickPosition(*tiles[0], Qt::NoModifier);
    // With multiple selection off, Shift acts like a plain click: no range from 0 to 2, and tile 0
    // is deselected.
    list.ClickPosition(*tiles[2], Qt::ShiftModifier);
    EXPECT_EQ(list.GetSelectedPositions(), QList<QWidget*>{tiles[2]});
}

} // namespace
} // namespace kvr
