/*
 * Checks the text conversions and the XML loading of the smaller catalogue types: surfaces,
 * promotion and surcharge enumerations, options, booklets and product lines. Parse turns a literal
 * into the element that Load expects, and ThrownMessage runs a callable and yields the message it
 * throws, so errors are compared by their exact text. The tests share no data except the static
 * surface and product line instances, which are compared by address.
 */
#include <functional>

#include <QDomDocument>

#include <gtest/gtest.h>

#include "business/catalogue/artikelaktionspreis.h"
#include "business/catalogue/artikelauspraegung.h"
#include "business/catalogue/artikelbooklet.h"
#include "business/catalogue/artikelzuschlag.h"
#include "business/catalogue/oberflaeche.h"
#include "business/catalogue/produktlinie.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

using namespace kvr;
using kvr::test::ThrownMessage;

namespace {

// The caller supplies the document that holds the tree of the returned element. Using the same
// document again would replace its content, so a second piece of XML gets its own.
QDomElement Parse(QDomDocument& doc, const char* xml)
{
    EXPECT_TRUE(bool(doc.setContent(QByteArray(xml))));
    return doc.documentElement();
}

} // namespace

TEST(OberflaecheTest, TextsAndValuesMapToTheThreeSharedInstances)
{
    const struct
    {
        const char* text;
        const TOberflaeche* surface;
    } read[] = {{"", &TOberflaeche::Keine()},
                {"matt", &TOberflaeche::Matt()},
                {"MATT", &TOberflaeche::Matt()},
                {"Glanz", &TOberflaeche::Glanz()},
                {"gLaNz", &TOberflaeche::Glanz()}};
    // Comparing addresses proves that no new surface is created for a text, whatever its case.
    for (const auto& c : read)
        EXPECT_EQ(&TOberflaeche::FromString(QLatin1String(c.text)), c.surface) << c.text;

    // The text is not trimmed, so the leading blank makes it unknown.
    EXPECT_EQ(ThrownMessage([] { TOberflaeche::FromString(" matt"); }),
              " matt is no valid value for the TOberflaeche Enum");
    // The message shows the text in small letters because it is lowered before the comparison.
    EXPECT_EQ(ThrownMessage([] { TOberflaeche::FromString("Seidenmatt"); }),
              "seidenmatt is no valid value for the TOberflaeche Enum");

    // The valid numbers are -1, 0 and 1, and each comes back unchanged from GetValue. The number 2
    // is just outside and throws.
    for (int v : {-1, 0, 1})
        EXPECT_EQ(TOberflaeche::FromInteger(v).GetValue(), v);
    EXPECT_EQ(ThrownMessage([] { TOberflaeche::FromInteger(2); }),
              "2 is no valid value for the TOberflaeche enum");
    EXPECT_EQ(TOberflaeche::Keine().GetDisplayText(), "");
    EXPECT_EQ(TOberflaeche::Matt().GetDisplayText(), "Matt");
    EXPECT_EQ(TOberflaeche::Glanz().GetDisplayText(), "Glanz");
}

TEST(ArtikelTexteTest, EnumerationTextsReadInAnyCaseAndRejectOthers)
{
    EXPECT_EQ(TArtikelAktionsPreis::ReduzierungFromString("PERCENT"), aprProzent);
    EXPECT_EQ(TArtikelAktionsPreis::ReduzierungFromString("Value"), aprWert);
    EXPECT_EQ(TArtikelAktionsPreis::ReduzierungFromString("total"), aprBetrag);
    EXPECT_EQ(TArtikelAktionsPreis::ReduzierungToString(aprBetrag), "total");
    // The accepted word is percent, although the constant is called aprProzent.
    EXPECT_EQ(ThrownMessage([] { TArtikelAktionsPreis::ReduzierungFromString("prozent"); }),
              "prozent is not valid AktionsPreisReduzierung");
    // A number without a text throws as well, so a bad value cannot be written out unnoticed.
    EXPECT_EQ(
        ThrownMessage([] { TArtikelAktionsPreis::ReduzierungToString(TArtikelAktionsPreisReduzierung(7)); }),
        "ArtikelPreisReduzierung of Value 7 not mapped");

    EXPECT_EQ(TArtikelZuschlag::DependencyFromString("Article"), zdArticle);
    EXPECT_EQ(TArtikelZuschlag::DependencyFromString("GROUP"), zdGroup);
    EXPECT_EQ(TArtikelZuschlag::DependencyFromString("country"), zdCountry);
    EXPECT_EQ(TArtikelZuschlag::ComparatorFromString("NotEqual"), zcNotEqual);
    // Texts are read in any case but written in small letters.
    EXPECT_EQ(TArtikelZuschlag::ComparatorToString(zcEqual), "equal");
    EXPECT_EQ(ThrownMessage([] { TArtikelZuschlag::DependencyFromString("land"); }),
              "Unsupported value land for addon.dependency");
    EXPECT_EQ(ThrownMessage([] { TArtikelZuschlag::ComparatorFromString("less"); }),
              "Unsupported value less for addon.comparator");
}

