/*
 * Holds the status rows behind a table view: new ones go to the back, old ones are dropped from
 * the front. AddStatus and SetProgress touch only the last row, and each change is announced
 * through the matching model signal so that attached views follow. Views read formatted text
 * through Qt::DisplayRole, while Qt::UserRole hands out the raw values.
 */
#include "gui/finish/statusgridmodel.h"

namespace kvr {

TStatusGridModel::TStatusGridModel(int textWidth, QObject* parent)
    : QAbstractTableModel(parent), m_textWidth(textWidth),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

void TStatusGridModel::AddStatus(const QString& text, std::uint8_t kind, int progress, bool append)
{
    // Without rows there is no last one to change, and back() on an empty vector would be
    // undefined.
    const bool newRow = append || m_rows.empty();
    if (newRow) {
        // Count() is read before the vector grows: with 3 rows the new one is announced as index
        // 3. It is filled before endInsertRows, so views first see it complete.
        beginInsertRows({}, Count(), Count());
        m_rows.emplace_back();
    }
    TRow& row = m_rows.back();
    row.Datum = m_clock();
    row.Beschreibung = text.left(m_textWidth);
    // The mark is only ever set here: a last row changed later with another kind keeps it, just as
    // a negative progress keeps the old bar value.
    if (kind == KindError)
        row.Status = 1;
    if (progress >= 0)
        row.Fortschritt = progress;
    if (newRow)
        endInsertRows();
    else
        Q_EMIT dataChanged(index(Count() - 1, 0), index(Count() - 1, colCount - 1));
}

void TStatusGridModel::SetProgress(int progress)
{
    if (m_rows.empty() || m_rows.back().Fortschritt == progress)
        return;
    m_rows.back().Fortschritt = progress;
    const QModelIndex cell = index(Count() - 1, colFortschritt);
    Q_EMIT dataChanged(cell, cell);
}

void TStatusGridModel::Truncate(int count)
{
    if (count < 0 || Count() < count || Count() == count)
        return;
    // With 10 rows and a count of 3, removed is 7 and rows 0 to 6 go. An equal count returned
    // above, as it would give the invalid range 0 to -1.
    const int removed = Count() - count;
    beginRemoveRows({}, 0, removed - 1);
    m_rows.erase(m_rows.begin(), m_rows.begin() + removed);
    endRemoveRows();
}

int TStatusGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TStatusGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : colCount;
}

QVariant TStatusGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TRow& row = Row(index.row());
    // The status and progress columns have no display text; their numbers are available only
    // through Qt::UserRole.
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case colZeitpunkt:
            return row.Datum.time().toString(QStringLiteral("HH:mm:ss"));
        case colBeschreibung:
            return row.Beschreibung;
        default:
            break;
        }
    }
    if (role == Qt::UserRole) {
        switch (index.column()) {
        case colZeitpunkt:
            return row.Datum;
        case colStatus:
            return row.Status;
        case colBeschreibung:
            return row.Beschreibung;
        case colFortschritt:
            return row.Fortschritt;
        default:
            break;
        }
    }
    return {};
}

QVariant TStatusGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colZeitpunkt:
        return QStringLiteral("Zeitpunkt");
    case colBeschreibung:
        return QStringLiteral("Beschreibung");
    case colFortschritt:
        return QStringLiteral("Fortschritt");
    default:
        return QString();
    }
}

Qt::ItemFlags TStatusGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace kvr
