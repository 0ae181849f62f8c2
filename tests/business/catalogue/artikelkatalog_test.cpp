/*
 * Reads catalogue XML into TArtikelKatalog and checks the result: the default catalogue for inner
 * consistency, a fixture for each kind of element, and damaged copies of that fixture for their
 * error messages. ReadFile and Fixture deliver bytes, Document turns them into a DOM tree, and
 * ReadXml fills the catalogue from it. ReadError takes the same path but hands back the message of
 * the failure. The write test goes the other way and then reads the written document into a second
 * catalogue. The build has to define KVR_FIXTURES_DIR and KVR_SOURCE_DIR as string literals,
 * because they are joined with the paths at compile time.
 */
#include <functional>

#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

#include "business/catalogue/artikelkatalog.h"
#include "system/exception.h"

using namespace kvr;

namespace {

// A file that cannot be opened is recorded as a failure but does not end the test. The result is
// then empty, so parsing it fails as well.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QByteArray Fixture()
{
    return ReadFile(QStringLiteral(KVR_FIXTURES_DIR "/artikelstamm/every-element.xml"));
}

// The explicit bool conversion compiles both with Qt releases whose setContent returns a bool and
// with those that return a result object. Malformed XML is recorded as a failure, and the caller
// still gets a document.
QDomDocument Document(const QByteArray& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(xml)));
    return doc;
}

// Returns the message of the innermost exception, or "<read>" if the catalogue accepts the
// document. No expected message has that form, so an accepted document fails the comparison. Each
// call reads into a new catalogue, so nothing carries over from the case before.
QString ReadError(const QByteArray& xml)
{
    TArtikelKatalog katalog;
    try {
        katalog.ReadXml(Document(xml));
    } catch (const std::exception& e) {
        // The innermost cause is what a reader of the log needs.
        QStringList dump = ExceptionDump(e);
        // A dump entry reads "Exception: Zu Artikel A1 ...". Taking everything from the second
        // section on drops the class name and keeps further colons inside the message.
        return dump.first().section(QStringLiteral(": "), 1);
    }
    return QStringLiteral("<read>");
}

} // namespace

