/*
 * Checks how an order is turned into summary rows and totals, which surcharges the base fee takes
 * on, and which messages explain a voucher that has no effect. The orders are built in memory over
 * the test catalogue, and the expected figures are fixed by hand. Step prices appear only where
 * TAuftragPreisPruefer::Check has run before the sums are read; elsewhere positions keep the
 * prices given at setup. Discs are likewise counted on the order before the summary is built. The
 * voucher tests set the order sum directly, so they need neither positions nor pricing.
 */
#include <optional>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/pricing/artikelzuschlagpruefer.h"
#include "business/pricing/auftraggutscheinerroranalyzer.h"
#include "business/pricing/auftragpreispruefer.h"
#include "business/pricing/auftragstatistik.h"
#include "business/pricing/auftragstatistikrechner.h"
#include "support/preisfixture.h"

using namespace kvr;
using kvr::test::AuftragBuilder;

namespace {

// Holds the row's computed prices as plain values, so a whole summary can be compared with one
// EXPECT_EQ, including the order of its rows.
struct Row
{
    QString kategorie;
    QString artikelNo;
    QString artikel;
    std::int32_t anzahl;
    double preis;
    bool preisAktion;
    double preisGesamt;

    // Compares the doubles exactly, so a summary price that is off by a rounding error fails the
    // test.
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this through the namespace of Row and prints readable rows when a comparison
// fails; without it the output would be raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r)
{
    return out << r.kategorie.toStdString() << "|" << r.artikelNo.toStdString() << "|"
               << r.artikel.toStdString() << "|" << r.anzahl << "|" << r.preis << "|" << r.preisAktion << "|"
               << r.preisGesamt;
}

std::vector<Row> Rows(const TAuftragStatistik& s)
{
    std::vector<Row> rows;
    // The values are matched to Row by position, so a field added to or moved in Row must be
    // changed here and in the expected lists too.
    for (const TAuftragStatistikRow& r : s.Rows())
        rows.push_back(
            {r.kategorie, r.artikelNo, r.artikel, r.anzahl, r.Preis(), r.preisAktion, r.PreisGesamt()});
    return rows;
}

} // namespace

TEST(AuftragStatistikTest, RowsByCategoryWithMergedArticles)
{
    const auto katalog = test::LoadKatalog();
    AuftragBuilder b(katalog);
    b.Bild("P13", 1, "Poster");
    TAuftragPositionBild& gleich = b.Bild("P10", 2, "Poster");
    // Equals the price of P13, so both "Poster" positions agree in text and price and merge: 1 + 2
    // = 3 pieces, 3 x 0.29 = 0.87. The price check is not run in this test, as it would price P10
    // from the catalogue again.
    gleich.SetPreis(0.29);
    // Only one of the two merged positions carries the flag, yet the shared row must show it.
    gleich.SetPreisAktion(true);
    b.Bild("P10", 1);
    b.Bild("SEITE", 1).SetParentId(9);
    b.Position("VERS", "Versand", 3.90);
    b.Position("999", "Freitext", 2.00);
    b.Position("1003", "Sie haben gespart", -0.10);
    // Only the first position of a special number counts.
    b.Position("999", "Zweiter Freitext", 5.00);
    b.Gutschein(1.0);
    b.Auftrag().Gutschein().SetBetrag(10);
    b.Auftrag().Gutschein().SetStatus(TGutscheinStatus::OkUnconfirmed);

    const TPreisKatalog k(katalog);
    TAuftragStatistik s(b.Auftrag(), false, true, std::nullopt, k);
    // Total() and Count() must still give 8.36 and 4 after this call: the closing row repeats the
    // sum and must not be added to it.
    s.AddGesamtRow();

    // Same text and price share a row under the first position's number; pages are not listed.
    const std::vector<Row> expected = {
        {"1", "P10", "Abzug 10x15", 1, 0.19, false, 0.19},
        {"1", "P13", "Poster", 3, 0.29, true, 0.87},
        {"2", "", "Bearbeitungsgebühr", 0, 0, false, 2.50},
        {"2", "", "Versand", 0, 0, false, 3.90},
        {"3", "", "Gutschein (ohne Gewähr)", 0, 0, false, -1.00},
        {"3", "", "Freitext", 0, 0, false, 2.00},
        {"4", "", "Sie haben gespart", 0, 0, false, -0.10},
        // 0.19 + 0.87 + 2.50 + 3.90 - 1.00 + 2.00 - 0.10
        {"9", "", "Gesamt", 4, 0, false, 8.36},
    };
    EXPECT_EQ(Rows(s), expected);
    EXPECT_EQ(s.Total(), 8.36);
    EXPECT_EQ(s.Count(), 4);

    // With the second argument true only the article rows remain: 0.19 + 0.87 = 1.06, without fee,
    // delivery, voucher or adjustments.
    const TAuftragStatistik nurArtikel(b.Auftrag(), true, true, std::nullopt, k);
    EXPECT_EQ(nurArtikel.Rows().size(), 2u);
    EXPECT_EQ(nurArtikel.Total(), 1.06);
}

TEST(AuftragStatistikTest, SumsThroughTheOrderSelectArticlesAndPriceKind)
{
    const auto katalog = test::LoadKatalog();
    AuftragBuilder b(katalog);
    b.Bild("P10", 10);
    b.Bild("P13", 1);
    b.Bild("HEFT", 1);
    // The sums below are asked of the order itself, which gets its calculator here first.
    b.Auftrag().SetStatistikRechner(std::make_shared<TAuftragStatistikRechner>(katalog));
    TAuftragPreisPruefer(katalog).Check(b.Auftrag());

    // An empty article or group does not filter, and when both are given both must match. A group
    // pattern ignores case and needs its star: "PRIN" alone does not match PRINT. The ten P10 give
    // 10 x 0.15 = 1.50 at the step price and 10 x 0.19 = 1.90 at the base price.
    const struct
    {
        bool aktionsPreis;
        const char* artikelnr;
        const char* gruppe;
        double summe;
    } cases[] = {
        {true, "", "", 1.50 + 0.29 + 12.95},
        {true, "", "PRIN*", 1.50 + 0.29},
        {true, "", "prin*", 1.50 + 0.29},
        {false, "", "PRIN*", 1.90 + 0.29},
        {true, "", "PRIN", 0},
        {true, "P10", "", 1.50},
        {true, "P10", "PRINX", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.artikelnr) + "/" + c.gruppe);
        // The expected values are themselves sums of doubles, so the last bits may differ; an
        // exact comparison would be too strict here.
        EXPECT_DOUBLE_EQ(b.Auftrag().GetSumme(c.aktionsPreis, c.artikelnr, c.gruppe), c.summe);
    }
    EXPECT_EQ(b.Auftrag().GetGesamtAnzahl(), 12);
    // 14.74 and the fee 1.50 + 3.00 (HEFT) in group Z.
    EXPECT_EQ(b.Auftrag().GetGesamtpreis(), 19.24);
}

