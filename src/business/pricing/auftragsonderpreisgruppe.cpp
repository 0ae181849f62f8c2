/*
 * Collects one article's positions and prices them together; every position must be added before
 * SetPreise, because the step price depends on the full quantity.
 */
#include "business/pricing/auftragsonderpreisgruppe.h"

#include "business/catalogue/artikel.h"
#include "business/order/auftragpositionbild.h"

namespace kvr {

void TAuftragSonderpreisGruppe::Add(TAuftragPositionBild& position)
{
    m_positionen.push_back(&position);
    if (position.PositionId() != 0)
        m_positionIds.insert(position.PositionId());
    // Quantities 2 and 3 without a parent plus a page of 4 give 5, not 9.
    if (position.ParentId() == 0)
        m_anzahl += position.Anzahl();
}

void TAuftragSonderpreisGruppe::SetPreise(const TArtikel& artikel) const
{
    const double preis = artikel.GetPreis(GetAnzahl());
    for (TAuftragPositionBild* position : m_positionen) {
        if (position->HasParent()) {
            position->SetPreis(0);
            position->SetPreisBasis(0);
        } else {
            position->SetPreis(preis);
            // The base price ignores quantity steps, so summaries before promotions do too.
            position->SetPreisBasis(artikel.Preis());
        }
    }
}

void TAuftragSonderpreisGruppe::SetPreiseZero() const
{
    for (TAuftragPositionBild* position : m_positionen) {
        position->SetPreis(0);
        position->SetPreisBasis(0);
    }
}

} // namespace kvr
