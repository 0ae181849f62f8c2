/*
 * Paints a map by walking its pieces and drawing each at the origin the table gives it. The
 * constructor registers the fonts first, because the caption widths measured later depend on them.
 * Buttons and captions get a face and then content on top, while panels get the face alone. A
 * caption that does not fit its piece raises instead of being clipped, and Paint adds the map and
 * piece to the message. The painter keeps a reference to the table, which therefore has to outlive
 * it.
 */
#include "skinmappainter.h"

#include <cmath>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "system/exception.h"

namespace kvr {

TSkinMapPainter::TSkinMapPainter(const TSkinMapTable& table) : m_table(table)
{
    // Qt quietly substitutes another font when a family is not found, which would change every
    // caption. Each listed file therefore has to exist, load and hold the family before any map is
    // painted.
    for (const QString& file : table.FontFiles()) {
        if (!QFile::exists(file))
            throw Exception(QStringLiteral("The font file %1 is missing; install the package %2")
                                .arg(file, table.FontPackage()));
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(table.FontFamily()))
            throw Exception(
                QStringLiteral("The font file %1 does not hold the family %2").arg(file, table.FontFamily()));
    }
}

QImage TSkinMapPainter::Paint(const TSkinMap& map) const
{
    // The premultiplied format is the one QPainter works in efficiently; the picture is converted
    // to plain ARGB32 once painting is done.
    QImage image(map.Size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    for (const TSkinPiece& piece : map.Pieces) {
        try {
            switch (map.Kind) {
            case TSkinMapKind::Buttons:
                // A button is drawn once per state, each at its own place in the map; the enum
                // values run from 0 up to sbStateCount and also index the style's looks.
                for (int state = 0; state < sbStateCount; ++state)
                    PaintButtonState(painter, piece, static_cast<TSkinButtonState>(state));
                break;
            case TSkinMapKind::Captions:
                PaintCaption(painter, piece);
                break;
            case TSkinMapKind::Panels:
                PaintPanel(painter, piece);
                break;
            }
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("map %1, piece %2: %3").arg(map.Name, piece.Id, e.Message()));
        }
    }
    // The painter has to let go of the image before its pixels are converted.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void TSkinMapPainter::PaintButtonState(QPainter& painter, const TSkinPiece& piece,
                                       TSkinButtonState state) const
{
    // Each state uses the piece's full size, so the pictures can replace one another without the
    // button moving.
    const QRect rect(piece.StateOrigin(state), piece.Size());
    const TSkinPieceLook& look = piece.Style->Looks[state];
    PaintFace(painter, rect, *piece.Style, look);
    PaintContent(painter, rect, piece, look);
}

void TSkinMapPainter::PaintCaption(QPainter& painter, const TSkinPiece& piece) const
{
    const QRect rect(piece.Origin, piece.Size());
    // A caption has no states, so the base look is the one used.
    const TSkinPieceLook& look = piece.Style->Looks[sbBase];
    PaintFace(painter, rect, *piece.Style, look);
    PaintContent(painter, rect, piece, look);
}

void TSkinMapPainter::PaintPanel(QPainter& painter, const TSkinPiece& piece) const
{
    // One rounded rectangle over the 3x3 block; its corner cells are the corners, the middle cells of
    // each side are straight and tile along the panel's edges.
    PaintFace(painter, QRect(piece.Origin, piece.Size()), *piece.Style, piece.Style->Looks[sbBase]);
}

