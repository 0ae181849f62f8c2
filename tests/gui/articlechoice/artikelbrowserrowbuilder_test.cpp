// The chooser's rows: which articles an order's product line and the step's groups admit, headers
// only with an article, and groups sorted by their ids as text.
#include <gtest/gtest.h>

#include "business/catalogue/artikelkatalog.h"
#include "gui/articlechoice/articlecatalogue.h"
#include "gui/articlechoice/artikelbrowserrowbuilder.h"

namespace kvr {
namespace {

// One choice of product line and groups with the numbers expected in the rows, headers included.
// An empty `linie` means no product line, and an empty `filter` admits every group.
struct RowCase
{
    const char* name;
    const char* linie;
    QStringList filter;
    QStringList rows;
};

class ArtikelBrowserRowBuilderTest : public testing::TestWithParam<RowCase>
{
};

TEST_P(ArtikelBrowserRowBuilderTest, ListsWhatTheLineAndGroupsAdmit)
{
    const auto katalog = test::ArticleChoiceCatalogue();
    const RowCase& c = GetParam();
    // The line found is part of the catalogue, so `katalog` has to stay alive while the pointer is
    // used.
    const TProduktLinie* linie = *c.linie ? katalog->FindProduktLinie(QString::fromLatin1(c.linie)) : nullptr;
    QStringList rows;
    for (const TArtikelBrowserRow& row : TArtikelBrowserRowBuilder::Build(
             katalog->Artikel(), linie != nullptr ? *linie : TProduktLinie::GetEmpty(), c.filter))
        rows << row.artikelNr;
    EXPECT_EQ(rows, c.rows);
}

// Inside a group the articles keep their catalogue order. I1 is inactive and S1 a system article,
// so neither appears in any case. Line A drops X1 and B1 but keeps N1 and the long poster, which
// have no line, while the exclusive line X drops those as well. Filter "1" must not match group
// "10".
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtikelBrowserRowBuilderTest,
    testing::Values(
        // Group "10" comes before group "2": the ids sort as text.
        RowCase{
            "NoLine", "", {}, {"ARTGRP10", "P2", "X1", "POSTER-2030-GLANZ-XXL", "ARTGRP2", "P1", "N1", "B1"}},
        RowCase{"LineAKeepsArticlesWithoutLine",
                "A",
                {},
                {"ARTGRP10", "P2", "POSTER-2030-GLANZ-XXL", "ARTGRP2", "P1", "N1"}},
        RowCase{"ExclusiveLineOnly", "X", {}, {"ARTGRP10", "X1"}},
        RowCase{"GroupFilter", "A", {"2"}, {"ARTGRP2", "P1", "N1"}},
        RowCase{"GroupWithoutArticleHasNoHeader", "", {"3"}, {}},
        RowCase{"FilterMatchesExactly", "", {"1"}, {}}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(ArtikelBrowserRowBuilderTest, RowsCarryPlaceNameAndPriceAndHeadersNoPrice)
{
    const auto katalog = test::ArticleChoiceCatalogue();
    const auto rows = TArtikelBrowserRowBuilder::Build(katalog->Artikel(), TProduktLinie::GetEmpty(), {"10"});
    // The header of group 10 and its articles P2, X1 and the long poster. The assertion stops the
    // test before the fixed indexes below could run past the end.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].IsHeader());
    EXPECT_EQ(rows[0].bezeichnung, QStringLiteral("Poster"));
    EXPECT_FALSE(rows[0].preis.has_value());
    // The place counts from one through the whole catalogue, so I1 and S1 are counted although
    // they get no row.
    EXPECT_EQ(rows[3].index, 8);
    EXPECT_EQ(rows[3].artikelNr, QStringLiteral("POSTER-2030-GLANZ-XXL"));
    EXPECT_EQ(rows[3].bezeichnung, QStringLiteral("Poster XXL glänzend"));
    EXPECT_DOUBLE_EQ(rows[3].preis.value_or(0), 1234.5);
}

} // namespace
} // namespace kvr
