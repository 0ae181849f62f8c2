/*
 * Presents the rows of an order's price summary to a table view. SetStatistik copies them in and
 * resets the model, and data then answers each role from that copy. Formatting lives in Text,
 * which both the display role and the voucher colouring use, so the colour follows what the cell
 * really shows. The last row is treated as the total purely by its position.
 */
#include "gui/overview/auftragstatistikmodel.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPalette>

namespace kvr {

void TAuftragStatistikModel::SetStatistik(const TAuftragStatistik& statistik)
{
    // The reset makes views drop every index they hold, as the new rows need not match the old
    // ones in number or order.
    beginResetModel();
    m_rows = statistik.Rows();
    endResetModel();
}

void TAuftragStatistikModel::SetGutscheinFehler(bool value)
{
    if (m_gutscheinFehler == value)
        return;
    m_gutscheinFehler = value;
    // Only the colour depends on the flag, so views are told to refresh just that role. Without
    // rows the lower corner would be row -1, hence the check.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, colCount - 1), {Qt::ForegroundRole});
}

int TAuftragStatistikModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TAuftragStatistikModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : colCount;
}

QString TAuftragStatistikModel::FormatBetrag(double value)
{
    // The default QLocale decides the separators: 1234.5 reads "1.234,50" in a German locale and
    // "1,234.50" in an American one.
    return QLocale().toString(value, 'f', 2);
}

bool TAuftragStatistikModel::IsGutscheinText(const QString& text)
{
    return text.startsWith(QLatin1String("Gutschein"));
}

QString TAuftragStatistikModel::Text(const TAuftragStatistikRow& row, int column) const
{
    switch (column) {
    case colArtikel:
        return row.artikel;
    // Category "1" shows its price even when it is zero, as 0.00; in other categories a zero price
    // leaves the cell blank.
    case colPreis:
        // Only article and disc rows carry a unit price.
        return row.kategorie == QLatin1String("1") || !row.preis.IsZero() ? FormatBetrag(row.Preis())
                                                                          : QString();
    case colAnzahl:
        return row.anzahl != 0 ? QString::number(row.anzahl) : QString();
    case colPreisGesamt:
        return FormatBetrag(row.PreisGesamt());
    default:
        return QString();
    }
}

QVariant TAuftragStatistikModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const TAuftragStatistikRow& row = m_rows[std::size_t(index.row())];
    // Order matters in the source: whichever row comes last gets the total's bold font, black text
    // and button background.
    const bool last = index.row() == int(m_rows.size()) - 1;
    switch (role) {
    case Qt::DisplayRole:
        return Text(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == colArtikel ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (last) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // Red is tested before the total's black and cell by cell, so the amounts beside a
        // "Gutschein" text keep their normal colour.
        if (m_gutscheinFehler && IsGutscheinText(Text(row, index.column())))
            return QColor(Qt::red);
        if (last)
            return QColor(Qt::black);
        return {};
    case Qt::BackgroundRole:
        if (last)
            return QApplication::palette().color(QPalette::Button);
        return {};
    case KategorieRole:
        return row.kategorie;
    case PreisAktionRole:
        return row.preisAktion;
    default:
        return {};
    }
}

QVariant TAuftragStatistikModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles and the vertical header keep Qt's defaults, such as the running row numbers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case colArtikel:
        return QStringLiteral("Format");
    case colPreis:
        return QStringLiteral("Preis");
    case colAnzahl:
        return QStringLiteral("Anzahl");
    case colPreisGesamt:
        return QStringLiteral("Gesamt");
    default:
        return {};
    }
}

} // namespace kvr
