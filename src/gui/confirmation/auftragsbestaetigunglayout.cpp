/*
 * Turns the content of an order confirmation into positioned texts, lines and a picture rectangle
 * for each page, then paints those pages on a printer. The constructor derives the table columns
 * from the page width. Layout moves one cursor, y, down from the title band through addresses and
 * article rows to the totals, and opens a page when a row or the summary would cross the lower
 * limit; the footers follow once the page count is known. Print lays out for the printer's own
 * area and replays the result under a scale, so measuring and painting share the same units and
 * fonts.
 */
#include "gui/confirmation/auftragsbestaetigunglayout.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "gui/confirmation/rptauftragsbestaetigung.h"

namespace kvr {

namespace {

// The unit of the gaps, in points like all coordinates of the layout.
constexpr qreal Abstand = 4;
constexpr qreal BildHoeheMax = 90;

/// Places texts on the current page and opens new ones.
class TSeitenSetzer
{
public:
    // Opens the first page at once, so that Seite() has one to return. The vector belongs to the
    // caller and must outlive this object.
    explicit TSeitenSetzer(std::vector<TDruckSeite>& seiten) : m_seiten(seiten) { m_seiten.emplace_back(); }

    // The reference holds only until the next Neu(), which may move the pages in memory.
    TDruckSeite& Seite() { return m_seiten.back(); }
    void Neu() { m_seiten.emplace_back(); }
    void Text(const QRectF& rect, const QString& text, TDruckSchrift schrift, int flags = Qt::AlignLeft)
    {
        // Word wrap is added to the given alignment because TextHeight measures with wrapping too.
        Seite().texte.push_back({rect, text, schrift, flags | Qt::TextWordWrap});
    }

private:
    std::vector<TDruckSeite>& m_seiten;
};

qreal LineHeight(TDruckSchrift schrift)
{
    return QFontMetricsF(TAuftragsBestaetigungLayout::Schrift(schrift)).height();
}

} // namespace

TAuftragsBestaetigungLayout::TAuftragsBestaetigungLayout(QSizeF flaeche) : m_flaeche(flaeche)
{
    const qreal w = flaeche.width();
    const int rechts = Qt::AlignRight | Qt::AlignTop;
    // The columns are set from right to left, each from the one before, so the order matters. With
    // w = 510, Gesamt starts at 430, Anzahl at 374, the star at 364 and Preis at 300; the article
    // text gets the remaining 292, which is w - 218.
    m_gesamt = {w - 80, 80, rechts};
    m_anzahl = {m_gesamt.x - 56, 50, rechts};
    m_stern = {m_anzahl.x - 10, 8, Qt::AlignLeft | Qt::AlignTop};
    m_preis = {m_stern.x - 64, 62, rechts};
    m_format = {0, m_preis.x - 8, Qt::AlignLeft | Qt::AlignTop};
}

QFont TAuftragsBestaetigungLayout::Schrift(TDruckSchrift schrift)
{
    const bool tabelle = schrift == TDruckSchrift::Tabelle || schrift == TDruckSchrift::TabelleFett;
    QFont font(tabelle ? QStringLiteral("Liberation Mono") : QStringLiteral("DejaVu Sans"));
    // The hint makes Qt choose a substitute of the same kind where the named family is not
    // installed.
    font.setStyleHint(tabelle ? QFont::Monospace : QFont::SansSerif);
    // Pixel sizes in the layout's points, so that the metrics do not depend on the device.
    switch (schrift) {
    case TDruckSchrift::Titel:
        font.setPixelSize(18);
        font.setBold(true);
        break;
    case TDruckSchrift::Text:
        font.setPixelSize(10);
        break;
    case TDruckSchrift::TextFett:
        font.setPixelSize(10);
        font.setBold(true);
        break;
    case TDruckSchrift::Tabelle:
        font.setPixelSize(9);
        break;
    case TDruckSchrift::TabelleFett:
        font.setPixelSize(9);
        font.setBold(true);
        break;
    case TDruckSchrift::Fuss:
        font.setPixelSize(7);
        break;
    }
    return font;
}

qreal TAuftragsBestaetigungLayout::TextHeight(const QString& text, TDruckSchrift schrift, qreal width) const
{
    const QFontMetricsF metrics(Schrift(schrift));
    // An empty text still takes one line, so a row without article text keeps its height.
    if (text.isEmpty())
        return metrics.height();
    // The height of 1e6 is practically unlimited, so only the width decides where lines break. The
    // result is never less than one line.
    return std::max(
        metrics.height(),
        metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text).height());
}

