/*
 * Exercises an order: its cart of positions and CD files, its addresses, payment, voucher and
 * change event. Small builders create cart entries as unique_ptr, and the cart takes them over and
 * hands back references. Most tests then walk the cart through typed iterators, which work on a
 * snapshot, so positions may be removed during the walk. A full copy of an order takes two steps,
 * Assign for the header data and a Clone of each cart entry, and the tests check that both leave
 * nothing shared. Parent and page positions are linked by id values, not by pointers, which is why
 * the link survives copying.
 */
#include <memory>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/catalogue/artikel.h"
#include "business/order/auftrag.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

using namespace kvr;
using kvr::test::ThrownMessage;

namespace {

// Name and default article are filled as well, but the tests tell product lines apart by id.
TProduktLinie Line(const QString& id)
{
    TProduktLinie line;
    line.SetId(id);
    line.SetName(id + QStringLiteral(" Linie"));
    line.SetDefaultArtikel(QStringLiteral("A1"));
    return line;
}

// Sets no price, so such a position costs 0 until a test gives it one.
std::unique_ptr<TAuftragPositionBild> Bild(const QString& artikelnr, const QString& file, int anzahl = 1)
{
    auto p = std::make_unique<TAuftragPositionBild>();
    p->SetArtikelNr(artikelnr);
    p->SetBezeichnung(QStringLiteral("Abzug ") + artikelnr);
    p->SetDirectory(QStringLiteral("/bilder"));
    p->SetFilename(file);
    p->SetAnzahl(anzahl);
    return p;
}

// A plain article without a file. The price may be negative, as in the test of the iterators.
std::unique_ptr<TAuftragPosition> Artikel(const QString& artikelnr, double preis)
{
    auto p = std::make_unique<TAuftragPosition>();
    p->SetArtikelNr(artikelnr);
    p->SetBezeichnung(QStringLiteral("Position ") + artikelnr);
    p->SetAnzahl(1);
    p->SetPreis(preis);
    return p;
}

// A cart entry without an article number, which the position iterators have to pass over.
std::unique_ptr<TAuftragPositionCdFile> CdFile(const QString& folder, const QString& file)
{
    auto p = std::make_unique<TAuftragPositionCdFile>();
    p->SetDirectory(folder);
    p->SetFilename(file);
    return p;
}

/// A booklet parent with `pages` page positions behind it, appended to `auftrag`.
TAuftragPositionBild& AddBooklet(TAuftrag& auftrag, std::int32_t positionId, int pages)
{
    // The reference stays usable while the pages are added, because the cart holds its entries by
    // pointer and does not move them.
    auto& parent = auftrag.Positionen().Add(Bild(QStringLiteral("HEFT"), QStringLiteral("heft.jpg")));
    parent.SetPositionId(positionId);
    parent.SetArtikelSeitePositionCnt(pages);
    for (int i = 0; i < pages; ++i) {
        auto& page =
            auftrag.Positionen().Add(Bild(QStringLiteral("SEITE"), QStringLiteral("seite%1.jpg").arg(i)));
        // This value is the whole link to the parent; the page gets no position id of its own
        // here.
        page.SetParentId(positionId);
        page.SetSystemPosition(true);
    }
    return parent;
}

// Takes the iterator by value and runs it to its end. It works for each iterator whose entries
// have an article number.
template <class Iterator> std::vector<QString> ArtikelNummern(Iterator it)
{
    std::vector<QString> numbers;
    while (it.HasNext())
        numbers.push_back(it.Next()->ArtikelNr());
    return numbers;
}

} // namespace

TEST(AuftragTest, NewOrderIsEmptyWithNoPaymentAndNoVoucher)
{
    TAuftrag a;
    EXPECT_TRUE(a.Id().isEmpty());
    EXPECT_TRUE(a.ProduktLinie().IsEmpty());
    // No payment is an object of its own class, not a null pointer, so callers can use the
    // reference at once.
    EXPECT_NE(dynamic_cast<const TZahlungsArtKeine*>(&a.ZahlungsArt()), nullptr);
    EXPECT_FALSE(a.HasGutschein());
    EXPECT_FALSE(a.LieferKundeActive());
    EXPECT_TRUE(a.Positionen().IsEmpty());
    EXPECT_FALSE(a.GetPositionIterator().HasNext());
}

