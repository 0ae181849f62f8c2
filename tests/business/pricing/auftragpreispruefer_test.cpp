#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "business/pricing/auftragpreispruefer.h"
#include "business/pricing/auftragstatistik.h"
#include "support/preisfixture.h"
#include "support/scopedlog.h"
#include "support/thrownmessage.h"

using namespace kvr;
using kvr::test::AuftragBuilder;

namespace {

/// The order's total as the summary gives it (every row, promotion prices).
double Gesamtpreis(const TAuftrag& auftrag, const std::shared_ptr<const TArtikelKatalog>& katalog)
{
    const TPreisKatalog k(katalog);
    return TAuftragStatistik(auftrag, false, true, std::nullopt, k).Total();
}

std::int32_t GesamtAnzahl(const TAuftrag& auftrag, const std::shared_ptr<const TArtikelKatalog>& katalog)
{
    const TPreisKatalog k(katalog);
    return TAuftragStatistik(auftrag, true, true, std::nullopt, k).Count();
}

/// Prices the order and, as the overview does, keeps the promotion saving in a position of its own.
void Pruefe(AuftragBuilder& b, const std::shared_ptr<const TArtikelKatalog>& katalog)
{
    TAuftragPreisPruefer pruefer(katalog);
    pruefer.Check(b.Auftrag());
    const auto saving = b.Auftrag().FindPosition(QStringLiteral("1003"));
    if (!pruefer.Summe().HasAktion()) {
        if (saving)
            b.Auftrag().Positionen().Remove(saving.get());
    } else if (saving) {
        saving->SetPreis(-pruefer.Summe().Total());
    } else {
        b.Position(QStringLiteral("1003"), QStringLiteral("Sie haben gespart"), -pruefer.Summe().Total());
    }
}

struct WorkedOrder
{
    const char* name;
    std::function<void(AuftragBuilder&)> build;
    double total;
    std::int32_t count;
};

} // namespace