TEST(AuftragStatistikTest, DiscOnlyOrderCountsDiscs)
{
    const auto katalog = test::LoadKatalog();
    QTemporaryDir dir;
    AuftragBuilder b(katalog);
    // The files must really exist, since their sizes decide the number of discs. 600 + 600 = 1200
    // bytes do not fit on one disc of 1000, so two are needed. The quantity of 3 prints does not
    // multiply the size: 3600 bytes would take at least four.
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(600, 'x'));
        TAuftragPositionBild& p = b.Bild("P10", 3);
        p.SetDirectory(dir.path());
        p.SetFilename(name);
    }
    b.Position("999", "Freitext", 1.00);
    b.Auftrag().SetCdOnly(true);
    // Has to follow the positions and their files and precede the summary, which lists the count
    // found here.
    b.Auftrag().CalcMediumCount(1000);

    const TPreisKatalog k(katalog);
    const TAuftragStatistik s(b.Auftrag(), false, true, std::nullopt, k);
    // Two discs at 2.50; no fee on a disc order; the adjustment stays.
    const std::vector<Row> expected = {
        {"2", "", "Daten-CD", 2, 2.50, false, 5.00},
        {"3", "", "Freitext", 0, 0, false, 1.00},
    };
    EXPECT_EQ(Rows(s), expected);
    EXPECT_EQ(s.Total(), 6.00);
    EXPECT_EQ(s.Count(), 2);

    // The disc row counts as an article row, so it stays when only articles are asked for; the
    // adjustment of 1.00 drops out.
    const TAuftragStatistik nurArtikel(b.Auftrag(), true, true, std::nullopt, k);
    EXPECT_EQ(nurArtikel.Total(), 5.00);
    EXPECT_EQ(nurArtikel.Count(), 2);
}

