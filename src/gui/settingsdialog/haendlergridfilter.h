#pragma once

// The dealer search of the dealer page as a filter over the dealer grid.

#include <optional>

#include <QSortFilterProxyModel>
#include <QString>

namespace kvr {

/// What the dealer search looks for: prefixes of place and zip (compared without case) and the
/// dealer type. Internal dealers never pass.
struct THaendlerSearchCriteria
{
    QString place;
    QString zip;
    /// THaendler::TypShop or TypPostal; none for every type.
    std::optional<int> typ;

    /// The criteria of a search: `deliveryType` is the choice of the search box (0 every dealer,
    /// 1 pick-up in a shop, 2 postal delivery, which ignores the place). A zip whose fourth character
    /// is "0" looks for its first three characters, so that a neighbouring place is found too.
    static THaendlerSearchCriteria FromSearch(const QString& place, const QString& zip, int deliveryType);

    bool operator==(const THaendlerSearchCriteria&) const = default;
};

/// Sorts the dealer grid by name and shows the dealers that meet the search.
class THaendlerGridFilter : public QSortFilterProxyModel
{
public:
    explicit THaendlerGridFilter(QObject* parent = nullptr);

    void SetCriteria(const THaendlerSearchCriteria& criteria);
    const THaendlerSearchCriteria& Criteria() const { return m_criteria; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    THaendlerSearchCriteria m_criteria;
};

} // namespace kvr
