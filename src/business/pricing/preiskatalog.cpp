/*
 * Fixes one catalogue for a calculation and remembers each lookup, failed ones included.
 */
#include "business/pricing/preiskatalog.h"

#include "business/catalogue/artikelrepository.h"

namespace kvr {

TPreisKatalog::TPreisKatalog() : TPreisKatalog(TArtikelRepository::Instance().Katalog()) {}

TPreisKatalog::TPreisKatalog(std::shared_ptr<const TArtikelKatalog> katalog) : m_katalog(std::move(katalog))
{
    // Without a catalogue an empty one is used, so m_katalog is never null.
    if (!m_katalog)
        m_katalog = std::make_shared<const TArtikelKatalog>();
}

const TArtikel& TPreisKatalog::FindArtikel(const QString& number) const
{
    auto it = m_found.constFind(number);
    if (it == m_found.constEnd()) {
        const TArtikel* artikel = m_katalog->FindArtikel(number);
        it = m_found.insert(number, artikel ? artikel : &EmptyArtikel());
    }
    return **it;
}

std::shared_ptr<const TArtikel> TPreisKatalog::Share(const TArtikel& artikel) const
{
    // Points at the article but shares ownership of the whole catalogue, so the article must
    // belong to it.
    return std::shared_ptr<const TArtikel>(m_katalog, &artikel);
}

const TArtikel& TPreisKatalog::EmptyArtikel()
{
    static const TArtikel empty;
    return empty;
}

} // namespace kvr