TEST(AuftragStatistikTest, NoBaseFeeMeansNoSurcharges)
{
    QByteArray xml = test::PreisKatalogXml();
    // If the text is not found, replace changes nothing; the fee would then stay and the row count
    // below would fail.
    xml.replace("<preis>1,5</preis>", "<preis>0</preis>");
    const auto katalog = test::LoadKatalog(xml);
    AuftragBuilder b(katalog);
    b.Auftrag().Kunde().SetLand(QStringLiteral("D"));
    b.Bild("HEFT", 1);
    TAuftragPreisPruefer(katalog).Check(b.Auftrag());

    const TPreisKatalog k(katalog);
    const TAuftragStatistik s(b.Auftrag(), false, true, std::nullopt, k);
    ASSERT_EQ(s.Rows().size(), 1u);
    // Only the book is left, at 12.95, although both the country D and the article HEFT have a
    // surcharge.
    EXPECT_EQ(s.Total(), 12.95);
    // The surcharges themselves would apply.
    EXPECT_EQ(TArtikelZuschlagPruefer(k).Calculate(k.BaseFeeArtikel(), b.Auftrag()).ToDouble(), 3.0);
}

// Builds the surcharges by hand, so that each case depends only on its own list and on an order
// with one P10 of group PRINT for a customer in CH.
TEST(AuftragStatistikTest, SurchargeRunsTakeTheirHighestApplicableValue)
{
    const auto katalog = test::LoadKatalog();
    const TPreisKatalog k(katalog);
    AuftragBuilder b(katalog);
    b.Bild("P10", 1);
    b.Auftrag().Kunde().SetLand(QStringLiteral("CH"));

    const auto zuschlag = [](TArtikelZuschlagDependency depends, TArtikelZuschlagComparator comparator,
                             const char* criteria, const char* group, double value) {
        TArtikelZuschlag z;
        z.SetDepends(depends);
        z.SetComparator(comparator);
        z.SetCriteria(criteria);
        z.SetGroup(group);
        z.SetValue(value);
        return z;
    };
    // Within a run the highest applicable value counts, and the runs are added up. First case: the
    // empty group joins run A, where 5 and 2 apply and 1 does not, giving 5; run B adds 0.5, so
    // 5.5. In the second case 4 is the highest value but its article is not in the order, so 3
    // remains.
    const struct
    {
        const char* name;
        std::vector<TArtikelZuschlag> addons;
        double summe;
    } cases[] = {
        {"empty groups join the first named run",
         {zuschlag(zdArticle, zcEqual, "P10", "", 5), zuschlag(zdArticle, zcEqual, "X", "A", 1),
          zuschlag(zdArticle, zcEqual, "P10", "A", 2), zuschlag(zdArticle, zcEqual, "P10", "B", 0.5)},
         5.5},
        {"only empty groups: the highest applicable one",
         {zuschlag(zdArticle, zcEqual, "P10", "", 1), zuschlag(zdArticle, zcEqual, "P10", "", 3),
          zuschlag(zdArticle, zcEqual, "X", "", 4)},
         3},
        {"nothing applies", {zuschlag(zdArticle, zcEqual, "X", "A", 4)}, 0},
        {"article not equal", {zuschlag(zdArticle, zcNotEqual, "P10", "A", 1)}, 0},
        {"article not equal, another article", {zuschlag(zdArticle, zcNotEqual, "P13", "A", 1)}, 1},
        {"group",
         {zuschlag(zdGroup, zcEqual, "PRINT", "A", 1.25), zuschlag(zdGroup, zcEqual, "PRINX", "B", 2)},
         1.25},
        {"group not equal", {zuschlag(zdGroup, zcNotEqual, "PRINX", "A", 1.25)}, 1.25},
        {"country equal", {zuschlag(zdCountry, zcEqual, "CH", "A", 0.7)}, 0.7},
        {"country written notequal still means equal",
         {zuschlag(zdCountry, zcNotEqual, "CH", "A", 0.7), zuschlag(zdCountry, zcNotEqual, "D", "B", 0.9)},
         0.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new article for each case keeps the surcharges of one case out of the next. They are
        // added in table order, which matters because the runs follow from the sequence.
        TArtikel artikel;
        artikel.SetNumber(QStringLiteral("GEB"));
        for (const TArtikelZuschlag& z : c.addons)
            artikel.AddZuschlag(z);
        EXPECT_EQ(TArtikelZuschlagPruefer(k).Calculate(artikel, b.Auftrag()).ToDouble(), c.summe);
    }
}

TEST(AuftragGutscheinErrorAnalyzerTest, ExplainsAMissedMinimum)
{
    const auto katalog = test::LoadKatalog();
    // The expected texts have a decimal comma, so this object must live until the analyzer has
    // run.
    test::GermanLocale german;
    // The article or group picks the wording, and the system flag switches "ohne" to "inkl." for
    // the fees. The minimum is expected without a thousands separator, "2000,00", but the current
    // sum with one, "1.234,50".
    const struct
    {
        const char* name;
        const char* artikelnr;
        const char* gruppe;
        bool system;
        double betrag;
        QStringList messages;
    } cases[] = {
        {"any article",
         "",
         "",
         false,
         15.5,
         {"Die Bestellsumme (ohne Datenaufbereitung, Porto oder Spesen) muss für diesen Gutschein mindestens "
          "EUR "
          "2000,00 betragen.",
          "Derzeit beträgt sie 15,50."}},
        {"one article",
         "P13",
         "",
         false,
         1234.5,
         {"Der Gutschein gilt auf den Artikel Abzug 13x18.", "",
          "Die Bestellsumme für diesen Artikel (ohne Datenaufbereitung, Porto oder Spesen) muss für diesen "
          "Gutschein mindestens EUR 2000,00 betragen.",
          "Derzeit beträgt sie 1.234,50."}},
        {"a group, system voucher",
         "",
         "PRIN*",
         true,
         0,
         {"Der Gutschein gilt auf die Bestellung folgender Artikel:", "", "  Abzug 10x15", "  Abzug 13x18",
          "",
          "Die Bestellsumme für diese Artikel (inkl. Datenaufbereitung, Porto oder Spesen) muss für diesen "
          "Gutschein mindestens EUR 2000,00 betragen.",
          "Derzeit beträgt sie 0,00."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order gets no positions, so the article names in the messages must come from the
        // catalogue: "PRIN*" lists P10 and P13.
        AuftragBuilder b(katalog);
        b.Gutschein(10, c.system, c.artikelnr);
        b.Auftrag().Gutschein().SetArtikelGruppe(c.gruppe);
        b.Auftrag().Gutschein().SetBetragMin(2000);
        b.Auftrag().Gutschein().SetBetrag(c.betrag);

        TAuftragGutscheinErrorAnalyzer analyzer(QStringLiteral("EUR"), katalog);
        analyzer.Analyze(b.Auftrag());
        EXPECT_EQ(analyzer.Messages(), c.messages);
        EXPECT_TRUE(analyzer.HasErrors());
        // Kind 0 goes with a missed minimum; a voucher that reaches its minimum but has no value
        // gives 2 in the next test.
        EXPECT_EQ(analyzer.Kind(), 0);
    }
}

TEST(AuftragGutscheinErrorAnalyzerTest, ReachedMinimumWithoutEffect)
{
    const auto katalog = test::LoadKatalog();
    AuftragBuilder b(katalog);
    TAuftragGutscheinErrorAnalyzer ohne(QStringLiteral("EUR"), katalog);
    // An order without a voucher must give no message.
    ohne.Analyze(b.Auftrag());
    EXPECT_FALSE(ohne.HasErrors());

    // The voucher applies: nothing to say.
    b.Gutschein(5);
    b.Auftrag().Gutschein().SetBetragMin(20);
    // Falls short of the minimum 20 by 0.0005, less than a cent, and must still count as reached.
    b.Auftrag().Gutschein().SetBetrag(19.9995);
    TAuftragGutscheinErrorAnalyzer wirkt(QStringLiteral("EUR"), katalog);
    wirkt.Analyze(b.Auftrag());
    EXPECT_FALSE(wirkt.HasErrors());

    // An article voucher for an article the order does not hold is worth nothing.
    b.Auftrag().Gutschein().SetValue(0);
    // 25 lies above the minimum 20, so the message about the minimum cannot be the one that
    // appears; only the value 0 is left to report.
    b.Auftrag().Gutschein().SetBetrag(25);
    TAuftragGutscheinErrorAnalyzer nutzlos(QStringLiteral("EUR"), katalog);
    nutzlos.Analyze(b.Auftrag());
    EXPECT_EQ(nutzlos.Messages(),
              QStringList{
                  "Der ausgewählte Gutschein wird nicht genützt. Bitte wählen Sie entsprechende Artikel oder "
                  "entfernen Sie den Gutschein aus Ihrem Auftrag."});
    EXPECT_EQ(nutzlos.Kind(), 2);
}
