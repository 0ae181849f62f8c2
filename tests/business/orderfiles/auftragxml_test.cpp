// The order XML, the order archive and the order container: round trips, reader errors, and archives
// from outside that try to leave their folder.
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/order/auftrag.h"
#include "business/orderfiles/auftragexporter.h"
#include "business/orderfiles/auftragimporter.h"
#include "business/orderfiles/auftragkvrwriter.h"
#include "business/orderfiles/auftragxmlreader.h"
#include "business/orderfiles/auftragxmlwriter.h"
#include "business/zip/zipunpacker.h"
#include "support/auftragbeispiel.h"
#include "support/auftraghomefixture.h"
#include "support/preisfixture.h"
#include "support/qtprint.h"
#include "support/settingsfixture.h"
#include "support/smalldisk.h"
#include "support/thrownmessage.h"

using namespace kvr;
using kvr::test::ThrownContext;
using kvr::test::ThrownMessage;

namespace {

// Loaded at the first call and then shared by the tests here. The static pointer also keeps the
// catalogue alive for references taken from it, such as the one Foto() returns.
std::shared_ptr<const TArtikelKatalog> Katalog()
{
    static const std::shared_ptr<const TArtikelKatalog> katalog = test::LoadKatalog();
    return katalog;
}

// Dereferences the result of the lookup directly, so the test catalogue must contain the product
// line FOTO.
const TProduktLinie& Foto()
{
    return *Katalog()->FindProduktLinie(QStringLiteral("FOTO"));
}

// Takes the same text that the typ attribute of zahlungsart carries. Unknown texts fall through to
// TZahlungsArtKeine, so a misspelt kind only shows up where the caller compares XmlType().
std::unique_ptr<TZahlungsArtInformation> Zahlung(const QString& typ)
{
    if (typ == QStringLiteral("creditcard")) {
        auto karte = std::make_unique<TZahlungsArtKreditKarte>();
        karte->SetId(QStringLiteral("TX-4711"));
        return karte;
    }
    if (typ == QStringLiteral("bankcollection")) {
        auto bank = std::make_unique<TZahlungsArtBankeinzug>();
        bank->SetBlz(QStringLiteral("37040044"));
        bank->SetKontoNr(QStringLiteral("0532013000"));
        return bank;
    }
    if (typ == QStringLiteral("invoice"))
        return std::make_unique<TZahlungsArtRechnung>();
    return std::make_unique<TZahlungsArtKeine>();
}

/// A minimal order document with `body` inside the root `root`.
QByteArray Doc(const QByteArray& body, const QByteArray& root = "auftrag")
{
    // The payment attribute must keep the exact text typ="none": the test for refused documents
    // replaces it with "cash", and without a match it would read a valid document instead.
    return "<?xml version=\"1.0\"?><" + root +
           " version=\"1\" id=\"7\"><archivid/><kunde/><cdonly>False</cdonly>" +
           "<produktlinie/><zahlungsart typ=\"none\"/>" + body + "</" + root + ">";
}

// Uses a new order for each document, so nothing read from one case can influence the next. The
// given name auftrag.xml is what parse errors start with.
QString ReadError(const QByteArray& xml)
{
    return ThrownMessage([&] {
        TAuftrag auftrag;
        TAuftragXmlReader(Katalog()).ReadFromBytes(auftrag, xml, QStringLiteral("auftrag.xml"));
    });
}

// The index counts image positions only. In the sample order, image 0 is therefore the second
// entry of Positionen(), behind the disc file.
std::shared_ptr<TAuftragPositionBild> Bild(const TAuftrag& auftrag, int index)
{
    return auftrag.GetBildPositionen().at(std::size_t(index));
}

} // namespace

