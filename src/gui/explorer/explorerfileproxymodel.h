#pragma once

// The filter and order of the file list.

#include <functional>

#include <QSortFilterProxyModel>

#include "gui/explorer/explorerfilecompare.h"
#include "settings/plugins/pluginsusersettingsexplorer.h"

namespace kvr {

class TExplorerFileModel;

/// Shows only the files the image rule accepts and orders them by the explorer's sort order and
/// direction, unless the customer sorted by a details column: then by that column.
class TExplorerFileProxyModel : public QSortFilterProxyModel
{
public:
    /// Whether a file (its path) is an image the program takes.
    using FileFilter = std::function<bool(const QString& path)>;

    explicit TExplorerFileProxyModel(TExplorerFileModel& source, QObject* parent = nullptr);

    void SetFileFilter(FileFilter filter);
    void SetCaptureTime(TExplorerFileCompare::CaptureTime captureTime)
    {
        m_captureTime = std::move(captureTime);
    }
    /// Sorts by the explorer's order and direction.
    void SortBy(TExplorerSorting sorting, TExplorerSortDirection direction);
    /// Sorts by a details column (the column's own order) until SortBy.
    void SortByColumn(int column, Qt::SortOrder order);
    bool IsColumnSorted() const { return m_columnSort; }
    TExplorerSorting Sorting() const { return m_sorting; }
    TExplorerSortDirection Direction() const { return m_direction; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TExplorerFileModel& m_source;
    FileFilter m_filter;
    TExplorerFileCompare::CaptureTime m_captureTime;
    TExplorerSorting m_sorting = TExplorerSorting::FileName;
    TExplorerSortDirection m_direction = TExplorerSortDirection::Ascending;
    bool m_columnSort = false;
};

} // namespace kvr
