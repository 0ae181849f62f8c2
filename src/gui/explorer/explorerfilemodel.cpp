/*
 * Lists the readable files of one folder as table rows and hands out their texts, paths and
 * thumbnails by role. A vector holds the entries and a hash leads from a path to its row; both are
 * filled together and must stay in step. Thumbnails are not stored here: a view asks for one, the
 * model looks it up or requests it from the loader, and the loader's signal then makes the row
 * repaint.
 */
#include "gui/explorer/explorerfilemodel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

#include "gui/explorer/explorerthumbnailloader.h"

namespace kvr {

TExplorerFileModel::TExplorerFileModel(TExplorerThumbnailLoader& loader, QObject* parent)
    : QAbstractTableModel(parent), m_loader(loader)
{
    connect(&m_loader, &TExplorerThumbnailLoader::Ready, this, &TExplorerFileModel::ThumbnailReady);
}

void TExplorerFileModel::SetFolder(const QString& folder)
{
    // Requests for the old folder are cancelled before its entries go.
    m_loader.Cancel();
    beginResetModel();
    m_folder = folder;
    m_entries.clear();
    m_rows.clear();
    if (!folder.isEmpty()) {
        // The files stay in the order the system lists them; sorting is left to the proxy.
        const QFileInfoList files =
            QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Readable, QDir::NoSort);
        m_entries.reserve(static_cast<size_t>(files.size()));
        for (const QFileInfo& file : files) {
            // The size before the entry is added is its row: the first file gets 0. Swapping the
            // two statements would shift each row by one.
            m_rows.insert(file.absoluteFilePath(), static_cast<int>(m_entries.size()));
            m_entries.push_back(
                {file.fileName(), file.absoluteFilePath(), file.size(), file.lastModified(), file.suffix()});
        }
    }
    endResetModel();
}

void TExplorerFileModel::SetThumbnailBox(const QSize& box)
{
    if (box == m_box)
        return;
    m_loader.Cancel();
    m_box = box;
    // An empty list has no last row to name, so no change is reported.
    if (!m_entries.empty())
        Q_EMIT dataChanged(index(0, 0), index(Count() - 1, 0), {ThumbnailRole, Qt::SizeHintRole});
}

void TExplorerFileModel::PrefetchThumbnails()
{
    // This follows the order of the listing, not that of a sorted view.
    for (const TExplorerFileEntry& entry : m_entries)
        m_loader.Request(entry.Path, entry.Modified, m_box, false);
}

int TExplorerFileModel::rowCount(const QModelIndex& parent) const
{
    // A table has rows only below the invalid root; a file has no children.
    return parent.isValid() ? 0 : Count();
}

int TExplorerFileModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TExplorerFileModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TExplorerFileEntry& entry = Entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColumnName:
            return entry.Name;
        // Sizes count in steps of 1024 with one decimal, so 1536 bytes show as 1,5 of the next
        // unit.
        case ColumnSize:
            return QLocale(QLocale::German)
                .formattedDataSize(entry.Size, 1, QLocale::DataSizeTraditionalFormat);
        case ColumnModified:
            return QLocale(QLocale::German).toString(entry.Modified, QStringLiteral("dd.MM.yyyy HH:mm"));
        case ColumnExtension:
            return entry.Extension;
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        return index.column() == ColumnSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case PathRole:
        return entry.Path;
    case ModifiedRole:
        return entry.Modified;
    case ThumbnailRole: {
        // The last-write time and the box are part of the lookup, along with the path.
        const TExplorerThumbnail* thumbnail = m_loader.Find(entry.Path, entry.Modified, m_box);
        if (thumbnail)
            return thumbnail->Image;
        // Painting asks for it: the visible cells are made first.
        m_loader.Request(entry.Path, entry.Modified, m_box, true);
        return QImage();
    }
    case ImageSizeRole: {
        // Unlike the thumbnail role, this requests nothing; an invalid size tells the caller that
        // no thumbnail exists yet.
        const TExplorerThumbnail* thumbnail = m_loader.Find(entry.Path, entry.Modified, m_box);
        return thumbnail ? thumbnail->ImageSize : QSize();
    }
    default:
        return {};
    }
}

QVariant TExplorerFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColumnName:
        return QStringLiteral("Name");
    case ColumnSize:
        return QStringLiteral("Größe");
    case ColumnModified:
        return QStringLiteral("Änderungsdatum");
    case ColumnExtension:
        return QStringLiteral("Typ");
    default:
        return {};
    }
}

Qt::ItemFlags TExplorerFileModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TExplorerFileModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TExplorerFileModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // The details view selects whole rows and passes an index for each column: two files
        // arrive as eight indexes and leave as two URLs.
        if (index.isValid() && !rows.contains(index.row())) {
            rows << index.row();
            urls << QUrl::fromLocalFile(Entry(index.row()).Path);
        }
    }
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    // The view that starts the drag owns the data from here.
    return mime.release();
}

void TExplorerFileModel::ThumbnailReady(const QString& path)
{
    // A picture may arrive after the folder has changed; its path then has no row and is ignored.
    const int row = RowOf(path);
    // The image size is reported too, because the decoration depends on it.
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, 0), {ThumbnailRole, ImageSizeRole});
}

} // namespace kvr
