/*
 * Shows the upload statuses as a table with time, error mark, wrapped text and progress. The grid
 * passes changes on to its model and then brings the view up to date, with new row heights and
 * scrolling only where rows were added or removed. A delegate paints all columns but the time from
 * the model's Qt::UserRole values and measures the text for the row height. The error image
 * belongs to the grid: LoadSkinImages cuts it out of a skin picture, and the delegate reads it at
 * each paint.
 */
#include "gui/finish/frastatusgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextOption>
#include <QVBoxLayout>

#include "gui/skinlayout/skinimagemap.h"
#include "gui/skinloader/skincontroller.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// Used for measuring in sizeHint as well as for drawing in PaintText. With different margins the
// text would wrap differently from its measured height and could be cut off.
constexpr int kTextMargin = 6;
constexpr int kMinProgressWidth = 90;

/// Draws the error image, the wrapped description and the progress bar of a status row.
class StatusGridDelegate : public QStyledItemDelegate
{
public:
    StatusGridDelegate(const TFraStatusGrid& grid, QObject* parent)
        : QStyledItemDelegate(parent), m_grid(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        switch (index.column()) {
        case TStatusGridModel::colStatus:
            PaintStatus(painter, option, index);
            return;
        case TStatusGridModel::colBeschreibung:
            PaintText(painter, option, index);
            return;
        case TStatusGridModel::colFortschritt:
            PaintProgress(painter, option, index);
            return;
        default:
            // The time column needs nothing special and keeps the standard drawing.
            QStyledItemDelegate::paint(painter, option, index);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() != TStatusGridModel::colBeschreibung)
            return base;
        // The height of wrapped text depends on the column's width, which comes from the view that
        // was given as parent. Without a view, 300 pixels are assumed.
        const auto* view = qobject_cast<const QTableView*>(parent());
        const int width = view ? view->columnWidth(index.column()) - 2 * kTextMargin : 300;
        // The height of 100000 only gives the text room to wrap. A column of 212 pixels leaves 200
        // for the text; if that makes three lines of 15 pixels, the row needs 45 + 8 = 53.
        const QRect bounds = option.fontMetrics.boundingRect(QRect(0, 0, std::max(width, 20), 100000),
                                                             Qt::TextWordWrap | Qt::AlignLeft,
                                                             index.data(Qt::UserRole).toString());
        return {base.width(), std::max(base.height(), bounds.height() + 2 * 4)};
    }

private:
    static void Background(QPainter* painter, const QStyleOptionViewItem& option)
    {
        // Text and icon are cleared in a copy, so the style draws just the item's panel. Otherwise
        // its own content would show beneath what the delegate paints next.
        QStyleOptionViewItem plain(option);
        plain.text.clear();
        plain.icon = QIcon();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
    }

    void PaintStatus(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        Background(painter, option);
        const QImage& image = m_grid.ErrorImage();
        // Only the value 1 gets the image. Without a loaded image the cell stays empty, and the
        // row is still readable by its text.
        if (index.data(Qt::UserRole).toInt() != 1 || image.isNull())
            return;
        // Fits the image into the cell less 4 pixels each way, enlarging it if need be. A 16 x 16
        // image in a cell of 28 x 30 becomes 24 x 24, placed 2 pixels from the left. It sits 4
        // pixels below the top, level with the first line of text in a tall row.
        QSize size = image.size();
        size.scale(option.rect.size().boundedTo(QSize(option.rect.width() - 4, option.rect.height() - 4)),
                   Qt::KeepAspectRatio);
        const QRect target(option.rect.left() + (option.rect.width() - size.width()) / 2,
                           option.rect.top() + 4, size.width(), size.height());
        // The view uses the same painter for the other cells, so changed settings have to be
        // restored.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
        painter->restore();
    }

    static void PaintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        Background(painter, option);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        // The 4 pixels above and below are the 2 * 4 that sizeHint adds to the text height.
        painter->drawText(option.rect.adjusted(kTextMargin, 4, -kTextMargin, -4),
                          int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop),
                          index.data(Qt::UserRole).toString());
        painter->restore();
    }

    static void PaintProgress(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        Background(painter, option);
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(4, 4, -4, -4);
        // Limits the bar to one line of text. In a row 60 pixels high with a 15 pixel font, it is
        // 15 high and stays at the top instead of filling 52.
        bar.rect.setHeight(std::min(bar.rect.height(), option.fontMetrics.height()));
        bar.minimum = 0;
        bar.maximum = 100;
        // Keeps the value within the bar's range; a cell without a number counts as 0.
        bar.progress = std::clamp(index.data(Qt::UserRole).toInt(), 0, 100);
        bar.textVisible = false;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.palette = option.palette;
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    }

    const TFraStatusGrid& m_grid;
};

} // namespace

