/*
 * Builds articles in memory through their setters and Add methods and checks what they answer: the
 * price for a quantity, the order of the held lists, option lookups, copying and the format check.
 * Step and Option produce the small value objects that the tests feed in, so no XML and no archive
 * is involved. Every test works on its own local TArtikel, so the tests share no state and may run
 * in any order.
 */
#include <gtest/gtest.h>

#include "business/catalogue/artikel.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

using namespace kvr;
using kvr::test::ThrownMessage;

namespace {

// The number is derived from the minimum, so Step(10, 0.25) is "S10" and a lookup result shows
// which step was picked.
TArtikelStaffelPreis Step(int min, double preis)
{
    TArtikelStaffelPreis step;
    step.SetMin(min);
    step.SetPreis(preis);
    step.SetNumber(QStringLiteral("S%1").arg(min));
    return step;
}

// The type doubles as the title. Values go in by list order, which matters for codes that differ
// only in case, and an empty list gives an option without values.
TArtikelAuspraegung Option(const QString& type, std::initializer_list<std::pair<QString, QString>> values)
{
    TArtikelAuspraegung option;
    option.SetType(type);
    option.SetTitle(type);
    for (const auto& [code, text] : values)
        option.AddValue(code, text);
    return option;
}

} // namespace

TEST(ArtikelTest, FreshArticleHasTheDocumentedDefaults)
{
    TArtikel a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(a.AllowUploadOptimize());
    EXPECT_TRUE(a.Group().SpecialEffects());
    EXPECT_TRUE(a.Category().IsEmpty());
    // Surfaces are shared instances, so they are compared by address and not by content.
    EXPECT_EQ(&a.Oberflaeche(), &TOberflaeche::Keine());
    EXPECT_FALSE(a.HasFormat());
    EXPECT_FALSE(a.HasAktionen());
}