TEST(AuftragTest, IteratorsPickTheirKindInCartOrder)
{
    // The cart mixes three kinds. The position iterator returns image and plain positions, the
    // image iterator only the first kind, and the CD file appears in neither.
    TAuftrag a;
    a.Positionen().Add(Bild(QStringLiteral("B1"), QStringLiteral("a.jpg")));
    a.Positionen().Add(CdFile(QStringLiteral("/extra"), QStringLiteral("film.mp4")));
    a.Positionen().Add(Artikel(QStringLiteral("999"), -2.5));
    a.Positionen().Add(Bild(QStringLiteral("B2"), QStringLiteral("b.jpg")));

    EXPECT_EQ(ArtikelNummern(a.GetPositionIterator()), (std::vector<QString>{"B1", "999", "B2"}));
    EXPECT_EQ(ArtikelNummern(a.GetBildPositionIterator()), (std::vector<QString>{"B1", "B2"}));
    EXPECT_EQ(a.GetBildPositionCount(), 2);
    EXPECT_EQ(a.GetCdFileCount(), 1);
    auto cd = a.GetCdFileIterator();
    ASSERT_TRUE(cd.HasNext());
    EXPECT_EQ(cd.Next()->GetFullFileName(), QStringLiteral("/extra/film.mp4"));
    EXPECT_FALSE(cd.HasNext());

    const auto bilder = a.GetBildPositionen();
    ASSERT_EQ(bilder.size(), 2u);
    // The second image sits at index 3 of the whole cart. The same address shows that the list
    // refers to the cart's own entries and not to copies.
    EXPECT_EQ(bilder[1].get(), a.Positionen().GetItem(3).get());
}

TEST(AuftragTest, IteratorPastTheEndRaises)
{
    TAuftrag a;
    a.Positionen().Add(Artikel(QStringLiteral("1"), 1));
    auto it = a.GetPositionIterator();
    it.Next();
    EXPECT_EQ(ThrownMessage([&] { it.Next(); }), QStringLiteral("No more elements"));
    // The same iterator seen through its general interface is at the same place, and NextItem
    // raises just as Next does.
    IAuftragPositionIterator& generic = it;
    EXPECT_FALSE(generic.HasNext());
    EXPECT_EQ(ThrownMessage([&] { generic.NextItem(); }), QStringLiteral("No more elements"));
}

TEST(AuftragTest, IteratorKeepsItsPositionsWhileTheOrderRemovesThem)
{
    TAuftrag a;
    a.Positionen().Add(Bild(QStringLiteral("B1"), QStringLiteral("a.jpg")));
    a.Positionen().Add(Bild(QStringLiteral("B2"), QStringLiteral("b.jpg")));
    a.Positionen().Add(Bild(QStringLiteral("B3"), QStringLiteral("c.jpg")));

    // The snapshot of B1, B2 and B3 is taken here; later changes to the cart do not reach it.
    auto it = a.GetBildPositionIterator();
    auto first = it.Next();
    // The loop body deletes what it visits and more: the snapshot still walks all three.
    EXPECT_TRUE(a.Positionen().Remove(first.get()));
    // B1 is already gone, so index 0 is now B2, which the iterator has not yet visited.
    a.Positionen().Delete(0);
    a.Positionen().Add(Bild(QStringLiteral("B4"), QStringLiteral("d.jpg")));
    ASSERT_TRUE(it.HasNext());
    auto second = it.Next();
    // B2 left the cart before it was visited and is still returned whole: the snapshot keeps its
    // entries alive. B4, added after the snapshot, does not turn up in the walk.
    EXPECT_EQ(second->Filename(), QStringLiteral("b.jpg"));
    a.Positionen().Clear();
    ASSERT_TRUE(it.HasNext());
    EXPECT_EQ(it.Next()->ArtikelNr(), QStringLiteral("B3"));
    EXPECT_FALSE(it.HasNext());

    // The object still exists through this pointer but is no longer in the cart, so Remove reports
    // false instead of raising. Delete by index does raise on an empty cart.
    EXPECT_FALSE(a.Positionen().Remove(second.get()));
    EXPECT_EQ(ThrownMessage([&] { a.Positionen().Delete(0); }),
              QStringLiteral("List index out of bounds (0)"));
}

