#pragma once

// The promotion savings of an order.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelaktionspreis.h"
#include "business/order/betrag.h"

namespace kvr {

/// What one promotion rule of one article saved: how often it applied, the unit savings summed over
/// its applications, and the price of the last position it applied to.
class TAuftragAktionZwischensumme
{
public:
    /// `artikel` stays valid (with its catalogue) as long as the subtotal holds it.
    TAuftragAktionZwischensumme(std::shared_ptr<const TArtikel> artikel, const TArtikelAktionsPreis& aktion);

    const TArtikel& Artikel() const { return *m_artikel; }
    const TArtikelAktionsPreis& Aktion() const { return m_aktion; }
    std::int32_t Count() const { return m_count; }
    /// The unit savings of the applications, summed.
    double Summe() const { return m_summe.ToDouble(); }
    /// The price of the last position the rule applied to.
    double LastPreis() const { return m_lastPreis; }

    /// Records that the rule applied `count` times to a position of unit price `preis` with the unit
    /// saving `einzelErsparnis`.
    void AddAnwendung(std::int32_t count, TFeinBetrag einzelErsparnis, double preis);

private:
    std::shared_ptr<const TArtikel> m_artikel;
    TArtikelAktionsPreis m_aktion;
    std::int32_t m_count = 0;
    TFeinBetrag m_summe;
    double m_lastPreis = 0;
};

/// The saving of all promotion rules of an order: its total in whole cents and one subtotal per rule
/// that saved anything.
class TAuftragAktionSumme
{
public:
    TAuftragAktionSumme() = default;
    TAuftragAktionSumme(const TAuftragAktionSumme& other) { Assign(other); }
    TAuftragAktionSumme& operator=(const TAuftragAktionSumme& other)
    {
        Assign(other);
        return *this;
    }

    double Total() const { return m_total.ToDouble(); }
    const TBetrag& TotalBetrag() const { return m_total; }
    void SetTotal(const TBetrag& total) { m_total = total; }
    const std::vector<std::unique_ptr<TAuftragAktionZwischensumme>>& Zwischensummen() const
    {
        return m_items;
    }

    void Add(std::unique_ptr<TAuftragAktionZwischensumme> zwischensumme)
    {
        m_items.push_back(std::move(zwischensumme));
    }
    /// Empties the list and sets the total to 0.
    void Clear();
    /// Copies the total and every subtotal.
    void Assign(const TAuftragAktionSumme& other);
    /// Some promotion saved anything.
    bool HasAktion() const { return !m_total.IsZero(); }

    /// One line per subtotal, joined by CR LF, such as "2x 10% auf EUR 0,19  für den Artikel Abzug";
    /// numbers as the running system writes them, amounts after `currency`. Raises for a rule type
    /// it has no text for.
    QString GetText(const QString& currency) const;

private:
    TBetrag m_total;
    std::vector<std::unique_ptr<TAuftragAktionZwischensumme>> m_items;
};

} // namespace kvr