qreal TAuftragsBestaetigungLayout::FooterHeight(const TAuftragsBestaetigungInhalt& inhalt) const
{
    // Without version lines the footer takes no room. Otherwise the two gaps are the one above the
    // rule and the one between the rule and the first line: three lines of 8 points need 3 * 8 + 8
    // = 32.
    return inhalt.versionInfo.isEmpty()
               ? 0
               : inhalt.versionInfo.size() * LineHeight(TDruckSchrift::Fuss) + Abstand * 2;
}

std::vector<TDruckSeite> TAuftragsBestaetigungLayout::Layout(const TAuftragsBestaetigungInhalt& inhalt) const
{
    std::vector<TDruckSeite> seiten;
    TSeitenSetzer setzer(seiten);
    const qreal w = m_flaeche.width();
    // Rows and summary must end above this limit; the footer is placed from the same value, so the
    // two cannot overlap as long as FooterHeight matches the footer loop.
    const qreal unten = m_flaeche.height() - FooterHeight(inhalt);
    const qreal text = LineHeight(TDruckSchrift::Text);
    qreal y = 0;

    // Title band.
    if (!inhalt.header.isNull()) {
        // Fits the picture into the page width and 90 points of height without distortion,
        // enlarging a small one. At w = 510 a picture of 1000 x 200 is limited by its height and
        // becomes 450 x 90.
        const QSizeF size = QSizeF(inhalt.header.size()).scaled(QSizeF(w, BildHoeheMax), Qt::KeepAspectRatio);
        setzer.Seite().bildRect = QRectF(0, 0, size.width(), size.height());
        y += size.height() + Abstand;
    }
    setzer.Seite().linien.push_back(QLineF(0, y, w, y));
    y += Abstand * 2;
    const qreal titel = LineHeight(TDruckSchrift::Titel);
    setzer.Text(QRectF(0, y, w, titel), inhalt.titel, TDruckSchrift::Titel);
    y += titel + Abstand * 2;

    // Customer on the left and date and number on the right start at the same height and advance
    // separately.
    const qreal links = w * 0.55;
    // Measured in bold from the order number label; the directory and delivery labels further down
    // reuse this width.
    const qreal labelBreite =
        QFontMetricsF(Schrift(TDruckSchrift::TextFett)).horizontalAdvance(QStringLiteral("Auftragsnummer:")) +
        8;
    qreal yLinks = y;
    // An empty line is not skipped here and keeps its space, unlike in block below.
    for (const QString& zeile : inhalt.kunde) {
        setzer.Text(QRectF(0, yLinks, links - Abstand, text), zeile, TDruckSchrift::Text);
        yLinks += text;
    }
    qreal yRechts = y;
    setzer.Text(QRectF(links, yRechts, labelBreite, text), QStringLiteral("Auftragsdatum:"),
                TDruckSchrift::Text);
    setzer.Text(QRectF(links + labelBreite, yRechts, w - links - labelBreite, text), inhalt.auftragsdatum,
                TDruckSchrift::Text);
    yRechts += text;
    setzer.Text(QRectF(links, yRechts, labelBreite, text), QStringLiteral("Auftragsnummer:"),
                TDruckSchrift::TextFett);
    setzer.Text(QRectF(links + labelBreite, yRechts, w - links - labelBreite, text), inhalt.auftragsNr,
                TDruckSchrift::TextFett);
    yRechts += text;
    // Continues below the longer of the two columns.
    y = std::max(yLinks, yRechts) + Abstand * 3;

    // Captures y by reference and leaves it below the block. Empty lines take no space, but the
    // caption is placed in any case, so callers test the list first.
    const auto block = [&](const QString& caption, const QStringList& zeilen) {
        setzer.Text(QRectF(0, y, w, text), caption, TDruckSchrift::TextFett);
        y += text;
        for (const QString& zeile : zeilen) {
            if (zeile.isEmpty())
                continue;
            setzer.Text(QRectF(0, y, w, text), zeile, TDruckSchrift::Text);
            y += text;
        }
        y += Abstand * 2;
    };
    if (!inhalt.lieferung.isEmpty())
        block(QStringLiteral("Lieferung an"), inhalt.lieferung);
    if (!inhalt.haendler.isEmpty())
        block(QStringLiteral("Händler"), inhalt.haendler);
    if (!inhalt.verzeichnis.isEmpty()) {
        setzer.Text(QRectF(0, y, labelBreite, text), QStringLiteral("Verzeichnis:"), TDruckSchrift::Text);
        // A long path may wrap, so its height is measured for the width beside the label and y
        // advances by the same amount.
        const qreal h = TextHeight(inhalt.verzeichnis, TDruckSchrift::Text, w - labelBreite);
        setzer.Text(QRectF(labelBreite, y, w - labelBreite, h), inhalt.verzeichnis, TDruckSchrift::Text);
        y += h;
    }
    if (inhalt.datentraegerHinweis) {
        const QString hinweis = TAuftragsBestaetigungInhalt::DatentraegerHinweisText();
        const qreal h = TextHeight(hinweis, TDruckSchrift::TextFett, w);
        setzer.Text(QRectF(0, y, w, h), hinweis, TDruckSchrift::TextFett);
        y += h;
    }
    if (!inhalt.zustellung.isEmpty()) {
        setzer.Text(QRectF(0, y, labelBreite, text), QStringLiteral("Zustellung:"), TDruckSchrift::Text);
        setzer.Text(QRectF(labelBreite, y, w - labelBreite, text), inhalt.zustellung, TDruckSchrift::Text);
        y += text;
    }
    y += Abstand * 3;

    // Column header and rows.
    const qreal tabelle = LineHeight(TDruckSchrift::Tabelle);
    // Takes top and height separately because the article cell spans the whole row while the
    // others stay one line high. An empty value places nothing.
    const auto cell = [&](const TSpalte& spalte, qreal top, qreal height, const QString& value,
                          TDruckSchrift schrift) {
        if (!value.isEmpty())
            setzer.Text(QRectF(spalte.x, top, spalte.width, height), value, schrift, spalte.flags);
    };
    // Places the column header at the current y and moves y below its rule. After a page break y
    // has to be set to 0 before the call.
    const auto kopf = [&] {
        cell(m_format, y, tabelle, QStringLiteral("Format"), TDruckSchrift::TabelleFett);
        cell(m_preis, y, tabelle, QStringLiteral("Preis"), TDruckSchrift::TabelleFett);
        cell(m_anzahl, y, tabelle, QStringLiteral("Anzahl"), TDruckSchrift::TabelleFett);
        cell(m_gesamt, y, tabelle, QStringLiteral("Gesamt"), TDruckSchrift::TabelleFett);
        y += tabelle + 1;
        setzer.Seite().linien.push_back(QLineF(0, y, w, y));
        y += 2;
    };
    kopf();
    for (const TAuftragStatistikRow& row : inhalt.rows) {
        // Only the article text can make a row grow, so it alone sets the row height.
        const qreal h = TextHeight(row.artikel, TDruckSchrift::Tabelle, m_format.width);
        // Tested before any cell is placed, so the cells of a row stay on one page. The row then
        // goes below the repeated header without a second test, so a row causes at most one break.
        if (y + h > unten) {
            setzer.Neu();
            y = 0;
            kopf();
        }
        cell(m_format, y, h, row.artikel, TDruckSchrift::Tabelle);
        // Fees and vouchers have no unit price or quantity of their own.
        if (row.kategorie == QLatin1String("1") || !row.preis.IsZero())
            cell(m_preis, y, tabelle, TRptAuftragsBestaetigung::FormatBetrag(row.Preis()),
                 TDruckSchrift::Tabelle);
        // The star has its own narrow column, which keeps the prices aligned. It refers to the
        // note from PreisHinweisText, which is switched on separately by preisHinweis.
        if (row.preisAktion)
            cell(m_stern, y, tabelle, QStringLiteral("*"), TDruckSchrift::Tabelle);
        if (row.anzahl != 0)
            cell(m_anzahl, y, tabelle, QString::number(row.anzahl), TDruckSchrift::Tabelle);
        cell(m_gesamt, y, tabelle, TRptAuftragsBestaetigung::FormatBetrag(row.PreisGesamt()),
             TDruckSchrift::Tabelle);
        y += h + 1;
    }

    // Summary, kept together.
    QStringList hinweise;
    if (inhalt.preisHinweis)
        hinweise << TAuftragsBestaetigungInhalt::PreisHinweisText();
    if (inhalt.preislisteAltHinweis)
        hinweise << TAuftragsBestaetigungInhalt::PreislisteAltText()
                 << TAuftragsBestaetigungInhalt::PreislisteAltText2();
    // Adds up the gap, the totals line, the space after it and the wrapped notes before anything
    // is placed. With a table line of 10 points and no notes that is 4 + 10 + 12 = 26. A change to
    // the placement below has to be repeated here.
    qreal summe = Abstand + tabelle + Abstand * 3;
    for (const QString& hinweis : hinweise)
        summe += TextHeight(hinweis, TDruckSchrift::Text, w);
    // The header is repeated even if no row follows, so that the totals still stand under their
    // column titles.
    if (y + summe > unten) {
        setzer.Neu();
        y = 0;
        kopf();
    }
    y += 1;
    // The rule covers only the columns from quantity to total, the two that are summed.
    setzer.Seite().linien.push_back(QLineF(m_anzahl.x, y, w, y));
    y += Abstand;
    cell(m_anzahl, y, tabelle, QString::number(inhalt.gesamtAnzahl), TDruckSchrift::TabelleFett);
    cell(m_gesamt, y, tabelle, TRptAuftragsBestaetigung::FormatBetrag(inhalt.gesamtPreis.ToDouble()),
         TDruckSchrift::TabelleFett);
    y += tabelle + Abstand * 3;
    for (const QString& hinweis : hinweise) {
        // Same font and width as in the sum above, so the notes take the height that was tested.
        const qreal h = TextHeight(hinweis, TDruckSchrift::Text, w);
        setzer.Text(QRectF(0, y, w, h), hinweis, TDruckSchrift::Text);
        y += h;
    }

    // Footer on every page.
    const qreal fuss = LineHeight(TDruckSchrift::Fuss);
    // Runs last because the number of pages is known only now. The texts bypass
    // TSeitenSetzer::Text and so get no word wrap: each version line stays one line, as
    // FooterHeight assumes.
    for (TDruckSeite& seite : seiten) {
        qreal fy = unten + Abstand * 2;
        if (!inhalt.versionInfo.isEmpty())
            seite.linien.push_back(QLineF(0, unten + Abstand, w, unten + Abstand));
        for (const QString& zeile : inhalt.versionInfo) {
            seite.texte.push_back({QRectF(0, fy, w, fuss), zeile, TDruckSchrift::Fuss, Qt::AlignLeft});
            fy += fuss;
        }
    }
    return seiten;
}

