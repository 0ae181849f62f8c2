#pragma once

// One dealer of the dealer list.

#include <cstdint>

#include <QString>

namespace kvr {

/// A dealer: a shop where the customer picks up the prints, or a dealer that sends them by post.
class THaendler
{
public:
    /// Typ of a shop where the prints are picked up.
    static constexpr int TypShop = 0;
    /// Typ of every other dealer, who sends the prints by post.
    static constexpr int TypPostal = 1;

    /// The dealer number; 0 means no dealer.
    std::int32_t Id() const { return m_id; }
    void SetId(std::int32_t id) { m_id = id; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& Name2() const { return m_name2; }
    void SetName2(const QString& name2) { m_name2 = name2; }
    const QString& Street() const { return m_street; }
    void SetStreet(const QString& street) { m_street = street; }
    /// The postcode without its leading zeros.
    const QString& Zip() const { return m_zip; }
    /// Stores `zip` without every leading character up to and including "0".
    void SetZip(const QString& zip);
    const QString& City() const { return m_city; }
    void SetCity(const QString& city) { m_city = city; }
    const QString& Country() const { return m_country; }
    void SetCountry(const QString& country) { m_country = country; }

    /// TypShop or TypPostal.
    int Typ() const { return m_typ; }
    /// An internal dealer, never offered in the dealer search.
    bool Intern() const { return m_intern; }
    /// The customer chooses between pick-up in the shop and postal delivery.
    bool DeliveryChoice() const { return m_deliveryChoice; }
    /// Sets Typ, Intern and DeliveryChoice from the dealer list's type text (exact, with case): "S",
    /// "SP" and "SQ" are shops, "SP" and "SQ" with the delivery choice; "V" is internal; everything else
    /// is a postal dealer.
    void SetType(const QString& type);

    /// Copies every field of `other`; nothing happens when `other` is null.
    void Assign(const THaendler* other);
    bool IsEmpty() const { return m_id == 0; }
    /// Becomes an empty dealer.
    void Clear();

private:
    std::int32_t m_id = 0;
    QString m_name;
    QString m_name2;
    QString m_street;
    QString m_zip;
    QString m_city;
    QString m_country;
    int m_typ = TypShop;
    bool m_intern = false;
    bool m_deliveryChoice = false;
};

} // namespace kvr
