/*
 * Turns one open libzip entry into a finished file in a single pass: chunks of up to 64 KiB are
 * read, counted and written to a temporary file, which a rename then puts in place. Problems leave
 * as TFailure, and the target stays untouched until the rename. The entry is read as a forward
 * stream, so bytes a caller has already taken must come back in as the head.
 */
#include "business/zip/zipentrywriter.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace kvr {

namespace {

constexpr qint64 kChunk = 64 * 1024;

std::filesystem::path FsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

QByteArray TZipEntryWriter::Read(zip_file_t* file, qint64 max)
{
    QByteArray bytes(max, Qt::Uninitialized);
    const zip_int64_t n = zip_fread(file, bytes.data(), static_cast<zip_uint64_t>(max));
    if (n < 0) {
        zip_error_t* error = zip_file_get_error(file);
        throw TFailure{TFault::Read, zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error))};
    }
    bytes.truncate(static_cast<qsizetype>(n));
    return bytes;
}

qint64 TZipEntryWriter::DeclaredSize(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return -1;
    // libzip counts unsigned. A size above the signed maximum is capped, since a plain cast would
    // turn it negative.
    return stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                        : qint64(stat.size);
}

void TZipEntryWriter::Write(zip_file_t* file, const QByteArray& head, const QString& target,
                            qint64 declaredSize)
{
    struct stat existing
    {
    };
    // lstat looks at the name itself, so a link to a folder does not count as a folder here and is
    // replaced by the rename.
    if (::lstat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISDIR(existing.st_mode))
        throw TFailure{TFault::Folder, 0, QStringLiteral("a folder stands at its place")};

    const QString folder = QFileInfo(target).path();
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    if (declaredSize > 0 && available >= 0 && declaredSize > available)
        throw TFailure{
            TFault::Write, 0,
            QStringLiteral("its %1 bytes do not fit the %2 bytes free").arg(declaredSize).arg(available)};
    // The temporary file shares the target's folder because a rename works only within one file
    // system.
    QTemporaryFile temp(folder + QStringLiteral("/.kvrunzip-XXXXXX"));
    if (!temp.open())
        throw TFailure{TFault::Write, 0, temp.errorString()};
    // Without a head the first chunk is read here.
    QByteArray chunk = head.isEmpty() ? Read(file, kChunk) : head;
    qint64 written = 0;
    while (!chunk.isEmpty()) {
        // Counted before the write, so the excess chunk never reaches the file: with 100000 bytes
        // declared, a first chunk of 65536 passes, and a second full one makes 131072 and throws.
        written += chunk.size();
        // A crafted entry can unpack to far more than it declares; it stops at what it declared.
        if (declaredSize >= 0 && written > declaredSize)
            throw TFailure{TFault::Read, ZIP_ER_INCONS,
                           QStringLiteral("it unpacks to more than its declared %1 bytes").arg(declaredSize)};
        if (temp.write(chunk) != chunk.size())
            throw TFailure{TFault::Write, 0, temp.errorString()};
        chunk = Read(file, kChunk);
    }
    // Both steps come before the rename, so the target's name is not given to data still sitting
    // in Qt's or the system's buffers.
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        throw TFailure{TFault::Write, 0, temp.errorString()};
    // Plain data: never executable, whatever the archive says.
    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // A rename replaces a link at the place instead of following it.
    std::error_code error;
    std::filesystem::rename(FsPath(temp.fileName()), FsPath(target), error);
    if (error)
        throw TFailure{TFault::Write, 0, QString::fromLocal8Bit(error.message().c_str())};
    // Until here a throw lets the destructor delete the temporary file; now that file is the
    // target.
    temp.setAutoRemove(false);
}

} // namespace kvr