// Every total below is the sum of the summary's rows, worked out by hand from the test catalogue
// (tests/fixtures/artikelstamm/preise.xml). The base fee is 1.50 plus, per surcharge group, the highest
// surcharge that applies: group Z has country D 2.00, an article HEFT 3.00, an article of group PRINT
// 1.00; group Y has country A 0.70 (written "notequal", which the country rule does not consult).
TEST(AuftragPreisPrueferTest, WorkedOrdersMatchToTheCent)
{
    const auto katalog = test::LoadKatalog();
    const WorkedOrder orders[] = {
        // P10 4 + 6: the group's quantity 10 reaches the step 0.15 for both positions: 10 x 0.15 = 1.50;
        // fee 1.50 + Z(PRINT) 1.00 = 2.50; total 4.00.
        {"quantity step reached across two positions",
         [](AuftragBuilder& b) {
             b.Bild("P10", 4);
             b.Bild("P10", 6);
         },
         4.00, 10},
        // HEFT with 30 pages of SEITE (30 at 0.80): blocks = ceil((30 - 24) / 4) = 2, 12.95 + 2 x 0.80
        // = 14.55;
        // the pages are not listed; fee 1.50 + Z(HEFT) 3.00 = 4.50; total 19.05.
        {"page blocks", [](AuftragBuilder& b) { b.Buch("HEFT", 7, "SEITE", 30); }, 19.05, 1},
        // The parent names no page count: its 33 child positions count. blocks = ceil(9 / 4) = 3,
        // 12.95 + 3 x 0.80 = 15.35; fee 4.50; total 19.85.
        {"page blocks counted from the pages",
         [](AuftragBuilder& b) { b.Buch("HEFT", 9, "SEITE", 33, false); }, 19.85, 1},
        // 24 pages are included in the price: 12.95; fee 4.50; total 17.45.
        {"pages within the included ones", [](AuftragBuilder& b) { b.Buch("HEFT", 3, "SEITE", 24); }, 17.45,
         1},
        // Two books with 60 + 40 = 100 pages: the page step 0.60 holds for both.
        // 60: ceil(36 / 4) = 9 blocks, 12.95 + 5.40 = 18.35; 40: ceil(16 / 4) = 4, 12.95 + 2.40 = 15.35;
        // fee 4.50; total 18.35 + 15.35 + 4.50 = 38.20.
        {"page step over all pages of the article",
         [](AuftragBuilder& b) {
             b.Buch("HEFT", 1, "SEITE", 60);
             b.Buch("HEFT", 2, "SEITE", 40);
         },
         38.20, 2},
        // AKT 2, 2, 3 at 0.35 with 0.10 off per 3: running 2 (none), 4 (once, 1 carried), 1 + 3 = 4 (once,
        // 1 left): saving 0.20. 7 x 0.35 = 2.45; fee 1.50; saving -0.20; total 3.75.
        {"promotion applied twice with a remainder",
         [](AuftragBuilder& b) {
             b.Bild("AKT", 2);
             b.Bild("AKT", 2);
             b.Bild("AKT", 3);
         },
         3.75, 7},
        // PROZ 3 at 0.35 with 10 % off each: 3 x 0.035 = 0.105, half a cent, to the even cent 0.10.
        // 3 x 0.35 = 1.05; fee 1.50; saving -0.10; total 2.45.
        {"half-cent saving rounded to even", [](AuftragBuilder& b) { b.Bild("PROZ", 3); }, 2.45, 3},
        // Customer in D: group Z takes the highest of country D 2.00 and PRINT 1.00; group Y (country A)
        // does not apply. 0.19; fee 1.50 + 2.00 = 3.50; delivery 3.90; total 7.59.
        {"surcharges of one group",
         [](AuftragBuilder& b) {
             b.Auftrag().Kunde().SetLand(QStringLiteral("D"));
             b.Bild("P10", 1);
             b.Position("VERS", "Versand", 3.90);
         },
         7.59, 1},
        // Customer in A, delivery to D: the delivery address counts. As above, 7.59.
        {"surcharges by the delivery country",
         [](AuftragBuilder& b) {
             b.Auftrag().Kunde().SetLand(QStringLiteral("A"));
             b.Auftrag().LieferKunde().SetLand(QStringLiteral("D"));
             b.Auftrag().SetLieferKundeActive(true);
             b.Bild("P10", 1);
             b.Position("VERS", "Versand", 3.90);
         },
         7.59, 1},
        // Customer in A: the "notequal A" rule of group Y applies as "equal A": 0.70; Z has PRINT 1.00.
        // 0.19; fee 1.50 + 1.00 + 0.70 = 3.20; delivery 3.90; total 7.29.
        {"country surcharge written notequal",
         [](AuftragBuilder& b) {
             b.Auftrag().Kunde().SetLand(QStringLiteral("A"));
             b.Bild("P10", 1);
             b.Position("VERS", "Versand", 3.90);
         },
         7.29, 1},
        // P10 20 x 0.15 = 3.00 and a voucher of 5.00: it covers the articles only, 3.00.
        // 3.00; fee 2.50; voucher -3.00; total 2.50.
        {"voucher",
         [](AuftragBuilder& b) {
             b.Bild("P10", 20);
             b.Gutschein(5.0);
         },
         2.50, 20},
        // A system voucher also pays the fees: articles 3.00 + fees 2.50 = 5.50 reach its value 5.00.
        // 3.00; fee 2.50; voucher -5.00; total 0.50.
        {"system voucher",
         [](AuftragBuilder& b) {
             b.Bild("P10", 20);
             b.Gutschein(5.0, true);
         },
         0.50, 20},
        // A voucher for P13 only, less the negative adjustment: 2 x 0.29 - 0.20 = 0.38.
        // P10 10 x 0.15 = 1.50; P13 0.58; fee 2.50; voucher -0.38; adjustment -0.20; total 4.00.
        {"article voucher with an adjustment",
         [](AuftragBuilder& b) {
             b.Bild("P10", 10);
             b.Bild("P13", 2);
             b.Position("999", "Rabatt", -0.20);
             b.Gutschein(10.0, false, "P13");
         },
         4.00, 12},
        // Three P10 rows of their own texts at 0.19: 0.57 (summed as doubles it would be 0.5700000000000001);
        // fee 2.50; total 3.07.
        {"rows summed without drift",
         [](AuftragBuilder& b) {
             b.Bild("P10", 1, "eins");
             b.Bild("P10", 1, "zwei");
             b.Bild("P10", 1, "drei");
         },
         3.07, 3},
        // A thousand P10 positions reach the step 0.12: 120.00; fee 2.50; total 122.50.
        {"a thousand positions",
         [](AuftragBuilder& b) {
             for (int i = 0; i < 1000; ++i)
                 b.Bild("P10", 1, QStringLiteral("Bild %1").arg(i));
         },
         122.50, 1000},
    };

    for (const WorkedOrder& order : orders) {
        SCOPED_TRACE(order.name);
        AuftragBuilder b(katalog);
        order.build(b);
        Pruefe(b, katalog);
        EXPECT_EQ(Gesamtpreis(b.Auftrag(), katalog), order.total);
        EXPECT_EQ(GesamtAnzahl(b.Auftrag(), katalog), order.count);
        // The workflow checks again on every change; an unchanged order keeps its total.
        Pruefe(b, katalog);
        EXPECT_EQ(Gesamtpreis(b.Auftrag(), katalog), order.total);
    }
}

