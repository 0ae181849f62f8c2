/*
 * Paints one thumbnail cell from top to bottom: background, picture or placeholder, decoration,
 * name and focus frame. Asking the index for its thumbnail is also what makes the model request a
 * missing one, so painting drives the loading. The size hint and the painting both build on the
 * same box and margin and must be changed together.
 */
#include "gui/explorer/explorerfiledelegate.h"

#include <QApplication>
#include <QPainter>

#include "gui/explorer/explorerfilemodel.h"

namespace kvr {

TExplorerFileDelegate::TExplorerFileDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize TExplorerFileDelegate::CellSize(const QFontMetrics& metrics) const
{
    // The three vertical margins lie above the picture, between picture and name, and below the
    // name. A 70x70 box with a font 16 high gives 78x98.
    return {m_box.width() + 2 * Margin, m_box.height() + metrics.height() + 3 * Margin};
}

QSize TExplorerFileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return CellSize(option.fontMetrics);
}

void TExplorerFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    painter->save();
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    if (selected)
        painter->fillRect(cell.adjusted(1, 1, -1, -1), palette.color(QPalette::Highlight));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(cell.adjusted(1, 1, -1, -1), palette.color(QPalette::AlternateBase));

    const QRect box(cell.left() + (cell.width() - m_box.width()) / 2, cell.top() + Margin, m_box.width(),
                    m_box.height());
    const QImage thumbnail = index.data(TExplorerFileModel::ThumbnailRole).value<QImage>();
    QRect picture;
    if (thumbnail.isNull()) {
        // A sixth comes off each side in whole pixels: 70 / 6 is 11, which leaves a 48x48 frame.
        picture =
            box.adjusted(m_box.width() / 6, m_box.height() / 6, -m_box.width() / 6, -m_box.height() / 6);
        painter->setPen(QPen(palette.color(QPalette::Mid), 1, Qt::DashLine));
        painter->setBrush(palette.color(QPalette::Base));
        painter->drawRect(picture.adjusted(0, 0, -1, -1));
    } else {
        // The bound keeps small pictures from being enlarged: 40x20 scales to 70x35 and is then
        // cut back to 40x20.
        const QSize fitted = thumbnail.size().scaled(m_box, Qt::KeepAspectRatio).boundedTo(thumbnail.size());
        picture = QRect(box.left() + (box.width() - fitted.width()) / 2,
                        box.top() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(picture, thumbnail);
        painter->setPen(palette.color(QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        // The frame starts one pixel up and left and ends just past the picture, so it covers none
        // of it.
        painter->drawRect(picture.adjusted(-1, -1, 0, 0));
    }
    if (m_decoration)
        m_decoration(*painter, picture, index);

    const QRect text(cell.left() + Margin, box.bottom() + Margin, cell.width() - 2 * Margin,
                     option.fontMetrics.height() + Margin);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    // Cutting in the middle keeps the start of the name and its extension readable.
    const QString name =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width());
    painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop, name);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(palette.color(QPalette::Highlight).darker(130), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(cell.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

} // namespace kvr
