#pragma once

// The capture times of the files in the file list, read once per folder.

#include <functional>
#include <memory>

#include <QDateTime>
#include <QHash>
#include <QString>

namespace kvr {

/// The capture time of one file; invalid when the file has none.
struct TExplorerExifCacheItem
{
    QDateTime DateTimeOriginal;
};

/// Maps a file path to its EXIF capture time (DateTimeOriginal). An item is stored before its file is
/// read, so a file that fails is read only once; failures are logged and leave no time.
class TExplorerExifCache
{
public:
    /// Reads the capture time text of a file: false when the file has no EXIF data; raises on failure.
    using Reader = std::function<bool(const QString& path, QString& dateTimeOriginal)>;

    /// Reads with the image core's EXIF parser.
    TExplorerExifCache();
    explicit TExplorerExifCache(Reader reader);
    ~TExplorerExifCache();

    void Clear();
    /// The cached item; when absent, a new one is read when `read` is true, else null.
    const TExplorerExifCacheItem* GetItem(const QString& path, bool read);
    const TExplorerExifCacheItem& ReadItem(const QString& path);
    int Count() const { return static_cast<int>(m_items.size()); }

    /// Splits "year:month:day hour:minute:second" at colons and blanks: false without a word for fewer
    /// than three parts or a year that is not four characters long; false with the warning "Troubles
    /// parsing exif date field ..." for a missing part, a non-number or an impossible date.
    static bool ParseExifDate(const QString& text, QDateTime& value);
    /// The capture time text of a JPEG whose EXIF block follows the start of the file.
    static bool ReadDateTimeOriginal(const QString& path, QString& dateTimeOriginal);

private:
    Reader m_reader;
    QHash<QString, std::shared_ptr<TExplorerExifCacheItem>> m_items;
};

} // namespace kvr
