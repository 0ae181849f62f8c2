/*
 * Derives stored dealer fields from raw text, with one type code setting three fields together so
 * that they cannot contradict each other.
 */
#include "business/catalogue/haendler.h"

#include "system/stringtools.h"

namespace kvr {

void THaendler::SetZip(const QString& zip)
{
    m_zip = TStringTools::StripLeadingChars(zip, QLatin1Char('0'));
}

void THaendler::SetType(const QString& type)
{
    // "SP" gives TypShop with delivery choice; "sp" matches nothing and becomes TypPostal.
    const bool shop =
        type == QLatin1String("S") || type == QLatin1String("SP") || type == QLatin1String("SQ");
    m_typ = shop ? TypShop : TypPostal;
    m_intern = type == QLatin1String("V");
    m_deliveryChoice = type == QLatin1String("SP") || type == QLatin1String("SQ");
}

void THaendler::Assign(const THaendler* other)
{
    if (other && other != this)
        *this = *other;
}

void THaendler::Clear()
{
    *this = THaendler();
}

} // namespace kvr
