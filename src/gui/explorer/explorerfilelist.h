#pragma once

// The file list of the file selection: thumbnails or details of the pictures of one folder.

#include <array>
#include <functional>
#include <memory>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "gui/explorer/explorerviewsettings.h"
#include "settings/plugins/pluginsusersettingsexplorer.h"

class QListView;
class QStackedWidget;
class QTreeView;
class QItemSelectionModel;

namespace kvr {

class TExplorerExifCache;
class TExplorerFileDelegate;
class TExplorerFileModel;
class TExplorerFileProxyModel;
class TExplorerOverlayImagePreview;
class TExplorerThumbnailLoader;
class TPluginExplorerImageQualityPainter;
struct TSystemSettingsImageQuality;

/// Shows the picture files of one folder as thumbnails (small, medium, large) or as a details table,
/// both views over one model, ordered by the explorer's sort order unless the customer sorted by a
/// details column. Files are dragged out as URLs; nothing is dropped on it or deleted through it.
class TExplorerFileList : public QWidget
{
public:
    using Notify = std::function<void()>;
    using FileHandler = std::function<void(const QString& path)>;
    using FilePredicate = std::function<bool(const QString& path)>;
    /// The quality step an image of this full size reaches, or null.
    using QualityRule = std::function<const TSystemSettingsImageQuality*(int width, int height)>;

    static constexpr int KeyboardSearchInterval = 1000;

    explicit TExplorerFileList(QWidget* parent = nullptr);
    ~TExplorerFileList() override;

    /// Lists `path` anew (also when it is the folder shown); the capture times are read again.
    void SetFolder(const QString& path);
    QString Folder() const;
    /// Lists the folder shown again, keeping sort and view.
    void Rebuild();
    /// The full paths of the files shown, in view order.
    QStringList Files() const;
    /// The full paths of the selected files, in view order.
    QStringList SelectedFiles() const;
    void SelectAll();
    /// Selects exactly these files (full paths) that are shown.
    void SelectFiles(const QStringList& paths);

    /// The sort order of the skin commands and the menu: with `toggle` the active order flips its
    /// direction and another order comes with the direction last used for it; without, the current
    /// direction stays. Clears a details-column sort. Returns the direction now used.
    TExplorerSortDirection SetSortOrder(TExplorerSorting sorting, bool toggle);
    void SetSortDirection(TExplorerSortDirection direction);
    TExplorerSorting Sorting() const { return m_sorting; }
    TExplorerSortDirection SortDirection() const { return m_directions[static_cast<size_t>(m_sorting)]; }
    /// The direction remembered for each sort order.
    const std::array<TExplorerSortDirection, 3>& SortDirections() const { return m_directions; }
    /// Whether the customer sorted by a details column.
    bool HasSortColumn() const;
    void ClearSortIndicators();

    /// Switches the display with the sizes of the skin properties given last.
    void SetDisplay(TExplorerDisplay display);
    TExplorerDisplay Display() const { return m_view.Display; }
    /// Switches to `display` with its sizes from the skin's property lines of lstFiles; true when
    /// anything changed.
    bool ApplyViewSettings(TExplorerDisplay display, const QStringList& skinProperties);
    /// Takes sort order, direction, view and hover preview from the explorer settings; every part is
    /// compared and taken, the folder is listed again when any changed. True when anything changed.
    bool ApplyExplorerSettings(const TPluginsUserSettingsExplorer& settings,
                               const QStringList& skinProperties);
    const TExplorerViewSettings& ViewSettings() const { return m_view; }

    /// The image rule: only files it accepts are listed (all while none is set).
    void SetFileFilter(FilePredicate filter);
    /// Which files are already in the order; they get the mark.
    void SetInOrderPredicate(FilePredicate predicate);
    void SetInOrderMark(const QImage& mark);
    void SetImageQualityRule(QualityRule rule) { m_qualityRule = std::move(rule); }
    /// The thumbnail made for the file shown, or a null image.
    QImage Thumbnail(const QString& path) const;

    void SetOnSelectionChanged(Notify handler) { m_onSelectionChanged = std::move(handler); }
    /// A double click on a file: the first selected file.
    void SetOnFileActivated(FileHandler handler) { m_onFileActivated = std::move(handler); }
    void SetOnFolderLoaded(Notify handler) { m_onFolderLoaded = std::move(handler); }

    TExplorerExifCache& ExifCache() { return *m_exifCache; }
    TExplorerOverlayImagePreview& Preview() { return *m_preview; }
    TExplorerThumbnailLoader& Loader() { return *m_loader; }
    TPluginExplorerImageQualityPainter& QualityPainter() { return *m_qualityPainter; }
    QListView& ThumbnailView() { return *m_thumbnails; }
    QTreeView& DetailsView() { return *m_details; }
    /// Queues the thumbnails of every file shown, in view order.
    void PrefetchThumbnails();

    /// The default mark of a file in the order: a green disc with a white tick.
    static QImage DefaultInOrderMark();

private:
    void Resort();
    void Decorate(QPainter& painter, const QRect& picture, const QModelIndex& index);
    void SelectionChanged();
    void Activated();
    QDateTime CaptureTime(const QString& path);

    std::unique_ptr<TExplorerThumbnailLoader> m_loader;
    std::unique_ptr<TExplorerExifCache> m_exifCache;
    std::unique_ptr<TPluginExplorerImageQualityPainter> m_qualityPainter;
    TExplorerFileModel* m_model;
    TExplorerFileProxyModel* m_proxy;
    QItemSelectionModel* m_selection;
    TExplorerFileDelegate* m_delegate;
    QStackedWidget* m_stack;
    QListView* m_thumbnails;
    QTreeView* m_details;
    TExplorerOverlayImagePreview* m_preview;

    TExplorerViewSettings m_view;
    QStringList m_skinProperties;
    TExplorerSorting m_sorting = TExplorerSorting::FileName;
    std::array<TExplorerSortDirection, 3> m_directions{TExplorerSortDirection::Ascending,
                                                       TExplorerSortDirection::Ascending,
                                                       TExplorerSortDirection::Ascending};
    FilePredicate m_inOrder;
    QImage m_inOrderMark;
    QualityRule m_qualityRule;
    Notify m_onSelectionChanged;
    FileHandler m_onFileActivated;
    Notify m_onFolderLoaded;
};

} // namespace kvr
