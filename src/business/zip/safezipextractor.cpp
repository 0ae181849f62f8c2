/*
 * Unpacks a zip entry by entry below one target folder and carries on past entries that fail. For
 * each entry, Extract makes a relative path, refuses links, asks the optional filter, creates the
 * folder and lets TZipEntryWriter write the file. Failures inside an entry travel as EntryError to
 * the end of the loop body, where they are collected in the result. Only an archive that cannot be
 * opened raises an exception to the caller, who must therefore look at the result's error code.
 */
#include "business/zip/safezipextractor.h"

#include <memory>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include "business/zip/zipentrywriter.h"
#include "system/exception.h"
#include "system/safepath.h"

namespace kvr {

namespace {

// Derived from UnsafeEntryCode so that the two codes can never be equal.
constexpr int kLocalFileCode = TSafeZipExtractor::UnsafeEntryCode + 1;
// Also the most a filter gets to see of a file's content.
constexpr qint64 kChunk = 64 * 1024;

/// A failed entry: its code and its text.
struct EntryError
{
    int code;
    QString text;
};

struct ZipClose
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool IsLinkEntry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) < 0)
        return false;
    // For entries made on Unix the upper 16 bits hold the file mode. Attributes of 0xA1FF0000 give
    // the mode 0xA1FF, whose type bits 0xA000 mean a symbolic link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

/// The error of a failed read or write of `entry`.
EntryError FromFailure(const TZipEntryWriter::TFailure& failure, const QString& entry)
{
    // Only a read failure has a code from libzip; the other faults happen on the local disk and
    // share kLocalFileCode.
    switch (failure.fault) {
    case TZipEntryWriter::TFault::Read:
        return {failure.zipCode, QStringLiteral("Error unzipping entry %1: %2").arg(entry, failure.detail)};
    case TZipEntryWriter::TFault::Folder:
        return {kLocalFileCode, QStringLiteral("Archive entry %1 would replace a folder").arg(entry)};
    case TZipEntryWriter::TFault::Write:
        break;
    }
    return {kLocalFileCode,
            QStringLiteral("Archive entry %1 could not be written: %2").arg(entry, failure.detail)};
}

/// Reads up to `max` bytes of the entry.
QByteArray ReadSome(zip_file_t* file, qint64 max, const QString& entry)
{
    try {
        // The read advances the entry's stream, so the caller has to keep these bytes and hand
        // them to WriteEntry.
        return TZipEntryWriter::Read(file, max);
    } catch (const TZipEntryWriter::TFailure& failure) {
        throw FromFailure(failure, entry);
    }
}

void CreateFolderInside(const QString& root, const QString& folder, const QString& entry)
{
    // Tested before mkpath, so that no folder is created outside the root through a link already
    // there.
    if (!TSafeZipExtractor::IsInside(root, folder))
        throw EntryError{TSafeZipExtractor::UnsafeEntryCode,
                         QStringLiteral("Archive entry %1 leads out of the target folder").arg(entry)};
    if (!QDir().mkpath(folder))
        throw EntryError{kLocalFileCode,
                         QStringLiteral("Folder of archive entry %1 could not be created").arg(entry)};
    // A link planted between the two checks is caught here.
    if (!TSafeZipExtractor::IsInside(root, folder))
        throw EntryError{TSafeZipExtractor::UnsafeEntryCode,
                         QStringLiteral("Archive entry %1 leads out of the target folder").arg(entry)};
}

/// Writes the entry beside its place and renames it over that place.
void WriteEntry(zip_file_t* file, const QByteArray& head, const QString& target, const QString& entry,
                qint64 declaredSize)
{
    try {
        TZipEntryWriter::Write(file, head, target, declaredSize);
    } catch (const TZipEntryWriter::TFailure& failure) {
        throw FromFailure(failure, entry);
    }
}

} // namespace

TSafeZipExtractor::TSafeZipExtractor(QString targetFolder) : m_target(std::move(targetFolder)) {}

