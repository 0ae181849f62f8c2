#pragma once

// The price check of an order.

#include <cstdint>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/betrag.h"
#include "business/pricing/auftragaktionsumme.h"
#include "business/pricing/auftragsonderpreisgruppe.h"

namespace kvr {

class TAuftrag;
class TAuftragPositionBild;
class TPreisKatalog;

/// Prices an order from the catalogue: the unit prices of its image positions by quantity steps over
/// each article's whole quantity and by the pages of composed products, the promotion savings, and
/// the order amount the voucher applies to. Plain positions and disc files stay as they are.
class TAuftragPreisPruefer
{
public:
    /// Prices with the repository's catalogue as it is at each check.
    TAuftragPreisPruefer();
    /// Prices with one fixed catalogue.
    explicit TAuftragPreisPruefer(std::shared_ptr<const TArtikelKatalog> katalog);
    ~TAuftragPreisPruefer();

    /// Sets price, price before promotions and the promotion flag of every image position, fills the
    /// saving summary and updates the voucher's order amount. Raises when the pages of one composed
    /// article use different page articles; prices set until then stay.
    void Check(TAuftrag& auftrag);

    /// The promotion savings of the last check.
    const TAuftragAktionSumme& Summe() const { return m_summe; }

private:
    struct Lauf;
    struct SubArtikel
    {
        QString artikelnr;
        std::int32_t anzahl = 0;
    };

    void BuildGruppen(Lauf& lauf) const;
    TAuftragSonderpreisGruppe& FindOrAddGruppe(Lauf& lauf, const QString& artikelnr) const;
    void CalcPreise(Lauf& lauf) const;
    void CalcSeitenPreise(Lauf& lauf, const TAuftragSonderpreisGruppe& gruppe, const TArtikel& artikel) const;
    SubArtikel FindSubartikel(Lauf& lauf, const TAuftragSonderpreisGruppe& gruppe) const;
    std::int32_t CountChildPositions(const Lauf& lauf, const TAuftragPositionBild& parent) const;
    void CalcAktionen(Lauf& lauf);
    TFeinBetrag CalcAktion(const TAuftragSonderpreisGruppe& gruppe, const TArtikelAktionsPreis& aktion,
                           TAuftragAktionZwischensumme& zwischensumme, bool& applied) const;
    void CalcGutschein(Lauf& lauf) const;

    std::shared_ptr<const TArtikelKatalog> m_katalog;
    TAuftragAktionSumme m_summe;
};

} // namespace kvr
