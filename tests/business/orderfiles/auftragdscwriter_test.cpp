/*
 * Tests the order description from whole orders down to the bytes in the file, and back through
 * the reader. Helper functions fill a TAuftrag, Uploads assigns its images to upload files, and
 * the writer combines both with a TAuftragDscKontext, which holds the header values that do not
 * come from the order. The table in OrderCases drives the main round trip; further tests cover
 * replaced characters, a failed write, the encrypted archive and input that the reader refuses.
 * The last two tests check where the context gets its values. The edition factory and the default
 * locale are process-wide, so tests that change them also reset them.
 */
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/business/orderfiles/auftragdscwriterkvr.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragdscreader.h"
#include "business/orderfiles/cp1252textfile.h"
#include "settings/core/settingsarchive.h"
#include "settings/lab/versionsettings.h"
#include "support/homearchivefixture.h"
#include "support/scopedlog.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

using namespace kvr;
using kvr::test::ThrownMessage;

namespace {

/// The file bytes of `lines`, each ended by CR LF.
QByteArray Lines(std::initializer_list<QByteArray> lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Adds an image position and returns a reference to it, so that a caller can chain further setters
// such as SetDsc. The order of the calls matters, since Uploads matches names to images by index.
TAuftragPositionBild& AddBild(TAuftrag& auftrag, const QString& artikelnr, const QString& name, int anzahl,
                              double preis, const TOberflaeche& oberflaeche, const QString& filename,
                              const QString& original = {})
{
    auto bild = std::make_unique<TAuftragPositionBild>();
    bild->SetArtikelNr(artikelnr);
    bild->SetBezeichnung(name);
    bild->SetAnzahl(anzahl);
    bild->SetPreis(preis);
    bild->SetOberflaeche(oberflaeche);
    bild->SetDirectory(QStringLiteral("/tmp/work"));
    bild->SetFilename(filename);
    bild->SetFilenameOriginal(original);
    return auftrag.Positionen().Add(std::move(bild));
}

// Adds a position without an image. GetBildPositionen does not return it, so it needs no upload
// name; with article number 999 it leads to an extra line behind the images.
TAuftragPosition& AddArtikel(TAuftrag& auftrag, const QString& artikelnr, const QString& name, double preis)
{
    auto position = std::make_unique<TAuftragPosition>();
    position->SetArtikelNr(artikelnr);
    position->SetBezeichnung(name);
    position->SetText(name);
    position->SetAnzahl(1);
    position->SetPreis(preis);
    return auftrag.Positionen().Add(std::move(position));
}

void SetKunde(TKunde& kunde, const QString& name, const QString& strasse, const QString& plz,
              const QString& ort, const QString& land)
{
    kunde.SetName(name);
    kunde.SetStrasse(strasse);
    kunde.SetPlz(plz);
    kunde.SetOrt(ort);
    kunde.SetLand(land);
}

/// The upload positions of `auftrag`'s image positions: the i-th image goes into the upload named
/// names[i]; equal names share one upload position.
TAuftragUploadPositionList Uploads(const TAuftrag& auftrag, const QStringList& names)
{
    // For the names u1, u2, u1 this yields two uploads: the first holds images 0 and 2, the second
    // image 1.
    TAuftragUploadPositionList uploads;
    const auto bilder = auftrag.GetBildPositionen();
    // `names` needs an entry for each image position, because at() requires a valid index.
    for (std::size_t i = 0; i < bilder.size(); ++i) {
        TAuftragUploadPosition* target = nullptr;
        // At most one upload can match, since a new one is added below just when its name was not
        // found.
        for (const auto& u : uploads) {
            if (u->UploadName() == names.at(int(i)))
                target = u.get();
        }
        if (!target) {
            uploads.push_back(std::make_unique<TAuftragUploadPosition>());
            // The pointer refers to the object on the heap, not to the list's element, so growth
            // of the list does not move it.
            target = uploads.back().get();
            target->SetUploadName(names.at(int(i)));
        }
        target->AddPosition(bilder[i]);
    }
    return uploads;
}

// One row of the round-trip table. `fill` has to run before the uploads are built, because it
// creates the images and returns the names that belong to them.
struct OrderCase
{
    // Serves as the trace text and as the file name in the shared directory, so it has to be
    // unique and valid in a path.
    const char* name;
    // Empty stands for an order without a number; the file then shows 999999.
    QString auftragNr;
    TAuftragDscKontext kontext;
    /// Fills the order and names the upload file of each image position.
    std::function<QStringList(TAuftrag&)> fill;
    // Windows-1252 bytes, with umlauts as hex escapes. Some literals are split behind an escape
    // because C++ takes in as many hex digits as follow: "\xDF" and "e 5" in one literal would be
    // read as the escape \xDFe.
    QByteArray expected;
};

std::vector<OrderCase> OrderCases()
{
    std::vector<OrderCase> cases;

    // An uploaded order: invoice, no voucher, two images sharing one upload file, umlauts, a long
    // description, a plain article that the description leaves out.
    TAuftragDscKontext upload;
    // The currency is not set, so the EUR in the expected lines is the context's initial value.
    upload.email = QStringLiteral("kunde@example.de");
    upload.haendlerNr = 7;
    cases.push_back(
        {"UploadInvoice", QStringLiteral("12345678"), upload,
         [](TAuftrag& a) {
             SetKunde(a.Kunde(), QStringLiteral("Jörg Müller"), QStringLiteral("Hauptstraße 5"),
                      QStringLiteral("80331"), QStringLiteral("München"), QStringLiteral("D"));
             a.SetZahlungsArt(std::make_unique<TZahlungsArtRechnung>());
             AddBild(a, "7", "Abzug 10x15", 2, 0.19, TOberflaeche::Glanz(), "1-urlaub.jpg",
                     "/home/k/Bilder/urlaub.jpg")
                 .SetAuspraegungCodes("KM");
             AddBild(a, "123", "Poster 50x75 mit einer sehr langen Bezeichnung", 1, 12.5,
                     TOberflaeche::Matt(), "2-poster.jpg");
             AddArtikel(a, "50", "Versandkosten", 4.9);
             // Shares u1.jpg with the first image but keeps its own line, as quantity, text and
             // price belong to the position and not to the upload.
             AddBild(a, "7", "Abzug 10x15", 1, 0.19, TOberflaeche::Matt(), "3-urlaub.jpg",
                     "/home/k/Bilder/urlaub.jpg")
                 .SetDsc("Abzug matt");
             // Three names for four positions: the plain article in between takes none.
             return QStringList{"u1.jpg", "u2.jpg", "u1.jpg"};
         },
         Lines({"12345678 kunde@example.de \"KVR3\" V1.0 O0", "Filiale:0007", "Name: J\xF6rg M\xFCller",
                "Strasse: Hauptstra\xDF"
                "e 5",
                "PLZ: 80331", "Ort: M\xFCnchen", "Land:D", "Zahlungsart:E",
                "2, 007 Abzug 10x15 MIT autom. Korr.   EUR   0.19, u1.jpg, urlaub.jpg",
                "1, 123 Poster 50x75 mit einer sehr la EUR  12.50, u2.jpg",
                "1, 007 Abzug matt                     EUR   0.19, u1.jpg, urlaub.jpg"})});

    // A disc order: no order number, no e-mail address, card payment, voucher, delivery address,
    // an adjustment of -5, "€" and "×" in a description.
    TAuftragDscKontext disc;
    // The e-mail address stays empty, which leaves two blanks between 999999 and the tag.
    disc.haendlerNr = 1234;
    cases.push_back({"DiscCardVoucherDelivery", QString(), disc,
                     [](TAuftrag& a) {
                         SetKunde(a.Kunde(), QStringLiteral("Café Ölmühle"), QStringLiteral("Am Bach 3"),
                                  QStringLiteral("1010"), QStringLiteral("Wien"), QStringLiteral("A"));
                         SetKunde(a.LieferKunde(), QStringLiteral("Ängste GmbH"), QStringLiteral("Gasse 2"),
                                  QStringLiteral("8010"), QStringLiteral("Graz"), QStringLiteral("A"));
                         // The address then travels on the PLZ line, behind the padded post code
                         // "1010  ", so the header keeps its eight lines.
                         a.SetLieferKundeActive(true);
                         auto karte = std::make_unique<TZahlungsArtKreditKarte>();
                         karte->SetId("TX-42");
                         a.SetZahlungsArt(std::move(karte));
                         a.Gutschein().SetNr("GS1");
                         // The voucher shows up twice: as G1.0 in the first line and as a
                         // deduction of 10.00 behind the images.
                         a.Gutschein().SetWert(10);
                         auto& bild = AddBild(a, "42", "Leinwand", 3, 1234.5, TOberflaeche::Matt(),
                                              "1-foto.jpg", "/media/x/Foto 1.JPG");
                         // The 23 characters of this text plus " OHNE a" fill the 30 exactly. "×"
                         // and "€" take one byte each in Windows-1252, so the columns also hold
                         // when counted in bytes. The price 1234.50 uses its full seven characters
                         // and touches the currency.
                         bild.SetDsc(QStringLiteral("Leinwand 30×40 € Aktion"));
                         bild.SetAuspraegungCodes("KO");
                         // A negative amount is written without its sign; the text "abz.Wertbon"
                         // tells that it is deducted. The position's own name "Abzug" does not
                         // appear.
                         AddArtikel(a, "999", "Abzug", -5);
                         return QStringList{"000001.jpg"};
                     },
                     Lines({"999999  \"KVR3\" G1.0 O1", "Filiale:1234", "Name: Caf\xE9 \xD6lm\xFChle",
                            "Strasse: Am Bach 3",
                            "PLZ: 1010  \x1E\xC4ngste GmbH\x1EGasse 2\x1E"
                            "8010\x1EGraz\x1E"
                            "A",
                            "Ort: Wien", "Land:A", "Zahlungsart:K:TX-42",
                            "3, 042 Leinwand 30\xD7"
                            "40 \x80 Aktion OHNE a EUR1234.50, 000001.jpg, Foto 1.JPG",
                            "1, 999 abz.Wertbon                   EUR  10.00, ",
                            "1, 999 abz.Wertbon                   EUR   5.00, "})});

    // A shop dealer: the payment code becomes "S"; no image position, so no surface; an adjustment
    // above zero is an extra charge.
    TAuftragDscKontext shop;
    shop.email = QStringLiteral("a@b.at");
    shop.haendlerNr = 55;
    // haendlerMitPostversand keeps its initial value, so this flag is enough for "S" and the bank
    // details set below stay out of the file.
    shop.haendlerIstShop = true;
    cases.push_back({"ShopDirectDebitNoImages", QStringLiteral("4711"), shop,
                     [](TAuftrag& a) {
                         SetKunde(a.Kunde(), "Anna", "Weg 1", "12345", "Berlin", "D");
                         auto bank = std::make_unique<TZahlungsArtBankeinzug>();
                         bank->SetBlz("10020030");
                         bank->SetKontoNr("987654");
                         a.SetZahlungsArt(std::move(bank));
                         // Without a sign in the price column, "zzgl." is what marks this amount
                         // as added.
                         AddArtikel(a, "999", "Freitext", 3.5);
                         return QStringList{};
                     },
                     Lines({"4711   a@b.at \"KVR3\" V1.0 O?", "Filiale:0055", "Name: Anna", "Strasse: Weg 1",
                            "PLZ: 12345", "Ort: Berlin", "Land:D", "Zahlungsart:S",
                            "1, 999 zzgl.Freitext                 EUR   3.50, "})});

    // A shop with postal delivery that the customer chose keeps the direct-debit code; a character
    // outside Windows-1252 becomes "?"; the first image has no surface.
    TAuftragDscKontext postal;
    postal.email = QStringLiteral("l@x.pl");
    postal.haendlerNr = 9;
    postal.haendlerIstShop = true;
    postal.haendlerMitPostversand = true;
    // The three flags work together: with any one of them false the bank code below would not
    // depend on the customer's choice of delivery.
    postal.shopWithPostal = true;
    cases.push_back(
        {"ShopWithPostalDelivery", QStringLiteral("1234"), postal,
         [](TAuftrag& a) {
             SetKunde(a.Kunde(), QStringLiteral("Łukasz Nowak"), "Rynek 1", "00-001", "Warszawa", "PL");
             auto bank = std::make_unique<TZahlungsArtBankeinzug>();
             bank->SetBlz("10020030");
             bank->SetKontoNr("987654");
             a.SetZahlungsArt(std::move(bank));
             // A price of zero still gets a line. The four-digit article number is not cut and
             // shifts the columns behind it by one.
             AddBild(a, "1500", "Fotobuch A4", 1, 0, TOberflaeche::Keine(), "9-buch.jpg");
             return QStringList{"9.jpg"};
         },
         Lines({"1234   l@x.pl \"KVR3\" V1.0 O?", "Filiale:0009", "Name: ?ukasz Nowak", "Strasse: Rynek 1",
                "PLZ: 00-001", "Ort: Warszawa", "Land:PL", "Zahlungsart:B:10020030:987654",
                "1, 1500 Fotobuch A4                    EUR   0.00, 9.jpg"})});

    // A shop without the postal choice ignores the choice flag; no payment chosen.
    TAuftragDscKontext pickup = postal;
    pickup.haendlerMitPostversand = false;
    pickup.currency = QStringLiteral("CHF");
    cases.push_back({"ShopPickUpNoPayment", QStringLiteral("77"), pickup,
                     [](TAuftrag& a) {
                         SetKunde(a.Kunde(), "Urs", "Gasse 9", "8000", "Zürich", "CH");
                         AddBild(a, "3", "Abzug", 10, 0.35, TOberflaeche::Glanz(), "1-a.jpg");
                         return QStringList{"1.jpg"};
                     },
                     Lines({"77     l@x.pl \"KVR3\" V1.0 O0", "Filiale:0009", "Name: Urs", "Strasse: Gasse 9",
                            "PLZ: 8000", "Ort: Z\xFCrich", "Land:CH", "Zahlungsart:S",
                            "10, 003 Abzug                          CHF   0.35, 1.jpg"})});
    return cases;
}

// Gives each test its own log capture and its own temporary directory, so files and warnings of
// one test cannot show up in another.
class AuftragDscWriterTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to an invalid
    // directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    test::ScopedLog m_log;
    QTemporaryDir m_dir;
};

} // namespace

