/*
 * Answers questions about one upload file by asking the positions that share it. Nothing is
 * cached, so a position changed through the order changes the answers here as well.
 */
#include "business/order/auftraguploadposition.h"

#include <algorithm>

#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/artikelrepository.h"

namespace kvr {

void TAuftragUploadPosition::AddPosition(std::shared_ptr<TAuftragPositionBild> position)
{
    m_positionen.push_back(std::move(position));
}

bool TAuftragUploadPosition::Contains(const TAuftragPositionBild* position) const
{
    return std::any_of(m_positionen.begin(), m_positionen.end(),
                       [position](const auto& entry) { return entry.get() == position; });
}

bool TAuftragUploadPosition::HasSystemPosition() const
{
    // One system position among several is enough; an empty list gives false.
    return std::any_of(m_positionen.begin(), m_positionen.end(),
                       [](const auto& entry) { return entry->SystemPosition(); });
}

bool TAuftragUploadPosition::HasProduktLinie() const
{
    return std::none_of(m_positionen.begin(), m_positionen.end(),
                        [](const auto& entry) { return entry->ProduktLinie().IsEmpty(); });
}

bool TAuftragUploadPosition::AllowUploadOptimize() const
{
    // Looks the catalogue up on every call, and the repository must have one because the result is
    // dereferenced.
    return AllowUploadOptimize(*TArtikelRepository::Instance().Katalog());
}

bool TAuftragUploadPosition::AllowUploadOptimize(const TArtikelKatalog& katalog) const
{
    return std::all_of(m_positionen.begin(), m_positionen.end(), [&katalog](const auto& entry) {
        const TArtikel* artikel = katalog.FindArtikel(entry->ArtikelNr());
        // A single known article that refuses decides for the whole file: allowed, unknown,
        // refused gives false. Without positions the answer is true.
        return !artikel || artikel->AllowUploadOptimize();
    });
}

} // namespace kvr