TEST(ArtikelTest, StepPriceIsThatOfTheHighestMinNotAboveTheQuantity)
{
    TArtikel none;
    none.SetPreis(0.29);
    // Without any steps the base price holds for every quantity tried, zero included.
    for (int q : {0, 1, 100})
        EXPECT_DOUBLE_EQ(none.GetPreis(q), 0.29) << q;

    TArtikel a;
    a.SetPreis(0.5);
    // Added out of order on purpose: the list keeps itself sorted.
    a.AddStaffelPreis(Step(10, 0.25));
    a.AddStaffelPreis(Step(1, 0.29));
    a.AddStaffelPreis(Step(50, 0.19));
    ASSERT_EQ(a.Staffel().size(), 3u);
    EXPECT_EQ(a.Staffel()[0].Min(), 1);
    EXPECT_EQ(a.Staffel()[1].Min(), 10);
    EXPECT_EQ(a.Staffel()[2].Min(), 50);

    // With minimums 1, 10 and 50, a quantity of 9 still gets the first step at 0.29 and 10 already
    // gets 0.25. Zero lies below the lowest minimum, so the base price 0.5 applies.
    const struct
    {
        int quantity;
        double preis;
    } cases[] = {{0, 0.5}, {1, 0.29}, {9, 0.29}, {10, 0.25}, {49, 0.25}, {50, 0.19}, {1000, 0.19}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(a.GetPreis(c.quantity), c.preis) << c.quantity;
    // Below the lowest minimum there is no step and the result is null, so callers have to check
    // it before use. This is the case in which GetPreis falls back to the base price.
    EXPECT_EQ(a.FindStaffelPreis(0), nullptr);
    EXPECT_EQ(a.FindStaffelPreis(12)->Number(), "S10");
}

TEST(ArtikelTest, SurchargesAreKeptSortedByGroupWithCase)
{
    TArtikel a;
    // Added as b, B, a and expected as B, a, b: capitals sort before small letters. An order that
    // ignores case would put a first.
    for (const char* group : {"b", "B", "a"}) {
        TArtikelZuschlag z;
        z.SetGroup(QLatin1String(group));
        a.AddZuschlag(z);
    }
    ASSERT_EQ(a.Addons().size(), 3u);
    EXPECT_EQ(a.Addons()[0].Group(), "B");
    EXPECT_EQ(a.Addons()[1].Group(), "a");
    EXPECT_EQ(a.Addons()[2].Group(), "b");
}

TEST(ArtikelTest, OptionLookupsFirstOptionButLastValue)
{
    TArtikel a;
    // R1 and r1 count as the same code because lookups ignore case. The second option below
    // repeats the type of this one in the same way.
    a.AddAuspraegung(Option("Rand", {{"R0", "ohne Rand"}, {"R1", "weißer Rand"}, {"r1", "schmaler Rand"}}));
    a.AddAuspraegung(Option("rand", {{"X", "zweite"}}));
    a.AddAuspraegung(Option("Korrektur", {{"AK", "Automatische Korrektur"}, {"OK", "Ohne Korrektur"}}));

    // The address shows that the first of the two matching options is returned. The flag decides
    // what a miss does: false gives null, true throws.
    EXPECT_EQ(a.FindAuspraegung("RAND", false), &a.Options()[0]);
    EXPECT_EQ(a.FindAuspraegung("Format", false), nullptr);
    EXPECT_EQ(ThrownMessage([&] { a.FindAuspraegung("Format", true); }), "Auspraegung Format not found");

    const TArtikelAuspraegung& rand = a.Options()[0];
    // Even the exact spelling R1 yields the text of r1, since the value added last wins among
    // equal codes.
    EXPECT_EQ(rand.FindValue("R1")->Text(), "schmaler Rand");
    EXPECT_EQ(rand.FindValue("zz"), nullptr);
    EXPECT_EQ(rand.FindValueByText("OHNE RAND", true)->Code(), "R0");
    EXPECT_EQ(rand.FindValueByText("Goldrand", false), nullptr);
    EXPECT_EQ(ThrownMessage([&] { rand.FindValueByText("Goldrand", true); }),
              "AuspraegungValueBezeichnung Goldrand not found");

    // The codes are split at blanks, runs of blanks count as one, and each code is looked up
    // across all options of the article. The texts follow the order of the codes, not that of the
    // options, so "AK R0" starts with the correction. An unknown code is skipped and leaves no
    // stray comma.
    const struct
    {
        const char* codes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"ak", "Automatische Korrektur"},
        {"R0 AK", "ohne Rand, Automatische Korrektur"},
        {"  R0    AK ", "ohne Rand, Automatische Korrektur"},
        {"AK R0", "Automatische Korrektur, ohne Rand"},
        {"nope R0", "ohne Rand"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(a.GetAuspraegungText(QLatin1String(c.codes)), QString::fromUtf8(c.text)) << c.codes;
}

TEST(ArtikelTest, CopyIsDeepAndKeepsEveryField)
{
    TArtikel src;
    src.SetNumber("1015G");
    src.SetName("10x15 Glanz");
    src.SetDsc("10x15 gl");
    src.SetPreis(0.19);
    src.SetActive(true);
    src.SetSystem(true);
    src.SetDefault(true);
    src.SetAllowResize(true);
    // A fresh article has true here, so false proves that the flag was copied. The same goes for
    // the special effects of the group below.
    src.SetAllowUploadOptimize(false);
    src.SetPluginTitle(true);
    src.SetOberflaeche(TOberflaeche::Glanz());
    src.SetWidth(15);
    src.SetHeight(10);
    src.SetBarcode("4001");
    src.SetPreisPositionsIncluded(24);
    src.SetPreisPositionsInterval(4);
    TProduktLinie line;
    line.SetId("FOTO");
    src.SetProduktLinie(line);
    TArtikelGruppe group;
    group.SetId("PRINTS");
    group.SetSpecialEffects(false);
    src.SetGruppe(group);
    src.AddStaffelPreis(Step(1, 0.19));
    TArtikelAktionsPreis rule;
    rule.SetInterval(10);
    src.AddAktionsPreis(rule);
    src.AddZuschlag(TArtikelZuschlag());
    src.AddAuspraegung(Option("Rand", {{"R0", "ohne Rand"}}));

    TArtikel copy;
    copy.Assign(src);
    EXPECT_EQ(copy.Number(), "1015G");
    EXPECT_EQ(copy.Name(), "10x15 Glanz");
    EXPECT_EQ(copy.Dsc(), "10x15 gl");
    EXPECT_DOUBLE_EQ(copy.Preis(), 0.19);
    EXPECT_TRUE(copy.Active() && copy.System() && copy.Default() && copy.AllowResize() && copy.PluginTitle());
    EXPECT_FALSE(copy.AllowUploadOptimize());
    EXPECT_EQ(&copy.Oberflaeche(), &TOberflaeche::Glanz());
    EXPECT_EQ(copy.Width(), 15);
    EXPECT_EQ(copy.Height(), 10);
    EXPECT_EQ(copy.Barcode(), "4001");
    EXPECT_EQ(copy.PreisPositionsIncluded(), 24);
    EXPECT_EQ(copy.PreisPositionsInterval(), 4);
    EXPECT_EQ(copy.Category().Id(), "FOTO");
    EXPECT_EQ(copy.Group().Id(), "PRINTS");
    EXPECT_FALSE(copy.Group().SpecialEffects());

    // Growing the lists of the copy and replacing its product line must not reach the source. With
    // shared storage the source would show two entries where one is expected.
    copy.AddStaffelPreis(Step(100, 0.09));
    copy.AddAktionsPreis(rule);
    copy.AddZuschlag(TArtikelZuschlag());
    copy.AddAuspraegung(Option("Korrektur", {}));
    TProduktLinie other;
    other.SetId("POSTER");
    copy.SetProduktLinie(other);
    EXPECT_EQ(src.Staffel().size(), 1u);
    EXPECT_EQ(src.Aktionen().size(), 1u);
    EXPECT_EQ(src.Addons().size(), 1u);
    EXPECT_EQ(src.Options().size(), 1u);
    EXPECT_EQ(src.Category().Id(), "FOTO");
    EXPECT_EQ(copy.Staffel().size(), 2u);
}

TEST(ArtikelTest, FormatNeedsBothSides)
{
    TArtikel a;
    // A width alone is no format; it takes the height of 20 as well.
    a.SetWidth(30);
    EXPECT_FALSE(a.HasFormat());
    a.SetHeight(20);
    EXPECT_TRUE(a.HasFormat());
}