TEST(AuftragTest, FindPositionTakesTheFirstMatchWithCase)
{
    TAuftrag a;
    // A CD file named like the number comes first, to show that file names are not searched. Of
    // the two real matches the one at index 1 wins.
    a.Positionen().Add(CdFile(QStringLiteral("/x"), QStringLiteral("999")));
    a.Positionen().Add(Bild(QStringLiteral("999"), QStringLiteral("a.jpg")));
    a.Positionen().Add(Artikel(QStringLiteral("999"), 3));
    a.Positionen().Add(Artikel(QStringLiteral("A"), 1));

    EXPECT_EQ(a.FindPosition(QStringLiteral("999")).get(), a.Positionen().GetItem(1).get());
    // Case counts, since only "A" is in the cart; a miss gives a null pointer.
    EXPECT_EQ(a.FindPosition(QStringLiteral("a")), nullptr);
    EXPECT_EQ(a.FindPosition(QStringLiteral("1003")), nullptr);
}

TEST(AuftragTest, ParentIsFollowedByItsPagePositions)
{
    TAuftrag a;
    a.Positionen().Add(Bild(QStringLiteral("B1"), QStringLiteral("a.jpg")));
    auto& parent = AddBooklet(a, 123456, 3);

    EXPECT_FALSE(parent.HasParent());
    EXPECT_EQ(parent.ArtikelSeitePositionCnt(), 3);
    // One single image, the booklet parent and its three pages.
    EXPECT_EQ(a.GetBildPositionCount(), 5);
    int pages = 0;
    for (auto it = a.GetBildPositionIterator(); it.HasNext();) {
        const auto p = it.Next();
        if (p->HasParent()) {
            ++pages;
            EXPECT_EQ(p->ParentId(), parent.PositionId());
            EXPECT_TRUE(p->SystemPosition());
            EXPECT_EQ(p->Preis(), 0);
        }
    }
    EXPECT_EQ(pages, 3);

    // Deleting a parent with its pages, as the cart does, leaves the other positions in order.
    const std::int32_t id = parent.PositionId();
    for (auto it = a.GetBildPositionIterator(); it.HasNext();) {
        const auto p = it.Next();
        if (p->PositionId() == id || p->ParentId() == id)
            a.Positionen().Remove(p.get());
    }
    EXPECT_EQ(ArtikelNummern(a.GetPositionIterator()), (std::vector<QString>{"B1"}));
}

TEST(AuftragPositionBildTest, CreationGivesAFreshGuidAndNoSurface)
{
    TAuftragPositionBild a;
    TAuftragPositionBild b;
    // 32 hexadecimal digits, four hyphens and two braces make 38 characters.
    EXPECT_EQ(a.Guid().size(), 38);
    EXPECT_TRUE(a.Guid().startsWith('{') && a.Guid().endsWith('}'));
    EXPECT_EQ(a.Guid(), a.Guid().toUpper());
    EXPECT_NE(a.Guid(), b.Guid());
    // Surfaces are shared single objects, so they are compared by address, here and in the tests
    // below.
    EXPECT_EQ(&a.Oberflaeche(), &TOberflaeche::Keine());
    EXPECT_EQ(&a.OberflaecheSupported(), &TOberflaeche::Keine());
    EXPECT_TRUE(a.ProduktLinie().IsEmpty());
    EXPECT_EQ(a.FileState(), TAuftragPositionFileState::fsExternal);
    EXPECT_FALSE(a.HasFormat());
}

