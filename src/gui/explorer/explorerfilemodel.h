#pragma once

// The files of one folder as a table model.

#include <vector>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QSize>
#include <QString>

namespace kvr {

class TExplorerThumbnailLoader;

/// One file of the folder shown.
struct TExplorerFileEntry
{
    QString Name;
    QString Path;
    qint64 Size = 0;
    QDateTime Modified;
    QString Extension;
};

/// The files (no folders, no hidden files) of one folder with name, size, last-write time and
/// extension; its thumbnail role asks the loader and answers a null image until the thumbnail is
/// there, then the row is reported changed.
class TExplorerFileModel : public QAbstractTableModel
{
public:
    enum TColumn
    {
        ColumnName = 0,
        ColumnSize = 1,
        ColumnModified = 2,
        ColumnExtension = 3,
        ColumnCount = 4,
    };

    enum TRole
    {
        PathRole = Qt::UserRole + 1,
        ModifiedRole,
        /// The thumbnail as a QImage; null while it is being made.
        ThumbnailRole,
        /// The full size of the image in the file, once its thumbnail is made; else an invalid size.
        ImageSizeRole,
    };

    explicit TExplorerFileModel(TExplorerThumbnailLoader& loader, QObject* parent = nullptr);

    /// Lists the folder anew; an empty or missing folder gives an empty list.
    void SetFolder(const QString& folder);
    const QString& Folder() const { return m_folder; }
    const TExplorerFileEntry& Entry(int row) const { return m_entries[static_cast<size_t>(row)]; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    /// The row of a path, -1 when it is not listed.
    int RowOf(const QString& path) const { return m_rows.value(path, -1); }

    /// The box the thumbnails are made for; a change drops nothing, the new size is made on demand.
    void SetThumbnailBox(const QSize& box);
    const QSize& ThumbnailBox() const { return m_box; }
    /// Queues the thumbnails of every file not yet made, after the visible ones.
    void PrefetchThumbnails();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    void ThumbnailReady(const QString& path);

    TExplorerThumbnailLoader& m_loader;
    QString m_folder;
    std::vector<TExplorerFileEntry> m_entries;
    QHash<QString, int> m_rows;
    QSize m_box{70, 70};
};

} // namespace kvr