// Each order is checked in three ways: against the literal bytes, through iconv as a decoder
// independent of the project's own, and field by field through the reader. The byte comparison
// shows that the layout is right, the reader that it can be taken apart again.
TEST_F(AuftragDscWriterTest, WholeFilesForATableOfOrdersAreWrittenByteForByteAndReadBack)
{
    const QLocale old;
    // German number formatting would write 0,19; the expected bytes contain 0.19.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const OrderCase& c : OrderCases()) {
        SCOPED_TRACE(c.name);
        TAuftrag auftrag;
        const QStringList uploadNames = c.fill(auftrag);
        const TAuftragUploadPositionList uploads = Uploads(auftrag, uploadNames);
        const QString path = Path(QString::fromLatin1(c.name) + QStringLiteral(".dsc"));

        TAuftragDscWriterKvr writer(c.kontext);
        // `false` asks for the plain text file; the archive form has its own test below.
        writer.Execute(auftrag, false, path, uploads, auftrag.GetBildPositionen(), c.auftragNr);

        const QByteArray written = test::ReadAll(path);
        EXPECT_EQ(written, c.expected);

        const test::ProcessResult iconv =
            test::RunProgram("iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8", path});
        EXPECT_EQ(iconv.exitCode, 0) << iconv.err.toStdString();
        // Decode returns the lines without their ends, so CR LF is put back between them and once
        // behind the last.
        EXPECT_EQ(QString::fromUtf8(iconv.out), TCp1252TextFile::Decode(written, "x").join("\r\n") + "\r\n");

        TAuftragDscReader reader;
        reader.LoadFromFile(path);
        const TAuftragDscKopf& kopf = reader.Kopf();
        // The reader hands back the 999999 as it stands; it does not turn it into an empty number
        // again.
        EXPECT_EQ(kopf.auftragNr, c.auftragNr.isEmpty() ? QStringLiteral("999999") : c.auftragNr);
        EXPECT_EQ(kopf.email, c.kontext.email);
        EXPECT_EQ(kopf.gutschein, auftrag.HasGutschein());
        EXPECT_EQ(kopf.haendlerNr, c.kontext.haendlerNr);
        // The customer's name is not compared: "Łukasz" is written as "?ukasz", and the lost
        // letter cannot be read back.
        EXPECT_EQ(kopf.strasse, auftrag.Kunde().Strasse());
        EXPECT_EQ(kopf.plz, auftrag.Kunde().Plz());
        EXPECT_EQ(kopf.ort, auftrag.Kunde().Ort());
        EXPECT_EQ(kopf.land, auftrag.Kunde().Land());
        EXPECT_EQ(kopf.lieferKundeActive, auftrag.LieferKundeActive());
        if (auftrag.LieferKundeActive()) {
            EXPECT_EQ(kopf.lieferKunde.Name(), auftrag.LieferKunde().Name());
            EXPECT_EQ(kopf.lieferKunde.Strasse(), auftrag.LieferKunde().Strasse());
            EXPECT_EQ(kopf.lieferKunde.Plz(), auftrag.LieferKunde().Plz());
            EXPECT_EQ(kopf.lieferKunde.Ort(), auftrag.LieferKunde().Ort());
            EXPECT_EQ(kopf.lieferKunde.Land(), auftrag.LieferKunde().Land());
        }

        const auto bilder = auftrag.GetBildPositionen();
        const auto& zeilen = reader.Zeilen();
        // Fatal, because the loop below indexes zeilen by image position. There may be more lines
        // than images, never fewer.
        ASSERT_GE(zeilen.size(), bilder.size());
        for (std::size_t i = 0; i < bilder.size(); ++i) {
            EXPECT_TRUE(zeilen[i].bild);
            EXPECT_EQ(zeilen[i].anzahl, bilder[i]->Anzahl());
            // Compared as numbers, since "7" is written and read back as "007".
            EXPECT_EQ(zeilen[i].artikelnr.toInt(), bilder[i]->ArtikelNr().toInt());
            EXPECT_EQ(zeilen[i].currency, c.kontext.currency);
            EXPECT_DOUBLE_EQ(zeilen[i].preis, bilder[i]->Preis());
            EXPECT_EQ(zeilen[i].uploadName, uploadNames.at(int(i)));
            // For an image without an original name both sides are empty: the line has no third
            // field, and the file name of an empty path is empty.
            EXPECT_EQ(zeilen[i].originalName, QFileInfo(bilder[i]->FilenameOriginal()).fileName());
        }
        // What follows the images are the voucher and adjustment lines. Their price has to be
        // above zero even where the order holds -5, as the sign is expressed in the text.
        for (std::size_t i = bilder.size(); i < zeilen.size(); ++i) {
            EXPECT_FALSE(zeilen[i].bild);
            EXPECT_EQ(zeilen[i].artikelnr, "999");
            EXPECT_GT(zeilen[i].preis, 0);
        }
    }
    QLocale::setDefault(old);
}