TEST(ArtikelKatalogTest, DefaultCatalogueIsCompleteAndConsistent)
{
    TArtikelKatalog k;
    k.ReadXml(Document(ReadFile(QStringLiteral(KVR_SOURCE_DIR "/data/archives/artikelstamm.xml"))));

    EXPECT_EQ(k.Version().size(), 14);
    EXPECT_FALSE(k.Postal());
    // These three have to be assertions that end the test, because the loop below dereferences the
    // same lookups.
    ASSERT_NE(k.FindArtikel(k.CdArtikelNr()), nullptr);
    ASSERT_NE(k.FindArtikel(k.BaseFeeArtikelNr()), nullptr);
    ASSERT_NE(k.FindArtikel(k.DeliveryArtikelNr()), nullptr);
    for (const QString& nr : {k.CdArtikelNr(), k.BaseFeeArtikelNr(), k.DeliveryArtikelNr()})
        EXPECT_TRUE(k.FindArtikel(nr)->System()) << nr.toStdString();
    EXPECT_FALSE(k.FindArtikel(k.BaseFeeArtikelNr())->Addons().empty());

    ASSERT_NE(k.GetDefaultArtikel(), nullptr);
    EXPECT_EQ(k.GetDefaultArtikel()->Name(), "Fotoabzug 10x15 glänzend");

    // Every reference inside the catalogue resolves.
    for (const TProduktLinie& line : k.ProduktLinien())
        EXPECT_NE(k.FindArtikel(line.DefaultArtikel()), nullptr) << line.Id().toStdString();
    for (int i = 0; i < k.Booklets().Count(); ++i) {
        const TArtikelBooklet& b = *k.Booklets().ItemAs<TArtikelBooklet>(i);
        EXPECT_NE(k.FindArtikel(b.SourceArticle()), nullptr);
        EXPECT_NE(k.FindArtikel(b.TargetArticle()), nullptr);
        EXPECT_NE(k.FindArtikel(b.TargetArticlePage()), nullptr);
    }
    int glanz = 0;
    int matt = 0;
    bool promotion = false;
    for (const auto& a : k.Artikel()) {
        EXPECT_FALSE(a->Group().IsEmpty()) << a->Number().toStdString();
        // 999 and 1003 are the numbers that TArtikelRepository returns from GetWertbonArtikelNr
        // and GetAktionArtikelNr. The catalogue must not hold articles of its own under them.
        EXPECT_NE(a->Number(), "999");
        EXPECT_NE(a->Number(), "1003");
        // The comparison adds 1 or 0. Addresses are enough, because the surfaces are shared
        // instances.
        glanz += &a->Oberflaeche() == &TOberflaeche::Glanz();
        matt += &a->Oberflaeche() == &TOberflaeche::Matt();
        promotion = promotion || a->HasAktionen();
        // Option codes are unique within an article, else a position's texts would be ambiguous.
        QStringList codes;
        for (const TArtikelAuspraegung& o : a->Options()) {
            for (const TArtikelAuspraegungValue& v : o.Values()) {
                // The list spans all options of one article, since GetAuspraegungText searches
                // them all. Case is ignored here because the lookup ignores it too: AK in one
                // option and ak in another would both answer to the same code.
                EXPECT_FALSE(codes.contains(v.Code(), Qt::CaseInsensitive)) << a->Number().toStdString();
                codes << v.Code();
            }
            // A preselected value is optional, but if there is one it has to be a code of the same
            // option.
            if (!o.Default().isEmpty()) {
                EXPECT_NE(o.FindValue(o.Default()), nullptr);
            }
        }
    }
    // Lower bounds leave room for the catalogue to grow without a change here.
    EXPECT_GE(glanz, 6);
    EXPECT_GE(matt, 6);
    EXPECT_TRUE(promotion);

    // The checks on this article use exact values, so a change of its size, price or option texts
    // in the default catalogue has to be repeated here.
    const TArtikel* print = k.FindArtikel(QStringLiteral("2020"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->Width(), 10);
    EXPECT_EQ(print->Height(), 15);
    EXPECT_DOUBLE_EQ(print->GetPreis(120), 0.11);
    EXPECT_EQ(print->GetAuspraegungText("rw ak"), "mit weißem Rand, automatische Bildkorrektur");
}

TEST(ArtikelKatalogTest, FixtureWithEveryElementKind)
{
    TArtikelKatalog k;
    k.ReadXml(Document(Fixture()));

    EXPECT_EQ(k.Version(), "20240115093000");
    EXPECT_EQ(k.HaendlerNr(), 4711);
    EXPECT_TRUE(k.Postal());
    EXPECT_EQ(k.CdArtikelNr(), "CD1");
    EXPECT_EQ(k.BaseFeeArtikelNr(), "GEB");
    EXPECT_EQ(k.DeliveryArtikelNr(), "VERS");

    // Any element name counts as a product line; for a repeated id the last wins.
    ASSERT_EQ(k.ProduktLinien().size(), 3u);
    EXPECT_EQ(k.FindProduktLinie("FOTO")->Name(), "Fotos (zweite)");
    EXPECT_TRUE(k.FindProduktLinie("SHOP")->Exklusiv());
    // Ids of product lines are matched with their case, unlike option codes.
    EXPECT_EQ(k.FindProduktLinie("foto"), nullptr);
    EXPECT_EQ(k.FindGruppe("PRINT")->Name(), "Abzüge (zweite)");
    EXPECT_FALSE(k.FindGruppe("NOFX")->SpecialEffects());
    EXPECT_TRUE(k.FindGruppe("PRINT")->SpecialEffects());

    ASSERT_EQ(k.Booklets().Count(), 2);
    // A booklet is found through an article number and not through its own id: A1 leads to the
    // booklet BK.
    EXPECT_EQ(k.FindBooklet("A1")->Id(), "BK");
    EXPECT_EQ(k.FindBooklet("A1")->OptMode(), omIn);
    EXPECT_EQ(k.Booklets().ItemAs<TArtikelBooklet>(1)->OptMode(), omNone);
    EXPECT_EQ(k.FindBooklet("a1"), nullptr);

    ASSERT_EQ(k.Artikel().Count(), 7);
    const TArtikel* a = k.FindArtikel("A1");
    ASSERT_NE(a, nullptr);
    // A1 and a1 are two different articles at the first two places of the list. The lookup returns
    // the element held by the list itself, as the address shows.
    EXPECT_EQ(a, &k.Artikel().GetItem(0));
    EXPECT_EQ(k.FindArtikel("a1"), &k.Artikel().GetItem(1));
    EXPECT_EQ(k.FindArtikel("B7"), nullptr);
    EXPECT_EQ(k.GetDefaultArtikel(), a);

    EXPECT_EQ(a->Name(), "Abzug 10x15");
    EXPECT_EQ(a->Dsc(), "10x15");
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(a->System());
    EXPECT_EQ(a->Category().Name(), "Fotos (zweite)");
    EXPECT_EQ(a->Group().Name(), "Abzüge (zweite)");
    EXPECT_TRUE(a->AllowResize());
    EXPECT_FALSE(a->AllowUploadOptimize());
    EXPECT_TRUE(a->PluginTitle());
    EXPECT_EQ(a->Width(), 15); // the first of two width elements counts
    EXPECT_EQ(a->Height(), 10);
    EXPECT_EQ(&a->Oberflaeche(), &TOberflaeche::Glanz());
    EXPECT_EQ(a->Barcode(), "4000000000011");
    // The fixture holds 0,19 with a decimal comma, which the reader accepts as 0.19.
    EXPECT_DOUBLE_EQ(a->Preis(), 0.19);
    EXPECT_EQ(a->PreisPositionsIncluded(), 24);
    EXPECT_EQ(a->PreisPositionsInterval(), 4);

    // The steps come out in ascending order of their minimum, which the lookup by index below
    // relies on.
    ASSERT_EQ(a->Staffel().size(), 3u);
    EXPECT_EQ(a->Staffel()[0].Min(), 1);
    EXPECT_EQ(a->Staffel()[1].Min(), 10);
    EXPECT_EQ(a->Staffel()[2].Min(), 50);
    EXPECT_EQ(a->Staffel()[2].Number(), "A1-50");
    EXPECT_EQ(a->Staffel()[2].Barcode(), "B50");
    EXPECT_DOUBLE_EQ(a->Staffel()[2].Preis(), 0.1);

    ASSERT_EQ(a->Aktionen().size(), 3u);
    EXPECT_EQ(a->Aktionen()[0].Type(), aprProzent);
    EXPECT_EQ(a->Aktionen()[0].Interval(), 10);
    EXPECT_DOUBLE_EQ(a->Aktionen()[0].Value(), 5);
    EXPECT_EQ(a->Aktionen()[1].Type(), aprWert);
    EXPECT_EQ(a->Aktionen()[2].Type(), aprBetrag);

    ASSERT_EQ(a->Addons().size(), 3u);
    EXPECT_EQ(a->Addons()[0].Group(), "");
    EXPECT_EQ(a->Addons()[0].Depends(), zdArticle);
    EXPECT_EQ(a->Addons()[1].Group(), "Z1");
    EXPECT_EQ(a->Addons()[1].Comparator(), zcEqual);
    EXPECT_EQ(a->Addons()[1].Depends(), zdGroup);
    EXPECT_EQ(a->Addons()[2].Comparator(), zcNotEqual);
    EXPECT_EQ(a->Addons()[2].Depends(), zdCountry);
    EXPECT_DOUBLE_EQ(a->Addons()[2].Value(), 2.5);

    ASSERT_EQ(a->Options().size(), 2u);
    EXPECT_EQ(a->Options()[0].Default(), "R0");
    EXPECT_EQ(a->Options()[1].Title(), "Korrektur");
    // Each code belongs to a different option, so the text is put together across both of them.
    EXPECT_EQ(a->GetAuspraegungText("RW AK"), "weißer Rand, Autokorrektur");

    // Unknown product line and group ids leave the article without one; height without width is ignored.
    const TArtikel& lower = k.Artikel().GetItem(1);
    EXPECT_TRUE(lower.Category().IsEmpty());
    EXPECT_TRUE(lower.Group().IsEmpty());
    EXPECT_FALSE(lower.Active());
    EXPECT_TRUE(lower.System());
    EXPECT_EQ(lower.Height(), 0);
    EXPECT_EQ(&lower.Oberflaeche(), &TOberflaeche::Keine());
    EXPECT_TRUE(lower.AllowUploadOptimize());

    EXPECT_EQ(&k.FindArtikel("A2")->Oberflaeche(), &TOberflaeche::Matt());
    EXPECT_TRUE(k.FindArtikel("A2")->Category().Exklusiv());
}

TEST(ArtikelKatalogTest, DocumentWithoutOptionalPartsReadsEmpty)
{
    // The three system article elements may be empty but have to exist; a missing cd is an error.
    // Dealer, booklets and groups may be left out altogether, which gives dealer number 0, no
    // postal delivery and empty lists.
    TArtikelKatalog k;
    k.ReadXml(Document(R"(<a version="1"><systemarticles><cd/><basefee/><delivery/></systemarticles>
        <categories/><articles/></a>)"));
    EXPECT_EQ(k.HaendlerNr(), 0);
    EXPECT_FALSE(k.Postal());
    EXPECT_EQ(k.Booklets().Count(), 0);
    EXPECT_TRUE(k.Gruppen().empty());
    EXPECT_EQ(k.Artikel().Count(), 0);
    EXPECT_EQ(k.GetDefaultArtikel(), nullptr);
}

TEST(ArtikelKatalogTest, ReadErrorsNameTheirCause)
{
    const QByteArray base = Fixture();
    // Works on a copy of the fixture and replaces each occurrence of the text. The check that the
    // text occurs matters: if the fixture changed, a case would otherwise read undamaged XML and
    // its failure would point to the wrong place.
    auto with = [&](const char* from, const char* to) {
        QByteArray xml = base;
        EXPECT_TRUE(xml.contains(from)) << from;
        return xml.replace(QByteArray(from), QByteArray(to));
    };
    // Each case damages one thing, so a single cause can be named. An empty replacement removes an
    // element or attribute, the others put in a value that cannot be read. For systemarticles both
    // tags are renamed, so the XML stays well formed and the complaint comes from the catalogue,
    // not from the parser. The delivery attribute is required once a dealer element exists,
    // although the element itself is optional.
    const struct
    {
        QByteArray xml;
        const char* message;
    } cases[] = {
        {with("<height>10</height>", ""), "Zu Artikel A1 wurde zwar eine Breite, aber keine Höhe eingegeben"},
        {with("<oberflaeche>GLANZ", "<oberflaeche>seide"),
         "seide is no valid value for the TOberflaeche Enum"},
        {with("type=\"Percent\"", "type=\"rabatt\""), "rabatt is not valid AktionsPreisReduzierung"},
        {with("depends=\"Group\"", "depends=\"kunde\""), "Unsupported value kunde for addon.dependency"},
        {with("comparator=\"Equal\"", "comparator=\"greater\""),
         "Unsupported value greater for addon.comparator"},
        {with("version=\"20240115093000\"", ""), "Attribute version not found"},
        {with("<cd>CD1</cd>", ""), "Child cd not found"},
        {with("<systemarticles>", "<x>").replace("</systemarticles>", "</x>"),
         "Child systemarticles not found"},
        {with("delivery=\"POSTAL\"", ""), "Attribute delivery not found"},
        {with("<preis>0,19</preis>", "<preis>0.19x</preis>"), "'0.19x' is not a valid floating point value"},
        {with("active=\"0\"", "active=\"vielleicht\""), "'vielleicht' is not a valid boolean value"},
        {with("min=\"50\"", "min=\"fünfzig\""), "'fünfzig' is not a valid integer value"},
        {with("pagesMin=\"8\"", ""), "Attribute pagesMin not found"},
        {with(" dsc=\"L\"", ""), "Attribute dsc not found"},
        {with("<value type=\"AK\">", "<value>"), "Attribute type not found"},
    };
    // Some messages contain umlauts, so the expected text has to be decoded as UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(c.xml), QString::fromUtf8(c.message)) << c.message;
}

TEST(ArtikelKatalogTest, FailedReadKeepsWhatCameBefore)
{
    QByteArray xml = Fixture();
    // Makes the surface of A2 unreadable. A1 and a1 stand before it in the document, which is why
    // two of the seven articles remain.
    xml.replace("<oberflaeche>matt</oberflaeche>", "<oberflaeche>x</oberflaeche>");
    TArtikelKatalog k;
    // ReadXml fills the catalogue in place and takes nothing back on failure. Code that needs all
    // or nothing has to read into a new object and swap it in after success.
    EXPECT_THROW(k.ReadXml(Document(xml)), Exception);
    EXPECT_EQ(k.Artikel().Count(), 2);
    EXPECT_EQ(k.Version(), "20240115093000");
}

TEST(ArtikelKatalogTest, WrittenCatalogueReadsBackTheSame)
{
    const QByteArray original = Fixture();
    TArtikelKatalog k;
    k.ReadXml(Document(original));

    // WriteXml works on an existing document, here a second parse of the same fixture. What the
    // catalogue does not model, such as the XML comment checked below, survives only because the
    // document already holds it.
    QDomDocument stored = Document(original);
    k.WriteXml(stored);
    const QString written = stored.toString();
    EXPECT_TRUE(written.contains(QStringLiteral("<dealer delivery=\"POSTAL\">4711</dealer>")));
    EXPECT_TRUE(written.contains(QStringLiteral("<!-- comments are no booklets -->")));

    TArtikelKatalog again;
    again.ReadXml(stored);
    ASSERT_EQ(again.Artikel().Count(), k.Artikel().Count());
    // From here on a is the article after the round trip and b the one read first. Comparing the
    // two keeps most checks free of fixture values.
    const TArtikel& a = *again.FindArtikel("A1");
    const TArtikel& b = *k.FindArtikel("A1");
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Dsc(), b.Dsc());
    EXPECT_EQ(a.Category().Id(), b.Category().Id());
    EXPECT_EQ(a.Group().Id(), b.Group().Id());
    EXPECT_EQ(&a.Oberflaeche(), &b.Oberflaeche());
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    EXPECT_EQ(a.AllowResize(), b.AllowResize());
    EXPECT_EQ(a.AllowUploadOptimize(), b.AllowUploadOptimize());
    EXPECT_EQ(a.PluginTitle(), b.PluginTitle());
    EXPECT_DOUBLE_EQ(a.Preis(), b.Preis());
    EXPECT_EQ(a.Staffel().size(), b.Staffel().size());
    // Step, barcode and comparator are also checked against literals, so the check does not rest
    // on a and b agreeing with each other.
    EXPECT_DOUBLE_EQ(a.Staffel()[2].Preis(), 0.1);
    EXPECT_EQ(a.Staffel()[2].Barcode(), "B50");
    EXPECT_EQ(a.Aktionen().size(), b.Aktionen().size());
    EXPECT_EQ(a.Addons().size(), b.Addons().size());
    EXPECT_EQ(a.Addons()[2].Comparator(), zcNotEqual);
    ASSERT_EQ(a.Options().size(), 2u);
    // The preselected option value survives a save.
    EXPECT_EQ(a.Options()[0].Default(), "R0");
    EXPECT_EQ(a.GetAuspraegungText("RW AK"), b.GetAuspraegungText("RW AK"));
    EXPECT_EQ(again.FindGruppe("NOFX")->SpecialEffects(), false);
    EXPECT_EQ(again.Booklets().Count(), 2);
    // The article a1 is looked up as well, which shows that two numbers differing only in case
    // both survive the round trip.
    EXPECT_TRUE(again.FindArtikel("a1")->System());
}