TEST(AuftragPositionBildTest, AssignCopiesEveryImageFieldButTheGuid)
{
    // State, surfaces, format and product line are given values other than those of a new
    // position, so a field that Assign misses would show up.
    auto source = Bild(QStringLiteral("B1"), QStringLiteral("a.jpg"), 4);
    source->SetText(QStringLiteral("Titel"));
    source->SetDsc(QStringLiteral("10x15"));
    source->SetPreis(0.19);
    source->SetPreisBasis(0.29);
    source->SetFilenameOriginal(QStringLiteral("/home/kunde/a.jpg"));
    source->SetFileState(TAuftragPositionFileState::fsCopied);
    source->SetAdobeRgb(true);
    source->SetOberflaeche(TOberflaeche::Matt());
    source->SetOberflaecheSupported(TOberflaeche::Glanz());
    source->SetBreite(10);
    source->SetHoehe(15);
    source->SetProduktLinie(Line(QStringLiteral("FOTO")));
    source->SetChecksum(QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    source->SetAuspraegungCodes(QStringLiteral("R W"));
    source->SetPositionId(7);
    source->SetParentId(3);
    source->SetArtikelSeitePositionCnt(2);
    source->SetSystemPosition(true);
    source->SetPreisAktion(true);

    TAuftragPositionBild target;
    const QString guid = target.Guid();
    target.Assign(*source);
    // The GUID identifies the position itself, so the target keeps its own even though everything
    // else is taken over.
    EXPECT_EQ(target.Guid(), guid);
    EXPECT_EQ(target.ArtikelNr(), QStringLiteral("B1"));
    EXPECT_EQ(target.Bezeichnung(), QStringLiteral("Abzug B1"));
    EXPECT_EQ(target.Text(), QStringLiteral("Titel"));
    EXPECT_EQ(target.Dsc(), QStringLiteral("10x15"));
    EXPECT_EQ(target.Anzahl(), 4);
    EXPECT_DOUBLE_EQ(target.Preis(), 0.19);
    EXPECT_DOUBLE_EQ(target.PreisBasis(), 0.29);
    EXPECT_EQ(target.GetFullFileName(), QStringLiteral("/bilder/a.jpg"));
    EXPECT_EQ(target.FilenameOriginal(), QStringLiteral("/home/kunde/a.jpg"));
    EXPECT_EQ(target.FileState(), TAuftragPositionFileState::fsCopied);
    EXPECT_TRUE(target.AdobeRgb());
    EXPECT_EQ(&target.Oberflaeche(), &TOberflaeche::Matt());
    EXPECT_EQ(&target.OberflaecheSupported(), &TOberflaeche::Glanz());
    // Width and height are set now, whereas a new position has no format.
    EXPECT_TRUE(target.HasFormat());
    EXPECT_EQ(target.ProduktLinie().Id(), QStringLiteral("FOTO"));
    EXPECT_EQ(target.Checksum(), source->Checksum());
    EXPECT_EQ(target.AuspraegungCodes(), QStringLiteral("R W"));
    EXPECT_EQ(target.PositionId(), 7);
    EXPECT_EQ(target.ParentId(), 3);
    EXPECT_EQ(target.ArtikelSeitePositionCnt(), 2);
    EXPECT_TRUE(target.SystemPosition());
    EXPECT_TRUE(target.PreisAktion());

    // The product line is copied by value.
    source->SetProduktLinie(Line(QStringLiteral("SHOP")));
    EXPECT_EQ(target.ProduktLinie().Id(), QStringLiteral("FOTO"));

    // A clone is assigned the same way and has a GUID of its own.
    const auto clone = CloneItem(*source);
    EXPECT_NE(clone->Guid(), source->Guid());
    EXPECT_EQ(clone->ProduktLinie().Id(), QStringLiteral("SHOP"));
    EXPECT_EQ(clone->ParentId(), 3);
}

// Between the two classes only the fields they have in common are copied: the image position keeps
// its file name and width, and the plain one does not turn into an image position.
TEST(AuftragPositionBildTest, AssignBetweenPlainAndImagePositionsCopiesTheArticleFields)
{
    TAuftragPositionBild bild;
    bild.SetFilename(QStringLiteral("keep.jpg"));
    bild.SetBreite(13);
    const auto plain = Artikel(QStringLiteral("999"), 4.5);
    bild.Assign(*plain);
    EXPECT_EQ(bild.ArtikelNr(), QStringLiteral("999"));
    EXPECT_DOUBLE_EQ(bild.Preis(), 4.5);
    EXPECT_EQ(bild.Filename(), QStringLiteral("keep.jpg"));
    EXPECT_EQ(bild.Breite(), 13);

    TAuftragPosition target;
    target.Assign(bild);
    EXPECT_EQ(target.ArtikelNr(), QStringLiteral("999"));
    EXPECT_EQ(dynamic_cast<TAuftragPositionBild*>(target.Clone().get()), nullptr);

    // Entries of another kind leave a position as it is.
    target.Assign(*CdFile(QStringLiteral("/x"), QStringLiteral("y")));
    EXPECT_EQ(target.ArtikelNr(), QStringLiteral("999"));
}

TEST(AuftragPositionBildTest, AssignArtikelTakesTheArticleAndKeepsTheCustomersChoices)
{
    TArtikel artikel;
    artikel.SetNumber(QStringLiteral("P20"));
    artikel.SetName(QStringLiteral("Poster 20x30"));
    artikel.SetDsc(QStringLiteral("20x30"));
    artikel.SetPreis(3.99);
    artikel.SetProduktLinie(Line(QStringLiteral("POSTER")));
    artikel.SetOberflaeche(TOberflaeche::Glanz());
    artikel.SetWidth(20);
    artikel.SetHeight(30);
    artikel.SetSystem(true);

    auto p = Bild(QStringLiteral("OLD"), QStringLiteral("a.jpg"), 3);
    // The matt surface is the customer's choice. The article's gloss goes to the supported surface
    // only, so both values stand side by side afterwards.
    p->SetOberflaeche(TOberflaeche::Matt());
    p->SetText(QStringLiteral("Urlaub"));
    p->SetAuspraegungCodes(QStringLiteral("R"));
    p->AssignArtikel(artikel);

    EXPECT_EQ(p->ArtikelNr(), QStringLiteral("P20"));
    EXPECT_EQ(p->Bezeichnung(), QStringLiteral("Poster 20x30"));
    EXPECT_EQ(p->Dsc(), QStringLiteral("20x30"));
    EXPECT_DOUBLE_EQ(p->Preis(), 3.99);
    // The article price becomes both the price and the base price.
    EXPECT_DOUBLE_EQ(p->PreisBasis(), 3.99);
    EXPECT_EQ(p->ProduktLinie().Id(), QStringLiteral("POSTER"));
    EXPECT_EQ(&p->OberflaecheSupported(), &TOberflaeche::Glanz());
    EXPECT_EQ(p->Breite(), 20);
    EXPECT_EQ(p->Hoehe(), 30);
    // The article's system flag is taken over by the position.
    EXPECT_TRUE(p->SystemPosition());
    EXPECT_EQ(&p->Oberflaeche(), &TOberflaeche::Matt());
    EXPECT_EQ(p->Anzahl(), 3);
    EXPECT_EQ(p->Text(), QStringLiteral("Urlaub"));
    EXPECT_EQ(p->AuspraegungCodes(), QStringLiteral("R"));
}

TEST(AuftragPositionBildTest, FullFileNameJoinsFolderAndName)
{
    struct Case
    {
        const char* folder;
        const char* expected;
    };
    // One separator stands between folder and name, whether or not the folder ends in one. An
    // empty folder gives the bare name, since a leading slash would point to the root.
    for (const Case& c :
         {Case{"/bilder", "/bilder/a.jpg"}, Case{"/bilder/", "/bilder/a.jpg"}, Case{"", "a.jpg"}}) {
        TAuftragPositionBild p;
        p.SetDirectory(QString::fromUtf8(c.folder));
        p.SetFilename(QStringLiteral("a.jpg"));
        EXPECT_EQ(p.GetFullFileName(), QString::fromUtf8(c.expected)) << c.folder;
    }
}

TEST(AuftragPositionBildTest, ChecksumIsTheUpperCaseMd5OfTheFile)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing writes the buffered bytes to disk before the checksum reads the file under its name.
    file.close();

    TAuftragPositionBild p;
    p.SetDirectory(dir.path());
    p.SetFilename(QStringLiteral("a.jpg"));
    p.CalcChecksum();
    // The well-known MD5 digest of "abc", in upper case.
    EXPECT_EQ(p.Checksum(), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));

    p.SetFilename(QStringLiteral("missing.jpg"));
    // The error names the full path, and the failed call leaves the earlier checksum in place
    // although the file name has changed.
    EXPECT_TRUE(ThrownMessage([&] { p.CalcChecksum(); }).contains(p.GetFullFileName()));
    EXPECT_EQ(p.Checksum(), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
}

