/*
 * Serves the price list lines as a tree of two levels. SetZeilen cuts the ordered lines into
 * groups and numbers the articles inside each; the index functions then encode the group in every
 * line index, so that data, Zeile and parent find it again without stored pointers. Group rows and
 * line rows get their content from separate functions, which both take their colours from the
 * current style. An index is valid only until the next SetZeilen, because that resets the model.
 */
#include "gui/pricelist/preislistemodel.h"

#include <QFont>
#include <QLocale>

#include "business/catalogue/artikelkatalog.h"

namespace kvr {

namespace {

// Group rows have no parent and carry 0; a line row carries its group's index + 1.
constexpr quintptr GroupId = 0;

} // namespace

void TPreislisteModel::SetZeilen(const std::vector<TPreislisteZeile>& zeilen, const TArtikelKatalog* katalog)
{
    beginResetModel();
    m_gruppen.clear();
    for (const TPreislisteZeile& zeile : zeilen) {
        // Only the last group is compared, so the lines must arrive ordered by group: the ids A,
        // B, A would give three groups.
        if (m_gruppen.empty() || m_gruppen.back().id != zeile.artikelGrp) {
            TGruppe gruppe;
            gruppe.id = zeile.artikelGrp;
            // The catalogue lookup and the substitute text use the trimmed id, while the grouping
            // above compares the id as it stands.
            const TArtikelGruppe* found = katalog ? katalog->FindGruppe(zeile.artikelGrp.trimmed()) : nullptr;
            gruppe.text =
                found ? found->Name() : QStringLiteral("Artikelgruppe: ") + zeile.artikelGrp.trimmed();
            m_gruppen.push_back(std::move(gruppe));
        }
        TGruppe& gruppe = m_gruppen.back();
        // The number rises when the catalogue position changes from one line to the next:
        // positions 4, 4, 7, 7, 9 give 0, 0, 1, 1, 2. It starts again at 0 in each group.
        int ordinal = 0;
        if (!gruppe.zeilen.empty()) {
            ordinal = gruppe.ordinals.back();
            if (gruppe.zeilen.back().artikelIdx != zeile.artikelIdx)
                ++ordinal;
        }
        gruppe.zeilen.push_back(zeile);
        gruppe.ordinals.push_back(ordinal);
    }
    endResetModel();
}

void TPreislisteModel::SetStyle(const TPreislisteStyle& style)
{
    m_style = style;
    // An empty model has no rows to report. The dialog takes this path, as it sets the style
    // before it fills the list.
    if (!m_gruppen.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, colCount - 1));
}

QString TPreislisteModel::GroupText(int group) const
{
    return m_gruppen.at(std::size_t(group)).text;
}

const TPreislisteZeile* TPreislisteModel::Zeile(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == GroupId)
        return nullptr;
    // The id is one more than the group's index. For a row that no longer exists, at() throws
    // instead of reading past the end.
    const TGruppe& gruppe = m_gruppen.at(std::size_t(index.internalId() - 1));
    return &gruppe.zeilen.at(std::size_t(index.row()));
}

int TPreislisteModel::ArticleOrdinal(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == GroupId)
        return 0;
    return m_gruppen.at(std::size_t(index.internalId() - 1)).ordinals.at(std::size_t(index.row()));
}

QModelIndex TPreislisteModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= colCount)
        return {};
    if (!parent.isValid())
        return row < int(m_gruppen.size()) ? createIndex(row, column, GroupId) : QModelIndex();
    // Only group rows have children, so a line as parent gives no index. The id is tested first
    // because parent.row() means a group only for a group row.
    if (parent.internalId() != GroupId || row >= int(m_gruppen.at(std::size_t(parent.row())).zeilen.size()))
        return {};
    // The line in row 4 of group 2 gets row 4 and id 3; parent() turns the 3 back into group row
    // 2.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex TPreislisteModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == GroupId)
        return {};
    // The parent is given in column 0, the only column for which rowCount reports children.
    return createIndex(int(child.internalId() - 1), 0, GroupId);
}

int TPreislisteModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_gruppen.size());
    if (parent.internalId() != GroupId || parent.column() != 0)
        return 0;
    return int(m_gruppen.at(std::size_t(parent.row())).zeilen.size());
}

int TPreislisteModel::columnCount(const QModelIndex&) const
{
    return colCount;
}

QVariant TPreislisteModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == GroupId)
        return GroupData(m_gruppen.at(std::size_t(index.row())), index.column(), role);
    return LineData(m_gruppen.at(std::size_t(index.internalId() - 1)), index.row(), index.column(), role);
}

QVariant TPreislisteModel::GroupData(const TGruppe& gruppe, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // The text sits in the first column alone, which the dialog lets span the whole row.
        // Colours and font are given for every column.
        return column == 0 ? QVariant(gruppe.text) : QVariant();
    case Qt::BackgroundRole:
        return m_style.gruppeColor;
    case Qt::ForegroundRole:
        return m_style.gruppeFontColor;
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant TPreislisteModel::LineData(const TGruppe& gruppe, int row, int column, int role) const
{
    const TPreislisteZeile& zeile = gruppe.zeilen.at(std::size_t(row));
    // The info colours and font apply only to the info cell of a line whose article has a details
    // page; the info cells of other lines look like the rest of their row.
    const bool info = column == colInfo && zeile.artikelInfo;
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case colArtikelNr:
            return zeile.artikelNr;
        case colBezeichnung:
            return zeile.bezeichnung;
        case colPreis:
            // A line without a price leaves the cell empty instead of showing zero. With a German
            // default locale 1234.5 is shown as "1.234,50".
            return zeile.preis ? QVariant(QLocale().toString(*zeile.preis, 'f', 2)) : QVariant();
        case colInfo:
            return zeile.artikelInfo ? QVariant(QStringLiteral("i")) : QVariant();
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        if (column == colPreis)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (column == colInfo)
            return QVariant(Qt::AlignCenter);
        return {};
    case Qt::BackgroundRole:
        if (info)
            return m_style.infoColor;
        // The shade follows the article and not the row, so a main line and its promotions and
        // steps look alike. Each group begins with the even shade, since its first article has the
        // number 0.
        return gruppe.ordinals.at(std::size_t(row)) % 2 == 0 ? m_style.contentEven : m_style.contentOdd;
    case Qt::ForegroundRole:
        return info ? QVariant(m_style.infoFontColor) : QVariant(QColor(Qt::black));
    case Qt::FontRole:
        if (info) {
            QFont font;
            font.setBold(true);
            font.setItalic(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant TPreislisteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // The caption is aligned like the prices below it.
    if (role == Qt::TextAlignmentRole)
        return QVariant((section == colPreis ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colArtikelNr:
        return QStringLiteral("ArtikelNr");
    case colBezeichnung:
        return QStringLiteral("Bezeichnung");
    case colPreis:
        return QStringLiteral("Preis");
    default:
        return {};
    }
}

Qt::ItemFlags TPreislisteModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group rows are selectable too, so the current row may have no line; callers of Zeile have to
    // expect null. No flag permits editing.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace kvr
