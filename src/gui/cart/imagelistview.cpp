/*
 * Lays out a scrollable grid of tiles and keeps track of which of them are selected. ComputeLayout
 * turns the tile sizes and the client area into a count per line and a centring offset in
 * m_positioning, GetPositionPoint reads these for each index, and FitContent then sizes the
 * scrolled widget around the placed tiles, so the three have to run in that order. Mouse presses
 * on tiles arrive through the event filter and pass from ClickPosition to PositionClick, which
 * ends by rebuilding m_selected and calling the owner's handler.
 */
#include "gui/cart/imagelistview.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace kvr {

/// The scrolled widget holding the tiles; it draws the background fixed at the visible top-left.
class TImageListView::Content : public QWidget
{
public:
    // Only the reference is stored: m_content is the list's first member, so the others are not
    // yet constructed when this runs.
    explicit Content(TImageListView& list) : QWidget(nullptr), m_list(list) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap& background = m_list.BackgroundPicture();
        if (background.isNull())
            return;
        QPainter painter(this);
        // Scrolling shifts this widget by the negative bar values, so drawing at those values
        // cancels the shift: with the vertical bar at 60, a picture painted at y 60 appears at the
        // top edge of the view.
        painter.drawPixmap(m_list.horizontalScrollBar()->value(), m_list.verticalScrollBar()->value(),
                           background);
    }

private:
    TImageListView& m_list;
};

TImageListView::TImageListView(QWidget* parent) : QScrollArea(parent), m_content(new Content(*this))
{
    // The scroll area takes ownership of the content here; its size stays the business of
    // FitContent because automatic resizing is switched off.
    setWidget(m_content);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The background stays at the visible top-left, so it is repainted on every scroll.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_content, [this] { m_content->update(); });
    FitContent();
}

TImageListView::~TImageListView() = default;

void TImageListView::AddPosition(std::unique_ptr<QWidget> frame)
{
    Q_ASSERT(dynamic_cast<IImageListPosition*>(frame.get()) != nullptr);
    // FitContent can make the scroll bar appear, which resizes the viewport and leads to
    // resizeEvent; the flag keeps that from rearranging the tiles already placed.
    m_arrangeOnResize = false;
    // From here the content widget owns the tile as its Qt parent, and m_positions holds a plain
    // pointer.
    QWidget* tile = frame.release();
    tile->setParent(m_content);
    tile->installEventFilter(this);
    // The tile is not in m_positions yet, so its size is passed as the minimum; likewise the old
    // list size is the new tile's index.
    ComputeLayout(tile->width(), tile->height());
    tile->move(GetPositionPoint(m_positions.size(), tile->width(), tile->height()));
    m_positions.append(tile);
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    tile->show();
    FitContent();
    m_arrangeOnResize = true;
}

void TImageListView::RemovePosition(QWidget* frame)
{
    // A widget that is not in the list is left alone and not deleted. For a tile, both lists drop
    // the pointer before the delete, so neither keeps a dangling one.
    if (!m_positions.removeOne(frame))
        return;
    m_selected.removeAll(frame);
    delete frame;
}

void TImageListView::ClearPositions()
{
    m_arrangeOnResize = false;
    while (!m_positions.isEmpty())
        delete m_positions.takeLast();
    m_selected.clear();
    ArrangePositions(false);
    m_arrangeOnResize = true;
}

void TImageListView::ArrangePositions(bool onlyLast)
{
    ComputeLayout(0, 0);
    // The lower bound of 0 covers the empty list, where the size minus one would start the loop at
    // -1.
    for (int i = onlyLast ? std::max<int>(0, m_positions.size() - 1) : 0; i < m_positions.size(); ++i) {
        QWidget* tile = m_positions[i];
        tile->move(GetPositionPoint(i, tile->width(), tile->height()));
    }
    FitContent();
}

QList<QWidget*> TImageListView::GetSelectedPositions()
{
    // m_selected is a cache rebuilt from the tiles' own flags, so a flag changed directly on a
    // tile shows up in it only after the next call.
    m_selected.clear();
    for (QWidget* tile : m_positions)
        if (dynamic_cast<IImageListPosition*>(tile)->GetSelected())
            m_selected.append(tile);
    return m_selected;
}

