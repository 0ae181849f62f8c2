#pragma once

// One complete read of the catalogue file.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QDomDocument>
#include <QString>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelbooklet.h"
#include "business/catalogue/haendler.h"
#include "system/xmlobjectlist.h"

namespace kvr {

/// Everything one catalogue document holds: version, delivery kind, system article numbers, product
/// lines, groups, articles and booklet rules. A read fills one object; the repository publishes it as a
/// whole and never changes it afterwards, so whoever holds it may keep using it after a reload.
class TArtikelKatalog
{
public:
    /// Finds a dealer of the dealer list by number; null when the list has none of that number.
    using THaendlerLookup = std::function<std::shared_ptr<const THaendler>(std::int32_t)>;

    const QString& Version() const { return m_version; }
    /// Dealer number the catalogue was made for; 0 when the document names none.
    std::int32_t HaendlerNr() const { return m_haendlerNr; }
    /// Copy of the dealer the catalogue was made for; empty when the document names none.
    const THaendler& Haendler() const { return m_haendler; }
    /// The catalogue was made for postal delivery.
    bool Postal() const { return m_postal; }
    const QString& CdArtikelNr() const { return m_cdArtikelNr; }
    const QString& BaseFeeArtikelNr() const { return m_baseFeeArtikelNr; }
    const QString& DeliveryArtikelNr() const { return m_deliveryArtikelNr; }

    const std::vector<TProduktLinie>& ProduktLinien() const { return m_produktLinien; }
    const std::vector<TArtikelGruppe>& Gruppen() const { return m_gruppen; }
    const TArtikelList& Artikel() const { return m_artikel; }
    const TXmlObjectList& Booklets() const { return m_booklets; }

    /// The product line of that id (with case; the last one when several match); null when none.
    const TProduktLinie* FindProduktLinie(const QString& id) const;
    /// The group of that id (with case; the last one when several match); null when none.
    const TArtikelGruppe* FindGruppe(const QString& id) const;
    /// The first article of that number (with case); null when none.
    const TArtikel* FindArtikel(const QString& number) const;
    /// The first article marked as default; null when none.
    const TArtikel* GetDefaultArtikel() const;
    /// The first booklet rule for that source article (with case); null when none.
    const TArtikelBooklet* FindBooklet(const QString& sourceArticle) const;

    /// Reads the document in the file's order. On a failure the object holds what was read before it.
    /// The dealer the document names is copied from `lookup`; when the lookup has no such dealer (or
    /// there is no lookup), the catalogue keeps `previous`, the dealer of the catalogue read before.
    void ReadXml(const QDomDocument& doc, const THaendler& previous = THaendler(),
                 const THaendlerLookup& lookup = {});
    /// Writes the editable part (default articles of product lines, groups, articles) into a stored
    /// document; booklets, dealer and system articles stay as they are there.
    void WriteXml(QDomDocument& doc) const;

    /// Reads one article element; product line and group are looked up among those read so far.
    std::unique_ptr<TArtikel> ReadArtikel(const QDomElement& element) const;

private:
    void ReadDealer(const QDomElement& root, const THaendler& previous, const THaendlerLookup& lookup);
    void WriteArtikel(QDomElement& parent, const TArtikel& artikel) const;

    QString m_version;
    std::int32_t m_haendlerNr = 0;
    THaendler m_haendler;
    bool m_postal = false;
    QString m_cdArtikelNr;
    QString m_baseFeeArtikelNr;
    QString m_deliveryArtikelNr;
    std::vector<TProduktLinie> m_produktLinien;
    std::vector<TArtikelGruppe> m_gruppen;
    TArtikelList m_artikel;
    TXmlObjectList m_booklets;
};

} // namespace kvr
