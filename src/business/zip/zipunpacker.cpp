/*
 * Lists or unpacks an archive in two stages. Both public methods open it and run the names and
 * link flags of all entries through CheckedEntries, so one refused entry stops the run before
 * Extract has created anything. Extract then takes the chosen entries in archive order, checks and
 * creates each folder, and hands the file data to TZipEntryWriter. A failure ends the run with
 * TZipUnpackError; files finished before it stay on disk.
 */
#include "business/zip/zipunpacker.h"

#include <sys/stat.h>

#include <memory>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include "business/zip/zipentrywriter.h"
#include "system/exception.h"
#include "system/safepath.h"

namespace kvr {

namespace {

struct ZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

// An entry handle belongs to its archive and has to be closed first. Extract keeps it inside the
// loop body, so it is gone before the archive is discarded.
struct ZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

ZipPtr OpenArchive(const QString& archivePath)
{
    int errorCode = 0;
    const QByteArray path = QFile::encodeName(archivePath);
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks on opening, so an archive whose
    // structures disagree fails here and not halfway through unpacking.
    ZipPtr archive(zip_open(path.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode));
    if (!archive) {
        // Without an archive handle there is no object to ask for the error, so a temporary one is
        // built from the code just to get its text.
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw TZipUnpackError(
            QStringLiteral("Error unzipping file %1: %2, Code (%3)").arg(archivePath, message).arg(errorCode),
            errorCode);
    }
    return archive;
}

bool IsLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) < 0)
        return false;
    // Entries made on Unix keep the file mode in the upper 16 bits. Attributes of 0xA1FF0000 give
    // the mode 0xA1FF, and its type bits 0xA000 are S_IFLNK. For other systems these bits mean
    // something else, so they are not read.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

/// Every entry of `archive`, checked; raises naming the first unsafe one.
std::vector<TZipUnpacker::Entry> CheckedEntries(zip_t* archive, const QString& archivePath)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<TZipUnpacker::Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // With ZIP_FL_ENC_GUESS libzip returns the name as UTF-8, converting it when it was stored
        // in another encoding.
        const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        const QString stored = raw ? QString::fromUtf8(raw) : QString();
        TZipUnpacker::Entry entry;
        entry.name = TSafePath::Normalized(stored);
        entry.directory = entry.name.endsWith(QLatin1Char('/'));
        if (!TSafePath::IsRelativeInside(entry.name))
            throw TZipUnpackError(
                QStringLiteral("Archive %1 holds the entry '%2', which points outside its folder")
                    .arg(archivePath, stored),
                0);
        if (IsLink(archive, index))
            throw TZipUnpackError(QStringLiteral("Archive %1 holds the link '%2'; links are not unpacked")
                                      .arg(archivePath, stored),
                                  0);
        // Each entry is added, so a position in this list is also libzip's index. Extract relies
        // on that when it opens entry i; leaving an entry out here would pair names with the wrong
        // data.
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Climbs until a folder exists: for "/a/b/c" with only "/a" present, the result is "/a". The
// parent test ends the loop at the root, which is its own parent.
QString NearestExisting(QString folder)
{
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}

} // namespace

TZipUnpacker::TZipUnpacker(QString archivePath, QByteArray password)
    : m_archivePath(std::move(archivePath)), m_password(std::move(password))
{
}

std::vector<TZipUnpacker::Entry> TZipUnpacker::Entries() const
{
    ZipPtr archive = OpenArchive(m_archivePath);
    return CheckedEntries(archive.get(), m_archivePath);
}

std::vector<QString> TZipUnpacker::Extract(const QString& targetFolder, const Filter& filter,
                                           const EntryStarted& started) const
{
    ZipPtr archive = OpenArchive(m_archivePath);
    const std::vector<Entry> entries = CheckedEntries(archive.get(), m_archivePath);
    auto fail = [&](const QString& entry, const QString& message, int zipCode = 0) -> void {
        throw TZipUnpackError(
            QStringLiteral("Error unzipping %1 from %2: %3").arg(entry, m_archivePath, message), zipCode);
    };

    if (!QDir().mkpath(targetFolder))
        fail(QString(), QStringLiteral("folder %1 could not be created").arg(targetFolder));
    const QDir root(targetFolder);
    std::vector<QString> written;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // An entry that is filtered out creates no folder and reports no progress, but it still
        // counts in the numbers: if only the third of five is chosen, started gets 2 and 5.
        if (filter && !filter(entry))
            continue;
        if (started)
            started(int(i), int(entries.size()));
        const QString target = root.filePath(entry.name);
        // A folder entry is created itself; for a file it is the parent that must exist, even if
        // the archive has no entry for it.
        const QString folder = entry.directory ? target : QFileInfo(target).path();
        // A folder of ours that is a link must not carry the entry elsewhere: the nearest existing
        // folder is checked before anything is created, the folder itself afterwards.
        if (!TSafePath::LiesBelow(NearestExisting(folder), targetFolder))
            fail(entry.name, QStringLiteral("the folder %1 lies outside %2").arg(folder, targetFolder));
        if (!QDir().mkpath(folder))
            fail(entry.name, QStringLiteral("folder %1 could not be created").arg(folder));
        if (!TSafePath::LiesBelow(folder, targetFolder))
            fail(entry.name, QStringLiteral("the folder %1 lies outside %2").arg(folder, targetFolder));
        if (entry.directory)
            continue;

        // An empty password is passed as null, so an encrypted entry then fails to open with
        // libzip's own error.
        std::unique_ptr<zip_file_t, ZipFileClose> file(
            zip_fopen_index_encrypted(archive.get(), static_cast<zip_uint64_t>(i), 0,
                                      m_password.isEmpty() ? nullptr : m_password.constData()));
        if (!file)
            fail(entry.name, QString::fromUtf8(zip_strerror(archive.get())),
                 zip_error_code_zip(zip_get_error(archive.get())));
        try {
            // The empty head makes Write read the entry from its start.
            TZipEntryWriter::Write(
                file.get(), {}, target,
                TZipEntryWriter::DeclaredSize(archive.get(), static_cast<zip_uint64_t>(i)));
        } catch (const TZipEntryWriter::TFailure& failure) {
            // The entry's name is added here because the writer does not know it. The code is
            // libzip's for a read fault and 0 for the others.
            fail(entry.name, failure.detail, failure.zipCode);
        }
        // Only files are returned; folder entries have already left the loop.
        written.push_back(target);
    }
    return written;
}

} // namespace kvr
