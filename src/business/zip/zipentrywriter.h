#pragma once

// Writing one entry of an open zip into its place without going through what stands there.

#include <QByteArray>
#include <QString>

#include <zip.h>

namespace kvr {

/// Writes the bytes of one open zip entry to its place: into a temporary file beside it, never
/// executable, renamed over the place, so that a link found there is replaced, never written through.
class TZipEntryWriter
{
public:
    /// What went wrong in a read or a write.
    enum class TFault
    {
        /// The entry could not be read from the zip (zipCode holds libzip's code).
        Read,
        /// The file could not be written here.
        Write,
        /// A folder stands at the place.
        Folder,
    };
    /// Raised by the functions below; callers turn it into their own error text.
    struct TFailure
    {
        TFault fault;
        int zipCode;
        /// The cause, without the entry's name.
        QString detail;
    };

    TZipEntryWriter() = delete;

    /// Reads up to `max` bytes of `file`; empty at its end. Raises TFailure (Read).
    static QByteArray Read(zip_file_t* file, qint64 max);
    /// The uncompressed size the zip declares for entry `index`, or -1 when it declares none.
    static qint64 DeclaredSize(zip_t* archive, zip_uint64_t index);
    /// Writes `head` (bytes already read) and the rest of `file` to `target`, whose folder exists.
    /// An entry that unpacks to more than `declaredSize` bytes (when that is not -1), or whose declared
    /// size does not fit the free space there, is refused before it can fill the disk. Raises
    /// TFailure; the place is left as it was then.
    static void Write(zip_file_t* file, const QByteArray& head, const QString& target, qint64 declaredSize);
};

} // namespace kvr
