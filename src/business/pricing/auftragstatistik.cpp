/*
 * Turns a priced order into summary rows and keeps the total and the count in step with them. The
 * constructor calculates at once: article rows come from the image positions, or a single disc row
 * stands in for them, and unless only articles are wanted, fee, delivery, voucher and adjustment
 * rows follow. Prices are taken from the positions as they stand, so the order has to be priced
 * beforehand. The order and the catalogue are held by reference and must outlive the object.
 */
#include "business/pricing/auftragstatistik.h"

#include <algorithm>

#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "business/order/gutschein.h"
#include "business/pricing/artikelzuschlagpruefer.h"
#include "business/pricing/preiskatalog.h"

namespace kvr {

namespace {

// The widths of the summary's text columns.
constexpr int KategorieWidth = 5;
constexpr int ArtikelNoWidth = 10;
constexpr int ArtikelWidth = 50;

} // namespace

TAuftragSonderPositionen TAuftragSonderPositionen::Find(const TAuftrag& auftrag, const QString& deliveryNr)
{
    const QString wertbonNr = TArtikelRepository::GetWertbonArtikelNr();
    const QString aktionNr = TArtikelRepository::GetAktionArtikelNr();
    TAuftragSonderPositionen found;
    for (const auto& item : auftrag.Positionen()) {
        const auto* position = dynamic_cast<const TAuftragPosition*>(item.get());
        if (!position)
            continue;
        const QString& nr = position->ArtikelNr();
        // The first match wins, since a slot once filled is not written again; the three tests are
        // independent of each other.
        if (!found.lieferung && !deliveryNr.isEmpty() && nr == deliveryNr)
            found.lieferung = position;
        if (!found.wertbon && nr == wertbonNr)
            found.wertbon = position;
        if (!found.aktion && nr == aktionNr)
            found.aktion = position;
    }
    return found;
}

TAuftragStatistik::TAuftragStatistik(const TAuftrag& auftrag, bool articlesOnly, bool usePromotionPrice,
                                     const std::optional<TArtikelCriteria>& criteria,
                                     const TPreisKatalog& katalog)
    : m_auftrag(auftrag), m_articlesOnly(articlesOnly), m_usePromotionPrice(usePromotionPrice),
      m_criteria(criteria), m_katalog(katalog)
{
    Calculate();
}

void TAuftragStatistik::Calculate()
{
    // Starting from nothing lets Calculate run again after the order changed; it also drops a row
    // added by AddGesamtRow.
    m_rows.clear();
    m_total = TBetrag();
    m_count = 0;

    if (m_auftrag.CdOnly()) {
        // A disc-only order is charged per medium at the disc article's price; its positions, the
        // criteria and the base fee play no part.
        const TArtikel& cd = m_katalog.CdArtikel();
        TAuftragStatistikRow row;
        row.kategorie = QStringLiteral("2");
        row.artikel = cd.Name().left(ArtikelWidth);
        row.preis = TBetrag::FromDouble(cd.Preis());
        row.anzahl = m_auftrag.MediumCount();
        row.preisGesamt = row.preis * row.anzahl;
        m_rows.push_back(row);
        m_count = m_auftrag.MediumCount();
        m_total = row.preisGesamt;
    } else {
        AddArtikelRows();
    }
    // The disc row above stays in an articles-only summary, although its category is that of the
    // fees.
    if (m_articlesOnly) {
        Sort();
        return;
    }

    if (!m_auftrag.CdOnly()) {
        // Without a base fee there is no fee row, and so no surcharges either.
        const TArtikel& baseFee = m_katalog.BaseFeeArtikel();
        if (baseFee.Preis() > 0) {
            const TBetrag zuschlag = TArtikelZuschlagPruefer(m_katalog).Calculate(baseFee, m_auftrag);
            AddRow(QStringLiteral("2"), baseFee.Name(), zuschlag + TBetrag::FromDouble(baseFee.Preis()));
        }
    }
    const auto sonder = TAuftragSonderPositionen::Find(m_auftrag, m_katalog.Katalog().DeliveryArtikelNr());
    if (sonder.lieferung)
        AddRow(QStringLiteral("2"), sonder.lieferung->Bezeichnung(),
               TBetrag::FromDouble(sonder.lieferung->Preis()));
    if (m_auftrag.HasGutschein()) {
        const TGutschein& gutschein = m_auftrag.Gutschein();
        QString text = QStringLiteral("Gutschein");
        if (gutschein.Status() != TGutscheinStatus::Ok)
            text += QStringLiteral(" (ohne Gewähr)");
        // The voucher's value is stored as a positive amount and subtracted here, while the
        // adjustment and saving rows below bring their own sign.
        AddRow(QStringLiteral("3"), text, -TBetrag::FromDouble(gutschein.Wert()));
    }
    if (sonder.wertbon)
        AddRow(QStringLiteral("3"), sonder.wertbon->Bezeichnung(),
               TBetrag::FromDouble(sonder.wertbon->Preis()));
    if (sonder.aktion)
        AddRow(QStringLiteral("4"), sonder.aktion->Bezeichnung(),
               TBetrag::FromDouble(sonder.aktion->Preis()));
    Sort();
}

// Pages are skipped altogether, so they add neither to the rows nor to the count; their cost is in
// the parent's price. Two positions with the same text at 1.50, with quantities 2 and 3, become
// one row of 5 with 7.50.
void TAuftragStatistik::AddArtikelRows()
{
    // Positions of the same text and unit price share one row.
    QHash<QPair<QString, std::int64_t>, std::size_t> rowOf;
    for (const auto& item : m_auftrag.Positionen()) {
        const auto* position = dynamic_cast<const TAuftragPositionBild*>(item.get());
        if (!position || position->HasParent())
            continue;
        // Number and group pattern must both fit when both are given; an empty one does not
        // restrict.
        if (m_criteria) {
            if (!m_criteria->ArtikelNr().isEmpty() && position->ArtikelNr() != m_criteria->ArtikelNr())
                continue;
            if (!m_criteria->GruppePattern().isEmpty() &&
                !m_criteria->Matches(m_katalog.FindArtikel(position->ArtikelNr()).Group().Id()))
                continue;
        }
        const QString text =
            (position->Text().isEmpty() ? position->Bezeichnung() : position->Text()).left(ArtikelWidth);
        const TBetrag preis =
            TBetrag::FromDouble(m_usePromotionPrice ? position->Preis() : position->PreisBasis());

        // The price enters the key as a whole number, so equal amounts match exactly. The text is
        // already cut to the column width, so texts that differ only after it share a row, which
        // shows the first position's article number.
        const auto key = qMakePair(text, preis.Millionths());
        auto found = rowOf.constFind(key);
        if (found == rowOf.constEnd()) {
            TAuftragStatistikRow row;
            row.kategorie = QStringLiteral("1");
            row.artikelNo = position->ArtikelNr().left(ArtikelNoWidth);
            row.artikel = text;
            row.preis = preis;
            m_rows.push_back(row);
            // The map keeps an index, not a pointer, because adding further rows can move the
            // vector's storage.
            found = rowOf.insert(key, m_rows.size() - 1);
        }
        TAuftragStatistikRow& row = m_rows[*found];
        row.anzahl += position->Anzahl();
        row.preisGesamt = row.preis * row.anzahl;
        row.preisAktion = row.preisAktion || position->PreisAktion();
        m_count += position->Anzahl();
        m_total += preis * position->Anzahl();
    }
}

// Adds to the total but not to the count, which therefore covers articles or discs only.
void TAuftragStatistik::AddRow(const QString& kategorie, const QString& text, TBetrag betrag)
{
    TAuftragStatistikRow row;
    row.kategorie = kategorie.left(KategorieWidth);
    row.artikel = text.left(ArtikelWidth);
    row.preisGesamt = betrag;
    m_rows.push_back(row);
    m_total += betrag;
}

// Meant to come last: it copies the total and count as they are and does not add to them, and its
// category sorts behind the others.
void TAuftragStatistik::AddGesamtRow()
{
    TAuftragStatistikRow row;
    row.kategorie = QStringLiteral("9");
    row.artikel = QStringLiteral("Gesamt");
    row.anzahl = m_count;
    row.preisGesamt = m_total;
    m_rows.push_back(row);
    Sort();
}

void TAuftragStatistik::Sort()
{
    // Rows from AddRow have no article number and tie within a category; the stable sort keeps the
    // base fee ahead of the delivery. Numbers compare as text, so "10" comes before "9".
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const TAuftragStatistikRow& a, const TAuftragStatistikRow& b) {
                         if (const int c = QString::compare(a.kategorie, b.kategorie); c != 0)
                             return c < 0;
                         return QString::compare(a.artikelNo, b.artikelNo) < 0;
                     });
}

} // namespace kvr
