// The edition's order confirmation, its PDF and preview, and the print controller of the end pages.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QProcess>

#include <gtest/gtest.h>

#include "app/kvr/gui/finish/finishconfirmationprint.h"
#include "app/kvr/gui/finish/rptauftragsbestaetigungkvr.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "gui/confirmation/auftragsbestaetigunglayout.h"
#include "gui/confirmation/auftragsbestaetigungvorschau.h"
#include "support/preisfixture.h"
#include "support/qtprint.h"
#include "support/recordingconfirmationpreview.h"
#include "support/scriptedprompter.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Checks the order confirmation at three stages: the content built from an order, that content
// laid out on paper, and the preview that the end pages open. The fixture holds one order, and its
// Prepare sends it through the report together with an environment that each test adjusts first,
// so changes made to the order carry over to later Prepare calls in the same test. The printing
// test passes the resulting content to the layout, writes a PDF and reads it back with the
// external programs pdftotext and pdftoppm. The last test does without the fixture and drives the
// print controller with a recording preview and scripted answers.
const QString Logo = QStringLiteral(KVR_PROGRAM_DIR "/skin/logo_auftragsbestaetigung.jpg");

// The returned path ends in a slash, so callers append a bare file name. Creating the folder on
// each call is harmless, because mkpath also succeeds when it already exists.
QString Screenshots()
{
    const QString folder = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    return folder;
}

// A postal type wins over the choice flag and gives "P". For other types the flag decides: TypShop
// with choice gives "SP", without it "S".
std::shared_ptr<THaendler> Haendler(int typ, bool choice)
{
    auto haendler = std::make_shared<THaendler>();
    haendler->SetId(7);
    haendler->SetName(QStringLiteral("Foto Ölzant"));
    haendler->SetName2(QStringLiteral("Filiale Süd"));
    haendler->SetStreet(QStringLiteral("Färbergasse 3"));
    haendler->SetCountry(QStringLiteral("A"));
    haendler->SetZip(QStringLiteral("8010"));
    haendler->SetCity(QStringLiteral("Graz"));
    haendler->SetType(typ == THaendler::TypPostal ? QStringLiteral("P")
                      : choice                    ? QStringLiteral("SP")
                                                  : QStringLiteral("S"));
    return haendler;
}

// The version values all differ, so a footer that swaps system, dealer and price list shows up in
// the comparison. Each call builds a new dealer, which lets a test change one environment without
// touching another.
TAuftragsBestaetigungKvrUmgebung Umgebung()
{
    TAuftragsBestaetigungKvrUmgebung umgebung;
    umgebung.haendler = Haendler(THaendler::TypShop, false);
    umgebung.fileVersion = QStringLiteral("3.6.0.1");
    umgebung.distribution = QStringLiteral("kalvaro");
    umgebung.systemVersion = QStringLiteral("20260301");
    umgebung.haendlerVersion = QStringLiteral("20260302");
    umgebung.katalogVersion = QStringLiteral("20260303120000");
    umgebung.headerPicture = Logo;
    return umgebung;
}

// Base price and price are equal even for a special offer, so the offer is carried by the flag
// alone. The order takes ownership of the position.
void Bild(TAuftrag& auftrag, const QString& text, int anzahl, double preis, bool aktion = false)
{
    auto bild = std::make_unique<TAuftragPositionBild>();
    bild->SetArtikelNr(QStringLiteral("P10"));
    bild->SetBezeichnung(text);
    bild->SetAnzahl(anzahl);
    bild->SetPreis(preis);
    bild->SetPreisBasis(preis);
    bild->SetPreisAktion(aktion);
    auftrag.Positionen().Add(std::move(bild));
}

class RptAuftragsBestaetigungKvrTest : public ::testing::Test
{
protected:
    RptAuftragsBestaetigungKvrTest()
    {
        m_auftrag.SetId(QStringLiteral("20481234"));
        m_auftrag.Kunde().SetName(QStringLiteral("Jürgen Müßig"));
        m_auftrag.Kunde().SetStrasse(QStringLiteral("Hauptstraße 12"));
        m_auftrag.Kunde().SetLand(QStringLiteral("A"));
        m_auftrag.Kunde().SetPlz(QStringLiteral("1010"));
        m_auftrag.Kunde().SetOrt(QStringLiteral("Wien"));
        // These three positions give the totals that the PDF test looks for: 24 + 1 + 2 = 27
        // pieces, and 24 x 0.19 + 10 + 2 x 49.50 = 113.56. Changing a count or a price here means
        // changing those texts too.
        Bild(m_auftrag, QStringLiteral("Abzug 10x15 Glänzend"), 24, 0.19);
        Bild(m_auftrag, QStringLiteral("Geschenkgutschein 10 €"), 1, 10);
        Bild(m_auftrag, QStringLiteral("Leinwand 60x90 Übergröße"), 2, 49.5, true);
    }

