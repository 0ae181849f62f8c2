/*
 * Flattens the catalogue into display lines. For each wanted article Fill writes the main line,
 * then the promotions, then the quantity steps, all with the same group and position, and finally
 * sorts them. The stored lines are replaced only at the very end, so a promotion rule that raises
 * leaves the earlier list in place.
 */
#include "gui/pricelist/preisliste.h"

#include <algorithm>

#include <QLocale>

#include "business/catalogue/artikelkatalog.h"
#include "system/exception.h"

namespace kvr {

TPreisliste::TPreisliste(QString currency, THasDetails hasDetails)
    : m_currency(std::move(currency)), m_hasDetails(std::move(hasDetails))
{
}

QString TPreisliste::PromotionText(const TArtikelAktionsPreis& rule, const QString& currency)
{
    QString text;
    if (rule.Interval() == 1)
        text = QStringLiteral("für jedes Stück: ");
    else if (rule.Interval() >= 2)
        text = QStringLiteral("jedes %1. Stück: ").arg(rule.Interval());
    else
        throw Exception(QStringLiteral("Unsupported value %1 for AAktion.Intervall").arg(rule.Interval()));

    const QLocale locale;
    switch (rule.Type()) {
    case aprProzent:
        // Percentages are printed without decimals, so 33.3 appears as 33, while amounts get two.
        return text + locale.toString(rule.Value(), 'f', 0) + QStringLiteral("% Nachlass ");
    case aprWert:
        return text + currency + QLatin1Char(' ') + locale.toString(rule.Value(), 'f', 2) +
               QStringLiteral(" Abzug vom Stückpreis");
    case aprBetrag:
        return text + currency + QLatin1Char(' ') + locale.toString(rule.Value(), 'f', 2) +
               QStringLiteral(" statt Stückpreis");
    }
    // A type outside the three cases leaves only the interval wording.
    return text;
}

QStringList TPreisliste::SplitArtikelNummern(const QString& text)
{
    QStringList numbers;
    // "12, ,7 " gives "12" and "7"; order and duplicates are kept.
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString number = part.trimmed();
        if (!number.isEmpty())
            numbers << number;
    }
    return numbers;
}

void TPreisliste::Fill(const TArtikelKatalog& katalog, const std::optional<QStringList>& artikelNummern)
{
    std::vector<TPreislisteZeile> zeilen;
    int position = 0;
    for (const auto& item : katalog.Artikel()) {
        const TArtikel& artikel = *item;
        // Counted before the filter, so the position refers to the whole catalogue: if only the
        // third article is wanted, its lines carry 3.
        ++position;
        if (artikelNummern && !artikelNummern->contains(artikel.Number(), Qt::CaseInsensitive))
            continue;
        TPreislisteZeile basis;
        basis.artikelGrp = artikel.Group().Id();
        basis.artikelGrpBez = artikel.Group().Name();
        basis.artikelIdx = position;

        TPreislisteZeile haupt = basis;
        haupt.artikelNr = artikel.Number();
        haupt.bezeichnung = artikel.Name();
        haupt.preis = artikel.Preis();
        // An empty callback counts as no details page; calling it would throw.
        haupt.artikelInfo = m_hasDetails && m_hasDetails(artikel.Number());
        zeilen.push_back(std::move(haupt));

        for (const TArtikelAktionsPreis& rule : artikel.Aktionen()) {
            TPreislisteZeile zeile = basis;
            zeile.bezeichnung = QStringLiteral("AKTION - ") + PromotionText(rule, m_currency);
            zeilen.push_back(std::move(zeile));
        }
        for (const TArtikelStaffelPreis& step : artikel.Staffel()) {
            TPreislisteZeile zeile = basis;
            zeile.bezeichnung = QStringLiteral("ab %1 Stk.").arg(step.Min());
            zeile.preis = step.Preis();
            zeilen.push_back(std::move(zeile));
        }
    }
    // All lines of one article compare equal, and only a stable sort keeps the main line ahead of
    // its promotions and steps. Group ids are compared as text, so "10" comes before "2".
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const TPreislisteZeile& a, const TPreislisteZeile& b) {
        if (a.artikelGrp != b.artikelGrp)
            return a.artikelGrp < b.artikelGrp;
        return a.artikelIdx < b.artikelIdx;
    });
    m_zeilen = std::move(zeilen);
}

} // namespace kvr
