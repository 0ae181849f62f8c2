#pragma once

// An article position of an order.

#include <cstdint>
#include <memory>

#include <QString>

#include "business/order/auftragitem.h"

namespace kvr {

/// A plain article position: an article with quantity, the prices the price check sets, and texts.
/// Image positions derive from it.
class TAuftragPosition : public TAuftragItem
{
public:
    TAuftragPosition() = default;

    std::int32_t Anzahl() const { return m_anzahl; }
    void SetAnzahl(std::int32_t anzahl) { m_anzahl = anzahl; }
    /// Unit price as set by the price check.
    double Preis() const { return m_preis; }
    void SetPreis(double preis) { m_preis = preis; }
    /// Unit price before promotions, as set by the price check.
    double PreisBasis() const { return m_preisbasis; }
    void SetPreisBasis(double preis) { m_preisbasis = preis; }
    const QString& ArtikelNr() const { return m_artikelnr; }
    void SetArtikelNr(const QString& number) { m_artikelnr = number; }
    const QString& Bezeichnung() const { return m_bezeichnung; }
    void SetBezeichnung(const QString& text) { m_bezeichnung = text; }
    /// Free text of the position, for instance the title a plugin gave it.
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    /// The article's order-description text.
    const QString& Dsc() const { return m_dsc; }
    void SetDsc(const QString& dsc) { m_dsc = dsc; }

    /// From another article or image position: number, name, description text, free text, both
    /// prices and the quantity.
    void Assign(const TAuftragItem& other) override;
    std::unique_ptr<TAuftragItem> Clone() const override;

private:
    std::int32_t m_anzahl = 0;
    double m_preis = 0;
    double m_preisbasis = 0;
    QString m_artikelnr;
    QString m_bezeichnung;
    QString m_text;
    QString m_dsc;
};

} // namespace kvr
