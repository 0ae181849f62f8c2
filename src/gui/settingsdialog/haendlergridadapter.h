#pragma once

// The dealer list as a table model for the dealer page's grid.

#include <memory>

#include <QAbstractTableModel>

#include "business/catalogue/haendlerlist.h"

namespace kvr {

/// Seven columns over a dealer list: name, name2, street, zip and city as shown, the type (0 shop,
/// 1 other) and the internal flag for the filter. The list is shared, not copied.
class THaendlerGridAdapter : public QAbstractTableModel
{
public:
    enum Column
    {
        ColName = 0,
        ColZusatz = 1,
        ColStrasse = 2,
        ColPlz = 3,
        ColOrt = 4,
        ColTyp = 5,
        ColIntern = 6,
        ColumnCount = 7,
    };

    explicit THaendlerGridAdapter(std::shared_ptr<const THaendlerList> list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The dealer of `row`; null outside the list.
    const THaendler* HaendlerAt(int row) const;
    const THaendlerList& List() const { return *m_list; }

private:
    std::shared_ptr<const THaendlerList> m_list;
};

} // namespace kvr
