/*
 * Paints the picture in fixed pixel positions, with only the colours and the font family coming
 * from the table. The emblem is built from overlapping shapes, so the drawing order decides what
 * stays visible. The pen is switched off for shapes and set again for text, which is drawn with
 * the pen's colour.
 */
#include "skinlogopainter.h"

#include <QFont>
#include <QPainter>

#include "skinmaptable.h"

namespace kvr {

namespace {

/// A small table without the named colour still gets a picture.
QColor ColourOr(const TSkinMapTable& table, const QString& name, const QColor& fallback)
{
    // Checking first means Colour is asked only for names the table holds.
    return table.HasColour(name) ? table.Colour(name) : fallback;
}

} // namespace

QImage TSkinLogoPainter::Paint() const
{
    // A new QImage holds undefined pixels, so it is filled before painting. The format has no
    // transparency, which suits the JPEG it becomes.
    QImage image(1600, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor accent = ColourOr(m_table, QStringLiteral("accent"), QColor(0x0F, 0x76, 0x6E));

    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF(40, 50, 120, 120), 24, 24);
    painter.setBrush(Qt::white);
    // The square, this white disc and the accent dot share the centre (100, 110), which leaves a
    // white ring 14 pixels wide.
    painter.drawEllipse(QRectF(72, 82, 56, 56));
    painter.setBrush(accent);
    painter.drawEllipse(QRectF(86, 96, 28, 28));

    QFont name(m_table.FontFamily());
    name.setPixelSize(96);
    name.setWeight(QFont::Bold);
    painter.setFont(name);
    painter.setPen(ColourOr(m_table, QStringLiteral("text"), Qt::black));
    painter.drawText(QRectF(200, 30, 1000, 130), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kalvaro"));

    QFont tagline(m_table.FontFamily());
    tagline.setPixelSize(36);
    painter.setFont(tagline);
    painter.setPen(ColourOr(m_table, QStringLiteral("textMuted"), Qt::darkGray));
    painter.drawText(QRectF(204, 150, 1200, 50), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Ihr Fotolabor"));

    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // The rule covers rows 220 to 227 and leaves 12 white rows below it.
    painter.drawRect(QRectF(0, 220, 1600, 8));
    return image;
}

} // namespace kvr
