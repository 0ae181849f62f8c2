/*
 * Collects what each promotion rule saved and words it in German. AddAnwendung adds to one
 * subtotal, TAuftragAktionSumme owns the subtotals, and GetText writes a line for each through
 * AktionText. The total is set from outside and is not derived from the subtotals.
 */
#include "business/pricing/auftragaktionsumme.h"

#include <QLocale>
#include <QStringList>

#include "system/exception.h"

namespace kvr {

namespace {

QString Number(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

QString AktionText(const TAuftragAktionZwischensumme& item, const QString& currency)
{
    const double value = item.Aktion().Value();
    const QString last = Number(item.LastPreis(), 2);
    switch (item.Aktion().Type()) {
    case aprProzent:
        return QStringLiteral("%1%2 auf %3 %4 ").arg(Number(value, 0), QStringLiteral("%"), currency, last);
    case aprWert:
        return QStringLiteral("%1 %2 Abzug von %3 %4").arg(currency, Number(value, 2), currency, last);
    case aprBetrag:
        return QStringLiteral("%1 %2 statt %3 %4").arg(currency, Number(value, 2), currency, last);
    }
    // One unknown type makes GetText raise as a whole, so no partial text is returned.
    throw Exception(QStringLiteral("Unsupported ReduzierungsTyp %1").arg(int(item.Aktion().Type())));
}

} // namespace

TAuftragAktionZwischensumme::TAuftragAktionZwischensumme(std::shared_ptr<const TArtikel> artikel,
                                                         const TArtikelAktionsPreis& aktion)
    : m_artikel(std::move(artikel)), m_aktion(aktion)
{
}

void TAuftragAktionZwischensumme::AddAnwendung(std::int32_t count, TFeinBetrag einzelErsparnis, double preis)
{
    // The saving is added once per call, not times `count`: calls with 2 at 0.05 and 3 at 0.10
    // give count 5 and sum 0.15.
    m_count += count;
    m_summe += einzelErsparnis;
    m_lastPreis = preis;
}

void TAuftragAktionSumme::Clear()
{
    m_items.clear();
    m_total = TBetrag();
}

void TAuftragAktionSumme::Assign(const TAuftragAktionSumme& other)
{
    // Without this test a self-assignment would clear the very list it is about to copy.
    if (&other == this)
        return;
    m_total = other.m_total;
    m_items.clear();
    // Each subtotal is cloned, as a unique_ptr cannot be shared; the clones still share the
    // article.
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<TAuftragAktionZwischensumme>(*item));
}

QString TAuftragAktionSumme::GetText(const QString& currency) const
{
    QStringList lines;
    for (const auto& item : m_items) {
        lines << QStringLiteral("%1x ").arg(item->Count()) + AktionText(*item, currency) +
                     QStringLiteral(" für den Artikel ") + item->Artikel().Name();
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace kvr
