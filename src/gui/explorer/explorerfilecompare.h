#pragma once

// The order of the files in the file selection's list.

#include <functional>

#include <QDateTime>
#include <QString>

#include "settings/plugins/pluginsusersettingsexplorer.h"

namespace kvr {

/// What the comparison needs of one listed file.
struct TExplorerFileFacts
{
    QString Name;
    QString Path;
    QDateTime Modified;
};

/// Compares two listed files by the explorer's sort order and direction: by last-write time or by
/// capture time (a file without one counts with its last-write time), ties and the name order by
/// the file name compared case-sensitively; descending turns the whole result round.
class TExplorerFileCompare
{
public:
    /// The capture time of a file; invalid when it has none.
    using CaptureTime = std::function<QDateTime(const QString& path)>;

    /// 1 when `a` sorts after `b`, -1 before, 0 when equal.
    static int Compare(const TExplorerFileFacts& a, const TExplorerFileFacts& b, TExplorerSorting sorting,
                       TExplorerSortDirection direction, const CaptureTime& captureTime);
};

} // namespace kvr