void TSkinMapPainter::PaintFace(QPainter& painter, const QRect& rect, const TSkinPieceStyle& style,
                                const TSkinPieceLook& look)
{
    // Opaque everywhere: the corners carry the colour behind the piece, so the picture looks the same
    // whatever the engine blends it over.
    painter.fillRect(rect, style.Backdrop);
    // With neither fill nor border the piece is just its backdrop, on which PaintContent can still
    // put text.
    if (!look.Fill.isValid() && !look.Border.isValid())
        return;
    QRectF face(rect);
    qreal radius = style.Radius;
    if (look.Border.isValid()) {
        // A one-pixel line centred on the outermost pixel row stays sharp.
        face.adjust(0.5, 0.5, -0.5, -0.5);
        // The outline moved inwards by half a pixel, so its radius shrinks with it: 6 becomes 5.5,
        // and 0 stays 0 instead of going negative.
        radius = std::max<qreal>(0, radius - 0.5);
        painter.setPen(QPen(look.Border, 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    // A look with a border but no fill shows the backdrop inside its outline.
    painter.setBrush(look.Fill.isValid() ? QBrush(look.Fill) : QBrush(style.Backdrop));
    painter.drawRoundedRect(face, radius, radius);
}

// Measures first and draws afterwards, so a caption that is too wide raises before any of its
// content is painted. Icon and text are placed as one block, with the icon on the side the style
// asks for.
void TSkinMapPainter::PaintContent(QPainter& painter, const QRect& rect, const TSkinPiece& piece,
                                   const TSkinPieceLook& look) const
{
    const TSkinPieceStyle& style = *piece.Style;
    const QFont font = Font(style, look.Weight);
    const QFontMetricsF metrics(font);
    // Rounded up so that a fraction of a pixel still counts as needed room: 59.2 becomes 60.
    const int textWidth = static_cast<int>(std::ceil(metrics.horizontalAdvance(piece.Caption)));
    const bool hasIcon = !piece.IconFile.isEmpty();
    // The gap belongs to the icon, so a piece without one is centred on its text alone.
    const int iconWidth = hasIcon ? style.IconPixels + style.Gap : 0;
    const int room = rect.width() - 2 * style.Padding;
    if (textWidth + iconWidth > room)
        throw Exception(QStringLiteral("The caption \"%1\" needs %2 pixels, the piece has room for %3")
                            .arg(piece.Caption)
                            .arg(textWidth + iconWidth)
                            .arg(room));

    // In a piece 120 wide, a text of 60 with an icon of 16 and a gap of 6 starts at (120 - 60 -
    // 22) / 2 = 19. The icon takes 19 to 35, the text 41 to 101, and 19 pixels remain on the
    // right.
    int x = rect.left() + (style.AlignLeft ? style.Padding : (rect.width() - textWidth - iconWidth) / 2);
    if (hasIcon && !style.IconAfter) {
        painter.drawImage(QPoint(x, rect.top() + (rect.height() - style.IconPixels) / 2),
                          Icon(piece, look.Icon));
        x += iconWidth;
    }
    // Centred on the capital letters, which reads as centred for mixed and upper-case captions alike.
    const int baseline =
        rect.top() + static_cast<int>(std::lround((rect.height() + metrics.capHeight()) / 2));
    painter.setFont(font);
    painter.setPen(look.Text);
    // Given a point, drawText puts the baseline at its y. In a piece 30 high with capitals of 10
    // the baseline lies at 20, leaving 10 pixels above and below the letters.
    painter.drawText(QPoint(x, baseline), piece.Caption);
    if (hasIcon && style.IconAfter) {
        // With the same numbers the text starts at 19 and the icon at 19 + 60 + 6 = 85, so the
        // block again ends at 101.
        const int iconX = x + textWidth + style.Gap;
        painter.drawImage(QPoint(iconX, rect.top() + (rect.height() - style.IconPixels) / 2),
                          Icon(piece, look.Icon));
    }
}

// Loads and renders the file anew on each call, so a button with an icon reads it once per state,
// each time in that state's colour.
QImage TSkinMapPainter::Icon(const TSkinPiece& piece, const QColor& colour) const
{
    if (!QFile::exists(piece.IconFile))
        throw Exception(QStringLiteral("The icon %1 is missing; install the package %2")
                            .arg(piece.IconFile, m_table.IconPackage()));
    QSvgRenderer renderer(piece.IconFile);
    if (!renderer.isValid())
        throw Exception(QStringLiteral("The icon %1 is no readable SVG picture").arg(piece.IconFile));
    const int pixels = piece.Style->IconPixels;
    QImage icon(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // The theme's icons are one-coloured shapes: keep their coverage, take the look's colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already in the image: empty pixels stay empty
    // and half-covered edges stay half covered. The whole square can thus be filled without
    // painting a box.
    painter.fillRect(icon.rect(), colour);
    painter.end();
    return icon;
}

// Used for measuring and drawing alike, so the width checked in PaintContent is the width that
// gets painted.
QFont TSkinMapPainter::Font(const TSkinPieceStyle& style, int weight) const
{
    QFont font(m_table.FontFamily());
    font.setPixelSize(style.FontPixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.LetterSpacing);
    // Fixed here rather than taken from the machine's font configuration, so every build paints alike.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    // Without subpixel smoothing the glyph edges carry no colour fringes, which would be frozen
    // into the picture. Without merging, a character the family lacks is not borrowed from another
    // installed font.
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias | QFont::NoFontMerging));
    font.setKerning(true);
    return font;
}

} // namespace kvr