TEST(AuftragPreisPrueferTest, StepPriceCountsTheWholeGroupButNotItsPages)
{
    const auto katalog = test::LoadKatalog();
    AuftragBuilder b(katalog);
    TAuftragPositionBild& a = b.Bild("P10", 4);
    TAuftragPositionBild& c = b.Bild("P13", 1);
    TAuftragPositionBild& d = b.Bild("P10", 5);
    // A page of article P10 would reach 10, but pages never count.
    b.Bild("P10", 1).SetParentId(42);
    TAuftragPosition& plain = b.Position("P10", "Abzug", 9.99);

    TAuftragPreisPruefer(katalog).Check(b.Auftrag());

    EXPECT_EQ(a.Preis(), 0.19);
    EXPECT_EQ(a.PreisBasis(), 0.19);
    EXPECT_EQ(d.Preis(), 0.19);
    EXPECT_EQ(c.Preis(), 0.29);
    EXPECT_EQ(plain.Preis(), 9.99);

    d.SetAnzahl(6);
    TAuftragPreisPruefer(katalog).Check(b.Auftrag());
    EXPECT_EQ(a.Preis(), 0.15);
    EXPECT_EQ(a.PreisBasis(), 0.19);
    EXPECT_EQ(d.Preis(), 0.15);
}

TEST(AuftragPreisPrueferTest, UnknownArticlesKeepTheirPrices)
{
    const auto katalog = test::LoadKatalog();
    AuftragBuilder b(katalog);
    TAuftragPositionBild& p = b.Bild("GIBTSNICHT", 2);
    p.SetPreis(1.23);
    p.SetPreisBasis(2.34);
    p.SetPreisAktion(true);

    TAuftragPreisPruefer(katalog).Check(b.Auftrag());

    EXPECT_EQ(p.Preis(), 1.23);
    EXPECT_EQ(p.PreisBasis(), 2.34);
    EXPECT_TRUE(p.PreisAktion());
}

TEST(AuftragPreisPrueferTest, PagesArePricedThroughTheirParent)
{
    const auto katalog = test::LoadKatalog();
    AuftragBuilder b(katalog);
    TAuftragPositionBild& buch = b.Buch("HEFT", 5, "SEITE", 30);
    TAuftragPositionBild& seite =
        *dynamic_cast<TAuftragPositionBild*>(b.Auftrag().Positionen().GetItem(1).get());

    TAuftragPreisPruefer(katalog).Check(b.Auftrag());

    EXPECT_EQ(buch.Preis(), 14.55);
    EXPECT_EQ(buch.PreisBasis(), 14.55);
    EXPECT_EQ(seite.Preis(), 0);
    EXPECT_EQ(seite.PreisBasis(), 0);
}

TEST(AuftragPreisPrueferTest, PagesOfDifferentArticlesStopTheCheck)
{
    const auto katalog = test::LoadKatalog();
    AuftragBuilder b(katalog);
    TAuftragPositionBild& abzug = b.Bild("P10", 10);
    TAuftragPositionBild& buch = b.Buch("HEFT", 5, "SEITE", 2);
    b.Bild("SEITE2", 1).SetParentId(5);
    buch.SetPreis(7);

    EXPECT_EQ(test::ThrownMessage([&] { TAuftragPreisPruefer(katalog).Check(b.Auftrag()); }),
              "TAuftragPreisPruefer.FindSubartikel: unterschiedliche Subartikelnr in Gruppe HEFT - SEITE vs "
              "SEITE2");
    // What was priced before stays priced; the book is not.
    EXPECT_EQ(abzug.Preis(), 0.15);
    EXPECT_EQ(buch.Preis(), 7);
}