// Writes the sample order once per payment kind and reads it into an empty order. The payment
// object is the only part that changes between the rounds.
TEST(AuftragXml, EveryFieldSurvivesWritingAndReadingForEachPaymentKind)
{
    for (const QString typ : {"none", "creditcard", "bankcollection", "invoice"}) {
        SCOPED_TRACE(typ.toStdString());
        QTemporaryDir dir;
        TAuftrag original;
        test::BuildBeispielAuftrag(original, QString(), Foto());
        original.SetZahlungsArt(Zahlung(typ));
        const QString path = dir.filePath(QStringLiteral("auftrag.xml"));
        TAuftragXmlWriter().WriteToFile(original, path);

        TAuftrag gelesen;
        TAuftragXmlReader(Katalog()).ReadFromFile(gelesen, path);
        // Comparing two built documents covers every field the writer emits, but a field it
        // forgets would be missing on both sides. The checks against fixed values below catch
        // that.
        EXPECT_EQ(TAuftragXmlWriter().Build(gelesen), TAuftragXmlWriter().Build(original));

        EXPECT_EQ(gelesen.Id(), QStringLiteral("12345678"));
        EXPECT_EQ(gelesen.ExportMediumDir(), QStringLiteral("/media/Übergabe"));
        EXPECT_TRUE(gelesen.CdOnly());
        EXPECT_EQ(gelesen.ProduktLinie().Name(), QStringLiteral("Fotos"));
        EXPECT_EQ(gelesen.Kunde().Strasse(), QStringLiteral("Hauptstraße 5 & <Hof>"));
        EXPECT_EQ(gelesen.Kunde().Email(), QStringLiteral("juergen@example.org"));
        EXPECT_TRUE(gelesen.LieferKundeActive());
        EXPECT_EQ(gelesen.LieferKunde().Name(), QStringLiteral("Änne Müller"));
        EXPECT_EQ(gelesen.ZahlungsArt().XmlType(), typ);
        // The casts pick out the two kinds that carry data. For "none" and "invoice" neither block
        // runs, and the XmlType() check above is what proves the kind.
        if (auto* bank = dynamic_cast<const TZahlungsArtBankeinzug*>(&gelesen.ZahlungsArt())) {
            EXPECT_EQ(bank->Blz(), QStringLiteral("37040044"));
            EXPECT_EQ(bank->KontoNr(), QStringLiteral("0532013000"));
        }
        if (auto* karte = dynamic_cast<const TZahlungsArtKreditKarte*>(&gelesen.ZahlungsArt())) {
            EXPECT_EQ(karte->Id(), QStringLiteral("TX-4711"));
        }

        const TGutschein& gutschein = gelesen.Gutschein();
        EXPECT_EQ(gutschein.Nr(), QStringLiteral("BON-ÄÖÜ"));
        EXPECT_EQ(gutschein.Wert(), 12.5);
        // Exact comparison works although 0.1 has no exact binary form: the text "0,1" is parsed
        // to the same nearest double as the literal.
        EXPECT_EQ(gutschein.BetragMin(), 0.1);
        EXPECT_TRUE(gutschein.System());
        EXPECT_EQ(gutschein.Type(), TGutscheinTyp::Percent);
        EXPECT_EQ(gutschein.ArtikelGruppe(), QStringLiteral("PRIN*"));
        EXPECT_TRUE(gutschein.Used());

        // The disc file is not part of the order file; the rest keeps its kind and order.
        ASSERT_EQ(gelesen.Positionen().Count(), 5);
        // Item 0 stands for the disc file, which is why five positions hold only four images.
        EXPECT_EQ(dynamic_cast<TAuftragPositionBild*>(gelesen.Positionen().GetItem(0).get()), nullptr);
        EXPECT_EQ(gelesen.GetBildPositionCount(), 4);
        const auto matt = Bild(gelesen, 0);
        EXPECT_EQ(matt->Preis(), 0.1);
        EXPECT_EQ(matt->PreisBasis(), 12.5);
        // Surfaces are compared by address, so the reader has to return the shared Matt() and
        // Glanz() objects and not equal copies.
        EXPECT_EQ(&matt->Oberflaeche(), &TOberflaeche::Matt());
        EXPECT_EQ(&matt->OberflaecheSupported(), &TOberflaeche::Glanz());
        EXPECT_EQ(matt->FileState(), TAuftragPositionFileState::fsCopied);
        EXPECT_EQ(matt->Filename(), QStringLiteral("1-Straße.jpg"));
        // The reader leaves the folder empty. After an import the images point to the temp folder
        // instead, as the archive test below checks.
        EXPECT_EQ(matt->Directory(), QString());
        EXPECT_EQ(matt->ProduktLinie().Id(), QStringLiteral("FOTO"));
        EXPECT_EQ(Bild(gelesen, 1)->ArtikelSeitePositionCnt(), 2);
        EXPECT_EQ(Bild(gelesen, 3)->ParentId(), 7);
        EXPECT_TRUE(Bild(gelesen, 3)->SystemPosition());
    }
}

