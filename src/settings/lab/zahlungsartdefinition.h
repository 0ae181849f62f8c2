#pragma once

// One payment rule of the distribution.

#include <cstdint>

namespace kvr {

/// The ways an order reaches the customer: picked up in the shop or sent by post.
enum class TDeliveryType : int
{
    Shop = 0,
    Postal = 1,
};

/// The payment kinds the distribution can offer, numbered as in the version settings.
enum class TZahlungsArtKind : int
{
    Rechnung = 0,
    KreditKarte = 1,
    Bankeinzug = 2,
};

/// A payment kind that the distribution offers, the delivery types it is offered with and the highest
/// order amount it may pay.
class TZahlungsArtDefinition
{
public:
    /// The delivery-type set: one bit per TDeliveryType (bit 0 shop, bit 1 postal).
    using DeliveryTypes = std::uint8_t;

    static constexpr DeliveryTypes Bit(TDeliveryType type)
    {
        return static_cast<DeliveryTypes>(1u << static_cast<int>(type));
    }

    TZahlungsArtDefinition(TZahlungsArtKind kind, DeliveryTypes deliveryTypes, double limit)
        : m_kind(kind), m_deliveryTypes(deliveryTypes), m_limit(limit)
    {
    }

    TZahlungsArtKind Kind() const { return m_kind; }
    DeliveryTypes GetDeliveryTypes() const { return m_deliveryTypes; }
    bool HasDeliveryType(TDeliveryType type) const { return (m_deliveryTypes & Bit(type)) != 0; }
    double Limit() const { return m_limit; }

private:
    TZahlungsArtKind m_kind;
    DeliveryTypes m_deliveryTypes;
    double m_limit;
};

} // namespace kvr