TEST(ArtikelAuspraegungTest, LoadTakesTitleFromTypeWhenMissing)
{
    QDomDocument doc;
    // The second value sits in an element called x: the element name does not matter, its type
    // attribute becomes the code and its content the text.
    QDomElement e = Parse(
        doc, R"(<options type="Rand"><value type="R0">ohne Rand</value><x type="R1">mit</x></options>)");
    TArtikelAuspraegung option;
    option.Load(e);
    EXPECT_EQ(option.Type(), "Rand");
    EXPECT_EQ(option.Title(), "Rand");
    EXPECT_EQ(option.Default(), "");
    ASSERT_EQ(option.Values().size(), 2u);
    EXPECT_EQ(option.Values()[1].Code(), "R1");
    EXPECT_EQ(option.Values()[1].Text(), "mit");

    // The fallback works in one direction only. A title does not stand in for a missing type.
    QDomDocument bad;
    EXPECT_EQ(ThrownMessage([&] { option.Load(Parse(bad, R"(<options title="Rand"/>)")); }),
              "Attribute type not found");
}

TEST(ArtikelBookletTest, LoadReadsAllNineAttributesAndWrapsFailures)
{
    QDomDocument doc;
    TArtikelBooklet b;
    b.Load(Parse(doc, R"(<booklet id="B1" title="Fotobuch" sourceArticle="1015G" targetArticle="FB20"
        targetArticlePage="FB20S" pagesMin="12" pagesMax="48" autoSuggest="true" optMode="OUT"/>)"));
    EXPECT_EQ(b.Id(), "B1");
    EXPECT_EQ(b.Title(), "Fotobuch");
    EXPECT_EQ(b.SourceArticle(), "1015G");
    EXPECT_EQ(b.TargetArticle(), "FB20");
    EXPECT_EQ(b.TargetArticlePage(), "FB20S");
    EXPECT_EQ(b.PagesMin(), 12);
    EXPECT_EQ(b.PagesMax(), 48);
    EXPECT_TRUE(b.AutoSuggest());
    EXPECT_EQ(b.OptMode(), omOut);

    TArtikelBooklet copy;
    copy.Assign(b);
    EXPECT_TRUE(copy.Equals(b));
    // Equality takes case into account, so 1015G and 1015g make two different booklets.
    copy.SetSourceArticle("1015g");
    EXPECT_FALSE(copy.Equals(b));

    const struct
    {
        const char* mode;
        TArtikelBookletOptMode expected;
    } modes[] = {{"in", omIn}, {"In", omIn}, {"out", omOut}, {"none", omNone}, {"", omNone}};
    // The same booklet is loaded again and again, so each round has to overwrite the mode of the
    // one before. Since none follows out, a Load that left the old mode in place would be noticed.
    for (const auto& m : modes) {
        QDomDocument d;
        QDomElement e = Parse(d, R"(<b id="" title="" sourceArticle="" targetArticle="" targetArticlePage=""
            pagesMin="1" pagesMax="2" autoSuggest="0"/>)");
        e.setAttribute("optMode", QLatin1String(m.mode));
        b.Load(e);
        EXPECT_EQ(b.OptMode(), m.expected) << m.mode;
    }

    QDomDocument missing;
    try {
        // The id is present, so title is the first attribute found missing. The exception carries
        // the name of the method as its own message and keeps the cause in its context.
        b.Load(Parse(missing, R"(<b id="B"/>)"));
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.Message(), "TArtikelBooklet.Load");
        // Ends the test before the first entry is accessed if there is no context.
        ASSERT_FALSE(e.Context().empty());
        EXPECT_EQ(e.Context()[0].text, "Attribute title not found");
    }
    // An empty element is enough, because Save throws instead of writing.
    QDomElement target;
    EXPECT_EQ(ThrownMessage([&] { b.Save(target); }), "TArtikelBooklet.Save: method not supported");
}

TEST(ProduktLinieTest, SharedEmptyLineIsOneInstance)
{
    // Two calls give the same address, so a caller can refer to the empty line without making one
    // of its own.
    EXPECT_EQ(&TProduktLinie::GetEmpty(), &TProduktLinie::GetEmpty());
    EXPECT_TRUE(TProduktLinie::GetEmpty().IsEmpty());
}
