#pragma once

// The surcharges of an article for an order.

#include <vector>

#include <QString>

#include "business/catalogue/artikel.h"
#include "business/order/betrag.h"

namespace kvr {

class TAuftrag;
class TPreisKatalog;

/// Adds up the surcharges ("addons") of an article that apply to an order: within each surcharge
/// group only the highest applicable value counts.
class TArtikelZuschlagPruefer
{
public:
    /// Group ids of positions are looked up in `katalog`.
    explicit TArtikelZuschlagPruefer(const TPreisKatalog& katalog);

    /// The sum of the chosen surcharges of `artikel` for `auftrag`.
    TBetrag Calculate(const TArtikel& artikel, const TAuftrag& auftrag) const;

    /// The surcharge's condition holds for the order.
    bool IsApplicable(const TArtikelZuschlag& zuschlag, const TAuftrag& auftrag) const;
    /// The value of the highest applicable surcharge of one run; 0 when none applies.
    TBetrag ChooseHighest(const std::vector<TArtikelZuschlag>& run, const TAuftrag& auftrag) const;
    /// `value` equals (zcEqual) or differs from (zcNotEqual) `criteria`, with case.
    static bool CompareCriteria(TArtikelZuschlagComparator comparator, const QString& value,
                                const QString& criteria);
    /// The delivery address's country when that address is used, else the customer's.
    static QString Land(const TAuftrag& auftrag);

private:
    const TPreisKatalog& m_katalog;
};

} // namespace kvr