TEST(AuftragTest, AssignCopiesHeaderAddressesAndPaymentButNoPositions)
{
    TAuftrag source;
    source.SetId(QStringLiteral("123456"));
    source.SetArchivId(QStringLiteral("20240115093000"));
    source.SetExportMediumDir(QStringLiteral("export"));
    source.SetCdOnly(true);
    source.SetProduktLinie(Line(QStringLiteral("FOTO")));
    source.Kunde().SetName(QStringLiteral("Erika Muster"));
    source.Kunde().SetEmail(QStringLiteral("erika@example.org"));
    source.LieferKunde().SetOrt(QStringLiteral("Köln"));
    source.SetLieferKundeActive(true);
    auto bank = std::make_unique<TZahlungsArtBankeinzug>();
    bank->SetBlz(QStringLiteral("37010050"));
    bank->SetKontoNr(QStringLiteral("123"));
    // The order takes ownership of the payment, so bank is empty from here on.
    source.SetZahlungsArt(std::move(bank));
    source.Gutschein().SetNr(QStringLiteral("BON1"));
    source.Gutschein().SetValue(5);
    source.Gutschein().SetSystem(true);
    source.Positionen().Add(Bild(QStringLiteral("B1"), QStringLiteral("a.jpg")));

    // Runs both ways on a target that already has a voucher number and a minimum, to show what
    // happens to the old voucher.
    for (bool withGutschein : {false, true}) {
        SCOPED_TRACE(withGutschein);
        TAuftrag target;
        target.Gutschein().SetNr(QStringLiteral("OLD"));
        target.Gutschein().SetBetragMin(20);
        target.Assign(source, withGutschein);

        EXPECT_EQ(target.Id(), QStringLiteral("123456"));
        EXPECT_EQ(target.ArchivId(), QStringLiteral("20240115093000"));
        EXPECT_EQ(target.ExportMediumDir(), QStringLiteral("export"));
        EXPECT_TRUE(target.CdOnly());
        EXPECT_EQ(target.Kunde().Email(), QStringLiteral("erika@example.org"));
        EXPECT_EQ(target.LieferKunde().Ort(), QStringLiteral("Köln"));
        EXPECT_TRUE(target.LieferKundeActive());
        const auto* payment = dynamic_cast<const TZahlungsArtBankeinzug*>(&target.ZahlungsArt());
        ASSERT_NE(payment, nullptr);
        EXPECT_EQ(payment->Blz(), QStringLiteral("37010050"));
        EXPECT_EQ(payment->KontoNr(), QStringLiteral("123"));
        // The payment is cloned into an object of the same class; sharing it would let a change in
        // one order reach the other.
        EXPECT_NE(&target.ZahlungsArt(), &source.ZahlungsArt());
        EXPECT_TRUE(target.Positionen().IsEmpty());
        // The product line of the order is left out of the copy like the positions, although the
        // source has one.
        EXPECT_TRUE(target.ProduktLinie().IsEmpty());
        if (withGutschein) {
            EXPECT_EQ(target.Gutschein().Nr(), QStringLiteral("BON1"));
            EXPECT_TRUE(target.Gutschein().System());
            // With the voucher copied, its minimum of 0 replaces the 20 of the target.
            EXPECT_EQ(target.Gutschein().BetragMin(), 0);
        } else {
            // Without the copy the target's old number is cleared as well, but its minimum of 20
            // stays, as it does after TGutschein::Clear.
            EXPECT_FALSE(target.HasGutschein());
            EXPECT_EQ(target.Gutschein().BetragMin(), 20);
        }
    }
}