TEST_F(AuftragDscWriterTest, EveryCharacterWrittenAsQuestionMarkIsLoggedAsAWarning)
{
    TAuftrag auftrag;
    // Two characters without a Windows-1252 code in one value, at its start and at its end, show
    // that the replacement goes on after the first hit.
    SetKunde(auftrag.Kunde(), QStringLiteral("Łukasz Ŝ"), "Weg", "1", "Ort", "PL");
    const QString path = Path("auftrag.dsc");
    // The order has no images, so empty lists of uploads and images are valid here.
    TAuftragDscWriterKvr(TAuftragDscKontext()).Execute(auftrag, false, path, {}, {}, "1");

    // An unmappable character does not stop the writing; the file is complete, with "?" in its
    // place.
    EXPECT_TRUE(test::ReadAll(path).contains("Name: ?ukasz ?\r\n"));
    const QString log = m_log.Text();
    // The log counts lines from 1, and the name is the third header line.
    EXPECT_TRUE(
        log.contains(QStringLiteral("auftrag.dsc, line 3: character 'Ł' (U+0141) has no Windows-1252 code")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("character 'Ŝ' (U+015C)"))) << log.toStdString();
    // One warning for each replaced character, and none for anything else in this order.
    EXPECT_EQ(log.count(QStringLiteral("Warning")), 2);
}

