/*
 * Makes a toolbar icon from the desktop theme, or paints the glyph when the theme has none.
 */
#include "gui/editor/imageviewertoolicon.h"

#include <QPainter>
#include <QPixmap>

namespace kvr {

QIcon TImageViewerToolIcon::Make(const QString& themeName, const QString& glyph)
{
    QIcon icon = themeName.isEmpty() ? QIcon() : QIcon::fromTheme(themeName);
    if (!icon.isNull())
        return icon;
    QPixmap pixmap(22, 22);
    // A new pixmap has undefined content, so it must be filled before the glyph is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(17);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x23, 0x5a, 0x9c));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace kvr
