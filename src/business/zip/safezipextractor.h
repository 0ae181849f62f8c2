#pragma once

// Unpacking downloaded zips into a folder without ever writing outside it.

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvr {

/// Unpacks a zip into a target folder. Entry names are taken as relative paths below the folder: an
/// absolute name, a drive, a ".." component or a link entry is never written, and a folder on the
/// way that leads out of the target (a planted link) stops the entry. Files are written beside their
/// place and renamed over it, so an existing link at that place is replaced, never followed.
class TSafeZipExtractor
{
public:
    /// What to do with an entry whose path is safe: its relative path ("/" separated) and its first
    /// bytes (up to 64 KiB, empty for folders).
    enum class TDecision
    {
        Extract,
        Skip,
    };
    using TEntryFilter = std::function<TDecision(const QString& relativePath, const QByteArray& head)>;

    /// The outcome of one run.
    struct TResult
    {
        /// The number of entries in the zip.
        int entries = 0;
        /// Files written.
        int written = 0;
        /// Relative paths the filter skipped.
        QStringList skipped;
        /// 0 when every entry was written or skipped; otherwise the code of the first failure.
        int errorCode = 0;
        /// The text of the first failure, naming its entry.
        QString errorText;
        /// Every failure, one text each.
        QStringList errors;
    };

    /// Error code of an entry refused for its path or kind.
    static constexpr int UnsafeEntryCode = 1000;

    explicit TSafeZipExtractor(QString targetFolder);

    /// Decides per entry; without a filter every safe entry is extracted.
    void SetFilter(TEntryFilter filter) { m_filter = std::move(filter); }

    /// Unpacks every entry it may, going on after a failed entry. Raises "Zipfile %s cannot be
    /// opened: %s" when the file is no readable zip.
    TResult Extract(const QString& zipPath) const;

    /// The entry name as a clean relative path with "/" separators ("\" counts as a separator; a
    /// trailing "/" is kept for folders). Raises "Unsafe path in archive entry %s" for an empty,
    /// absolute, drive or UNC name and for any "." or ".." component.
    static QString SafeRelativePath(const QString& entryName);

    /// Whether `path` lies in or below `folder` once both are resolved (links followed); of `path`
    /// only the deepest part that exists is resolved.
    static bool IsInside(const QString& folder, const QString& path);

private:
    QString m_target;
    TEntryFilter m_filter;
};

} // namespace kvr