TEST_F(AuftragDscWriterTest, AnImageWithoutUploadFileStopsTheWritingAndLeavesTheOldFile)
{
    TAuftrag auftrag;
    AddBild(auftrag, "7", "Abzug 10x15", 1, 0.19, TOberflaeche::Glanz(), "1-a.jpg");
    AddBild(auftrag, "8", "Abzug 13x18", 1, 0.29, TOberflaeche::Glanz(), "2-b.jpg");
    TAuftragUploadPositionList uploads;
    uploads.push_back(std::make_unique<TAuftragUploadPosition>());
    uploads.back()->SetUploadName("1.jpg");
    // Just the first image is assigned, so article 8 is the one that has to be reported.
    uploads.back()->AddPosition(auftrag.GetBildPositionen().front());
    const QString path = Path("auftrag.dsc");
    // Gives the target earlier content, so that a file opened or emptied too early would be
    // noticed.
    ASSERT_TRUE(test::WriteAll(path, "old"));

    TAuftragDscWriterKvr writer{TAuftragDscKontext()};
    try {
        writer.Execute(auftrag, false, path, uploads, auftrag.GetBildPositionen(), "1");
        // Reached if Execute returns normally. FAIL leaves the test function, so the handler below
        // cannot take it for the expected error.
        FAIL() << "nothing thrown";
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.Message(),
                  "TAuftragDscWriterKvr.WriteBildPosition: Auftragposition class TAuftragPositionBild, "
                  "ArtikelNr 8, Bezeichnung Abzug 13x18");
        // Fatal, because front() on an empty context would be undefined.
        ASSERT_FALSE(e.Context().empty());
        EXPECT_EQ(e.Context().front().text, "AuftragPosition was not assigned to UploadPosition");
    }
    // The first image had an upload and could be written, yet nothing of the new text may have
    // reached the file.
    EXPECT_EQ(test::ReadAll(path), "old");
}

