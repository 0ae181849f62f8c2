/*
 * Reduces two file records to -1, 0 or 1: the chosen date decides first, the name breaks ties, and
 * the direction is applied last.
 */
#include "gui/explorer/explorerfilecompare.h"

namespace kvr {

namespace {

template <class T> int Sign(const T& a, const T& b)
{
    if (b < a)
        return 1;
    if (a < b)
        return -1;
    return 0;
}

QDateTime CaptureOrModified(const TExplorerFileFacts& file,
                            const TExplorerFileCompare::CaptureTime& captureTime)
{
    // An empty function gives an invalid time, so both files then count with their last-write
    // time.
    const QDateTime captured = captureTime ? captureTime(file.Path) : QDateTime();
    return captured.isValid() ? captured : file.Modified;
}

} // namespace

int TExplorerFileCompare::Compare(const TExplorerFileFacts& a, const TExplorerFileFacts& b,
                                  TExplorerSorting sorting, TExplorerSortDirection direction,
                                  const CaptureTime& captureTime)
{
    int result = 0;
    if (sorting == TExplorerSorting::FileDate)
        result = Sign(a.Modified, b.Modified);
    else if (sorting == TExplorerSorting::ExifCaptureDate)
        result = Sign(CaptureOrModified(a, captureTime), CaptureOrModified(b, captureTime));
    if (result == 0) {
        const int names = QString::compare(a.Name, b.Name, Qt::CaseSensitive);
        result = names > 0 ? 1 : (names < 0 ? -1 : 0);
    }
    // Turning the finished result round reverses the tie-break as well: with equal dates, "a"
    // against "b" gives -1 ascending and 1 descending.
    return direction == TExplorerSortDirection::Descending ? -result : result;
}

} // namespace kvr
