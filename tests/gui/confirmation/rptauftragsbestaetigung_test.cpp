// The order confirmation: what it takes from the order, and the pages it prints into a PDF file.
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/order/auftrag.h"
#include "gui/confirmation/auftragsbestaetigunglayout.h"
#include "gui/confirmation/rptauftragsbestaetigung.h"
#include "support/preisfixture.h"
#include "support/qtprint.h"

namespace kvr {
namespace {

// A fixed clock makes the printed date and the number derived from the time predictable.
const QDateTime Jetzt(QDate(2026, 3, 14), QTime(9, 26, 53));

// Adds a picture position to the order, which takes ownership of it; the returned reference points
// into the order. Price and base price are set to the same value.
TAuftragPositionBild& Bild(TAuftrag& auftrag, const QString& text, int anzahl, double preis,
                           bool aktion = false)
{
    auto bild = std::make_unique<TAuftragPositionBild>();
    bild->SetArtikelNr(QStringLiteral("P10"));
    bild->SetBezeichnung(text);
    bild->SetAnzahl(anzahl);
    bild->SetPreis(preis);
    bild->SetPreisBasis(preis);
    bild->SetPreisAktion(aktion);
    return auftrag.Positionen().Add(std::move(bild));
}

// The clock is set before Prepare, so that the report is filled with the fixed time. Nothing is
// put into the catalogue, so the texts the tests expect come from the positions themselves.
TRptAuftragsBestaetigung Prepared(const TAuftrag& auftrag)
{
    TRptAuftragsBestaetigung report(std::make_shared<TArtikelKatalog>());
    report.SetClock([] { return Jetzt; });
    report.Prepare(auftrag);
    return report;
}

/// The text pdftotext reads from `pdf`, pages separated by form feeds.
QString PdfText(const QString& pdf)
{
    QProcess process;
    // With -layout, texts that stand side by side stay on one line, so a table row can be compared
    // as a whole. The final "-" sends the text to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints the content to `path` and returns the text read back from that file. The output format
// and file name are set before the layout configures the printer and prints.
QString PrintPdf(const TAuftragsBestaetigungInhalt& inhalt, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    TAuftragsBestaetigungLayout::SetupPrinter(printer);
    TAuftragsBestaetigungLayout::Print(inhalt, printer);
    return PdfText(path);
}

/// Each of `texts` appears in `text`, in this order.
void ExpectInOrder(const QString& text, const QStringList& texts)
{
    // The search resumes behind the last match, so a text listed twice has to occur twice.
    qsizetype from = 0;
    for (const QString& expected : texts) {
        const qsizetype at = text.indexOf(expected, from);
        EXPECT_GE(at, 0) << expected.toStdString() << " missing after offset " << from;
        // After a miss the offset stays where it was, so one missing text does not make the later
        // ones fail as well.
        if (at >= 0)
            from = at + expected.size();
    }
}

TEST(RptAuftragsBestaetigung, NumberFallsBackToTheArchiveIdThenToTheTime)
{
    struct Case
    {
        const char* id;
        const char* archivId;
        const char* expected;
    };
    // Each row takes away one more source. With neither id left, the clock's 14 March 2026,
    // 09:26:53 becomes 20260314092653.
    for (const Case& c : std::vector<Case>{{"4711", "20260101101010", "4711"},
                                           {"", "20260101101010", "20260101101010"},
                                           {"", "", "20260314092653"}}) {
        TAuftrag auftrag;
        auftrag.SetId(QString::fromLatin1(c.id));
        auftrag.SetArchivId(QString::fromLatin1(c.archivId));
        EXPECT_EQ(Prepared(auftrag).Inhalt().auftragsNr, QString::fromLatin1(c.expected)) << c.expected;
    }
}

TEST(RptAuftragsBestaetigung, TakesCustomerSummaryAndThePromotionNote)
{
    // Has to outlive the formatting below, which expects a decimal comma.
    const test::GermanLocale german;
    TAuftrag auftrag;
    auftrag.Kunde().SetName(QStringLiteral("Jörg Weiß"));
    auftrag.Kunde().SetStrasse(QStringLiteral("Lindenstraße 5"));
    Bild(auftrag, QStringLiteral("Abzug 10x15"), 3, 0.19);
    Bild(auftrag, QStringLiteral("Poster 30x45"), 1, 9.95);
    // Kept in a variable because `inhalt` refers into the report; a reference taken from a
    // temporary report would dangle after this statement.
    TRptAuftragsBestaetigung report = Prepared(auftrag);
    const TAuftragsBestaetigungInhalt& inhalt = report.Inhalt();
    // Without country, zip and city the line stays empty rather than reading "- ".
    EXPECT_EQ(inhalt.kunde,
              (QStringList{QStringLiteral("Jörg Weiß"), QStringLiteral("Lindenstraße 5"), QString()}));
    EXPECT_EQ(inhalt.auftragsdatum, QStringLiteral("14.03.26"));
    ASSERT_EQ(inhalt.rows.size(), 2u);
    // Counts pieces and not rows: 3 + 1 = 4. The total below is 3 x 0.19 + 9.95 = 10.52.
    EXPECT_EQ(inhalt.gesamtAnzahl, 4);
    EXPECT_EQ(TRptAuftragsBestaetigung::FormatBetrag(inhalt.gesamtPreis.ToDouble()), QStringLiteral("10,52"));
    EXPECT_FALSE(inhalt.preisHinweis);

    // The finished report does not matter here, since Prepared builds a new one from the changed
    // order. One promotional position is enough to switch the note on.
    Bild(auftrag, QStringLiteral("Aktionsabzug"), 6, 0.25, true);
    EXPECT_TRUE(Prepared(auftrag).Inhalt().preisHinweis);

    auftrag.Kunde().SetLand(QStringLiteral("A"));
    auftrag.Kunde().SetPlz(QStringLiteral("1010"));
    auftrag.Kunde().SetOrt(QStringLiteral("Wien"));
    // The third customer line joins country and zip with a hyphen and adds the city after a blank.
    EXPECT_EQ(Prepared(auftrag).Inhalt().kunde.value(2), QStringLiteral("A-1010 Wien"));
}

TEST(AuftragsBestaetigungPdf, PrintsNumberCustomerEveryRowAndTheTotalInOrder)
{
    const test::GermanLocale german;
    TAuftrag auftrag;
    auftrag.SetId(QStringLiteral("20481234"));
    auftrag.Kunde().SetName(QStringLiteral("Jürgen Müßig"));
    auftrag.Kunde().SetStrasse(QStringLiteral("Hauptstraße 12"));
    auftrag.Kunde().SetLand(QStringLiteral("A"));
    auftrag.Kunde().SetPlz(QStringLiteral("8010"));
    auftrag.Kunde().SetOrt(QStringLiteral("Graz"));
    Bild(auftrag, QStringLiteral("Abzug 10x15 Glänzend"), 24, 0.19);
    Bild(auftrag, QStringLiteral("Geschenkgutschein 10 €"), 1, 10);
    Bild(auftrag, QStringLiteral("Leinwand 60x90 Übergröße"), 2, 1249.5, true);
    TRptAuftragsBestaetigung report = Prepared(auftrag);

    QTemporaryDir dir;
    const QString text = PrintPdf(report.Inhalt(), dir.filePath(QStringLiteral("bestaetigung.pdf")));
    // The customer's lines alternate with the date and number because the text is read across the
    // page, and these blocks stand next to each other.
    ExpectInOrder(text, {QStringLiteral("Auftragsbestätigung"), QStringLiteral("Jürgen Müßig"),
                         QStringLiteral("Auftragsdatum:"), QStringLiteral("14.03.26"),
                         QStringLiteral("Hauptstraße 12"), QStringLiteral("Auftragsnummer:"),
                         QStringLiteral("20481234"), QStringLiteral("A-8010 Graz"), QStringLiteral("Format"),
                         QStringLiteral("Preis"), QStringLiteral("Anzahl"), QStringLiteral("Gesamt")});
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Finds the first line that begins with `start` and reduces its column gaps to single blanks.
    // If there is none it returns an empty string, which makes the comparison fail.
    const auto line = [&lines](const QString& start) {
        for (const QString& l : lines) {
            if (l.trimmed().startsWith(start))
                return l.simplified();
        }
        return QString();
    };
    // The columns are text, unit price, count and row total: 24 x 0.19 = 4.56.
    EXPECT_EQ(line(QStringLiteral("Abzug 10x15")), QStringLiteral("Abzug 10x15 Glänzend 0,19 24 4,56"));
    EXPECT_EQ(line(QStringLiteral("Geschenkgutschein")),
              QStringLiteral("Geschenkgutschein 10 € 10,00 1 10,00"));
    // The asterisk after the price marks the promotional position and refers to the note under the
    // table. The row total carries no mark.
    EXPECT_EQ(line(QStringLiteral("Leinwand")),
              QStringLiteral("Leinwand 60x90 Übergröße 1.249,50 * 2 2.499,00"));
    // The sums follow the last row: 24 + 1 + 2 = 27 pieces, and 4.56 + 10.00 + 2,499.00 =
    // 2,513.56.
    ExpectInOrder(text, {QStringLiteral("Abzug 10x15"), QStringLiteral("Geschenkgutschein"),
                         QStringLiteral("Leinwand"), QStringLiteral("27"), QStringLiteral("2.513,56"),
                         QStringLiteral("*Für diesen Artikel gilt ein Aktionspreis.")});
    // Column heads directly after a form feed would mean that the table had run on to another
    // page.
    EXPECT_FALSE(text.contains(QLatin1Char('\f') + QStringLiteral("Format")));
}

TEST(AuftragsBestaetigungPdf, ALongOrderBreaksOntoMorePagesWithoutLosingARow)
{
    const test::GermanLocale german;
    TAuftrag auftrag;
    auftrag.SetId(QStringLiteral("99"));
    constexpr int rows = 120;
    // Row i also has count i, so the printed text can show whether a number and its count stayed
    // together. The zero padding keeps the search for row 1 from matching row 10.
    for (int i = 1; i <= rows; ++i)
        Bild(auftrag, QStringLiteral("Abzug Nummer %1").arg(i, 3, 10, QLatin1Char('0')), i, 0.5);
    // A text longer than its column grows its row instead of being cut.
    Bild(auftrag, QStringLiteral("Fotobuch mit einem sehr langen Titel über vier Zeilen"), 1, 30);
    TRptAuftragsBestaetigung report = Prepared(auftrag);

    QPrinter a4;
    TAuftragsBestaetigungLayout::SetupPrinter(a4);
    // The layout is computed for the printable area in points, taken from a printer set up the
    // same way as the one that prints below.
    const QSizeF flaeche = a4.pageLayout().paintRect(QPageLayout::Point).size();
    const std::vector<TDruckSeite> seiten = TAuftragsBestaetigungLayout(flaeche).Layout(report.Inhalt());
    // With a single page the checks on page breaks would prove nothing, so the test stops here.
    ASSERT_GE(seiten.size(), 2u);
    for (const TDruckSeite& seite : seiten) {
        const auto kopf = std::count_if(seite.texte.begin(), seite.texte.end(), [](const TDruckText& t) {
            return t.text == QLatin1String("Format");
        });
        // Every page repeats the column heads, exactly once.
        EXPECT_EQ(kopf, 1);
        // No text may reach below the printable height, which would happen if a break came one row
        // too late.
        for (const TDruckText& t : seite.texte)
            EXPECT_LE(t.rect.bottom(), flaeche.height()) << t.text.toStdString();
    }

    QTemporaryDir dir;
    const QString text = PrintPdf(report.Inhalt(), dir.filePath(QStringLiteral("lang.pdf")));
    // pdftotext ends every page with a form feed.
    EXPECT_EQ(text.count(QLatin1Char('\f')), qsizetype(seiten.size()));
    QStringList expected;
    for (int i = 1; i <= rows; ++i)
        expected << QStringLiteral("Abzug Nummer %1").arg(i, 3, 10, QLatin1Char('0'));
    ExpectInOrder(text, expected);
    // Captures the row's number and its count, with the fixed price of 0,50 between them.
    const QRegularExpression row(QStringLiteral("Abzug Nummer (\\d{3})\\s+0,50\\s+(\\d+)\\s+"));
    int found = 0;
    for (auto it = row.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        EXPECT_EQ(match.captured(1).toInt(), match.captured(2).toInt());
        ++found;
    }
    // The ordered search above would not notice a row printed twice; this count does.
    EXPECT_EQ(found, rows);
    // Only the start of the long title is searched for, as the rest wraps. The rows add up to 7260
    // x 0.50 = 3,630.00, and the book's 30.00 makes 3,660.00.
    ExpectInOrder(text,
                  {QStringLiteral("Fotobuch mit"), QStringLiteral("30,00"), QStringLiteral("3.660,00")});
}

} // namespace
} // namespace kvr
