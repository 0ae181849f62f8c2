/*
 * Adds up an article's surcharges for an order, counting at most one per surcharge group.
 * Calculate sorts the addons so that equal groups stand together and hands each run to
 * ChooseHighest, which asks IsApplicable whether an addon's condition holds for the order. The
 * catalogue is held by reference and must outlive the object.
 */
#include "business/pricing/artikelzuschlagpruefer.h"

#include <algorithm>

#include "business/order/auftrag.h"
#include "business/pricing/preiskatalog.h"

namespace kvr {

TArtikelZuschlagPruefer::TArtikelZuschlagPruefer(const TPreisKatalog& katalog) : m_katalog(katalog) {}

TBetrag TArtikelZuschlagPruefer::Calculate(const TArtikel& artikel, const TAuftrag& auftrag) const
{
    std::vector<TArtikelZuschlag> addons = artikel.Addons();
    // The loop below compares neighbours only, so it depends on this order; sorting a copy leaves
    // the article's own list alone.
    std::stable_sort(addons.begin(), addons.end(), [](const TArtikelZuschlag& a, const TArtikelZuschlag& b) {
        return CompareZuschlagByGroup(a, b) < 0;
    });

    // Surcharges without a group come first and join the run of the first group that has a name.
    TBetrag sum;
    std::vector<TArtikelZuschlag> run;
    for (const TArtikelZuschlag& addon : addons) {
        if (!run.empty()) {
            const QString& previous = run.back().Group();
            // Groups "", "A", "A", "B" give the runs {"", "A", "A"} and {"B"}. `previous` may
            // refer into `run` and must not be used after the clear.
            if (addon.Group() != previous && !previous.isEmpty()) {
                sum += ChooseHighest(run, auftrag);
                run.clear();
            }
        }
        run.push_back(addon);
    }
    // No following addon closes the last run, so it is added here; without addons the run is empty
    // and adds 0.
    sum += ChooseHighest(run, auftrag);
    return sum;
}

TBetrag TArtikelZuschlagPruefer::ChooseHighest(const std::vector<TArtikelZuschlag>& run,
                                               const TAuftrag& auftrag) const
{
    bool found = false;
    double highest = 0;
    for (const TArtikelZuschlag& addon : run) {
        // `found` lets the first applicable addon win even when its value is negative: of -2 and
        // -1 the result is -1, not 0. The cheap value test comes first and spares the walk through
        // the positions.
        if ((!found || addon.Value() > highest) && IsApplicable(addon, auftrag)) {
            highest = addon.Value();
            found = true;
        }
    }
    return found ? TBetrag::FromDouble(highest) : TBetrag();
}

bool TArtikelZuschlagPruefer::IsApplicable(const TArtikelZuschlag& zuschlag, const TAuftrag& auftrag) const
{
    switch (zuschlag.Depends()) {
    case zdArticle:
        for (const auto& item : auftrag.Positionen()) {
            // Items of another kind give null and are passed over. One matching position is
            // enough, also for zcNotEqual: with articles 10 and 20, "not 10" holds because of 20.
            const auto* position = dynamic_cast<const TAuftragPosition*>(item.get());
            if (position &&
                CompareCriteria(zuschlag.Comparator(), position->ArtikelNr(), zuschlag.Criteria()))
                return true;
        }
        return false;
    case zdGroup:
        for (const auto& item : auftrag.Positionen()) {
            const auto* position = dynamic_cast<const TAuftragPosition*>(item.get());
            if (position && CompareCriteria(zuschlag.Comparator(),
                                            m_katalog.FindArtikel(position->ArtikelNr()).Group().Id(),
                                            zuschlag.Criteria()))
                return true;
        }
        return false;
    case zdCountry:
        // Catalogues rely on the country rule meaning "equals" whatever comparator they give.
        return Land(auftrag) == zuschlag.Criteria();
    }
    // Reached only by a value outside the three cases; such a surcharge does not apply.
    return false;
}

bool TArtikelZuschlagPruefer::CompareCriteria(TArtikelZuschlagComparator comparator, const QString& value,
                                              const QString& criteria)
{
    return comparator == zcNotEqual ? value != criteria : value == criteria;
}

QString TArtikelZuschlagPruefer::Land(const TAuftrag& auftrag)
{
    return auftrag.LieferKundeActive() ? auftrag.LieferKunde().Land() : auftrag.Kunde().Land();
}

} // namespace kvr
