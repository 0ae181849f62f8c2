/*
 * Presents a shared dealer list to Qt views as a read-only table with one row per dealer, in the
 * list's own order. A cell request goes through data, which finds the dealer with HaendlerAt and
 * then picks the field by column; the grid filter calls HaendlerAt with the same source row
 * numbers.
 */
#include "gui/settingsdialog/haendlergridadapter.h"

namespace kvr {

// A null list is replaced by an empty one, so the other methods can dereference m_list without a
// check.
THaendlerGridAdapter::THaendlerGridAdapter(std::shared_ptr<const THaendlerList> list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list ? std::move(list) : std::make_shared<const THaendlerList>())
{
}

int THaendlerGridAdapter::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list->Count());
}

int THaendlerGridAdapter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const THaendler* THaendlerGridAdapter::HaendlerAt(int row) const
{
    // With three dealers, rows 0 to 2 pass, while -1 and 3 give null.
    if (row < 0 || static_cast<std::size_t>(row) >= m_list->Count())
        return nullptr;
    return &m_list->GetItem(static_cast<std::size_t>(row));
}

QVariant THaendlerGridAdapter::data(const QModelIndex& index, int role) const
{
    const THaendler* haendler = index.isValid() ? HaendlerAt(index.row()) : nullptr;
    // Display and edit role share the raw values; other roles, such as alignment, get an empty
    // variant, which leaves the view its defaults.
    if (!haendler || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    switch (index.column()) {
    case ColName:
        return haendler->Name();
    case ColZusatz:
        return haendler->Name2();
    case ColStrasse:
        return haendler->Street();
    case ColPlz:
        return haendler->Zip();
    case ColOrt:
        return haendler->City();
    case ColTyp:
        return haendler->Typ();
    case ColIntern:
        return haendler->Intern();
    default:
        return {};
    }
}

QVariant THaendlerGridAdapter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColName:
        return QStringLiteral("Name");
    case ColZusatz:
        return QStringLiteral("Zusatz");
    case ColStrasse:
        return QStringLiteral("Straße");
    case ColPlz:
        return QStringLiteral("PLZ");
    case ColOrt:
        return QStringLiteral("Ort");
    case ColTyp:
        return QStringLiteral("Typ");
    case ColIntern:
        return QStringLiteral("Intern");
    default:
        return {};
    }
}

} // namespace kvr