void TImageListView::ComputeLayout(int minWidth, int minHeight)
{
    TImageListViewPositioning& p = m_positioning;
    p.MaxWidth = 0;
    p.MaxHeight = 0;
    for (const QWidget* tile : m_positions) {
        p.MaxWidth = std::max(p.MaxWidth, tile->width());
        p.MaxHeight = std::max(p.MaxHeight, tile->height());
    }
    p.MaxWidth = std::max(p.MaxWidth, minWidth);
    p.MaxHeight = std::max(p.MaxHeight, minHeight);

    const QSize client = ClientSize();
    int candidate = 5;
    // Half a spacing is added per tile as reserve for the margins. With a client width of 500 and
    // tiles 100 wide, 500 / (10.5 + 100) gives 4 per line.
    if (!p.Vertical && p.MaxWidth > 0)
        candidate = static_cast<int>(client.width() / (p.SpacingX * 1.5 + p.MaxWidth));
    else if (p.Vertical && p.MaxHeight > 0)
        candidate = static_cast<int>(client.height() / (p.SpacingY * 1.5 + p.MaxHeight));
    // A count fixed by SetColumns or SetRows wins over m_columnCount, which in turn wins over the
    // computed candidate.
    if (!p.FixedCount)
        p.Count = m_columnCount != 0 ? m_columnCount : candidate;
    // A list narrower than one tile still shows one per line.
    p.Count = std::max(p.Count, 1);

    p.Offset = 0;
    // Rows have a spacing on both outer sides, hence Count + 1 gaps, while columns start without
    // one, hence Count - 1. For 4 tiles of 100 in a width of 500, 250 - (35 + 400) / 2 = 32.5 is
    // rounded to 33, and the first tile stands at x = 7 + 33 = 40.
    if (m_horizCenter && !p.Vertical && p.MaxWidth > 0)
        p.Offset = static_cast<int>(
            std::lround(client.width() / 2.0 - (p.SpacingX * (p.Count + 1) + p.Count * p.MaxWidth) / 2.0));
    else if (m_horizCenter && p.Vertical && p.MaxHeight > 0)
        p.Offset = static_cast<int>(
            std::lround(client.height() / 2.0 - (p.SpacingY * (p.Count - 1) + p.Count * p.MaxHeight) / 2.0));
}

QPoint TImageListView::GetPositionPoint(int index, int width, int height) const
{
    const TImageListViewPositioning& p = m_positioning;
    const int count = std::max(p.Count, 1);
    const int line = m_wrapLines ? index / count : 0;
    const int place = index - line * count;
    const int column = p.Vertical ? line : place;
    const int row = p.Vertical ? place : line;
    const int x =
        p.SpacingX * (column + 1) + (p.Vertical ? 0 : p.Offset) + column * std::max(width, p.MaxWidth);
    const int y =
        p.SpacingY * row + (p.Vertical ? p.Offset : 0) + row * std::max(height, p.MaxHeight) + p.OffsetY;
    return {x, y};
}

void TImageListView::ClickPosition(QWidget& frame, Qt::KeyboardModifiers modifiers)
{
    auto* position = dynamic_cast<IImageListPosition*>(&frame);
    if (position == nullptr)
        return;
    // Ctrl toggles the tile, whereas a plain or Shift click only ever selects it; the tile's flag
    // must be settled before PositionClick collects the selection.
    if (modifiers.testFlag(Qt::ControlModifier))
        position->SetSelected(!position->GetSelected());
    else if (!position->GetSelected())
        position->SetSelected(true);
    PositionClick(frame, modifiers);
}

void TImageListView::PositionClick(QWidget& frame, Qt::KeyboardModifiers modifiers)
{
    if (isVisible())
        setFocus();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Copied because the selection before this click supplies the Shift anchor, and
    // GetSelectedPositions overwrites m_selected below.
    const QList<QWidget*> kept = m_selected;
    if ((!ctrl && !shift) || !m_allowMultiSelect) {
        for (QWidget* tile : m_positions)
            if (tile != &frame)
                dynamic_cast<IImageListPosition*>(tile)->SetSelected(false);
    }
    if (m_allowMultiSelect && shift && !kept.isEmpty()) {
        // The anchor is the selected tile furthest back in the list, not the one clicked last.
        // With 2 and 5 selected, a Shift click on 3 selects 3 to 5, and 2 stays selected.
        const int from = m_positions.indexOf(kept.last());
        const int to = m_positions.indexOf(&frame);
        if (from >= 0 && to >= 0)
            for (int i = std::min(from, to); i <= std::max(from, to); ++i)
                dynamic_cast<IImageListPosition*>(m_positions[i])->SetSelected(true);
    }
    GetSelectedPositions();
    if (m_onPositionClick)
        m_onPositionClick(frame);
}