// Execute gets the .dsc path in both forms; with `true` the result is a .zip of the same base name
// beside it, with the .dsc as its entry.
TEST_F(AuftragDscWriterTest, ZippedDescriptionIsEncryptedAndLeavesNoTextFile)
{
    // Has to come before TInstallationConfig is used; the test takes the password for unzip from
    // it below.
    test::UseStagedInstallationConfig();
    TAuftrag auftrag;
    SetKunde(auftrag.Kunde(), QStringLiteral("Jörg"), "Weg", "1", "Ort", "D");
    AddBild(auftrag, "7", "Abzug", 1, 0.19, TOberflaeche::Glanz(), "1-a.jpg");
    const TAuftragUploadPositionList uploads = Uploads(auftrag, {"1.jpg"});
    const QString path = Path("auftrag.dsc");
    // Leftovers of an earlier run under both names: the text file has to disappear and the archive
    // has to be replaced by a readable one.
    ASSERT_TRUE(test::WriteAll(path, "stale"));
    ASSERT_TRUE(test::WriteAll(Path("auftrag.zip"), "stale zip"));

    TAuftragDscWriterKvr writer{TAuftragDscKontext()};
    // The unencrypted lines, built from the same arguments as in Execute, serve as the reference
    // for the unpacked entry.
    const QStringList lines = writer.BuildLines(auftrag, uploads, auftrag.GetBildPositionen(), QString());
    writer.Execute(auftrag, true, path, uploads, auftrag.GetBildPositionen(), QString());

    EXPECT_FALSE(QFile::exists(path));
    const QString password = QString::fromLatin1(TInstallationConfig::Instance().DescriptionPassword());
    // unzip ignores -P for an entry that is not encrypted and would succeed, so a failure with a
    // wrong password shows that the entry is protected. -p sends the content to standard output.
    const auto wrong = test::RunProgram("unzip", {"-P", "wrong", "-p", Path("auftrag.zip"), "auftrag.dsc"});
    EXPECT_NE(wrong.exitCode, 0);
    const auto unzip = test::RunProgram("unzip", {"-P", password, "-p", Path("auftrag.zip"), "auftrag.dsc"});
    ASSERT_EQ(unzip.exitCode, 0) << unzip.err.toStdString();
    // Byte equality, so neither packing nor encryption may change line ends or encoding.
    EXPECT_EQ(unzip.out, TCp1252TextFile::Encode(lines, "auftrag.dsc"));
    EXPECT_TRUE(unzip.out.startsWith("999999  \"KVR3\" V1.0 O0\r\n"));
    EXPECT_TRUE(unzip.out.contains("Name: J\xF6rg\r\n"));

    // iconv is given a path here, so the unpacked bytes are first stored in a file.
    ASSERT_TRUE(test::WriteAll(Path("unzipped.dsc"), unzip.out));
    const auto iconv = test::RunProgram("iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8", Path("unzipped.dsc")});
    EXPECT_EQ(iconv.exitCode, 0) << iconv.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(iconv.out).contains(QStringLiteral("Name: Jörg\r\n")));
}