TEST(AuftragTest, CopyMadeOfAssignAndPositionClonesSharesNothingWithItsSource)
{
    TAuftrag source;
    source.Kunde().SetName(QStringLiteral("Erika"));
    auto card = std::make_unique<TZahlungsArtKreditKarte>();
    card->SetId(QStringLiteral("TX1"));
    source.SetZahlungsArt(std::move(card));
    source.Gutschein().SetNr(QStringLiteral("BON1"));
    auto& bild = source.Positionen().Add(Bild(QStringLiteral("B1"), QStringLiteral("a.jpg")));
    bild.SetProduktLinie(Line(QStringLiteral("FOTO")));
    AddBooklet(source, 99, 2);
    source.Positionen().Add(CdFile(QStringLiteral("/x"), QStringLiteral("film.mp4")));

    TAuftrag copy;
    copy.Assign(source, true);
    // Assign leaves the cart empty, so the entries are cloned one by one in cart order. Clone
    // keeps the class of each entry, so images and CD files can be mixed.
    for (const auto& item : source.Positionen())
        copy.Positionen().Add(item->Clone());

    // Change everything mutable of the source; the copy keeps what it had.
    source.Kunde().SetName(QStringLiteral("Max"));
    // The cast needs the card class; a reference cast to a wrong class would throw.
    dynamic_cast<TZahlungsArtKreditKarte&>(source.ZahlungsArt()).SetId(QStringLiteral("TX2"));
    source.Gutschein().SetNr(QStringLiteral("BON2"));
    for (auto it = source.GetBildPositionIterator(); it.HasNext();) {
        auto p = it.Next();
        p->SetAnzahl(50);
        p->SetProduktLinie(Line(QStringLiteral("SHOP")));
    }
    source.GetCdFileIterator().Next()->SetFilename(QStringLiteral("other.mp4"));

    EXPECT_EQ(copy.Kunde().Name(), QStringLiteral("Erika"));
    EXPECT_EQ(dynamic_cast<const TZahlungsArtKreditKarte&>(copy.ZahlungsArt()).Id(), QStringLiteral("TX1"));
    EXPECT_EQ(copy.Gutschein().Nr(), QStringLiteral("BON1"));
    ASSERT_EQ(copy.Positionen().Count(), source.Positionen().Count());
    for (int i = 0; i < copy.Positionen().Count(); ++i)
        EXPECT_NE(copy.Positionen().GetItem(i).get(), source.Positionen().GetItem(i).get());
    for (auto it = copy.GetBildPositionIterator(); it.HasNext();)
        EXPECT_EQ(it.Next()->Anzahl(), 1);
    EXPECT_EQ(copy.GetBildPositionen()[0]->ProduktLinie().Id(), QStringLiteral("FOTO"));
    const auto pages = copy.GetBildPositionen();
    // Index 0 is the single image, 1 the booklet parent and 2 its first page. Both ids were cloned
    // unchanged, so the page still finds its parent within the copy.
    EXPECT_EQ(pages[1]->PositionId(), 99);
    EXPECT_EQ(pages[2]->ParentId(), 99);
    EXPECT_EQ(copy.GetCdFileIterator().Next()->Filename(), QStringLiteral("film.mp4"));
}

