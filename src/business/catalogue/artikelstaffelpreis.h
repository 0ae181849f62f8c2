#pragma once

// A quantity step price of an article.

#include <cstdint>

#include <QString>

namespace kvr {

/// The unit price (with its own article number and barcode) that holds from a quantity on.
class TArtikelStaffelPreis
{
public:
    std::int32_t Min() const { return m_min; }
    void SetMin(std::int32_t min) { m_min = min; }
    double Preis() const { return m_preis; }
    void SetPreis(double preis) { m_preis = preis; }
    const QString& Number() const { return m_number; }
    void SetNumber(const QString& number) { m_number = number; }
    const QString& Barcode() const { return m_barcode; }
    void SetBarcode(const QString& barcode) { m_barcode = barcode; }

    void Assign(const TArtikelStaffelPreis& other) { *this = other; }

private:
    std::int32_t m_min = 0;
    double m_preis = 0;
    QString m_number;
    QString m_barcode;
};

/// Three-way order of steps by their minimum quantity, ascending.
inline std::int64_t CompareStaffelPreisByMin(const TArtikelStaffelPreis& a, const TArtikelStaffelPreis& b)
{
    return std::int64_t(a.Min()) - std::int64_t(b.Min());
}

} // namespace kvr
