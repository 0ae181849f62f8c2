#pragma once

// The image positions of one article within an order.

#include <cstdint>
#include <vector>

#include <QSet>
#include <QString>

namespace kvr {

class TArtikel;
class TAuftragPositionBild;

/// The image positions of an order that carry one article number, in cart order; they are priced
/// together, since the whole group's quantity decides the step price. The group does not own them.
class TAuftragSonderpreisGruppe
{
public:
    explicit TAuftragSonderpreisGruppe(const QString& artikelnr) : m_artikelnr(artikelnr) {}

    const QString& ArtikelNr() const { return m_artikelnr; }
    const std::vector<TAuftragPositionBild*>& Positionen() const { return m_positionen; }
    bool IsEmpty() const { return m_positionen.empty(); }
    /// The first position; only for a group that is not empty.
    TAuftragPositionBild& First() const { return *m_positionen.front(); }

    void Add(TAuftragPositionBild& position);

    /// The summed quantity of the positions that are no pages of a parent.
    std::int32_t GetAnzahl() const { return std::int32_t(m_anzahl); }
    /// Some position of the group has this non-zero position id.
    bool ContainsPositionId(std::int32_t positionid) const { return m_positionIds.contains(positionid); }

    /// Prices by the whole group's quantity: every position that is no page gets the step price for
    /// that quantity and, as its price before promotions, the article's base price; pages get 0.
    void SetPreise(const TArtikel& artikel) const;
    /// Every position gets the price 0, before promotions too.
    void SetPreiseZero() const;

private:
    QString m_artikelnr;
    std::vector<TAuftragPositionBild*> m_positionen;
    QSet<std::int32_t> m_positionIds;
    std::int64_t m_anzahl = 0;
};

} // namespace kvr