TEST(ZahlungsArtTest, EachClassCopiesOnlyFromItsOwnClass)
{
    TZahlungsArtKreditKarte card;
    card.SetId(QStringLiteral("TX1"));
    TZahlungsArtBankeinzug bank;
    bank.SetBlz(QStringLiteral("1"));
    // Assigning from another payment class changes nothing in either direction and raises no
    // error.
    bank.Assign(card);
    EXPECT_EQ(bank.Blz(), QStringLiteral("1"));
    card.Assign(bank);
    EXPECT_EQ(card.Id(), QStringLiteral("TX1"));

    EXPECT_EQ(TZahlungsArtKeine().XmlType(), QStringLiteral("none"));
    EXPECT_EQ(card.XmlType(), QStringLiteral("creditcard"));
    EXPECT_EQ(bank.XmlType(), QStringLiteral("bankcollection"));
    // Clone called on the object gives one of the same class, seen here by its XML name.
    EXPECT_EQ(TZahlungsArtRechnung().Clone()->XmlType(), QStringLiteral("invoice"));

    TAuftrag a;
    // Passing null puts the "none" payment in place, so ZahlungsArt() still has an object to refer
    // to.
    a.SetZahlungsArt(nullptr);
    EXPECT_EQ(a.ZahlungsArt().XmlType(), QStringLiteral("none"));
}