// Looks at the raw text, because a round trip would also pass if writer and reader agreed on a
// wrong format.
TEST(AuftragXml, DecimalsAreWrittenWithACommaAndPageCountsOnlyWhereSet)
{
    TAuftrag auftrag;
    test::BuildBeispielAuftrag(auftrag, QString(), Foto());
    const QByteArray xml = TAuftragXmlWriter().Build(auftrag);
    EXPECT_TRUE(xml.contains("<preis>0,1</preis>"));
    EXPECT_TRUE(xml.contains("<preisbasis>12,5</preisbasis>"));
    // The surface is stored as a number: 0 is matt here, and the reader test below gets gloss from
    // 1.
    EXPECT_TRUE(xml.contains("<oberflaeche>0</oberflaeche>"));
    EXPECT_TRUE(xml.contains(" version=\"1\"") && xml.contains(" id=\"12345678\""));
    // Four image positions but one element: it is left out where no page count is set, rather than
    // written as zero.
    EXPECT_EQ(xml.count("<artikelSeitePositionCnt>"), 1);
    EXPECT_FALSE(xml.contains("readme.txt"));

    TAuftrag ohneGutschein;
    // An order without a voucher gets no gutschein element at all, not an empty one.
    EXPECT_FALSE(TAuftragXmlWriter().Build(ohneGutschein).contains("<gutschein"));
}

