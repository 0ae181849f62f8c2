/*
 * Stores two selection criteria; Matches tests only the group pattern, so comparing the article
 * number is left to the caller.
 */
#include "business/pricing/artikelcriteria.h"

#include "system/stringtools.h"

namespace kvr {

TArtikelCriteria::TArtikelCriteria(const QString& artikelnr, const QString& gruppePattern)
    : m_artikelnr(artikelnr), m_gruppePattern(gruppePattern)
{
}

bool TArtikelCriteria::Matches(const QString& gruppeId) const
{
    return TStringTools::MatchesPattern(m_gruppePattern, gruppeId);
}

} // namespace kvr