    // Runs the report once on the current state of the order and returns its content by value, so
    // the result outlives the report. The catalogue is empty, and the clock is pinned to keep the
    // content independent of the day of the run.
    TAuftragsBestaetigungInhalt Prepare(const TAuftragsBestaetigungKvrUmgebung& umgebung)
    {
        TRptAuftragsBestaetigungKvr report(std::make_shared<TArtikelKatalog>(), umgebung);
        report.SetClock([] { return QDateTime(QDate(2026, 12, 27), QTime(10, 0)); });
        report.Prepare(m_auftrag);
        return report.Inhalt();
    }

    // Declared before the order, so it is constructed first and destroyed last. The expected
    // "113,56" depends on the decimal comma.
    const test::GermanLocale m_german;
    TAuftrag m_auftrag;
};

TEST_F(RptAuftragsBestaetigungKvrTest, DealerDeliveryFolderAndFooter)
{
    TAuftragsBestaetigungInhalt inhalt = Prepare(Umgebung());
    EXPECT_FALSE(inhalt.header.isNull());
    // No delivery address is active yet, so the block stays empty rather than repeating the
    // customer's address.
    EXPECT_TRUE(inhalt.lieferung.isEmpty());
    EXPECT_EQ(inhalt.haendler, (QStringList{QStringLiteral("Foto Ölzant"), QStringLiteral("Filiale Süd"),
                                            QStringLiteral("Färbergasse 3"), QStringLiteral("A-8010-Graz")}));
    EXPECT_TRUE(inhalt.verzeichnis.isEmpty());
    EXPECT_FALSE(inhalt.datentraegerHinweis);
    EXPECT_FALSE(inhalt.preislisteAltHinweis);
    EXPECT_EQ(inhalt.versionInfo, (QStringList{QStringLiteral("Version 3.6.0.1, Distribution kalvaro"),
                                               QStringLiteral("System 20260301, Händler 20260302, Preisliste "
                                                              "20260303120000")}));

    m_auftrag.SetLieferKundeActive(true);
    m_auftrag.LieferKunde().SetName(QStringLiteral("Oma Grün"));
    m_auftrag.SetArchivId(QStringLiteral("20261227100000"));
    m_auftrag.SetExportMediumDir(QStringLiteral("20261227100000"));
    TAuftragsBestaetigungKvrUmgebung alt = Umgebung();
    alt.artikelUpToDate = false;
    // The dealer was created as a non-const object, so casting the const away is legal.
    std::const_pointer_cast<THaendler>(alt.haendler)->SetCountry(QString());
    inhalt = Prepare(alt);
    // An active delivery address has three lines even when just the name is known; street and
    // place stay behind as empty strings.
    EXPECT_EQ(inhalt.lieferung, (QStringList{QStringLiteral("Oma Grün"), QString(), QString()}));
    // The folder named like the archive id is not printed; the disc note is.
    EXPECT_TRUE(inhalt.verzeichnis.isEmpty());
    EXPECT_TRUE(inhalt.datentraegerHinweis);
    EXPECT_TRUE(inhalt.preislisteAltHinweis);
    m_auftrag.SetExportMediumDir(QStringLiteral("/media/usb/Aufträge"));
    // Now the folder differs from the archive id, so it is printed as it was set.
    EXPECT_EQ(Prepare(alt).verzeichnis, QStringLiteral("/media/usb/Aufträge"));
}

TEST_F(RptAuftragsBestaetigungKvrTest, DealerLineAndDeliveryKind)
{
    THaendler leer;
    EXPECT_EQ(TRptAuftragsBestaetigungKvr::HaendlerLandPlzOrt(leer), QString());
    struct Case
    {
        int typ;
        bool choice;
        bool postal;
        const char* zustellung;
    };
    // The first row shows that a postal dealer ships whatever the flags say. The last one shows
    // that the postal setting has no effect while the shop does not offer the choice.
    for (const Case& c : std::vector<Case>{{THaendler::TypPostal, false, false, "Postversand"},
                                           {THaendler::TypShop, true, true, "Postversand"},
                                           {THaendler::TypShop, true, false, "Shopabholung"},
                                           {THaendler::TypShop, false, true, "Shopabholung"}}) {
        TAuftragsBestaetigungKvrUmgebung umgebung = Umgebung();
        umgebung.haendler = Haendler(c.typ, c.choice);
        umgebung.shopWithPostal = c.postal;
        EXPECT_EQ(Prepare(umgebung).zustellung, QString::fromLatin1(c.zustellung))
            << c.typ << c.choice << c.postal;
    }
    // A header picture that cannot be loaded stops the report with an exception naming the file,
    // instead of giving a confirmation without a logo.
    TAuftragsBestaetigungKvrUmgebung ohneBild = Umgebung();
    ohneBild.headerPicture = QStringLiteral("/nicht/da/logo_auftragsbestaetigung.jpg");
    EXPECT_TRUE(test::ThrownMessage([&] {
                    Prepare(ohneBild);
                }).contains(QStringLiteral("logo_auftragsbestaetigung.jpg")));
}