// The first write succeeds and sets the content to compare with; only then is the disk filled, so
// the second write has an old file to lose. Where the small disk cannot be mounted, the test is
// skipped.
TEST(AuftragXml, FullDiskNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
    test::TSmallDisk disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Reason().toStdString();
    const QString path = disk.FilePath(QStringLiteral("auftrag.xml"));
    TAuftrag auftrag;
    test::BuildBeispielAuftrag(auftrag, QString(), Foto());
    TAuftragXmlWriter().WriteToFile(auftrag, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    // The same QFile is opened again after the failed write, and opening a QFile that is still
    // open fails.
    written.close();
    disk.FillUp();
    const QString message = ThrownMessage([&] { TAuftragXmlWriter().WriteToFile(auftrag, path); });
    EXPECT_EQ(message, QStringLiteral("Error writing file %1: No space left on device").arg(path))
        << message.toStdString();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A writer that truncated the target before writing would leave it empty or cut off here.
    EXPECT_EQ(written.readAll(), before);
}

TEST(AuftragXml, ReaderAcceptsTheRootInAnyCaseAndFillsGaps)
{
    TAuftrag auftrag;
    // Product line and delivery name are set before reading, to show that the reader changes only
    // what the document supplies.
    auftrag.SetProduktLinie(Foto());
    auftrag.LieferKunde().SetName(QStringLiteral("bleibt"));
    // The gaps are deliberate: no customer, no delivery customer, a voucher without type and
    // system flag, a position without preisbasis, and an empty systemposition. The flag cdonly is
    // "1" here instead of "True".
    const QByteArray xml =
        "<AUFTRAG "
        "id=\"1\"><archivid>20250102030405</archivid><cdonly>1</cdonly><produktlinie>UNBEKANNT</produktlinie>"
        "<zahlungsart typ=\"none\"/><gutschein><nr>X</nr><wert>1</wert><betragmin>0</betragmin></gutschein>"
        "<positionen><position bild=\"True\"><artikelnr>P10</artikelnr><bezeichnung>b</bezeichnung>"
        "<preis>0,19</preis><anzahl>2</anzahl><filename>a.jpg</filename><oberflaechesupported>-1</"
        "oberflaechesupported>"
        "<oberflaeche>1</oberflaeche><breite>10</breite><hoehe>15</hoehe><systemposition></systemposition>"
        "</position></positionen></AUFTRAG>";
    TAuftragXmlReader(Katalog()).ReadFromBytes(auftrag, xml, QStringLiteral("auftrag.xml"));
    EXPECT_EQ(auftrag.ArchivId(), QStringLiteral("20250102030405"));
    EXPECT_TRUE(auftrag.CdOnly());
    EXPECT_EQ(auftrag.ProduktLinie().Id(), QStringLiteral("FOTO")); // unknown id: unchanged
    EXPECT_EQ(auftrag.LieferKunde().Name(), QStringLiteral("bleibt"));
    // A voucher without a type is one with a fixed value, and a missing system flag means false.
    EXPECT_EQ(auftrag.Gutschein().Type(), TGutscheinTyp::Value);
    EXPECT_FALSE(auftrag.Gutschein().System());
    const auto bild = Bild(auftrag, 0);
    // Without preisbasis the base price is taken from preis, so "0,19" gives 0.19 for both.
    EXPECT_EQ(bild->PreisBasis(), 0.19);
    EXPECT_EQ(&bild->Oberflaeche(), &TOberflaeche::Glanz());
    EXPECT_FALSE(bild->SystemPosition());
}

// Each row is read into its own order. An empty expected message marks documents that the XML
// parser itself rejects; its wording is not fixed, so only the prefix is compared for them.
TEST(AuftragXml, ReaderRefusesBrokenAndForeignDocumentsClearly)
{
    struct Case
    {
        QByteArray xml;
        QString message;
    };
    const QString invalidName = QStringLiteral("Invalid file name '%1' in the order file");
    // Builds a position that is complete apart from the file name, so the name is the only thing
    // left to refuse.
    auto withFile = [](const QByteArray& name) {
        return Doc(
            "<positionen><position bild=\"True\"><artikelnr>P10</artikelnr><preis>1</preis><anzahl>1</anzahl>"
            "<filename>" +
            name +
            "</filename><oberflaechesupported>-1</oberflaechesupported>"
            "<oberflaeche>-1</oberflaeche><breite>0</breite><hoehe>0</hoehe></position></positionen>");
    };
    // The number "1.5" fails because the order file uses a decimal comma. The file name rows cover
    // a path upwards, an absolute path, a backslash as separator, and ".." on its own, which has
    // no separator at all.
    const Case cases[] = {
        {Doc("", "order"), QStringLiteral("Unexpected file format")},
        {"", QString()},
        {"<auftrag><kunde></auftrag>", QString()},
        {Doc("").replace("typ=\"none\"", "typ=\"cash\""), QStringLiteral("Invalid payment type 'cash'")},
        {Doc("<positionen><position><artikelnr>1</artikelnr><preis>1.5</preis><anzahl>1</anzahl></position></"
             "positionen>"),
         QStringLiteral("'1.5' is not a valid floating point value")},
        {withFile("../../.bashrc"), invalidName.arg(QStringLiteral("../../.bashrc"))},
        {withFile("/etc/passwd"), invalidName.arg(QStringLiteral("/etc/passwd"))},
        {withFile("sub\\x.jpg"), invalidName.arg(QStringLiteral("sub\\x.jpg"))},
        {withFile(".."), invalidName.arg(QStringLiteral(".."))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        const QString message = ReadError(c.xml);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(message.startsWith(QStringLiteral("auftrag.xml is not a valid XML document: ")))
                << message.toStdString();
        } else {
            EXPECT_EQ(message.toStdString(), c.message.toStdString());
        }
    }
}

// Both functions only build paths below the home folder of the fixture and create nothing. Images
// go into Bilder(), archives into Ziel().
class AuftragArchivTest : public test::AuftragHomeTest
{
protected:
    QString Bilder() const { return HomePath() + QStringLiteral("/Bilder"); }
    QString Ziel() const { return HomePath() + QStringLiteral("/ziel"); }
};

// Follows one order the whole way: exported to an archive, read from it by an outside tool, and
// imported into a new order. Both results must build the same XML as the exported order.
TEST_F(AuftragArchivTest, ArchiveHoldsTheOrderAndItsImagesAndOpensAgain)
{
    TAuftrag auftrag;
    test::BuildBeispielAuftrag(auftrag, Bilder(), Foto());
    auftrag.SetZahlungsArt(Zahlung(QStringLiteral("bankcollection")));
    TAuftragExporter exporter;
    // The archive id is the clock's time written as year to second, so 1 March 2025, 12:30:45
    // gives 20250301123045. It names both the folder and the zip file.
    exporter.SetClock([] { return QDateTime(QDate(2025, 3, 1), QTime(12, 30, 45)); });
    QList<int> numbers;
    // With true the images are packed as well; the next test passes false and gets an archive with
    // auftrag.xml alone. The callback runs once per file, so four images and the order give 1 to
    // 5.
    exporter.Execute(auftrag, Ziel(), true,
                     [&](TAuftragExporter& sender) { numbers << sender.FileNumber(); });

    EXPECT_EQ(auftrag.ArchivId(), QStringLiteral("20250301123045"));
    // Has to be built after the export, because Execute sets the archive id and the packed order
    // already contains it.
    const QByteArray expected = TAuftragXmlWriter().Build(auftrag);
    const QString archive = Ziel() + QStringLiteral("/20250301123045/20250301123045.zip");
    EXPECT_EQ(exporter.ArchivePath(), archive);
    EXPECT_EQ(test::AuftragHomeTest::ZipEntries(archive),
              (QStringList{"1-Straße.jpg", "2-buch.jpg", "3-seite.jpg", "4-seite.jpg", "auftrag.xml"}));
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5}));
    // The order file passes through the temp folder on its way into the archive and must not stay
    // there. The same holds after the import below.
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("auftrag.xml")));
    // The archive carries the order with its archive id, read by Info-ZIP.
    TAuftrag ausZip;
    TAuftragXmlReader(Katalog()).ReadFromBytes(ausZip, UnzipEntry(archive, QStringLiteral("auftrag.xml")),
                                               archive);
    EXPECT_EQ(TAuftragXmlWriter().Build(ausZip), expected);

    TAuftrag geoeffnet;
    QList<int> percents;
    TAuftragImporter(Katalog()).Execute(
        archive, geoeffnet, [&](TAuftragImporter& s) { percents << s.Percent(); }, true);
    // Five entries make steps of 100 / 5 = 20 percent.
    EXPECT_EQ(percents, (QList<int>{20, 40, 60, 80, 100}));
    EXPECT_EQ(TAuftragXmlWriter().Build(geoeffnet), expected);
    // The import sets the folder of each image to the temp folder, where its content must match
    // what the sample builder wrote for that name.
    for (const auto& bild : geoeffnet.GetBildPositionen()) {
        EXPECT_EQ(bild->Directory(), TempDir());
        EXPECT_EQ(test::ReadAll(bild->GetFullFileName()), "image of " + bild->Filename().toUtf8());
    }
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("auftrag.xml")));
}