void TImageListView::PositionDblClick(QWidget& frame)
{
    if (m_onPositionDblClick)
        m_onPositionDblClick(frame);
}

void TImageListView::SetOffsetY(int offset)
{
    m_positioning.OffsetY = offset;
    ArrangePositions(false);
}

void TImageListView::SetThumbSize(int width, int height)
{
    // A width or height of zero or less leaves that dimension as it was.
    if (width > 0)
        m_thumbSize.setWidth(width);
    if (height > 0)
        m_thumbSize.setHeight(height);
}

void TImageListView::SetColumns(int count, bool center)
{
    m_positioning.Vertical = false;
    // From now on ComputeLayout keeps this count whatever the width, apart from raising values
    // below 1 to 1, and SetColumnCount no longer affects it.
    m_positioning.FixedCount = true;
    m_positioning.Count = count;
    m_horizCenter = center;
    ArrangePositions(false);
}

void TImageListView::SetRows(int count, bool center)
{
    m_positioning.Vertical = true;
    m_positioning.FixedCount = true;
    m_positioning.Count = count;
    m_horizCenter = center;
    ArrangePositions(false);
}

void TImageListView::SetColumnCount(int count)
{
    m_columnCount = count;
    ArrangePositions(false);
}

void TImageListView::SetBackgroundPicture(const QImage& picture)
{
    m_background = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    m_content->update();
}

bool TImageListView::eventFilter(QObject* watched, QEvent* event)
{
    auto* tile = qobject_cast<QWidget*>(watched);
    if (tile != nullptr && m_positions.contains(tile)) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                ClickPosition(*tile, mouse->modifiers());
                // Returning true consumes the press, so the tile itself does not receive it.
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            PositionDblClick(*tile);
            return true;
        }
    }
    // The base class must still see other events, as it watches the content widget here to update
    // its scroll bars.
    return QScrollArea::eventFilter(watched, event);
}

void TImageListView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_arrangeOnResize)
        ArrangePositions(false);
}

void TImageListView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        QScrollBar* bar = verticalScrollBar();
        // Each event moves a fixed 20 pixels whatever the size of the delta; the bar clamps the
        // value to its range.
        bar->setValue(bar->value() + (delta < 0 ? 20 : -20));
        m_content->update();
    }
    event->accept();
}

void TImageListView::keyPressEvent(QKeyEvent* event)
{
    // With a handler set, every key that arrives here goes to it, and the base class's keyboard
    // scrolling does not take place.
    if (m_onKeyDown) {
        m_onKeyDown(event->key());
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void TImageListView::mousePressEvent(QMouseEvent* event)
{
    if (isVisible())
        setFocus();
    QScrollArea::mousePressEvent(event);
}

void TImageListView::FitContent()
{
    const QSize client = ClientSize();
    int right = 0;
    int bottom = 0;
    for (const QWidget* tile : m_positions) {
        // QRect::right() is left + width - 1, hence the + 1: a tile at x 40 with width 100 needs
        // 140 + 7 = 147 pixels.
        right = std::max(right, tile->geometry().right() + 1 + m_positioning.SpacingX);
        bottom = std::max(bottom, tile->geometry().bottom() + 1 + m_positioning.SpacingY);
    }
    m_content->resize(std::max(client.width(), right), std::max(client.height(), bottom));
}

QSize TImageListView::ClientSize() const
{
    // Read from the list's own size, so that the layout holds before the list is first shown.
    QSize size = contentsRect().size();
    // When the bar appears or disappears, the resulting resizeEvent arranges the tiles again for
    // the changed width.
    if (verticalScrollBar()->isVisibleTo(this))
        size.rwidth() -= verticalScrollBar()->width();
    return size;
}

} // namespace kvr
