#include "business/indexprint/formateignung.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(FormatEignungTest, PagesAndEmptyCellsOfEachFormat)
{
    struct Case
    {
        int format;
        int count;
        int pages;
        int empty;
    };
    const Case cases[] = {
        {0, 6, 2, 2}, {1, 6, 1, 0}, {2, 6, 1, 14}, {3, 6, 1, 29}, {3, 36, 2, 34}, {3, 35, 1, 0}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TFormatEignung eignung = TFormatEignung::For(c.format, c.count);
        EXPECT_EQ(eignung.pages, c.pages) << c.format << " / " << c.count;
        EXPECT_EQ(eignung.emptyCells, c.empty) << c.format << " / " << c.count;
    }
}

TEST(FormatEignungTest, SuggestsFewestPagesThenFewestEmptyCells)
{
    struct Case
    {
        int count;
        int format;
    };
    const Case cases[] = {
        {1, 0},           // every format one page; 2 x 2 leaves the fewest empty
        {4, 0},           // 2 x 2 exactly full
        {5, 1},           // 2 x 2 would need two pages
        {6, 1},           // 3 x 2 exactly full
        {7, 2},           // 5 x 4 on one page beats 3 x 2 on two
        {20, 2},          // 5 x 4 full
        {21, 3},          // only 7 x 5 takes it on one page
        {35, 3}, {36, 2}, // both 5 x 4 and 7 x 5 need two pages; 5 x 4 leaves 4 empty cells, 7 x 5 leaves 34
        {41, 3},          // 5 x 4 would need three pages
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFormatEignung::SuggestFormat(c.count), c.format) << c.count;
}

} // namespace
} // namespace kvr