TEST(AuftragPreisPrueferTest, PromotionCarriesTheRemainderToTheNextPosition)
{
    const auto katalog = test::LoadKatalog();
    AuftragBuilder b(katalog);
    TAuftragPositionBild& eins = b.Bild("AKT", 2);
    TAuftragPositionBild& zwei = b.Bild("AKT", 2);
    TAuftragPositionBild& anders = b.Bild("P10", 1);
    anders.SetPreisAktion(true);

    TAuftragPreisPruefer pruefer(katalog);
    pruefer.Check(b.Auftrag());

    // 2 gives no application; 4 gives one with 1 carried.
    ASSERT_EQ(pruefer.Summe().Zwischensummen().size(), 1u);
    const TAuftragAktionZwischensumme& z = *pruefer.Summe().Zwischensummen().front();
    EXPECT_EQ(z.Count(), 1);
    EXPECT_EQ(z.Summe(), 0.1);
    EXPECT_EQ(z.LastPreis(), 0.35);
    EXPECT_EQ(z.Artikel().Number(), "AKT");
    EXPECT_EQ(pruefer.Summe().Total(), 0.1);
    // The flag marks every position of the group, even the one the rule did not reach.
    EXPECT_TRUE(eins.PreisAktion());
    EXPECT_TRUE(zwei.PreisAktion());
    // Articles without rules keep their flags.
    EXPECT_TRUE(anders.PreisAktion());

    // Below one interval the rule no longer applies and the flags go.
    zwei.SetAnzahl(0);
    pruefer.Check(b.Auftrag());
    EXPECT_FALSE(pruefer.Summe().HasAktion());
    EXPECT_TRUE(pruefer.Summe().Zwischensummen().empty());
    EXPECT_FALSE(eins.PreisAktion());
    EXPECT_FALSE(zwei.PreisAktion());
}

TEST(AuftragPreisPrueferTest, EachRuleIsRoundedToCentsHalvesToEven)
{
    const auto katalog = test::LoadKatalog();
    test::ScopedLog log;
    AuftragBuilder b(katalog);
    b.Bild("ZWEI", 1);

    TAuftragPreisPruefer pruefer(katalog);
    pruefer.Check(b.Auftrag());

    // 10 % of 1.25 = 0.125 gives 0.12, 0.375 off gives 0.38; the rule with interval 0 is skipped and
    // the one per 5 does not apply.
    ASSERT_EQ(pruefer.Summe().Zwischensummen().size(), 2u);
    EXPECT_EQ(pruefer.Summe().Zwischensummen()[0]->Summe(), 0.125);
    EXPECT_EQ(pruefer.Summe().Zwischensummen()[1]->Summe(), 0.375);
    EXPECT_EQ(pruefer.Summe().Total(), 0.5);
    EXPECT_TRUE(log.Text().contains("Aktionspreis mit Intervall 0 zu Artikel ZWEI wird ignoriert"));

    // With 5 the total-price rule (1.25 instead of 1.00 each five) adds 0.25.
    b.Auftrag().Positionen().Clear();
    b.Bild("ZWEI", 5);
    pruefer.Check(b.Auftrag());
    // 5 x 0.125 = 0.625 -> 0.62; 5 x 0.375 = 1.875 -> 1.88; 0.25.
    EXPECT_EQ(pruefer.Summe().Total(), 2.75);
}

TEST(AuftragPreisPrueferTest, SavingSummaryCopiesAndTexts)
{
    const auto katalog = test::LoadKatalog();
    test::GermanLocale german;
    AuftragBuilder b(katalog);
    b.Bild("ZWEI", 5);
    b.Bild("AKT", 3);

    TAuftragPreisPruefer pruefer(katalog);
    pruefer.Check(b.Auftrag());
    const TAuftragAktionSumme copy = pruefer.Summe();
    b.Auftrag().Positionen().Clear();
    pruefer.Check(b.Auftrag());

    EXPECT_FALSE(pruefer.Summe().HasAktion());
    EXPECT_TRUE(copy.HasAktion());
    EXPECT_EQ(copy.GetText(QStringLiteral("EUR")),
              "5x 10% auf EUR 1,25  für den Artikel Zwei Aktionen\r\n"
              "5x EUR 0,38 Abzug von EUR 1,25 für den Artikel Zwei Aktionen\r\n"
              "1x EUR 1,00 statt EUR 1,25 für den Artikel Zwei Aktionen\r\n"
              "1x EUR 0,10 Abzug von EUR 0,35 für den Artikel Aktionsabzug");
}
