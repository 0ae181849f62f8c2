/*
 * Copies article data field by field; a clone is a default-constructed position filled through the
 * same Assign.
 */
#include "business/order/auftragposition.h"

namespace kvr {

void TAuftragPosition::Assign(const TAuftragItem& other)
{
    // An image position passes this cast too, so its article part can be copied into a plain
    // position.
    const auto* source = dynamic_cast<const TAuftragPosition*>(&other);
    if (!source || source == this)
        return;
    m_artikelnr = source->m_artikelnr;
    m_bezeichnung = source->m_bezeichnung;
    m_dsc = source->m_dsc;
    m_text = source->m_text;
    m_preis = source->m_preis;
    m_preisbasis = source->m_preisbasis;
    m_anzahl = source->m_anzahl;
}

std::unique_ptr<TAuftragItem> TAuftragPosition::Clone() const
{
    auto copy = std::make_unique<TAuftragPosition>();
    copy->Assign(*this);
    return copy;
}

} // namespace kvr