TEST_F(AuftragDscWriterTest, ReaderRefusesLinesOfAnotherForm)
{
    // A valid file of eight header lines and one image line. The cases alter it in one place each
    // or shorten it, so every message can be traced to a single cause.
    const QByteArray good =
        Lines({"1      a@b \"KVR3\" V1.0 O0", "Filiale:0007", "Name: A", "Strasse: B", "PLZ: 1", "Ort: C",
               "Land:D", "Zahlungsart:E", "1, 007 Abzug                          EUR   0.19, 1.jpg"});
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"bare LF", QByteArray(good).replace("Name: A\r\n", "Name: A\n"),
         "Line 3 of auftrag.dsc does not end with CR LF"},
        {"no end of line", good.left(good.size() - 2), "Line 9 of auftrag.dsc does not end with CR LF"},
        {"short header", Lines({"1      a@b \"KVR3\" V1.0 O0", "Filiale:0007"}),
         "Line 3 of auftrag.dsc: the header has 2 lines, not 8"},
        {"no tag", QByteArray(good).replace("\"KVR3\"", "\"KVR2\""),
         "Line 1 of auftrag.dsc: expected the order number, the e-mail address and the format tag"},
        {"wrong prefix", QByteArray(good).replace("Strasse: ", "Street: "),
         "Line 4 of auftrag.dsc: expected \"Strasse: \""},
        {"dealer", QByteArray(good).replace("Filiale:0007", "Filiale:x"),
         "Line 2 of auftrag.dsc: expected the dealer number"},
        {"price", QByteArray(good).replace("EUR   0.19", "EUR   0,19"),
         "Line 9 of auftrag.dsc: expected the currency, a price with two decimals and \", \""},
        {"short text", QByteArray(good).replace("Abzug                          EUR", "Abzug EUR"),
         "Line 9 of auftrag.dsc: expected a text of 30 characters"},
    };
    const QString path = Path("auftrag.dsc");
    for (const Case& c : cases) {
        ASSERT_TRUE(test::WriteAll(path, c.bytes));
        // A new reader for each case, so nothing from an earlier attempt can influence the
        // message.
        TAuftragDscReader reader;
        EXPECT_EQ(ThrownMessage([&] { reader.LoadFromFile(path); }), c.message) << c.name;
    }
    // The unaltered text has to load, otherwise the refusals above would prove nothing about the
    // changes made.
    ASSERT_TRUE(test::WriteAll(path, good));
    TAuftragDscReader reader;
    reader.LoadFromFile(path);
    ASSERT_EQ(reader.Zeilen().size(), 1u);
    // The reader strips the padding that filled the text up to 30 characters.
    EXPECT_EQ(reader.Zeilen()[0].text, "Abzug");
    EXPECT_EQ(reader.Kopf().email, "a@b");
}

