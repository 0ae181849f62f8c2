#pragma once

// A promotion rule of an article.

#include <cstdint>

#include <QString>

namespace kvr {

enum TArtikelAktionsPreisReduzierung : int
{
    aprProzent = 0,
    aprWert = 1,
    aprBetrag = 2,
};

/// A promotion: once per full interval of the counted quantity, a percentage, an amount per unit or
/// a total amount comes off.
class TArtikelAktionsPreis
{
public:
    std::int32_t Interval() const { return m_interval; }
    void SetInterval(std::int32_t interval) { m_interval = interval; }
    TArtikelAktionsPreisReduzierung Type() const { return m_type; }
    void SetType(TArtikelAktionsPreisReduzierung type) { m_type = type; }
    double Value() const { return m_value; }
    void SetValue(double value) { m_value = value; }

    void Assign(const TArtikelAktionsPreis& other) { *this = other; }

    /// "percent", "value" or "total"; raises for a value outside the three.
    static QString ReduzierungToString(TArtikelAktionsPreisReduzierung type);
    /// Reads the three texts in any case; raises for any other text.
    static TArtikelAktionsPreisReduzierung ReduzierungFromString(const QString& text);

private:
    std::int32_t m_interval = 0;
    TArtikelAktionsPreisReduzierung m_type = aprProzent;
    double m_value = 0;
};

} // namespace kvr