TFraStatusGrid::TFraStatusGrid(QWidget* parent, int textWidth)
    : QWidget(parent), m_model(new TStatusGridModel(textWidth, this)), m_view(new QTableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("tvStatus"));
    m_view->setModel(m_model);
    // A view doesn't own its delegate, so the view is also made its parent, which frees it.
    // sizeHint relies on this parent too.
    m_view->setItemDelegate(new StatusGridDelegate(*this, m_view));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setSortingEnabled(false);
    m_view->setWordWrap(true);
    m_view->setShowGrid(false);
    m_view->setAlternatingRowColors(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    // Sets the mode of all columns, so the exception for the description has to follow. Both calls
    // need the model to be set already, since the header has no columns before that.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(TStatusGridModel::colBeschreibung, QHeaderView::Stretch);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The column must hold both a time and its heading, so the wider one counts, plus 18 pixels of
    // margin.
    const int timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 3 * kTextMargin;
    m_view->setColumnWidth(
        TStatusGridModel::colZeitpunkt,
        std::max(timeWidth, fontMetrics().horizontalAdvance(QStringLiteral("Zeitpunkt")) + 3 * kTextMargin));
    m_view->setColumnWidth(TStatusGridModel::colStatus, 28);
    m_view->setColumnWidth(
        TStatusGridModel::colFortschritt,
        std::max(kMinProgressWidth,
                 fontMetrics().horizontalAdvance(QStringLiteral("Fortschritt")) + 3 * kTextMargin));
}

TFraStatusGrid::~TFraStatusGrid() = default;

void TFraStatusGrid::AddStatus(const QString& text, std::uint8_t kind, int progress, bool append)
{
    m_model->AddStatus(text, kind, progress, append);
    Refresh();
}

void TFraStatusGrid::SetProgress(int progress)
{
    // A new percentage changes neither row heights nor the number of rows, so Refresh isn't
    // needed. update() only schedules the painting, which lets Qt merge reports in quick
    // succession.
    m_model->SetProgress(progress);
    m_view->viewport()->update();
}

void TFraStatusGrid::Truncate(int count)
{
    // Keeps the view from painting while rows disappear; Refresh then shows the result in one go.
    m_view->setUpdatesEnabled(false);
    m_model->Truncate(count);
    m_view->setUpdatesEnabled(true);
    Refresh();
}

void TFraStatusGrid::SetErrorImage(const QImage& image)
{
    m_errorImage = image;
    m_view->viewport()->update();
}

void TFraStatusGrid::LoadSkinImages(const TSkinController& controller)
{
    QString path;
    // Applies when the skin gives no image.size.
    int size = 16;
    for (const QString& line : controller.GetControlProperties(static_cast<const QWidget*>(this))) {
        // Splits at the first equals sign, so "image.size = 24" gives "image.size" and "24". If a
        // name occurs twice, the later line wins.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (name.compare(QLatin1String("image.error"), Qt::CaseInsensitive) == 0)
            path = value;
        else if (name.compare(QLatin1String("image.size"), Qt::CaseInsensitive) == 0)
            size = std::max(1, value.toInt());
    }
    TSkinImageMapPath piece;
    // With no usable path the grid keeps the error image it has, if any.
    if (path.isEmpty() || !piece.Parse(path))
        return;
    const TSkinImageMap* map = controller.FindImageMap(piece.mapName);
    if (!map) {
        TLogFile::Instance().Log(
            QStringLiteral("%1: the skin declares no map for %2").arg(objectName(), path),
            TLogLevel::Warning);
        return;
    }
    // The skin loads only the maps its own controls use; this one is read for the grid alone.
    TSkinImageMap own(map->Name(), map->File());
    // A picture that can't be loaded costs only the error mark, so the failure is logged and the
    // page goes on.
    try {
        own.LoadImage(controller.SkinFolder());
    } catch (const std::exception& e) {
        TLogFile::Instance().Log(QStringLiteral("%1: %2").arg(objectName(), ExceptionMessage(e)),
                                 TLogLevel::Warning);
        return;
    }
    // Cuts a square out of the picture: point (32, 0) and size 16 take the columns 32 to 47. The
    // piece is a copy because the map is local and ends with this method.
    if (own.IsLoaded())
        SetErrorImage(own.Picture().copy(QRect(piece.point, QSize(size, size))));
}

void TFraStatusGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width changes the stretched description column and with it the line breaks, so the row
    // heights must be measured again.
    m_view->resizeRowsToContents();
}

void TFraStatusGrid::Refresh()
{
    // The heights come first, because the scroll range depends on them. repaint() draws at once,
    // so a new row is visible even if the caller works on without returning to the event loop.
    m_view->resizeRowsToContents();
    m_view->scrollToBottom();
    m_view->viewport()->repaint();
}

} // namespace kvr
