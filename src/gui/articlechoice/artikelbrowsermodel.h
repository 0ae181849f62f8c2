#pragma once

// The table behind the article chooser's drop-down.

#include <vector>

#include <QAbstractTableModel>
#include <QColor>

#include "gui/articlechoice/artikelbrowserrowbuilder.h"

namespace kvr {

/// The chooser's rows as a table: the hidden place, the name and the price; header rows bold black on
/// the headers' yellow.
class TArtikelBrowserModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ColIndex,
        ColBezeichnung,
        ColPreis,
        ColumnCount
    };
    /// The row's article number (or header key) under this role in every column.
    static constexpr int ArtikelNrRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<TArtikelBrowserRow> rows);
    const std::vector<TArtikelBrowserRow>& Rows() const { return m_rows; }
    /// The row of that article number; `sensitivity` as the lookup needs; -1 when none.
    int FindRow(const QString& artikelNr, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;
    /// The background of a header row.
    static QColor HeaderColor() { return {255, 204, 34}; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TArtikelBrowserRow> m_rows;
};

} // namespace kvr
