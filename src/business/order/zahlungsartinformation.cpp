/*
 * Copies payment data through the base class without the caller knowing the kind of payment. Clone
 * makes an object of the concrete class and, where there are fields, fills it through Assign, so a
 * new field has to be added to Assign only.
 */
#include "business/order/zahlungsartinformation.h"

namespace kvr {

// Kinds without data of their own inherit this empty version.
void TZahlungsArtInformation::Assign(const TZahlungsArtInformation&) {}

std::unique_ptr<TZahlungsArtInformation> TZahlungsArtKeine::Clone() const
{
    return std::make_unique<TZahlungsArtKeine>();
}

void TZahlungsArtKreditKarte::Assign(const TZahlungsArtInformation& other)
{
    // The cast gives null for another kind of payment, which leaves the present id untouched.
    if (const auto* source = dynamic_cast<const TZahlungsArtKreditKarte*>(&other))
        m_id = source->m_id;
}

std::unique_ptr<TZahlungsArtInformation> TZahlungsArtKreditKarte::Clone() const
{
    auto copy = std::make_unique<TZahlungsArtKreditKarte>();
    copy->Assign(*this);
    return copy;
}

void TZahlungsArtBankeinzug::Assign(const TZahlungsArtInformation& other)
{
    if (const auto* source = dynamic_cast<const TZahlungsArtBankeinzug*>(&other)) {
        m_blz = source->m_blz;
        m_kontonr = source->m_kontonr;
    }
}

std::unique_ptr<TZahlungsArtInformation> TZahlungsArtBankeinzug::Clone() const
{
    auto copy = std::make_unique<TZahlungsArtBankeinzug>();
    copy->Assign(*this);
    return copy;
}

std::unique_ptr<TZahlungsArtInformation> TZahlungsArtRechnung::Clone() const
{
    return std::make_unique<TZahlungsArtRechnung>();
}

} // namespace kvr