QString TSafeZipExtractor::SafeRelativePath(const QString& entryName)
{
    if (!TSafePath::IsRelativeInside(entryName))
        throw Exception(QStringLiteral("Unsafe path in archive entry %1").arg(entryName));
    const QString name = TSafePath::Normalized(entryName);
    // Split and join drop empty parts, which would also drop the final slash. It is put back
    // because Extract recognises folders by it: a normalized "skin//icons/" becomes "skin/icons/".
    return name.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')) +
           (name.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString());
}

bool TSafeZipExtractor::IsInside(const QString& folder, const QString& path)
{
    // The deepest folder that exists decides: what is still to be created below it cannot be a link.
    QString existing = path;
    // Climbs to the nearest existing ancestor: for "/t/a/b/c" with only "/t/a" present, "/t/a" is
    // tested against the folder.
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        // The path has no further parent, so the climb ends here instead of looping forever.
        if (parent == existing)
            return false;
        existing = parent;
    }
    return TSafePath::LiesBelow(existing, folder);
}

TSafeZipExtractor::TResult TSafeZipExtractor::Extract(const QString& zipPath) const
{
    int code = 0;
    std::unique_ptr<zip_t, ZipClose> archive(
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Exception(QStringLiteral("Zipfile %1 cannot be opened: %2").arg(zipPath, text));
    }

    TResult result;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // Counts the archive's entries, including folders, skipped and failed ones; the files really
    // written are counted in result.written.
    result.entries = static_cast<int>(count);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // A name that cannot be read is replaced by the entry's index, for example "#3", so that
        // messages can still point to it.
        const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        const QString entry = rawName ? QString::fromUtf8(rawName) : QStringLiteral("#%1").arg(i);
        // The try block lies inside the loop, so an EntryError ends just this entry.
        try {
            QString relative;
            try {
                relative = SafeRelativePath(entry);
            } catch (const Exception& e) {
                // Turned into an EntryError so that a bad path is collected like other failures
                // instead of ending the whole extraction.
                throw EntryError{UnsafeEntryCode, e.Message()};
            }
            // Comes before the filter, so a link entry is reported as an error even if the filter
            // would have skipped it.
            if (IsLinkEntry(archive.get(), index))
                throw EntryError{UnsafeEntryCode,
                                 QStringLiteral("Link in archive entry %1 is not created").arg(entry)};

            if (relative.endsWith(QLatin1Char('/'))) {
                // The filter and the path building below expect a folder name without its closing
                // slash.
                relative.chop(1);
                // Without a filter nothing is skipped. Here the filter gets an empty head, as a
                // folder has no content.
                if (m_filter && m_filter(relative, {}) == TDecision::Skip)
                    result.skipped << relative;
                else
                    CreateFolderInside(m_target, m_target + QLatin1Char('/') + relative, entry);
                continue;
            }

            std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(archive.get(), index, 0));
            if (!file) {
                zip_error_t* error = zip_get_error(archive.get());
                throw EntryError{zip_error_code_zip(error),
                                 QStringLiteral("Error unzipping entry %1: %2")
                                     .arg(entry, QString::fromUtf8(zip_error_strerror(error)))};
            }
            // Read before the filter is asked, so that it can judge by content as well as by name,
            // and before anything is created on disk.
            const QByteArray head = ReadSome(file.get(), kChunk, entry);
            if (m_filter && m_filter(relative, head) == TDecision::Skip) {
                result.skipped << relative;
                continue;
            }
            const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
            // A file without a slash in its path goes directly into the target folder. Otherwise
            // its folder is created here, since an archive need not list folders as entries of
            // their own.
            const QString folder = slash < 0 ? m_target : m_target + QLatin1Char('/') + relative.left(slash);
            CreateFolderInside(m_target, folder, entry);
            // The head is passed along because the stream already stands behind it; without it the
            // file would lack its first bytes.
            WriteEntry(file.get(), head, m_target + QLatin1Char('/') + relative, entry,
                       TZipEntryWriter::DeclaredSize(archive.get(), index));
            ++result.written;
        } catch (const EntryError& e) {
            // The first failure sets the code and text that callers report; later ones only add
            // their text to the list.
            if (result.errorCode == 0) {
                result.errorCode = e.code;
                result.errorText = e.text;
            }
            result.errors << e.text;
        }
    }
    return result;
}

} // namespace kvr