// Both exporters get the same fixed clock, so they arrive at the same archive id and the same
// path.
TEST_F(AuftragArchivTest, AnOrderIsArchivedOnceAndTwoInOneSecondCollide)
{
    const auto fixed = [] { return QDateTime(QDate(2025, 3, 1), QTime(8, 0, 0)); };
    TAuftrag erster;
    test::AddBeispielBild(erster, QStringLiteral("P10"), Bilder(), QStringLiteral("1-a.jpg"));
    TAuftragExporter exporter;
    exporter.SetClock(fixed);
    exporter.Execute(erster, Ziel(), false);
    EXPECT_EQ(test::AuftragHomeTest::ZipEntries(exporter.ArchivePath()), QStringList{"auftrag.xml"});
    // Here it is the id stored in the order that blocks the second export, before the existing
    // file matters.
    EXPECT_EQ(ThrownContext([&] { exporter.Execute(erster, Ziel(), false); }),
              QStringLiteral("TAuftragExporter.Execute | Auftrag already has ArchivId 20250301080000"));

    TAuftrag zweiter;
    TAuftragExporter other;
    other.SetClock(fixed);
    const QString archive = Ziel() + QStringLiteral("/20250301080000/20250301080000.zip");
    EXPECT_EQ(ThrownMessage([&] { other.Execute(zweiter, Ziel(), false); }),
              QStringLiteral("TAuftragExporter.Execute"));
    // The repeated call reports the existing file again and not an archive id, which shows that
    // the first failure left the order without one.
    EXPECT_EQ(ThrownContext([&] { other.Execute(zweiter, Ziel(), false); }),
              QStringLiteral("TAuftragExporter.Execute | Datei %1 existiert bereits.").arg(archive));
    // The failed one still counts as unsaved, and the first archive is untouched.
    EXPECT_TRUE(zweiter.ArchivId().isEmpty());
    EXPECT_EQ(test::AuftragHomeTest::ZipEntries(archive), QStringList{"auftrag.xml"});
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("auftrag.xml")));
}

