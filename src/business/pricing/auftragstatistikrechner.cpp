/*
 * Answers a question about an order's totals by building a price summary, reading total and count
 * from it and discarding it, so nothing is kept between calls.
 */
#include "business/pricing/auftragstatistikrechner.h"

#include "business/pricing/auftragstatistik.h"
#include "business/pricing/preiskatalog.h"

namespace kvr {

TAuftragSumme TAuftragStatistikRechner::Berechne(const TAuftrag& auftrag, bool articlesOnly,
                                                 bool usePromotionPrice, const QString& artikelnr,
                                                 const QString& artikelgruppe) const
{
    // Must outlive the summary, which only refers to it.
    const TPreisKatalog katalog = m_katalog ? TPreisKatalog(m_katalog) : TPreisKatalog();
    // Stays unset when number and group are both empty, so every article counts.
    std::optional<TArtikelCriteria> criteria;
    if (!artikelnr.isEmpty() || !artikelgruppe.isEmpty())
        criteria.emplace(artikelnr, artikelgruppe);
    const TAuftragStatistik statistik(auftrag, articlesOnly, usePromotionPrice, criteria, katalog);
    return TAuftragSumme{statistik.Total(), statistik.Count()};
}

void TAuftragStatistikRechner::InstallAsDefault()
{
    IAuftragStatistikRechner::SetDefault(std::make_shared<TAuftragStatistikRechner>());
}

} // namespace kvr
