#pragma once

// The order's totals, answered by the price summary.

#include <memory>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/iauftragstatistikrechner.h"

namespace kvr {

/// Answers an order's total, article count and partial sums with a price summary over the
/// repository's current catalogue, or over one fixed catalogue.
class TAuftragStatistikRechner : public IAuftragStatistikRechner
{
public:
    /// Over the repository's catalogue at the time of each question.
    TAuftragStatistikRechner() = default;
    explicit TAuftragStatistikRechner(std::shared_ptr<const TArtikelKatalog> katalog)
        : m_katalog(std::move(katalog))
    {
    }

    TAuftragSumme Berechne(const TAuftrag& auftrag, bool articlesOnly, bool usePromotionPrice,
                           const QString& artikelnr, const QString& artikelgruppe) const override;

    /// Makes the repository-backed summary the one every order asks unless it has its own.
    static void InstallAsDefault();

private:
    std::shared_ptr<const TArtikelKatalog> m_katalog;
};

} // namespace kvr
