#pragma once

// The catalogue as the pricing reads it.

#include <memory>

#include <QHash>
#include <QString>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelkatalog.h"

namespace kvr {

/// One catalogue snapshot for one price calculation, with the article lookups remembered by number,
/// so that every position of a large order is looked up in constant time and a reload in between
/// cannot change prices half-way.
class TPreisKatalog
{
public:
    /// The repository's current catalogue.
    TPreisKatalog();
    explicit TPreisKatalog(std::shared_ptr<const TArtikelKatalog> katalog);

    /// The first article of that number (with case); the empty article when the catalogue has none.
    /// The article lives as long as this object or any pointer from Share.
    const TArtikel& FindArtikel(const QString& number) const;
    /// The article of FindArtikel, shared with the catalogue it belongs to.
    std::shared_ptr<const TArtikel> Share(const TArtikel& artikel) const;

    const TArtikel& CdArtikel() const { return FindArtikel(m_katalog->CdArtikelNr()); }
    const TArtikel& BaseFeeArtikel() const { return FindArtikel(m_katalog->BaseFeeArtikelNr()); }
    const TArtikel& DeliveryArtikel() const { return FindArtikel(m_katalog->DeliveryArtikelNr()); }
    const TArtikelKatalog& Katalog() const { return *m_katalog; }

    /// The article every failed lookup gives: no number, no name, price 0.
    static const TArtikel& EmptyArtikel();

private:
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    mutable QHash<QString, const TArtikel*> m_found;
};

} // namespace kvr