// Print takes its area from the printer's page layout, so this has to be called before it for the
// A4 format to apply.
void TAuftragsBestaetigungLayout::SetupPrinter(QPrinter& printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

void TAuftragsBestaetigungLayout::Print(const TAuftragsBestaetigungInhalt& inhalt, QPrinter& printer)
{
    // The page without its margins, in points: A4 with 15 mm margins gives about 510 x 757.
    const QRectF flaeche = printer.pageLayout().paintRect(QPageLayout::Point);
    const std::vector<TDruckSeite> seiten = TAuftragsBestaetigungLayout(flaeche.size()).Layout(inhalt);
    QPainter painter(&printer);
    // A point is 1/72 inch, so at 1200 dpi one layout unit becomes about 16.7 device pixels. The
    // pixel sizes of the fonts grow by the same factor.
    const qreal scale = printer.resolution() / 72.0;
    for (std::size_t i = 0; i < seiten.size(); ++i) {
        // The painter already starts on a first page; a call for index 0 would print a blank one.
        if (i > 0)
            printer.newPage();
        // The transform outlasts a page change, so without the reset the second page would be
        // scaled twice.
        painter.resetTransform();
        painter.scale(scale, scale);
        const TDruckSeite& seite = seiten[i];
        // Layout sets the rectangle on the first page only, and only when there is a picture.
        if (!seite.bildRect.isEmpty())
            painter.drawImage(seite.bildRect, inhalt.header);
        // The pen colours the texts as well as the lines.
        painter.setPen(QPen(Qt::black, 0.5));
        for (const QLineF& linie : seite.linien)
            painter.drawLine(linie);
        for (const TDruckText& text : seite.texte) {
            painter.setFont(Schrift(text.schrift));
            painter.drawText(text.rect, text.flags, text.text);
        }
    }
}

} // namespace kvr
