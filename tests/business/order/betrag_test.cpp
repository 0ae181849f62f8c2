#include <limits>

#include <gtest/gtest.h>

#include "business/order/betrag.h"
#include "support/thrownmessage.h"

using namespace kvr;

TEST(BetragTest, DoublesComeInAndGoOutAsTheirDecimals)
{
    const struct
    {
        double in;
        std::int64_t millionths;
    } cases[] = {
        {0.19, 190000},
        {-0.19, -190000},
        {12.95, 12950000},
        {1e9, 1000000000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TBetrag::FromDouble(c.in).Millionths(), c.millionths);
    }
    // A sum of amounts goes out as the double nearest to its decimal value.
    TBetrag sum;
    for (int i = 0; i < 3; ++i)
        sum += TBetrag::FromDouble(0.1);
    EXPECT_EQ(sum.ToDouble(), 0.3);
    EXPECT_EQ((TBetrag::FromDouble(0.19) * 1000).ToDouble(), 190.0);

    EXPECT_EQ(test::ThrownMessage([] { TBetrag::FromDouble(1e13); }), "Amount out of range: 1e+13");
    EXPECT_NE(test::ThrownMessage([] { TBetrag::FromDouble(std::numeric_limits<double>::quiet_NaN()); }),
              test::kNothingThrown);
}

TEST(BetragTest, CentsRoundHalvesToEven)
{
    const struct
    {
        std::int64_t millionths;
        std::int64_t cents;
    } cases[] = {
        {125000, 12},   {375000, 38},   {105000, 10},   {115000, 12},   {124999, 12}, {125001, 13},
        {-125000, -12}, {-375000, -38}, {-124999, -12}, {-125001, -13}, {0, 0},       {5000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.millionths);
        EXPECT_EQ(TBetrag::FromMillionths(c.millionths).RoundedToCents(), TBetrag::FromCents(c.cents));
    }
}

TEST(BetragTest, PercentOfAPriceIsExactUntilRoundedOnce)
{
    // 10 % of 0.35, three times: 0.105 is half a cent and goes to the even 0.10; computed in doubles
    // the product lies above the half and would give 0.11.
    const TFeinBetrag einzel = TFeinBetrag::Prozent(TBetrag::FromDouble(0.35), TBetrag::FromDouble(10));
    EXPECT_EQ(einzel.ToDouble(), 0.035);
    EXPECT_EQ((einzel * 3).RoundedToCents(), TBetrag::FromCents(10));
    // 12.5 % of 0.19 = 0.02375 keeps its last digits.
    const TFeinBetrag fein = TFeinBetrag::Prozent(TBetrag::FromDouble(0.19), TBetrag::FromDouble(12.5));
    EXPECT_EQ((fein * 200).RoundedToCents(), TBetrag::FromCents(475));
    EXPECT_EQ((fein * 2).RoundedToCents(), TBetrag::FromCents(5));
    EXPECT_EQ(TFeinBetrag(TBetrag::FromDouble(-0.125)).RoundedToCents(), TBetrag::FromCents(-12));
}