namespace {

class AuftragDscKontextTest : public test::HomeArchiveTest
{
protected:
    AuftragDscKontextTest() : HomeArchiveTest(QStringLiteral("dealer.zip")) {}
};

} // namespace

TEST_F(AuftragDscKontextTest, HeaderValuesComeFromTheUserSettingsTheDealerListAndTheVersionSettings)
{
    // One dealer for each type in question: SP is a shop with postal delivery, S a shop without
    // it, and P a postal dealer that is no shop.
    WriteHomeArchive(R"(<dealer version="1"><dealers>
        <d id="4711"><name>Foto A</name><street>Zeil 57</street><zip>60313</zip><city>Frankfurt</city><type>SP</type></d>
        <d id="1002"><name>Foto B</name><street>Markt 9</street><zip>04109</zip><city>Leipzig</city><type>S</type></d>
        <d id="3"><name>Versand</name><street>Weg 1</street><zip>10115</zip><city>Berlin</city><type>P</type></d>
        </dealers></dealer>)");
    // Created after the archive is written, since the dealers looked up below are the ones in it.
    const auto haendler = TSettings::Create<THaendlerRepository>();
    const TVersionSettings version;
    TKvrUserSettings user;
    user.Customer().SetEmail(QStringLiteral("kunde@example.de"));
    // Passed on unchanged for each dealer, even one that is no shop; whether it counts is decided
    // when the payment line is built.
    user.ShopWithPostal = true;

    struct Case
    {
        std::optional<int> haendlerId;
        int nr;
        bool shop;
        bool mitPost;
    };
    // A dealer missing from the list keeps its number, but both flags are false, so it is treated
    // like a postal dealer. No dealer at all gives number 0.
    const Case cases[] = {
        {4711, 4711, true, true},        {1002, 1002, true, false}, {3, 3, false, false},
        {999, 999, false, false}, // not in the dealer list
        {std::nullopt, 0, false, false},
    };
    for (const Case& c : cases) {
        // The same settings object is reused and just the dealer changes, so each context must be
        // derived afresh from the current settings.
        user.SetHaendler(c.haendlerId);
        const TAuftragDscKontext kontext = TAuftragDscWriterKvr::KontextFor(user, version, *haendler);
        EXPECT_EQ(kontext.email, "kunde@example.de");
        EXPECT_EQ(kontext.currency, "EUR");
        EXPECT_TRUE(kontext.shopWithPostal);
        EXPECT_EQ(kontext.haendlerNr, c.nr);
        EXPECT_EQ(kontext.haendlerIstShop, c.shop) << c.nr;
        EXPECT_EQ(kontext.haendlerMitPostversand, c.mitPost) << c.nr;
    }
}

