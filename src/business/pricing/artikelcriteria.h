#pragma once

// Which article positions a sum counts.

#include <QString>

namespace kvr {

/// An article number and an article-group pattern that select positions; each empty for "any".
class TArtikelCriteria
{
public:
    TArtikelCriteria(const QString& artikelnr, const QString& gruppePattern);

    const QString& ArtikelNr() const { return m_artikelnr; }
    const QString& GruppePattern() const { return m_gruppePattern; }

    /// The group id matches the pattern: equal length, ASCII case ignored, "*" stands for any one
    /// character.
    bool Matches(const QString& gruppeId) const;

private:
    QString m_artikelnr;
    QString m_gruppePattern;
};

} // namespace kvr
