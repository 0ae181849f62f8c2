#pragma once

// The tile grid of the order's positions in the cart and the file selection.

#include <functional>
#include <memory>

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QScrollArea>
#include <QSize>

#include "gui/skinloader/skinthumbnaillist.h"

namespace kvr {

/// What the list needs of a tile to select it without knowing its class.
class IImageListPosition
{
public:
    virtual ~IImageListPosition() = default;

    virtual bool GetSelected() const = 0;
    virtual void SetSelected(bool value) = 0;
};

/// The layout parameters of the tile grid; count, offset and the largest tile size are computed.
struct TImageListViewPositioning
{
    static constexpr int SpacingX = 7;
    static constexpr int SpacingY = 10;

    /// Centring offset of the lines in pixels.
    int Offset = 0;
    /// Tiles per line.
    int Count = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
    /// Extra top offset of all tiles.
    int OffsetY = 0;
    /// Lines are columns instead of rows.
    bool Vertical = false;
    /// `Count` is kept as set.
    bool FixedCount = false;
};

/// A scroll area whose tiles stand in lines of a computed or fixed count, with Ctrl and Shift
/// selection, a fixed background picture and the Delete key handed to its owner.
class TImageListView : public QScrollArea, public ISkinThumbnailList
{
    Q_OBJECT

public:
    using PositionEvent = std::function<void(QWidget& frame)>;
    using KeyEvent = std::function<void(int key)>;

    explicit TImageListView(QWidget* parent = nullptr);
    ~TImageListView() override;

    /// Places the tile after the others without moving them; the tile must be an IImageListPosition.
    void AddPosition(std::unique_ptr<QWidget> frame);
    /// Removes and frees one tile without a new layout.
    void RemovePosition(QWidget* frame);
    /// Removes and frees all tiles, last first.
    void ClearPositions();
    /// Places every tile, or only the last, at its grid point.
    void ArrangePositions(bool onlyLast);
    /// The tiles in the order they were added.
    const QList<QWidget*>& Positions() const { return m_positions; }
    /// The selected tiles in the order they were added.
    QList<QWidget*> GetSelectedPositions();

    /// Computes the largest tile size (raised to the minimum when given), the count and the offset.
    void ComputeLayout(int minWidth, int minHeight);
    /// The top-left corner of the tile with that index in content coordinates.
    QPoint GetPositionPoint(int index, int width, int height) const;

    /// A click on a tile: the tile's own selection rule, then the list's.
    void ClickPosition(QWidget& frame, Qt::KeyboardModifiers modifiers);
    void PositionDblClick(QWidget& frame);

    TImageListViewPositioning& Positioning() { return m_positioning; }
    const TImageListViewPositioning& Positioning() const { return m_positioning; }
    bool HorizCenter() const { return m_horizCenter; }
    void SetHorizCenter(bool center) { m_horizCenter = center; }
    bool WrapLines() const { return m_wrapLines; }
    void SetWrapLines(bool wrap) { m_wrapLines = wrap; }
    bool AllowMultiSelect() const { return m_allowMultiSelect; }
    void SetAllowMultiSelect(bool allow) { m_allowMultiSelect = allow; }
    /// Tiles per line set by the skin; 0 leaves the count to the width.
    int ColumnCount() const { return m_columnCount; }
    QSize ThumbSize() const { return m_thumbSize; }
    const QPixmap& BackgroundPicture() const { return m_background; }

    void SetOnPositionClick(PositionEvent handler) { m_onPositionClick = std::move(handler); }
    void SetOnPositionDblClick(PositionEvent handler) { m_onPositionDblClick = std::move(handler); }
    void SetOnKeyDown(KeyEvent handler) { m_onKeyDown = std::move(handler); }

    void SetOffsetY(int offset) override;
    void SetThumbSize(int width, int height) override;
    void SetColumns(int count, bool center) override;
    void SetRows(int count, bool center) override;
    void SetColumnCount(int count) override;
    void SetBackgroundPicture(const QImage& picture) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    class Content;

    void PositionClick(QWidget& frame, Qt::KeyboardModifiers modifiers);
    void FitContent();
    QSize ClientSize() const;

    Content* m_content;
    QList<QWidget*> m_positions;
    QList<QWidget*> m_selected;
    TImageListViewPositioning m_positioning;
    bool m_horizCenter = false;
    bool m_wrapLines = true;
    bool m_allowMultiSelect = true;
    bool m_arrangeOnResize = true;
    int m_columnCount = 0;
    QSize m_thumbSize;
    QPixmap m_background;
    PositionEvent m_onPositionClick;
    PositionEvent m_onPositionDblClick;
    KeyEvent m_onKeyDown;
};

} // namespace kvr