TEST(GutscheinTest, ClearKeepsMinimumUsedFlagAndOrderAmount)
{
    // Each field gets a value that Clear would have to change, so the fields that survive are
    // clearly kept and not just at their start value.
    TGutschein g;
    g.SetNr(QStringLiteral("BON"));
    g.SetValue(10);
    g.SetWert(10);
    g.SetBetragMin(20);
    g.SetType(TGutscheinTyp::Percent);
    g.SetSystem(true);
    g.SetArtikelNr(QStringLiteral("A1"));
    g.SetArtikelGruppe(QStringLiteral("PR*NT"));
    g.SetStatus(TGutscheinStatus::Ok);
    g.SetUsed(true);
    g.SetBetrag(30);
    g.Clear();

    EXPECT_TRUE(g.Nr().isEmpty());
    EXPECT_TRUE(g.ArtikelNr().isEmpty());
    EXPECT_TRUE(g.ArtikelGruppe().isEmpty());
    EXPECT_EQ(g.Value(), 0);
    EXPECT_EQ(g.Wert(), 0);
    EXPECT_EQ(g.Status(), TGutscheinStatus::Unknown);
    EXPECT_FALSE(g.System());
    // The type returns to Value, the kind of a fixed amount, instead of staying at Percent.
    EXPECT_EQ(g.Type(), TGutscheinTyp::Value);
    EXPECT_EQ(g.BetragMin(), 20);
    EXPECT_TRUE(g.Used());
    EXPECT_EQ(g.GesamtBetrag(), 30);
}

TEST(GutscheinTest, AppliedValueFollowsTheOrderAmount)
{
    // Once the order reaches the minimum, the applied value is the smaller of voucher and order
    // amount: 10 on an order of 7 gives 7, and on 12 it gives 10. The minimum itself already
    // counts as reached, so 5 on a minimum of 5 gives 5, while 3 leaves the full 10.
    struct Case
    {
        double betragmin;
        double value;
        double betrag;
        double wert;
    };
    // Below the minimum the voucher keeps its full value: the overview refuses such an order.
    for (const Case& c : {Case{0, 10, 7, 7}, Case{0, 10, 12, 10}, Case{0, 10, 10, 10}, Case{5, 10, 3, 10},
                          Case{5, 10, 5, 5}}) {
        TGutschein g;
        g.SetBetragMin(c.betragmin);
        g.SetValue(c.value);
        // The amount comes last, when the minimum and the value it is weighed against are already
        // in place.
        g.SetBetrag(c.betrag);
        EXPECT_DOUBLE_EQ(g.GesamtBetrag(), c.betrag);
        EXPECT_DOUBLE_EQ(g.Wert(), c.wert) << c.betragmin << " " << c.value << " " << c.betrag;
    }
}

TEST(AuftragTest, ChangeListenersHearTheOrderAsSender)
{
    // Keeps each sender it is called with, so both the number of calls and their origin can be
    // checked. It is declared before the order and therefore outlives it.
    struct Listener
    {
        void OnChanged(void* sender) { senders.push_back(sender); }
        std::vector<void*> senders;
    } listener;

    TAuftrag a;
    // Held in a variable because Detach is given the same event that was attached.
    const auto event = TNotifyEvent::Bind(&listener, &Listener::OnChanged);
    a.Changed().Attach(event);
    a.NotifyChanged();
    a.Changed().Detach(event);
    a.NotifyChanged();
    // Of the two notifications only the first arrives, and its sender is the order itself, not the
    // event.
    EXPECT_EQ(listener.senders, (std::vector<void*>{&a}));
}
