/*
 * Fills the printable content of an order confirmation from an order. Prepare copies the customer,
 * reads the clock once for both the date and a substitute number, and takes rows and totals from
 * one statistic priced with the catalogue held here. Amounts stay numbers; the layout formats them
 * with FormatBetrag.
 */
#include "gui/confirmation/rptauftragsbestaetigung.h"

#include <QLocale>

#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "business/pricing/preiskatalog.h"

namespace kvr {

TRptAuftragsBestaetigung::TRptAuftragsBestaetigung()
    : TRptAuftragsBestaetigung(TArtikelRepository::Instance().CurrentKatalog())
{
}

// The clock returns the current time until SetClock replaces it.
TRptAuftragsBestaetigung::TRptAuftragsBestaetigung(std::shared_ptr<const TArtikelKatalog> katalog)
    : m_clock([] { return QDateTime::currentDateTime(); }), m_katalog(std::move(katalog))
{
}

TRptAuftragsBestaetigung::~TRptAuftragsBestaetigung() = default;

QString TRptAuftragsBestaetigung::LandPlzOrt(const TKunde& kunde)
{
    const QString text = kunde.Land() + QLatin1Char('-') + kunde.Plz() + QLatin1Char(' ') + kunde.Ort();
    // With all three parts empty only the separators "- " remain, which count as no address. A
    // city alone still gives "- Berlin".
    return text == QLatin1String("- ") ? QString() : text;
}

QString TRptAuftragsBestaetigung::FormatBetrag(double value)
{
    // Follows the default locale: 1234.5 becomes "1.234,50" in German.
    return QLocale().toString(value, 'f', 2);
}

void TRptAuftragsBestaetigung::Prepare(const TAuftrag& auftrag)
{
    const TKunde& kunde = auftrag.Kunde();
    m_inhalt.kunde = QStringList{kunde.Name(), kunde.Strasse(), LandPlzOrt(kunde)};
    const QDateTime now = m_clock();
    m_inhalt.auftragsdatum = QLocale().toString(now.date(), QLocale::ShortFormat);
    // The order's own number comes first, then the archive number, and finally fourteen digits of
    // the current time down to the second.
    m_inhalt.auftragsNr = !auftrag.Id().isEmpty()         ? auftrag.Id()
                          : !auftrag.ArchivId().isEmpty() ? auftrag.ArchivId()
                                                          : now.toString(QStringLiteral("yyyyMMddHHmmss"));

    // Reset first because the loop only ever sets it, and Prepare may run again for another order.
    m_inhalt.preisHinweis = false;
    for (const auto& bild : auftrag.GetBildPositionen()) {
        if (bild->PreisAktion())
            m_inhalt.preisHinweis = true;
    }

    const TPreisKatalog preise(m_katalog);
    const TAuftragStatistik statistik(auftrag, false, true, std::nullopt, preise);
    m_inhalt.rows = statistik.Rows();
    m_inhalt.gesamtAnzahl = statistik.Count();
    m_inhalt.gesamtPreis = statistik.TotalBetrag();
}

} // namespace kvr
