#pragma once

// How the file explorer of the file selection sorts and shows the files, kept in user.xml.

#include <QDomElement>
#include <QString>

namespace kvr {

/// The sort order of the file list; the numbers are the command tags of the explorer.
enum class TExplorerSorting
{
    FileName = 0,
    FileDate = 1,
    ExifCaptureDate = 2,
};

enum class TExplorerSortDirection
{
    Ascending = 0,
    Descending = 1,
};

enum class TExplorerDisplay
{
    ThumbsSmall = 0,
    ThumbsMedium = 1,
    ThumbsLarge = 2,
    Details = 3,
};

/// The explorer element of user.xml's plugins element. Texts are read ignoring case and written as
/// below. Children it does not know stay in the element on save.
class TPluginsUserSettingsExplorer
{
public:
    /// sorting (required), sortdirection, display or else the older thumbsize, previewOnHover and
    /// imageSelectionSynchronization (true when absent). An unknown text raises "Value %s is not a valid
    /// sorting", "Value %s is not a valid sort direction", "Value %s not a valid display type" or
    /// "Value %s not a valid thumbsize"; errors are wrapped in "TPluginsUserSettingsExplorer.Load".
    void Load(const QDomElement& element);
    /// sorting, sortdirection, thumbs (the display as a thumbnail size, for older readers), display,
    /// previewOnHover, imageSelectionSynchronization. Errors are wrapped in
    /// "TPluginsUserSettingsExplorer.Save".
    void Save(QDomElement& element) const;
    void Assign(const TPluginsUserSettingsExplorer& other) { *this = other; }

    /// "filename", "filedate", "exifCaptureDate".
    static QString SortingToText(TExplorerSorting value);
    /// "ascending", "descending".
    static QString SortDirectionToText(TExplorerSortDirection value);
    /// "thumbsSmall", "thumbsMedium", "thumbsLarge", "details".
    static QString DisplayToText(TExplorerDisplay value);
    /// "small", "medium" (also for details), "large".
    static QString DisplayToThumbSize(TExplorerDisplay value);

    TExplorerSorting Sorting = TExplorerSorting::FileName;
    TExplorerSortDirection SortDirection = TExplorerSortDirection::Ascending;
    TExplorerDisplay Display = TExplorerDisplay::ThumbsMedium;
    bool PreviewOnHover = false;
    bool ImageSelectionSynchronization = false;
};

} // namespace kvr
