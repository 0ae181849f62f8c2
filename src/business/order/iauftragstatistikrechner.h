#pragma once

// What the order asks of its price summary.

#include <cstdint>
#include <memory>

#include <QString>

namespace kvr {

class TAuftrag;

/// The total amount and the article count of one price summary of an order.
struct TAuftragSumme
{
    double total = 0;
    std::int32_t count = 0;
};

/// Computes the price summary of an order. The order's totals are asked here; the pricing provides
/// the implementation and installs it as the default.
class IAuftragStatistikRechner
{
public:
    virtual ~IAuftragStatistikRechner() = default;

    /// The summary of `auftrag`: only the article rows when `articlesOnly`, with the promotion price
    /// (else the base price) of the positions, counting only positions of article `artikelnr` and of
    /// article groups matching `artikelgruppe` (each empty for any).
    virtual TAuftragSumme Berechne(const TAuftrag& auftrag, bool articlesOnly, bool usePromotionPrice,
                                   const QString& artikelnr, const QString& artikelgruppe) const = 0;

    /// The implementation new orders use; null until the pricing installed one.
    static std::shared_ptr<const IAuftragStatistikRechner> Default();
    static void SetDefault(std::shared_ptr<const IAuftragStatistikRechner> rechner);
};

} // namespace kvr
