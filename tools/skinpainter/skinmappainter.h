#pragma once

// Paints the pictures of the default skin's image maps.

#include <QFont>
#include <QImage>

#include "skinmaptable.h"

class QPainter;

namespace kvr {

/// Paints each map of the table at device pixel ratio 1, antialiased, with the table's font files and
/// the installed icon theme; the same table always gives the same pixels.
class TSkinMapPainter
{
public:
    /// Loads the table's font files; a missing file or family raises and names the package to install.
    explicit TSkinMapPainter(const TSkinMapTable& table);

    /// The map's picture; a caption that does not fit its piece, or a missing icon, raises.
    QImage Paint(const TSkinMap& map) const;

private:
    void PaintButtonState(QPainter& painter, const TSkinPiece& piece, TSkinButtonState state) const;
    void PaintCaption(QPainter& painter, const TSkinPiece& piece) const;
    void PaintPanel(QPainter& painter, const TSkinPiece& piece) const;
    /// The backdrop, then the rounded face with its fill and border.
    static void PaintFace(QPainter& painter, const QRect& rect, const TSkinPieceStyle& style,
                          const TSkinPieceLook& look);
    /// The icon and the caption, placed by the style's alignment.
    void PaintContent(QPainter& painter, const QRect& rect, const TSkinPiece& piece,
                      const TSkinPieceLook& look) const;
    QImage Icon(const TSkinPiece& piece, const QColor& colour) const;
    QFont Font(const TSkinPieceStyle& style, int weight) const;

    const TSkinMapTable& m_table;
};

} // namespace kvr