TEST(AuftragDscEditionWriterTest, TheEditionWriterTakesItsValuesFromTheApplicationSettings)
{
    const test::ScopedDataHome home;
    test::UseStagedInstallationConfig();
    // The archives below are written into this directory, so it has to exist first.
    ASSERT_TRUE(QDir().mkpath(TLogFile::GetHomeDir()));
    // Packs three settings files from the source tree as archives, each with an entry of the same
    // base name, using the password that TSettings itself supplies.
    for (const QString& name : {QStringLiteral("system"), QStringLiteral("user"), QStringLiteral("version")})
        TSettingsArchive::WriteEntry(
            TLogFile::GetHomeDir() + QLatin1Char('/') + name + QStringLiteral(".zip"),
            name + QStringLiteral(".xml"),
            test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/") + name + QStringLiteral(".xml")),
            TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
            TSettingsArchive::WriteMode::NewArchive);

    // An empty factory counts as none installed, and asking for a writer then has to throw instead
    // of returning null.
    TAuftragDscWriter::SetEditionFactory({});
    EXPECT_EQ(ThrownMessage([] { TAuftragDscWriter::CreateEditionWriter(); }),
              "TAuftragDscWriter.CreateEditionWriter: no edition writer installed");

    // Built once the archives are in place and before Instance() is used; it stays in scope to the
    // end because the currency check still reads the settings.
    const TApplicationSettingsOwner<TKvrApplicationSettings> owner;
    TKvrApplicationSettings& settings = TKvrApplicationSettings::Instance();
    settings.KvrUserSettings().Customer().SetEmail(QStringLiteral("kunde@example.de"));
    // No dealer selected, so number 0 and a false shop flag are expected without a dealer list
    // being prepared.
    settings.KvrUserSettings().SetHaendler(std::nullopt);
    settings.KvrUserSettings().ShopWithPostal = true;
    // Registers the factory that CreateEditionWriter uses; the changes to the settings come first,
    // as the writer is to show their values.
    TAuftragDscWriterKvr::InstallAsEditionWriter();
    const auto writer = TAuftragDscWriter::CreateEditionWriter();
    // The factory is static, so it is cleared as soon as the writer exists and before the checks.
    // The writer is an object of its own and keeps its context.
    TAuftragDscWriter::SetEditionFactory({});

    EXPECT_EQ(writer->ClassName(), "TAuftragDscWriterKvr");
    EXPECT_EQ(writer->Kontext().email, "kunde@example.de");
    // Compared with the loaded version settings instead of a literal, so the check follows the
    // data file if its currency changes.
    EXPECT_EQ(writer->Kontext().currency, settings.VersionSettings().Currency());
    EXPECT_TRUE(writer->Kontext().shopWithPostal);
    EXPECT_EQ(writer->Kontext().haendlerNr, 0);
    EXPECT_FALSE(writer->Kontext().haendlerIstShop);
}
