#pragma once

// An exact money amount.

#include <compare>
#include <cstdint>

namespace kvr {

/// A money amount held as a whole number of millionths, so that sums and multiples of prices are exact
/// and a total of any number of positions shows no binary drift. Prices come in and go out as doubles;
/// the conversion picks the nearest millionth and, back, the double nearest to the decimal value.
class TBetrag
{
public:
    /// Millionths per currency unit.
    static constexpr std::int64_t Scale = 1000000;

    constexpr TBetrag() = default;

    /// The amount nearest to `value` (halves to even); raises for a value that is not finite or
    /// beyond a billion billion millionths.
    static TBetrag FromDouble(double value);
    static constexpr TBetrag FromMillionths(std::int64_t millionths) { return TBetrag(millionths); }
    static constexpr TBetrag FromCents(std::int64_t cents) { return TBetrag(cents * (Scale / 100)); }

    /// The double nearest to the decimal amount.
    double ToDouble() const { return double(m_value) / double(Scale); }
    constexpr std::int64_t Millionths() const { return m_value; }
    constexpr bool IsZero() const { return m_value == 0; }

    /// The amount brought to whole cents, halves going to the even cent.
    TBetrag RoundedToCents() const;

    constexpr TBetrag operator-() const { return TBetrag(-m_value); }
    constexpr TBetrag operator+(TBetrag other) const { return TBetrag(m_value + other.m_value); }
    constexpr TBetrag operator-(TBetrag other) const { return TBetrag(m_value - other.m_value); }
    constexpr TBetrag operator*(std::int64_t factor) const { return TBetrag(m_value * factor); }
    TBetrag& operator+=(TBetrag other)
    {
        m_value += other.m_value;
        return *this;
    }
    TBetrag& operator-=(TBetrag other)
    {
        m_value -= other.m_value;
        return *this;
    }
    constexpr auto operator<=>(const TBetrag&) const = default;

private:
    constexpr explicit TBetrag(std::int64_t millionths) : m_value(millionths) {}

    std::int64_t m_value = 0;
};

/// An amount with a hundred-millionth of a millionth as its unit: fine enough to hold a percentage of
/// a price exactly, so that promotion savings are rounded to cents only once, at the end.
class TFeinBetrag
{
public:
    /// Units per currency unit.
    static constexpr __int128 Scale = __int128(TBetrag::Scale) * 100000000;

    constexpr TFeinBetrag() = default;
    constexpr TFeinBetrag(TBetrag betrag) : m_value(__int128(betrag.Millionths()) * (Scale / TBetrag::Scale))
    {
    }
    /// `prozent` percent of `betrag`, exactly.
    static constexpr TFeinBetrag Prozent(TBetrag betrag, TBetrag prozent)
    {
        // millionths x millionths / 100 is exactly the fine unit
        return TFeinBetrag(__int128(betrag.Millionths()) * prozent.Millionths());
    }

    double ToDouble() const
    {
        return double(static_cast<long double>(m_value) / static_cast<long double>(Scale));
    }
    constexpr bool IsZero() const { return m_value == 0; }
    /// The amount in whole cents, halves going to the even cent.
    TBetrag RoundedToCents() const;

    constexpr TFeinBetrag operator+(TFeinBetrag other) const { return TFeinBetrag(m_value + other.m_value); }
    constexpr TFeinBetrag operator*(std::int64_t factor) const { return TFeinBetrag(m_value * factor); }
    TFeinBetrag& operator+=(TFeinBetrag other)
    {
        m_value += other.m_value;
        return *this;
    }
    constexpr bool operator==(const TFeinBetrag&) const = default;

private:
    constexpr explicit TFeinBetrag(__int128 value) : m_value(value) {}

    __int128 m_value = 0;
};

/// `numerator` / `denominator` (denominator > 0) to the nearest whole number, halves to even.
__int128 DivideRoundHalfEven(__int128 numerator, __int128 denominator);

} // namespace kvr
