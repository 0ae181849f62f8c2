#include "business/order/betrag.h"

#include <cmath>

#include <QString>

#include "system/exception.h"

namespace kvr {

TBetrag TBetrag::FromDouble(double value)
{
    const double scaled = std::nearbyint(value * double(Scale));
    // Far inside the 64-bit range, so that sums of many such amounts cannot overflow either.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e18)
        throw Exception(QStringLiteral("Amount out of range: %1").arg(value));
    return TBetrag(std::int64_t(scaled));
}

TBetrag TBetrag::RoundedToCents() const
{
    constexpr std::int64_t perCent = Scale / 100;
    return TBetrag(std::int64_t(DivideRoundHalfEven(m_value, perCent)) * perCent);
}

TBetrag TFeinBetrag::RoundedToCents() const
{
    return TBetrag::FromCents(std::int64_t(DivideRoundHalfEven(m_value, Scale / 100)));
}

__int128 DivideRoundHalfEven(__int128 numerator, __int128 denominator)
{
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0) {
        // Floor division, so that the remainder lies in [0, denominator).
        quotient -= 1;
        remainder += denominator;
    }
    const __int128 twice = remainder * 2;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

} // namespace kvr
