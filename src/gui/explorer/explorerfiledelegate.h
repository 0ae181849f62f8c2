#pragma once

// The drawing of one cell of the file list's thumbnail view.

#include <functional>

#include <QSize>
#include <QStyledItemDelegate>

namespace kvr {

/// Draws a file as its thumbnail (a placeholder frame until the thumbnail is made) fitted into the
/// cell's picture box, the file name below it, and then the decorations the list adds on the picture.
class TExplorerFileDelegate : public QStyledItemDelegate
{
public:
    /// Draws on top of the thumbnail; `picture` is the rectangle the thumbnail fills.
    using Decoration = std::function<void(QPainter& painter, const QRect& picture, const QModelIndex& index)>;

    static constexpr int Margin = 4;

    explicit TExplorerFileDelegate(QObject* parent = nullptr);

    void SetBox(const QSize& box) { m_box = box; }
    const QSize& Box() const { return m_box; }
    void SetDecoration(Decoration decoration) { m_decoration = std::move(decoration); }
    /// The whole cell: the picture box, a line of text and the margins.
    QSize CellSize(const QFontMetrics& metrics) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize m_box{70, 70};
    Decoration m_decoration;
};

} // namespace kvr
