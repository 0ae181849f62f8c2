// The dealer search: the criteria a search builds and the dealers it leaves in the grid.
#include <QStringList>

#include <gtest/gtest.h>

#include "gui/settingsdialog/haendlergridadapter.h"
#include "gui/settingsdialog/haendlergridfilter.h"
#include "support/haendlerlistfixture.h"

namespace kvr {
namespace {

// Delivery type 0 leaves typ empty, 1 asks for shops and 2 for postal dealers. Type 2 also drops
// the place, so Linz becomes an empty string there. Trailing zeros of the zip are cut: 4020 and
// 40200 both become 402, while 4021 stays as typed. The short zip 10 keeps its zero.
TEST(HaendlerGridFilterTest, ASearchBuildsItsCriteria)
{
    struct Case
    {
        const char* place;
        const char* zip;
        int deliveryType;
        THaendlerSearchCriteria expected;
    };
    const Case cases[] = {
        {"Linz", "4020", 0, {QStringLiteral("Linz"), QStringLiteral("402"), std::nullopt}},
        {"Linz", "4021", 0, {QStringLiteral("Linz"), QStringLiteral("4021"), std::nullopt}},
        {"", "10", 0, {QString(), QStringLiteral("10"), std::nullopt}},
        {"", "40200", 0, {QString(), QStringLiteral("402"), std::nullopt}},
        {"", "", 0, {QString(), QString(), std::nullopt}},
        {"Linz", "", 1, {QStringLiteral("Linz"), QString(), THaendler::TypShop}},
        {"Linz", "4020", 2, {QString(), QStringLiteral("402"), THaendler::TypPostal}},
    };
    for (const Case& c : cases) {
        // The rows share the same expectations, so the trace text is what tells which row failed.
        SCOPED_TRACE(std::string(c.place) + "/" + c.zip + "/" + std::to_string(c.deliveryType));
        const THaendlerSearchCriteria criteria = THaendlerSearchCriteria::FromSearch(
            QString::fromUtf8(c.place), QString::fromUtf8(c.zip), c.deliveryType);
        EXPECT_EQ(criteria.place, c.expected.place);
        EXPECT_EQ(criteria.zip, c.expected.zip);
        EXPECT_EQ(criteria.typ, c.expected.typ);
    }
}

// The fixture holds six dealers, yet the empty search lists five: one is held back even when no
// criteria are set.
TEST(HaendlerGridFilterTest, TheGridShowsTheDealersOfTheSearchSortedByNameAndNeverInternalOnes)
{
    THaendlerGridAdapter adapter(test::SeveralHaendler());
    THaendlerGridFilter filter;
    filter.setSourceModel(&adapter);
    filter.sort(THaendlerGridAdapter::ColName);
    // Reads the names through the filter's own row numbers, so one string checks both the choice
    // of dealers and their order. No rows give an empty string, as for Graz.
    const auto shown = [&filter] {
        QStringList names;
        for (int row = 0; row < filter.rowCount(); ++row)
            names << filter.index(row, THaendlerGridAdapter::ColName).data().toString();
        return names.join(QLatin1Char('|'));
    };
    struct Case
    {
        const char* place;
        const char* zip;
        int deliveryType;
        const char* names;
    };
    // The place matches on a part of the name and ignores case, so "lI" finds the Linz dealers.
    // Zip 4020 is searched as 402 and finds two of them, 4021 just Bildwerk.
    const Case cases[] = {
        {"", "", 0, "Bildwerk|Foto Eder|Foto Huber|Postversand|Versand Nord"},
        {"lI", "", 0, "Bildwerk|Foto Huber"},
        {"Linz", "4020", 0, "Bildwerk|Foto Huber"},
        {"", "4021", 0, "Bildwerk"},
        {"", "46", 1, "Foto Eder"},
        {"", "", 1, "Bildwerk|Foto Eder|Foto Huber"},
        {"Linz", "", 2, "Postversand|Versand Nord"},
        {"Graz", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + "/" + c.zip + "/" + std::to_string(c.deliveryType));
        // One filter serves all rows, so each search must fully replace the one before it and keep
        // the sort order set above.
        filter.SetCriteria(THaendlerSearchCriteria::FromSearch(QString::fromUtf8(c.place),
                                                               QString::fromUtf8(c.zip), c.deliveryType));
        EXPECT_EQ(shown(), QString::fromUtf8(c.names));
    }
}

// Rows come in fixture order here, not sorted: row 0 is Foto Huber, while the sorted filter starts
// with Bildwerk.
TEST(HaendlerGridFilterTest, TheAdapterGivesTheSevenColumnsOfADealer)
{
    THaendlerGridAdapter adapter(test::SeveralHaendler());
    ASSERT_EQ(adapter.rowCount(), 6);
    ASSERT_EQ(adapter.columnCount(), 7);
    const auto value = [&adapter](int row, int column) { return adapter.index(row, column).data(); };
    EXPECT_EQ(value(0, 0).toString(), QStringLiteral("Foto Huber"));
    EXPECT_EQ(value(0, 2).toString(), QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(value(0, 3).toString(), QStringLiteral("4020"));
    EXPECT_EQ(value(0, 4).toString(), QStringLiteral("Linz"));
    EXPECT_EQ(value(3, 5).toInt(), THaendler::TypPostal);
    EXPECT_EQ(value(4, 6).toBool(), true);
    EXPECT_EQ(adapter.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Straße"));
}

} // namespace
} // namespace kvr
