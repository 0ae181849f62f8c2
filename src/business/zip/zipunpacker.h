#pragma once

// Unpacks an encrypted ZIP from outside the program into a folder of ours.

#include <functional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "system/exception.h"

namespace kvr {

/// A failure to unpack an archive, with the zip library's error code (a ZIP_ER_ value); 0 where the
/// library reported nothing (an unsafe entry refused, a file that could not be written).
class TZipUnpackError : public Exception
{
public:
    TZipUnpackError(QString message, int zipCode) : Exception(std::move(message)), m_zipCode(zipCode) {}
    QString ClassName() const override { return QStringLiteral("TZipUnpackError"); }
    int ZipCode() const { return m_zipCode; }

private:
    int m_zipCode;
};

/// Unpacks a ZIP, encrypted with a password or not, into a target folder. Archives may come from a
/// foreign disc, so every entry is checked before anything is written: an absolute name, a "." or
/// ".." component or a symbolic link refuses the whole archive with an error naming the entry.
/// Each file is written to a temporary file beside its target and renamed over it, so that a link
/// standing at the target is replaced, never written through; unpacked files are never executable.
class TZipUnpacker
{
public:
    /// One entry of the archive.
    struct Entry
    {
        /// The name as stored, with "\" read as "/".
        QString name;
        bool directory = false;
    };
    /// Chooses the entries to unpack.
    using Filter = std::function<bool(const Entry& entry)>;
    /// Called as each chosen entry is started, with its place in the archive (0-based) and the
    /// number of entries.
    using EntryStarted = std::function<void(int index, int count)>;

    TZipUnpacker(QString archivePath, QByteArray password);

    /// Every entry, after the checks above; raises TZipUnpackError for a damaged archive or an unsafe entry.
    std::vector<Entry> Entries() const;
    /// Unpacks the entries `filter` chooses (all without one) below `targetFolder`, creating folders
    /// and replacing existing files. Returns the paths written; raises TZipUnpackError.
    std::vector<QString> Extract(const QString& targetFolder, const Filter& filter = {},
                                 const EntryStarted& started = {}) const;

private:
    QString m_archivePath;
    QByteArray m_password;
};

} // namespace kvr