TEST_F(AuftragArchivTest, ImporterNamesAMissingArchiveOrOrderFile)
{
    TAuftrag auftrag;
    const QString missing = HomePath() + QStringLiteral("/nicht-da.zip");
    EXPECT_EQ(ThrownMessage([&] { TAuftragImporter(Katalog()).Execute(missing, auftrag); }),
              QStringLiteral("File %1 does not exist").arg(missing));

    // The archive is packed with the order password, so unpacking works and the missing order file
    // is the only reason left to fail.
    ASSERT_TRUE(test::WriteAll(HomePath() + QStringLiteral("/x.txt"), "x"));
    ASSERT_EQ(test::RunProgram(QStringLiteral("zip"), {"-q", "-P", OrderPasswordText(), "ohne.zip", "x.txt"},
                               HomePath())
                  .exitCode,
              0);
    // A stale order file in the temp folder is not taken for the archive's.
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("auftrag.xml"), Doc("")));
    EXPECT_EQ(ThrownMessage([&] {
                  TAuftragImporter(Katalog()).Execute(HomePath() + QStringLiteral("/ohne.zip"), auftrag);
              }),
              QStringLiteral("Auftrag.xml is missing"));
    // What had already been unpacked is removed again when the import fails.
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("x.txt")));
}

// Packs a valid order entry first and the bad entry after it. An importer that checked names only
// while unpacking would already have written auftrag.xml when it reached the second one.
TEST_F(AuftragArchivTest, ArchivesThatReachOutsideAreRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* entry;
        bool link;
    };
    // The rows are a path upwards, an absolute path, a path upwards with backslashes, and an entry
    // whose name is harmless but which is a symbolic link.
    const Case cases[] = {{"../../outside.txt", false},
                          {"/tmp/kvr-outside.txt", false},
                          {"thumbs/..\\..\\outside.txt", false},
                          {"thumbs/link", true}};
    // Python's zipfile stores the entry name as given. For a link, the upper 16 bits of
    // external_attr hold the Unix mode 0o120777, a symbolic link, and the entry's content is the
    // target /etc.
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                          "z.writestr('auftrag.xml', '<auftrag/>')\n"
                                          "info = zipfile.ZipInfo(sys.argv[2])\n"
                                          "if sys.argv[3] == '1':\n"
                                          "    info.create_system = 3\n"
                                          "    info.external_attr = 0o120777 << 16\n"
                                          "    z.writestr(info, '/etc')\n"
                                          "else:\n"
                                          "    z.writestr(info, 'bad')\n"
                                          "z.close()\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString archive = HomePath() + QStringLiteral("/boese.zip");
        const auto made =
            test::RunProgram(QStringLiteral("/usr/bin/python3"),
                             {"-c", script, archive, QString::fromLatin1(c.entry), c.link ? "1" : "0"});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        TAuftrag auftrag;
        const QString message =
            ThrownMessage([&] { TAuftragImporter(Katalog()).Execute(archive, auftrag, {}, true); });
        // The message has to name the entry as it stands in the archive, backslashes included.
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.entry))) << message.toStdString();
        EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("auftrag.xml")));
        EXPECT_FALSE(QFileInfo::exists(HomePath() + QStringLiteral("/outside.txt")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/kvr-outside.txt")));
        EXPECT_FALSE(QFileInfo(TempDir() + QStringLiteral("thumbs/link")).isSymLink());
    }
}

// The entry name thumbs/a.jpg is harmless by itself. Only resolving the folder on disk shows that
// it leads out of the temp folder, so checking names alone would not catch it.
TEST_F(AuftragArchivTest, ATempSubfolderLinkedOutsideDoesNotCarryEntriesThere)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), TempDir() + QStringLiteral("thumbs")));
    ASSERT_TRUE(QDir().mkpath(HomePath() + QStringLiteral("/pack/thumbs")));
    ASSERT_TRUE(test::WriteAll(HomePath() + QStringLiteral("/pack/thumbs/a.jpg"), "thumb"));
    ASSERT_EQ(test::RunProgram(QStringLiteral("zip"), {"-q", "-r", "../p.zip", "thumbs"},
                               HomePath() + QStringLiteral("/pack"))
                  .exitCode,
              0);
    // The archive was packed without a password, hence the empty one here.
    const QString message = ThrownMessage(
        [&] { TZipUnpacker(HomePath() + QStringLiteral("/p.zip"), QByteArray()).Extract(TempDir()); });
    EXPECT_TRUE(message.contains(QStringLiteral("lies outside"))) << message.toStdString();
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

