#pragma once

// The rows of an order's price summary as a table.

#include <vector>

#include <QAbstractTableModel>

#include "business/pricing/auftragstatistik.h"

namespace kvr {

/// The price summary of an order for the overview's grid: the columns "Format", "Preis", "Anzahl" and
/// "Gesamt", the total row in bold black on the button face, "Gutschein" cells red while the voucher
/// does not apply, and the category and promotion flag of each row for painting and hints.
class TAuftragStatistikModel : public QAbstractTableModel
{
public:
    enum TColumn
    {
        colArtikel,
        colPreis,
        colAnzahl,
        colPreisGesamt,
        colCount
    };
    enum TRole
    {
        KategorieRole = Qt::UserRole + 1,
        PreisAktionRole,
    };

    using QAbstractTableModel::QAbstractTableModel;

    /// Replaces the rows by those of `statistik`.
    void SetStatistik(const TAuftragStatistik& statistik);
    /// The voucher has explanations why it does not apply: its cells are painted red.
    void SetGutscheinFehler(bool value);
    bool GutscheinFehler() const { return m_gutscheinFehler; }
    const std::vector<TAuftragStatistikRow>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// ",0.00": two decimals with the thousands separator of the running system.
    static QString FormatBetrag(double value);
    /// A cell of the voucher row: its text begins with "Gutschein".
    static bool IsGutscheinText(const QString& text);

private:
    QString Text(const TAuftragStatistikRow& row, int column) const;

    std::vector<TAuftragStatistikRow> m_rows;
    bool m_gutscheinFehler = false;
};

} // namespace kvr