TEST_F(RptAuftragsBestaetigungKvrTest, PrintsToPdfWithTheLogoAndEveryBlock)
{
    m_auftrag.SetLieferKundeActive(true);
    m_auftrag.LieferKunde().SetName(QStringLiteral("Oma Grün"));
    m_auftrag.LieferKunde().SetStrasse(QStringLiteral("Gartenweg 1"));
    const TAuftragsBestaetigungInhalt inhalt = Prepare(Umgebung());

    const QString pdf = Screenshots() + QStringLiteral("order_confirmation.pdf");
    // A PDF left from an earlier run would otherwise satisfy the checks below even if printing
    // wrote nothing.
    QFile::remove(pdf);
    {
        // The inner block destroys the printer before the file is read by another program.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        TAuftragsBestaetigungLayout::SetupPrinter(printer);
        TAuftragsBestaetigungLayout::Print(inhalt, printer);
    }
    QProcess text;
    // The final dash sends the text to standard output, and -layout keeps the arrangement of the
    // page, which the order check below relies on. waitForFinished also returns false when the
    // program cannot be started, so a missing pdftotext fails here.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Each search starts where the previous text was found, so the texts must appear in the listed
    // order. A missing one gives -1, which fails the comparison but leaves the position alone, and
    // the remaining texts are still checked.
    qsizetype from = 0;
    for (const char* expected :
         {"Auftragsbestätigung", "Jürgen Müßig", "20481234", "Lieferung an", "Oma Grün", "Händler",
          "Foto Ölzant", "A-8010-Graz", "Zustellung:", "Shopabholung", "Format", "Abzug 10x15 Glänzend",
          "Geschenkgutschein 10 €", "Leinwand 60x90 Übergröße", "27", "113,56", "*Für diesen Artikel",
          "Version 3.6.0.1, Distribution kalvaro",
          "System 20260301, Händler 20260302, Preisliste 20260303120000"}) {
        const qsizetype at = printed.indexOf(QString::fromUtf8(expected), from);
        EXPECT_GE(at, from) << expected;
        if (at >= 0)
            from = at;
    }

    QProcess png;
    // With -singlefile the program writes one picture without a page number in its name and adds
    // the .png ending itself, hence the bare root name here and the full name below.
    png.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
               QStringLiteral("-singlefile"), pdf, Screenshots() + QStringLiteral("order_confirmation")});
    ASSERT_TRUE(png.waitForFinished(30000));
    EXPECT_EQ(png.exitCode(), 0) << png.readAllStandardError().toStdString();
    EXPECT_FALSE(QImage(Screenshots() + QStringLiteral("order_confirmation.png")).isNull());
}

TEST_F(RptAuftragsBestaetigungKvrTest, ThePreviewShowsThePagesAtHalfSize)
{
    TAuftragsBestaetigungVorschau vorschau(Prepare(Umgebung()), nullptr);
    vorschau.Dialog().show();
    // Lets the pending show and paint events run before the dialog is grabbed.
    QApplication::processEvents();
    EXPECT_EQ(vorschau.Dialog().windowTitle(), QStringLiteral("Auftragsbestätigung"));
    EXPECT_TRUE(vorschau.Dialog().grab().save(Screenshots() + QStringLiteral("print_preview.png")));
    vorschau.Dialog().close();
}

TEST(FinishConfirmationPrint, ThePreviewCountsAsPrintedAndOnlyUnprintedAsks)
{
    const test::RecordingConfirmationPreview preview;
    TAuftrag auftrag;
    auftrag.SetId(QStringLiteral("555"));
    TFinishConfirmationPrint print;
    print.SetWine([] { return false; });
    // Without an order there is nothing to print, and the click throws instead of opening an empty
    // preview.
    EXPECT_THROW(print.PrintClick(nullptr), Exception);
    print.SetAuftrag(&auftrag);

    // The answers are used in turn: No ends the first check with a silent abort, Yes lets the
    // second one pass. Being asked does not count as printed, so the same question appears twice.
    test::ScriptedPrompter prompter({IPrompter::Answer::No, IPrompter::Answer::Yes});
    EXPECT_THROW(print.CheckBeforeDone(), SilentAbort);
    EXPECT_NO_THROW(print.CheckBeforeDone());
    EXPECT_EQ(
        prompter.Texts(),
        QStringList(
            2, QStringLiteral("Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?")));

    print.PrintClick(nullptr);
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(preview.shown[0].auftragsNr, QStringLiteral("555"));
    EXPECT_FALSE(preview.shown[0].header.isNull());
    EXPECT_TRUE(print.Printed());
    // Showing the preview was enough to mark the order as printed, so this check passes without a
    // question; the count at the end of the test confirms it.
    EXPECT_NO_THROW(print.CheckBeforeDone());

    // A new order on the page starts unprinted; under Wine nobody is asked.
    print.SetAuftrag(&auftrag);
    EXPECT_FALSE(print.Printed());
    print.SetWine([] { return true; });
    EXPECT_NO_THROW(print.CheckBeforeDone());
    // Still the two questions from the start, so neither the printed order nor the Wine case asked
    // again.
    EXPECT_EQ(prompter.Texts().size(), 2);
}

} // namespace
} // namespace kvr