// Opening the link for writing would change victim.txt. The unpacker has to put a new regular file
// in the link's place, so the entry arrives and the target keeps its text.
TEST_F(AuftragArchivTest, ALinkPlantedAtAnEntrysPlaceIsReplacedNotWrittenThrough)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim.txt"));
    ASSERT_TRUE(test::WriteAll(victim, "keep me"));
    ASSERT_TRUE(QFile::link(victim, TempDir() + QStringLiteral("auftrag.xml")));
    ASSERT_TRUE(QDir().mkpath(HomePath() + QStringLiteral("/pack")));
    const QString packed = HomePath() + QStringLiteral("/pack/auftrag.xml");
    ASSERT_TRUE(test::WriteAll(packed, "<auftrag/>"));
    // The archive asks for an executable file; unpacked order files are data all the same.
    ASSERT_TRUE(
        QFile::setPermissions(packed, QFile::permissions(packed) | QFile::ExeOwner | QFile::ExeGroup));
    ASSERT_EQ(test::RunProgram(QStringLiteral("zip"),
                               {"-q", "-P", OrderPasswordText(), "../p.zip", "auftrag.xml"},
                               HomePath() + QStringLiteral("/pack"))
                  .exitCode,
              0);

    TZipUnpacker(HomePath() + QStringLiteral("/p.zip"), OrderPasswordText().toUtf8()).Extract(TempDir());
    const QFileInfo placed(TempDir() + QStringLiteral("auftrag.xml"));
    EXPECT_FALSE(placed.isSymLink());
    EXPECT_EQ(test::ReadAll(placed.filePath()), "<auftrag/>");
    EXPECT_EQ(test::ReadAll(victim), "keep me");
    EXPECT_FALSE(placed.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

// The images lie in the temp folder too, but the container takes only the order, the file list and
// the thumbnails.
TEST_F(AuftragArchivTest, ContainerHoldsOrderFileListAndThumbnails)
{
    TAuftrag auftrag;
    test::BuildBeispielAuftrag(auftrag, TempDir(), Foto());
    ASSERT_TRUE(QDir().mkpath(TempDir() + QStringLiteral("thumbs")));
    // A thumbnail is named after its image with .jpg appended, which gives the doubled ending. The
    // sample has four images, but only this one has a thumbnail, and only this one appears in the
    // container.
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("thumbs/1-Straße.jpg.jpg"), "thumb"));
    TAuftragUploadPositionList uploads;
    auto upload = std::make_unique<TAuftragUploadPosition>();
    upload->SetUploadName(QStringLiteral("0001.jpg"));
    upload->AddPosition(Bild(auftrag, 0));
    uploads.push_back(std::move(upload));

    const QString kvr = HomePath() + QStringLiteral("/export/") + TAuftragKvrWriter::FileName();
    ASSERT_TRUE(QDir().mkpath(HomePath() + QStringLiteral("/export")));
    // An existing container is replaced: none of the old text may remain, and the new file must
    // open as a zip.
    ASSERT_TRUE(test::WriteAll(kvr, "an older container"));
    TAuftragKvrWriter().Execute(auftrag, uploads, kvr);

    EXPECT_EQ(ZipEntries(kvr), (QStringList{"auftrag.xml", "filedata.xml", "thumbs/1-Straße.jpg.jpg"}));
    EXPECT_EQ(UnzipEntry(kvr, QStringLiteral("auftrag.xml")), TAuftragXmlWriter().Build(auftrag));
    EXPECT_TRUE(UnzipEntry(kvr, QStringLiteral("filedata.xml")).contains("0001.jpg"));
    // Both XML files are made in the temp folder first and removed once they are packed.
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("auftrag.xml")));
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("filedata.xml")));
}
