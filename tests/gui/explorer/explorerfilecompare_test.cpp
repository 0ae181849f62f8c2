/*
 * Checks the order of two files by name, last-write time or capture time, in both directions.
 * Every case also runs with the files swapped and must give the negated result, since a sort needs
 * a consistent order. Capture times come from a lookup function passed to Compare, here a fixed
 * table keyed by path.
 */
#include "gui/explorer/explorerfilecompare.h"

#include <gtest/gtest.h>

#include <QHash>

namespace kvr {
namespace {

// Three days at the same hour, so two files given the same day tie exactly.
const QDateTime kMonday(QDate(2024, 5, 6), QTime(10, 0));
const QDateTime kTuesday(QDate(2024, 5, 7), QTime(10, 0));
const QDateTime kWednesday(QDate(2024, 5, 8), QTime(10, 0));

struct CompareCase
{
    const char* what;
    TExplorerFileFacts a;
    TExplorerFileFacts b;
    TExplorerSorting sorting;
    TExplorerSortDirection direction;
    // The result for a against b: -1 when a comes first, 0 for a tie, 1 when b comes first.
    int expected;
};

// Capture times: "/a.jpg" Wednesday, "/b.jpg" Monday, the others none.
QDateTime CaptureTime(const QString& path)
{
    static const QHash<QString, QDateTime> times{{QStringLiteral("/a.jpg"), kWednesday},
                                                 {QStringLiteral("/b.jpg"), kMonday}};
    // An unknown path yields an invalid date, which stands for a file without a capture time.
    return times.value(path);
}

// The path is "/" plus the name, so a file called a.jpg or b.jpg picks up a capture time from the
// table by its name alone.
TExplorerFileFacts File(const char* name, const QDateTime& modified)
{
    return {QString::fromLatin1(name), QStringLiteral("/") + QString::fromLatin1(name), modified};
}

constexpr auto Up = TExplorerSortDirection::Ascending;
constexpr auto Down = TExplorerSortDirection::Descending;

class ExplorerFileCompareTest : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(ExplorerFileCompareTest, OrdersAsTheExplorerSettingsSay)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(TExplorerFileCompare::Compare(c.a, c.b, c.sorting, c.direction, &CaptureTime), c.expected)
        << c.what;
    // Zero stays zero when negated, so the tie case holds here too.
    EXPECT_EQ(TExplorerFileCompare::Compare(c.b, c.a, c.sorting, c.direction, &CaptureTime), -c.expected)
        << c.what << " (swapped)";
}

// Names compare by character code, which puts "B" before "a". When dates tie the name decides, and
// Down negates that result as well. Sorting by capture time mixes both kinds of date: c.jpg,
// written on Tuesday without a capture time, comes before a.jpg, captured on Wednesday, although
// a.jpg was written on Monday. In the last case both count as Monday, so c after b gives 1 and
// Down turns it into -1.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplorerFileCompareTest,
    ::testing::Values(CompareCase{"names ordinal", File("a.jpg", kMonday), File("b.jpg", kMonday),
                                  TExplorerSorting::FileName, Up, -1},
                      CompareCase{"upper case sorts before lower case", File("Z.jpg", kMonday),
                                  File("a.jpg", kMonday), TExplorerSorting::FileName, Up, -1},
                      CompareCase{"same name", File("a.jpg", kMonday), File("a.jpg", kTuesday),
                                  TExplorerSorting::FileName, Up, 0},
                      CompareCase{"name order ignores dates", File("b.jpg", kMonday), File("c.jpg", kMonday),
                                  TExplorerSorting::FileName, Down, 1},
                      CompareCase{"last-write time", File("z.jpg", kMonday), File("a.jpg", kTuesday),
                                  TExplorerSorting::FileDate, Up, -1},
                      CompareCase{"last-write tie goes to the name", File("B.jpg", kMonday),
                                  File("a.jpg", kMonday), TExplorerSorting::FileDate, Up, -1},
                      CompareCase{"descending negates the name tie too", File("B.jpg", kMonday),
                                  File("a.jpg", kMonday), TExplorerSorting::FileDate, Down, 1},
                      CompareCase{"descending last-write time", File("z.jpg", kMonday),
                                  File("a.jpg", kTuesday), TExplorerSorting::FileDate, Down, 1},
                      CompareCase{"capture times", File("a.jpg", kMonday), File("b.jpg", kWednesday),
                                  TExplorerSorting::ExifCaptureDate, Up, 1},
                      CompareCase{"no capture time: last-write time counts", File("c.jpg", kTuesday),
                                  File("a.jpg", kMonday), TExplorerSorting::ExifCaptureDate, Up, -1},
                      CompareCase{"no capture time after a captured one", File("c.jpg", kTuesday),
                                  File("b.jpg", kWednesday), TExplorerSorting::ExifCaptureDate, Up, 1},
                      CompareCase{"capture tie goes to the name, descending negated", File("c.jpg", kMonday),
                                  File("b.jpg", kWednesday), TExplorerSorting::ExifCaptureDate, Down, -1}));

} // namespace
} // namespace kvr
