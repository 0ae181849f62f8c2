#pragma once

// The price list as a tree: article groups with their lines.

#include <vector>

#include <QAbstractItemModel>

#include "gui/pricelist/preisliste.h"
#include "gui/pricelist/preislistestyle.h"

namespace kvr {

class TArtikelKatalog;

/// The lines of a price list under one expanded row per article group, read-only, in the columns
/// "ArtikelNr", "Bezeichnung", "Preis" and the info sign; each article's lines share a grey and
/// neighbouring articles of a group alternate.
class TPreislisteModel : public QAbstractItemModel
{
public:
    enum TColumn
    {
        colArtikelNr,
        colBezeichnung,
        colPreis,
        colInfo,
        colCount
    };

    using QAbstractItemModel::QAbstractItemModel;

    /// Groups `zeilen` (ordered by group, then article); group rows are named through `katalog`.
    void SetZeilen(const std::vector<TPreislisteZeile>& zeilen, const TArtikelKatalog* katalog);
    void SetStyle(const TPreislisteStyle& style);
    const TPreislisteStyle& Style() const { return m_style; }

    int GroupCount() const { return int(m_gruppen.size()); }
    /// "Artikelgruppe: <id>", or the group's name when the catalogue has the group.
    QString GroupText(int group) const;
    /// The line behind a line row; null for a group row.
    const TPreislisteZeile* Zeile(const QModelIndex& index) const;
    /// How many distinct articles come before the line's article within its group.
    int ArticleOrdinal(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct TGruppe
    {
        QString id;
        QString text;
        std::vector<TPreislisteZeile> zeilen;
        std::vector<int> ordinals;
    };

    QVariant GroupData(const TGruppe& gruppe, int column, int role) const;
    QVariant LineData(const TGruppe& gruppe, int row, int column, int role) const;

    std::vector<TGruppe> m_gruppen;
    TPreislisteStyle m_style;
};

} // namespace kvr
