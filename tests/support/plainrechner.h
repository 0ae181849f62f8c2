#pragma once

// A price calculation for step tests that need sums but no price rules.

#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/order/iauftragstatistikrechner.h"

namespace kvr::test {

/// Sums quantity times unit price over the image positions.
class PlainRechner : public IAuftragStatistikRechner
{
public:
    TAuftragSumme Berechne(const TAuftrag& auftrag, bool, bool, const QString&, const QString&) const override
    {
        TAuftragSumme summe;
        for (const auto& position : auftrag.GetBildPositionen()) {
            summe.total += position->Anzahl() * position->Preis();
            summe.count += position->Anzahl();
        }
        return summe;
    }
};

} // namespace kvr::test
