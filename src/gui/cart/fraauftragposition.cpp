/*
 * Shows one order position as a tile: the thumbnail on the left, article text, quantity and total
 * price on the right. UpdateDisplay pulls the values from the position into the labels and keeps a
 * copy of price, quantity and promotion flag, against which IsChanged later tells whether the tile
 * is out of date. The colour setters only store their value and leave the painting to ApplyColors.
 * The tile merely points at its position, which must stay alive as long as UpdateDisplay may run.
 */
#include "gui/cart/fraauftragposition.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QTextLayout>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelrepository.h"
#include "business/order/auftragpositionbild.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

const QString AktionHint = QStringLiteral(
    "Für diesen Artikel gilt ein Aktionspreis. Dieser wird in der Bestellübersicht berücksichtigt.");

void Paint(QWidget& widget, const QColor& background, const QColor& foreground)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, foreground);
    widget.setPalette(palette);
    // Without this a child widget would not fill its background from the palette, and the Window
    // colour would not show.
    widget.setAutoFillBackground(true);
}

/// The lines of `text` that fit into `box` with `font`, wrapped at word breaks; when more text follows,
/// the last line that fits ends in an ellipsis, so that a long article name never runs into the next
/// label of the tile.
QString FittedText(const QString& text, const QFont& font, const QSize& box)
{
    const QFontMetrics metrics(font);
    // A box 46 high with a line spacing of 16 holds 2 lines; a box lower than one line still
    // counts as one.
    const int maxLines = std::max(1, box.height() / std::max(1, metrics.lineSpacing()));
    QStringList lines;
    // Removing '\r' makes "\r\n" a single break; the copy leaves the caller's text untouched.
    for (const QString& paragraph : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text this line takes, so it must be set before the next
            // createLine.
            line.setLineWidth(box.width());
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    // Trailing empty lines must not count as overflow: GetArtikelText ends in a line break when
    // the article has no options.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= maxLines)
        return text;
    // With maxLines 2 and three lines, lines[1] and lines[2] are joined and then cut to the box
    // width. The index maxLines exists because the size check above has passed.
    const QString last = lines[maxLines - 1] + QLatin1Char(' ') + lines[maxLines];
    lines = lines.mid(0, maxLines);
    lines.last() = metrics.elidedText(last, Qt::ElideRight, box.width());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TFraAuftragPosition::TFraAuftragPosition(const QImage& thumbnail, TAuftragPositionBild* position,
                                         TArtikelRepository* repository, QWidget* parent)
    : QFrame(parent), m_position(position), m_repository(repository),
      m_guid(position != nullptr ? position->Guid() : QString()), m_color(0xc0, 0xc0, 0xc0),
      m_selectedColor(QApplication::palette().color(QPalette::Highlight)), m_pnlImage(new QLabel(this)),
      m_lblArtikelBezeichnung(new QLabel(this)), m_lblAnzahl(new QLabel(this)), m_lblPreis(new QLabel(this))
{
    resize(TileWidth, TileHeight);
    m_pnlImage->setGeometry(0, 0, ThumbSize, ThumbSize);
    m_pnlImage->setAlignment(Qt::AlignCenter);
    m_lblArtikelBezeichnung->setGeometry(98, 4, TileWidth - 98 - 5, 46);
    m_lblArtikelBezeichnung->setWordWrap(true);
    m_lblArtikelBezeichnung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblAnzahl->setGeometry(96, 52, TileWidth - 96 - 5, 16);
    m_lblAnzahl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblPreis->setGeometry(96, 70, TileWidth - 96 - 5, 16);
    m_lblPreis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetThumbnail(thumbnail);
    ApplyColors();
    // Comes after the geometry, because FittedText measures against the label's current size.
    UpdateDisplay();
}

void TFraAuftragPosition::SetThumbnail(const QImage& thumbnail, bool ready)
{
    m_thumbnail = thumbnail;
    // A null image never counts as ready, whatever the caller passes.
    m_thumbnailReady = ready && !thumbnail.isNull();
    m_pnlImage->setPixmap(thumbnail.isNull() ? QPixmap() : QPixmap::fromImage(thumbnail));
}

void TFraAuftragPosition::UpdateDisplay()
{
    if (m_position == nullptr) {
        for (QLabel* label : {m_lblArtikelBezeichnung, m_lblAnzahl, m_lblPreis}) {
            label->clear();
            label->setToolTip(QString());
        }
        m_preis = 0;
        m_anzahl = 0;
        m_preisAktion = false;
        return;
    }
    const TAuftragPositionBild& p = *m_position;
    const QString text = GetArtikelText(p);
    QString hint = text;
    const QString file = QFileInfo(p.FilenameOriginal()).fileName();
    // System positions show the bare file name, others put "Dateiname: " before it.
    if (!file.isEmpty())
        hint +=
            QStringLiteral("\r\n") + (p.SystemPosition() ? QString() : QStringLiteral("Dateiname: ")) + file;
    // The full text is kept here and in the tooltip, since the label may hold a shortened one.
    m_artikelText = text;
    m_lblArtikelBezeichnung->setText(
        FittedText(text, m_lblArtikelBezeichnung->font(), m_lblArtikelBezeichnung->size()));
    m_lblArtikelBezeichnung->setToolTip(hint);

    const QString anzahl = QStringLiteral("Anzahl: %1").arg(p.Anzahl());
    m_lblAnzahl->setText(anzahl);
    m_lblAnzahl->setToolTip(anzahl);

    // Shows quantity times unit price: 3 at 0.25 give 0.75. QString::number writes a point in any
    // locale, so the replacement meets exactly that character.
    QString preis =
        QStringLiteral("Preis: ") +
        QString::number(p.Anzahl() * p.Preis(), 'f', 2).replace('.', TFixedFormat::DecimalSeparator);
    QString preisHint = preis;
    // The tooltip text was copied before the asterisk is added, so it carries the explanation
    // instead of the mark.
    if (p.PreisAktion()) {
        preis += '*';
        preisHint += QStringLiteral("\r\n\r\n") + AktionHint;
    }
    m_lblPreis->setText(preis);
    m_lblPreis->setToolTip(preisHint);

    m_preis = p.Preis();
    m_anzahl = p.Anzahl();
    m_preisAktion = p.PreisAktion();
}

// A change of article text or options alone goes unnoticed here; whoever makes one has to call
// UpdateDisplay directly.
bool TFraAuftragPosition::IsChanged(const TAuftragPositionBild& position) const
{
    return position.Preis() != m_preis || position.Anzahl() != m_anzahl ||
           position.PreisAktion() != m_preisAktion;
}

// The position's own text wins over everything. Otherwise the name and the options stand on
// separate lines, and without a repository or a known article the second line stays empty.
QString TFraAuftragPosition::GetArtikelText(const TAuftragPositionBild& position) const
{
    if (!position.Text().isEmpty())
        return position.Text();
    QString options;
    if (m_repository != nullptr)
        if (const auto artikel = m_repository->FindArtikel(position.ArtikelNr()))
            options = artikel->GetAuspraegungText(position.AuspraegungCodes());
    return position.Bezeichnung() + QStringLiteral("\r\n") + options;
}

void TFraAuftragPosition::SetSelected(bool value)
{
    m_selected = value;
    ApplyColors();
}

// Overwrites the image colour too, so a separate one must be set after this call.
void TFraAuftragPosition::SetColor(const QColor& value)
{
    m_color = value;
    m_imageColor = value;
    ApplyColors();
}

// No value lets the image follow the tile's background again, including the selection colour.
void TFraAuftragPosition::SetImageColor(std::optional<QColor> value)
{
    m_imageColor = value;
    ApplyColors();
}

void TFraAuftragPosition::SetSelectedColor(const QColor& value)
{
    m_selectedColor = value;
    ApplyColors();
}

void TFraAuftragPosition::Assign(const TFraAuftragPosition* source)
{
    // Emptying the tile keeps its colours and the repository; only position, guid, thumbnail and
    // selection go.
    if (source == nullptr) {
        m_position = nullptr;
        m_guid.clear();
        SetThumbnail(QImage());
        m_selected = false;
    } else {
        // Both tiles now point at the same position; nothing of it is copied.
        m_position = source->m_position;
        m_repository = source->m_repository;
        m_guid = source->m_guid;
        SetThumbnail(source->m_thumbnail, source->m_thumbnailReady);
        m_selected = source->m_selected;
        m_color = source->m_color;
        m_selectedColor = source->m_selectedColor;
        m_imageColor = source->m_imageColor;
    }
    // Repaints only after all fields are set, since both calls read them.
    ApplyColors();
    UpdateDisplay();
}

QString TFraAuftragPosition::ArtikelText() const
{
    return m_artikelText;
}

QString TFraAuftragPosition::ArtikelHint() const
{
    return m_lblArtikelBezeichnung->toolTip();
}

QString TFraAuftragPosition::AnzahlText() const
{
    return m_lblAnzahl->text();
}

QString TFraAuftragPosition::PreisText() const
{
    return m_lblPreis->text();
}

QString TFraAuftragPosition::PreisHint() const
{
    return m_lblPreis->toolTip();
}

void TFraAuftragPosition::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Each label keeps its left edge and ends 5 pixels before the right one: at a tile width of
    // 200, a label at x 98 becomes 97 wide. The lower bound of 0 covers tiles narrower than that
    // offset.
    for (QLabel* label : {m_lblArtikelBezeichnung, m_lblAnzahl, m_lblPreis})
        label->resize(std::max(0, width() - label->x() - 5), label->height());
    // The image area keeps its width and only follows the height.
    m_pnlImage->resize(m_pnlImage->width(), height());
}

void TFraAuftragPosition::ApplyColors()
{
    const QColor background = m_selected ? m_selectedColor : m_color;
    const QColor foreground = m_selected ? QColor(Qt::white) : QColor(Qt::black);
    Paint(*this, background, foreground);
    // An image colour that differs from m_color stays visible even on a selected tile; an equal or
    // missing one gives way to the background, so the image is highlighted along with the rest.
    const bool ownImageColor = m_imageColor.has_value() && *m_imageColor != m_color;
    Paint(*m_pnlImage, ownImageColor ? *m_imageColor : background, foreground);
    for (QLabel* label : {m_lblArtikelBezeichnung, m_lblAnzahl, m_lblPreis})
        Paint(*label, background, foreground);
}

} // namespace kvr
