#pragma once

// A framed panel drawn from eight edge pictures.

#include <array>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>

#include "gui/skin/imagemapcontrol.h"
#include "gui/skin/skinguicontrol.h"

namespace kvr {

/// The eight pieces of a panel's frame, in the order a skin declares them.
enum TSkinGuiStylePanelPiece
{
    ppBottomLeft = 0,
    ppBottomRight,
    ppTopLeft,
    ppRightEdge,
    ppTopEdge,
    ppLeftEdge,
    ppTopRight,
    ppBottomEdge,
    ppPieceCount,
};

/// An extra picture of a panel: where it goes (relative to the panel's top-left corner) and where it
/// comes from in the panel's picture.
struct TSkinGuiStylePanelImage
{
    QRect TargetRect;
    QRect SourceRect;
};

/// The line drawn around a panel that has no pictures; an invalid colour means no line.
struct TSkinGuiStylePanelBorderLine
{
    int Width = 1;
    QColor Color;
};

/// A panel: an optional fill, a frame of four corners and four tiled edges (the middle is left open),
/// or else a border line, and extra pictures on top.
class TSkinGuiStylePanel : public TSkinGuiControl, public IImageMapControl
{
public:
    QString ClassName() const override { return QStringLiteral("TSkinGuiStylePanel"); }

    void Draw(QPainter& target) override;
    void SwapOut() override;

    QRect GetImagePosition() const override { return m_pieces[ppTopLeft]; }
    /// Raises "<class>.SetImagePosition not supported": a panel has eight pieces.
    void SetImagePosition(const QRect& rect) override;
    void SetImageBitmap(const QImage& bitmap) override { m_picture = bitmap; }
    const QImage& Picture() const { return m_picture; }

    const QRect& PieceRect(TSkinGuiStylePanelPiece piece) const { return m_pieces[piece]; }
    void SetPieceRect(TSkinGuiStylePanelPiece piece, const QRect& source) { m_pieces[piece] = source; }

    /// Appends an extra picture at (x, y, width, height); the caller sets its source rectangle.
    TSkinGuiStylePanelImage& AddImage(int x, int y, int width, int height);
    const std::vector<std::unique_ptr<TSkinGuiStylePanelImage>>& Images() const { return m_images; }

    /// An invalid colour: no fill.
    const QColor& FillColor() const { return m_fillColor; }
    void SetFillColor(const QColor& color) { m_fillColor = color; }
    TSkinGuiStylePanelBorderLine& BorderLine() { return m_borderLine; }

private:
    /// Tiles `source` along a horizontal or vertical edge from `start` to `end` at `at`.
    void DrawLine(QPainter& target, const QRect& source, bool horizontal, int start, int end, int at) const;
    void Blend(QPainter& target, const QRect& source, const QRect& dest) const;

    QImage m_picture;
    std::array<QRect, ppPieceCount> m_pieces{};
    std::vector<std::unique_ptr<TSkinGuiStylePanelImage>> m_images;
    QColor m_fillColor;
    TSkinGuiStylePanelBorderLine m_borderLine;
};

} // namespace kvr
