#pragma once

// The ZIP layer under every settings archive.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kvr {

/// Reads and writes the XML entry of a settings archive: a ZIP whose entry is encrypted with the
/// traditional PKWARE method (readable by Info-ZIP "unzip -P"), dated and marked with the DOS archive
/// attribute. An archive is always written to a temporary file beside it and renamed over it, so a
/// failed write leaves the old archive as it was.
class TSettingsArchive
{
public:
    enum class WriteMode
    {
        /// Replaces the entry of that name (ignoring case) and keeps the archive's other entries; a
        /// missing archive is created. An archive that ReadEntry would refuse as inconsistent is not
        /// written over.
        ReplaceEntry,
        /// Writes a new archive holding only this entry.
        NewArchive,
    };

    /// The entry name of an archive: its file name with ".xml" as extension, without folder.
    static QString EntryNameFor(const QString& archivePath);

    /// The largest entry ReadEntry takes into memory.
    static constexpr qint64 MaxEntryBytes = 64 * 1024 * 1024;

    /// The bytes of `entryName` (found ignoring case). Raises "Zipfile %s not found",
    /// "%s not found in zipfile %s", the archive library's error (damaged archive, wrong password), or
    /// a size error for an entry over MaxEntryBytes or one that unpacks to more than it declares.
    static QByteArray ReadEntry(const QString& archivePath, const QString& entryName,
                                const QByteArray& password);

    /// Stores `data` as `entryName`, encrypted with `password`, dated `when`. Raises
    /// "Error zipping stream to %s: %s, Code (%d)" with the library's or the file system's message.
    static void WriteEntry(const QString& archivePath, const QString& entryName, const QByteArray& data,
                           const QByteArray& password, const QDateTime& when,
                           WriteMode mode = WriteMode::ReplaceEntry);
};

} // namespace kvr
