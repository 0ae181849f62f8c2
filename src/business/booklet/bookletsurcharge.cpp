/*
 * Works out a price difference by pricing a throwaway order of clones as a whole, then setting the
 * new cover prices against the prices the replaced positions already carry.
 */
#include "business/booklet/bookletsurcharge.h"

#include <algorithm>

#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/pricing/auftragpreispruefer.h"

namespace kvr {

double TBookletSurcharge::Compute(std::shared_ptr<const TArtikelKatalog> katalog, const TAuftrag& auftrag,
                                  const std::vector<std::shared_ptr<TAuftragPositionBild>>& sources,
                                  const std::vector<std::unique_ptr<TAuftragPositionBild>>& books)
{
    TAuftrag scratch;
    for (const auto& position : auftrag.GetBildPositionen()) {
        // Matched by pointer, so `sources` must hold the order's own position objects; an equal
        // copy would leave its print in the scratch order.
        const bool source = std::any_of(sources.begin(), sources.end(),
                                        [&](const auto& other) { return other.get() == position.get(); });
        if (!source)
            scratch.Positionen().Add(position->Clone());
    }
    std::vector<const TAuftragPositionBild*> covers;
    for (const auto& position : books) {
        auto& copy = scratch.Positionen().Add(CloneItem(*position));
        if (!copy.HasParent())
            covers.push_back(&copy);
    }
    TAuftragPreisPruefer(std::move(katalog)).Check(scratch);
    double result = 0;
    // One cover at 12.00 against 20 prints at 0.25 gives 7.00; the result is negative when the
    // prints cost more.
    for (const TAuftragPositionBild* cover : covers)
        result += cover->Anzahl() * cover->Preis();
    for (const auto& source : sources)
        result -= source->Anzahl() * source->Preis();
    return result;
}

} // namespace kvr
