/*
 * Serves a flat list of prepared rows to Qt views, answering each role from the row and, where it
 * matters, the column. Header rows sit in the same list as articles and differ only in their
 * styling and contents. SetRows is the one way to change the list, and it replaces it whole.
 */
#include "gui/articlechoice/artikelbrowsermodel.h"

#include <QBrush>
#include <QFont>
#include <QLocale>

namespace kvr {

void TArtikelBrowserModel::SetRows(std::vector<TArtikelBrowserRow> rows)
{
    // The swap must stay between the two reset calls, which tell views to drop the indexes they
    // hold into the old rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TArtikelBrowserModel::FindRow(const QString& artikelNr, Qt::CaseSensitivity sensitivity) const
{
    // The first match wins. Header rows are compared too, by the key they carry as article number.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (QString::compare(m_rows[i].artikelNr, artikelNr, sensitivity) == 0)
            return static_cast<int>(i);
    return -1;
}

int TArtikelBrowserModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TArtikelBrowserModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TArtikelBrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TArtikelBrowserRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == ColIndex)
            return row.index;
        if (index.column() == ColBezeichnung)
            return row.bezeichnung;
        // German format with two decimals: 1234.5 becomes "1.234,50". A row without a price, such
        // as a header, shows empty text.
        if (row.preis)
            return QLocale(QLocale::German, QLocale::Germany).toString(*row.preis, 'f', 2);
        return QString();
    case ArtikelNrRole:
        return row.artikelNr;
    case Qt::FontRole:
        if (row.IsHeader()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        return row.IsHeader() ? QVariant(QBrush(HeaderColor())) : QVariant();
    case Qt::ForegroundRole:
        // Fixed black keeps headers readable on their yellow when the palette's text colour is
        // light.
        return row.IsHeader() ? QVariant(QBrush(Qt::black)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == ColPreis ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

} // namespace kvr
