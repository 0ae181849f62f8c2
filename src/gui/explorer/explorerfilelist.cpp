/*
 * Joins one file model, one sorting and filtering proxy and one selection model to two views, of
 * which the stack shows one at a time. A folder change runs through the model, then the sort, then
 * the thumbnail queue, and ends with the folder handler. Because both views share proxy and
 * selection, sorting, filtering and selecting are done once and hold for either view. The sort
 * order and a direction for each order are kept here, while a sort by a details column is kept in
 * that view's header. Thumbnails and capture times come from the loader and the cache owned here.
 */
#include "gui/explorer/explorerfilelist.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/explorer/explorerexifcache.h"
#include "gui/explorer/explorerfiledelegate.h"
#include "gui/explorer/explorerfilemodel.h"
#include "gui/explorer/explorerfileproxymodel.h"
#include "gui/explorer/exploreroverlayimagepreview.h"
#include "gui/explorer/explorerthumbnailloader.h"
#include "gui/explorer/pluginexplorerimagequalitypainter.h"
#include "settings/lab/systemsettings.h"
#include "system/exception.h"

namespace kvr {

namespace {

/// Typing selects the next file whose name begins with what was typed within a second.
class TKeyboardSearch
{
public:
    void Search(QAbstractItemView& view, const QString& text)
    {
        if (text.isEmpty() || !view.model())
            return;
        // A pause longer than the interval starts a new text; each key restarts the timer, so slow
        // but steady typing keeps adding up.
        if (!m_timer.isValid() || m_timer.elapsed() > TExplorerFileList::KeyboardSearchInterval)
            m_typed.clear();
        m_timer.start();
        m_typed += text;
        const QAbstractItemModel& model = *view.model();
        const int rows = model.rowCount();
        // Without a current file, row 0 stands in, so a first letter tries row 1 first and row 0
        // last.
        const int current = view.currentIndex().isValid() ? view.currentIndex().row() : 0;
        // A new first letter moves on from the current file; a longer text may stay on it.
        const int first = m_typed.size() == 1 ? current + 1 : current;
        for (int i = 0; i < rows; ++i) {
            // The modulo wraps the search past the end: with 5 rows and row 4 current, a first
            // letter tries 0, 1, 2, 3 and then 4 itself. An empty list never enters the loop, so
            // there is no division by zero.
            const QModelIndex index = model.index((first + i) % rows, 0);
            if (index.data(Qt::DisplayRole).toString().startsWith(m_typed, Qt::CaseInsensitive)) {
                view.setCurrentIndex(index);
                view.scrollTo(index);
                return;
            }
        }
    }

private:
    QString m_typed;
    QElapsedTimer m_timer;
};

/// What both views of the list do alike: no Delete, no drops, the list's keyboard search.
template <class View> class TExplorerView : public View
{
public:
    explicit TExplorerView(QWidget* parent) : View(parent)
    {
        this->setAcceptDrops(false);
        this->setDragEnabled(true);
        this->setDragDropMode(QAbstractItemView::DragOnly);
        this->setDefaultDropAction(Qt::CopyAction);
        this->setSelectionMode(QAbstractItemView::ExtendedSelection);
        this->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    void keyboardSearch(const QString& search) override { m_search.Search(*this, search); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Accepting the key ends it here, so it doesn't travel on to a parent widget that might
        // act on it.
        if (event->key() == Qt::Key_Delete) {
            event->accept();
            return;
        }
        View::keyPressEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override { event->ignore(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->ignore(); }
    void dropEvent(QDropEvent* event) override { event->ignore(); }

private:
    TKeyboardSearch m_search;
};

} // namespace

// The members are built in their order of declaration, which matters here: the model takes the
// loader, the proxy the model, the selection the proxy, and both views the stack as parent.
TExplorerFileList::TExplorerFileList(QWidget* parent)
    : QWidget(parent), m_loader(std::make_unique<TExplorerThumbnailLoader>()),
      m_exifCache(std::make_unique<TExplorerExifCache>()),
      m_qualityPainter(std::make_unique<TPluginExplorerImageQualityPainter>()),
      m_model(new TExplorerFileModel(*m_loader, this)), m_proxy(new TExplorerFileProxyModel(*m_model, this)),
      m_selection(new QItemSelectionModel(m_proxy, this)), m_delegate(new TExplorerFileDelegate(this)),
      m_stack(new QStackedWidget(this)), m_thumbnails(new TExplorerView<QListView>(m_stack)),
      m_details(new TExplorerView<QTreeView>(m_stack)), m_preview(new TExplorerOverlayImagePreview(this)),
      m_inOrderMark(DefaultInOrderMark())
{
    setObjectName(QStringLiteral("lstFiles"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // The proxy gets a callback instead of times, so capture times are read only when it asks for
    // them.
    m_proxy->SetCaptureTime([this](const QString& path) { return CaptureTime(path); });

    m_thumbnails->setModel(m_proxy);
    // This has to follow setModel, which gives the view a selection model of its own. Sharing one
    // keeps the selection when the display changes.
    m_thumbnails->setSelectionModel(m_selection);
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setMovement(QListView::Static);
    // The icon mode turns dropping on; files only leave this list.
    m_thumbnails->setAcceptDrops(false);
    m_thumbnails->setDragDropMode(QAbstractItemView::DragOnly);
    m_thumbnails->setResizeMode(QListView::Adjust);
    m_thumbnails->setUniformItemSizes(true);
    m_thumbnails->setWrapping(true);
    m_thumbnails->setSelectionRectVisible(true);
    m_thumbnails->setMouseTracking(true);
    m_thumbnails->setItemDelegate(m_delegate);
    m_delegate->SetDecoration([this](QPainter& painter, const QRect& picture, const QModelIndex& index) {
        Decorate(painter, picture, index);
    });

    m_details->setModel(m_proxy);
    m_details->setSelectionModel(m_selection);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    QHeaderView* header = m_details->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 means that no column is sorted. It is set before the signal is connected, so
    // building the list starts no column sort.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(TExplorerFileModel::ColumnName, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        // Removing the indicator reports section -1, which is no column to sort by.
        if (section >= 0)
            GuardEntry([&] { m_proxy->SortByColumn(section, order); });
    });

    m_stack->addWidget(m_thumbnails);
    m_stack->addWidget(m_details);

    const auto pathOf = [this](const QModelIndex& index) {
        return index.data(TExplorerFileModel::PathRole).toString();
    };
    m_preview->Attach(*m_thumbnails, pathOf);
    m_preview->Attach(*m_details, pathOf);

    // One connection serves both views, since they share this selection model; double clicks come
    // from the views and need one each.
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            [this] { GuardEntry([this] { SelectionChanged(); }); });
    connect(m_thumbnails, &QAbstractItemView::doubleClicked, this,
            [this] { GuardEntry([this] { Activated(); }); });
    connect(m_details, &QAbstractItemView::doubleClicked, this,
            [this] { GuardEntry([this] { Activated(); }); });

    // Gives the preview, and for a thumbnail display also delegate, model and grid, matching sizes
    // before a folder is listed.
    ApplyViewSettings(m_view.Display, {});
}

TExplorerFileList::~TExplorerFileList()
{
    m_loader->Cancel();
    m_loader->WaitForDone();
    // The views ask the model, and the model the loader, which goes before the child widgets would.
    delete m_preview;
    // The views are children of the stack and go with it. Model and proxy remain children of this
    // widget and go later, when these views can no longer ask them for data.
    delete m_stack;
}

void TExplorerFileList::SetFolder(const QString& path)
{
    // The cache is emptied before the sort, because sorting by capture time fills it again for the
    // new listing.
    m_exifCache->Clear();
    m_model->SetFolder(path);
    // Sorting comes before the prefetch, which queues the files in the order of the proxy's rows.
    Resort();
    if (m_view.Display != TExplorerDisplay::Details)
        PrefetchThumbnails();
    if (m_onFolderLoaded)
        m_onFolderLoaded();
}

QString TExplorerFileList::Folder() const
{
    return m_model->Folder();
}

void TExplorerFileList::Rebuild()
{
    // The paths are taken before the model is reset, since a reset drops the selection and makes
    // its indexes invalid. Files that are gone by then are skipped on selecting again. Unlike
    // SetFolder, this keeps the cached capture times.
    const QStringList selected = SelectedFiles();
    m_model->SetFolder(m_model->Folder());
    Resort();
    SelectFiles(selected);
    if (m_view.Display != TExplorerDisplay::Details)
        PrefetchThumbnails();
    if (m_onFolderLoaded)
        m_onFolderLoaded();
}

QStringList TExplorerFileList::Files() const
{
    QStringList files;
    const int rows = m_proxy->rowCount();
    files.reserve(rows);
    for (int row = 0; row < rows; ++row)
        files << m_proxy->index(row, 0).data(TExplorerFileModel::PathRole).toString();
    return files;
}

QStringList TExplorerFileList::SelectedFiles() const
{
    // The selection model promises no row order, hence the sort.
    QModelIndexList rows = m_selection->selectedRows(0);
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList files;
    for (const QModelIndex& index : rows)
        files << index.data(TExplorerFileModel::PathRole).toString();
    return files;
}

void TExplorerFileList::SelectAll()
{
    // This also works while the details are shown, through the shared selection.
    m_thumbnails->selectAll();
}

void TExplorerFileList::SelectFiles(const QStringList& paths)
{
    QItemSelection selection;
    for (const QString& path : paths) {
        const int row = m_model->RowOf(path);
        if (row < 0)
            continue;
        // A file held back by the filter has a row in the model but none in the proxy; its index
        // is invalid and it is left out.
        const QModelIndex index = m_proxy->mapFromSource(m_model->index(row, 0));
        if (index.isValid())
            selection.select(index, index);
    }
    // One call with the whole selection replaces the old one, instead of a change for each file.
    // An empty path list clears the selection.
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TExplorerSortDirection TExplorerFileList::SetSortOrder(TExplorerSorting sorting, bool toggle)
{
    // Read before m_sorting changes, as SortDirection looks up the direction of the active order.
    TExplorerSortDirection direction = SortDirection();
    // From name ascending, toggling name gives descending; toggling date then brings the direction
    // stored for date, and toggling name again returns to descending. Without the toggle, the
    // direction in use is carried over and overwrites the one stored for the new order.
    if (toggle) {
        if (sorting == m_sorting)
            direction = direction == TExplorerSortDirection::Ascending ? TExplorerSortDirection::Descending
                                                                       : TExplorerSortDirection::Ascending;
        else
            direction = m_directions[static_cast<size_t>(sorting)];
    }
    m_sorting = sorting;
    m_directions[static_cast<size_t>(sorting)] = direction;
    ClearSortIndicators();
    return direction;
}

void TExplorerFileList::SetSortDirection(TExplorerSortDirection direction)
{
    m_directions[static_cast<size_t>(m_sorting)] = direction;
    ClearSortIndicators();
}

bool TExplorerFileList::HasSortColumn() const
{
    return m_proxy->IsColumnSorted();
}

void TExplorerFileList::ClearSortIndicators()
{
    const QSignalBlocker blocker(m_details->header());
    m_details->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_proxy->SortBy(m_sorting, SortDirection());
}

void TExplorerFileList::Resort()
{
    // The header's indicator is the only record here of the sorted column and its direction, so
    // both are read back from it.
    if (m_proxy->IsColumnSorted())
        m_proxy->SortByColumn(m_details->header()->sortIndicatorSection(),
                              m_details->header()->sortIndicatorOrder());
    else
        m_proxy->SortBy(m_sorting, SortDirection());
}

void TExplorerFileList::SetDisplay(TExplorerDisplay display)
{
    ApplyViewSettings(display, m_skinProperties);
}

bool TExplorerFileList::ApplyViewSettings(TExplorerDisplay display, const QStringList& skinProperties)
{
    // SetDisplay passes m_skinProperties itself, and assigning the list to itself leaves it as it
    // was.
    m_skinProperties = skinProperties;
    const TExplorerViewSettings wanted = TExplorerViewSettings::FromSkin(display, skinProperties);
    // The comparison has to come before m_view is overwritten.
    const bool changed = wanted != m_view || m_stack->currentWidget() == nullptr;
    m_view = wanted;
    m_preview->SetBackgroundColor(m_view.PreviewBackground);
    m_preview->SetPreviewSize(m_view.PreviewWidth, m_view.PreviewHeight);
    // Delegate, model and grid keep their last thumbnail sizes while the details are shown, and
    // nothing is prefetched.
    if (display == TExplorerDisplay::Details) {
        m_stack->setCurrentWidget(m_details);
        return changed;
    }
    m_delegate->SetBox(m_view.ThumbSize);
    // A new box makes the model cancel the loader's requests, so the prefetch below must come
    // after this call.
    m_model->SetThumbnailBox(m_view.ThumbSize);
    m_thumbnails->setIconSize(m_view.ThumbSize);
    // The grid leaves 4 pixels beyond the cell each way: a 78x98 cell stands in an 82x102 grid.
    m_thumbnails->setGridSize(m_delegate->CellSize(m_thumbnails->fontMetrics()) + QSize(4, 4));
    m_stack->setCurrentWidget(m_thumbnails);
    if (changed)
        PrefetchThumbnails();
    return changed;
}

bool TExplorerFileList::ApplyExplorerSettings(const TPluginsUserSettingsExplorer& settings,
                                              const QStringList& skinProperties)
{
    // Every part is compared and taken, so that a view change made together with a sort change is not lost.
    const bool sortingChanged = settings.Sorting != m_sorting;
    m_sorting = settings.Sorting;
    // The reference points to the slot of the new order, as m_sorting is already set. The
    // direction is thus compared with the one last used for that order, not with the one used
    // until now.
    TExplorerSortDirection& remembered = m_directions[static_cast<size_t>(m_sorting)];
    const bool directionChanged = settings.SortDirection != remembered;
    remembered = settings.SortDirection;
    const bool viewChanged = ApplyViewSettings(settings.Display, skinProperties);
    m_preview->SetPreviewOnHover(settings.PreviewOnHover);
    const bool changed = sortingChanged || directionChanged || viewChanged;
    if (changed && !Folder().isEmpty())
        Rebuild();
    else if (changed)
        Resort();
    return changed;
}

void TExplorerFileList::SetFileFilter(FilePredicate filter)
{
    m_proxy->SetFileFilter(std::move(filter));
}

void TExplorerFileList::SetInOrderPredicate(FilePredicate predicate)
{
    m_inOrder = std::move(predicate);
    // Only the thumbnail view needs repainting, because the marks are drawn by its delegate's
    // decoration.
    m_thumbnails->viewport()->update();
}

void TExplorerFileList::SetInOrderMark(const QImage& mark)
{
    m_inOrderMark = mark;
    m_thumbnails->viewport()->update();
}

QImage TExplorerFileList::Thumbnail(const QString& path) const
{
    const int row = m_model->RowOf(path);
    if (row < 0)
        return {};
    const TExplorerFileEntry& entry = m_model->Entry(row);
    // This only looks the picture up and requests nothing, so asking for a file doesn't start its
    // loading.
    const TExplorerThumbnail* thumbnail = m_loader->Find(entry.Path, entry.Modified, m_model->ThumbnailBox());
    return thumbnail ? thumbnail->Image : QImage();
}

void TExplorerFileList::PrefetchThumbnails()
{
    const QSize box = m_model->ThumbnailBox();
    const int rows = m_proxy->rowCount();
    for (int row = 0; row < rows; ++row) {
        // The loop runs over proxy rows, but Entry takes model rows, so each index is mapped back
        // first.
        const TExplorerFileEntry& entry = m_model->Entry(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
        m_loader->Request(entry.Path, entry.Modified, box, false);
    }
}

QImage TExplorerFileList::DefaultInOrderMark()
{
    QImage mark(14, 14, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(0x2e, 0x9d, 0x3a));
    // The half-pixel inset makes the 1-pixel outline, centred on its path, reach exactly from 0 to
    // 14.
    painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    QPainterPath tick;
    tick.moveTo(3.5, 7.2);
    tick.lineTo(6, 9.8);
    tick.lineTo(10.5, 4.2);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    return mark;
}

void TExplorerFileList::Decorate(QPainter& painter, const QRect& picture, const QModelIndex& index)
{
    // The size is known only once the thumbnail exists, so the quality sign appears together with
    // the picture.
    const QSize imageSize = index.data(TExplorerFileModel::ImageSizeRole).toSize();
    if (m_qualityRule && imageSize.isValid()) {
        if (const TSystemSettingsImageQuality* quality = m_qualityRule(imageSize.width(), imageSize.height()))
            m_qualityPainter->Paint(*quality, painter, picture);
    }
    // The icon height is added even when no quality sign was drawn, so the mark sits at the same
    // height on each picture.
    if (m_inOrder && m_inOrder(index.data(TExplorerFileModel::PathRole).toString()))
        painter.drawImage(picture.left() + 1, picture.top() + m_qualityPainter->GetIconHeight() + 1,
                          m_inOrderMark);
}

void TExplorerFileList::SelectionChanged()
{
    if (m_onSelectionChanged)
        m_onSelectionChanged();
}

void TExplorerFileList::Activated()
{
    // With several files selected, the topmost in view order is opened, which need not be the one
    // clicked.
    const QStringList selected = SelectedFiles();
    if (!selected.isEmpty() && m_onFileActivated)
        m_onFileActivated(selected.first());
}

QDateTime TExplorerFileList::CaptureTime(const QString& path)
{
    // Passing true is what allows the direct dereference: with false, a file not yet cached would
    // give null.
    return m_exifCache->GetItem(path, true)->DateTimeOriginal;
}

} // namespace kvr
