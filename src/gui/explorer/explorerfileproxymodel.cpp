/*
 * Filters the rows of the file model by a callable on the path and orders them in one of two
 * modes. lessThan reads the mode and the sort settings from the fields, so SortBy and SortByColumn
 * store them first, then drop the old mapping and sort again. With dynamic sorting off, a changed
 * row, such as one whose thumbnail has arrived, does not move by itself.
 */
#include "gui/explorer/explorerfileproxymodel.h"

#include "gui/explorer/explorerfilemodel.h"

namespace kvr {

namespace {

TExplorerFileFacts Facts(const TExplorerFileEntry& entry)
{
    return {entry.Name, entry.Path, entry.Modified};
}

} // namespace

TExplorerFileProxyModel::TExplorerFileProxyModel(TExplorerFileModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    setSourceModel(&source);
    setDynamicSortFilter(false);
    sort(0, Qt::AscendingOrder);
}

void TExplorerFileProxyModel::SetFileFilter(FileFilter filter)
{
    m_filter = std::move(filter);
    invalidateFilter();
}

void TExplorerFileProxyModel::SortBy(TExplorerSorting sorting, TExplorerSortDirection direction)
{
    m_sorting = sorting;
    m_direction = direction;
    m_columnSort = false;
    // The direction is part of the comparison, so the proxy itself always sorts ascending.
    invalidate();
    sort(0, Qt::AscendingOrder);
}

void TExplorerFileProxyModel::SortByColumn(int column, Qt::SortOrder order)
{
    m_columnSort = true;
    invalidate();
    // Here the proxy applies the order, so descending also reverses the name order among equal
    // rows.
    sort(column, order);
}

bool TExplorerFileProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // An unset filter accepts every row.
    return !m_filter || m_filter(m_source.Entry(sourceRow).Path);
}

bool TExplorerFileProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const TExplorerFileEntry& a = m_source.Entry(left.row());
    const TExplorerFileEntry& b = m_source.Entry(right.row());
    if (!m_columnSort)
        return TExplorerFileCompare::Compare(Facts(a), Facts(b), m_sorting, m_direction, m_captureTime) < 0;
    switch (left.column()) {
    case TExplorerFileModel::ColumnSize:
        if (a.Size != b.Size)
            return a.Size < b.Size;
        break;
    case TExplorerFileModel::ColumnModified:
        if (a.Modified != b.Modified)
            return a.Modified < b.Modified;
        break;
    case TExplorerFileModel::ColumnExtension: {
        const int byType = QString::compare(a.Extension, b.Extension, Qt::CaseInsensitive);
        if (byType != 0)
            return byType < 0;
        break;
    }
    default:
        break;
    }
    // Reached for the name column and for ties: two files of 500 bytes sorted by size stand in
    // name order.
    return QString::localeAwareCompare(a.Name.toLower(), b.Name.toLower()) < 0;
}

} // namespace kvr
