/*
 * Reads and writes single password-protected entries of ZIP archives through libzip. Reading opens
 * the file directly and unpacks the entry into memory within a size limit. Writing loads the old
 * archive into memory, swaps the entry there, lets zip_close build the new archive in the same
 * memory source, and only then replaces the file on disk. The libzip handles sit in owning
 * pointers, so an exception at any stage releases them and discards pending changes.
 */
#include "settings/core/settingsarchive.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include "system/exception.h"
#include "system/filetools.h"

namespace kvr {

namespace {

constexpr zip_uint32_t kDosArchiveAttribute = 0x20;

/// Owns a libzip error structure.
struct ZipError
{
    // The structure can own its message text, which zip_error_strerror builds on demand; hence
    // Text() is not const, and copying is barred so that the text is not freed twice.
    zip_error_t error;
    ZipError() { zip_error_init(&error); }
    ~ZipError() { zip_error_fini(&error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;
    QString Text() { return QString::fromUtf8(zip_error_strerror(&error)); }
    int Code() const { return zip_error_code_zip(&error); }
};

// Discarding closes an archive without writing its pending changes, which is what an error path
// needs; the successful path calls zip_close itself.
struct ZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

struct ZipSourceFree
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipSourcePtr = std::unique_ptr<zip_source_t, ZipSourceFree>;

// A failed open is told through `error`, since an empty array is also what an empty file gives.
QByteArray ReadFileBytes(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    return file.readAll();
}

/// Opens an archive over a copy of `bytes` that the archive library owns. Raises `Fail(message, code)`.
template <class Fail>
ZipPtr OpenInMemory(const QByteArray& bytes, int flags, ZipSourcePtr& keptSource, Fail fail)
{
    ZipError error;
    // The library frees the start of its buffer once it reuses it for an unchanged start of the
    // written archive, so it must own that buffer.
    void* copy = nullptr;
    if (!bytes.isEmpty()) {
        // The buffer must come from malloc because the library, told by the 1 below to own it,
        // releases it with free.
        copy = std::malloc(static_cast<size_t>(bytes.size()));
        // `fail` has to throw: the code after each call relies on it not returning.
        if (!copy)
            fail(QStringLiteral("Out of memory"), ZIP_ER_MEMORY);
        std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    ZipSourcePtr source(
        zip_source_buffer_create(copy, static_cast<zip_uint64_t>(bytes.size()), 1, &error.error));
    if (!source)
        fail(error.Text(), error.Code());
    ZipPtr archive(zip_open_from_source(source.get(), flags, &error.error));
    if (!archive)
        fail(error.Text(), error.Code());
    // The archive now holds a reference of its own; ours keeps the written result readable after close.
    keptSource = std::move(source);
    // Opening handed our single reference to the archive. Without this second one, zip_close would
    // free the source and ReadSource would have nothing left to read; with it, the archive and
    // `keptSource` each release one.
    zip_source_keep(keptSource.get());
    return archive;
}

// Gives the finished archive only after zip_close; before that the source still holds the old
// bytes.
QByteArray ReadSource(zip_source_t* source, QString& error)
{
    if (zip_source_open(source) < 0) {
        error = QString::fromUtf8(zip_error_strerror(zip_source_error(source)));
        return {};
    }
    QByteArray result;
    char buffer[64 * 1024];
    for (;;) {
        // A read may return fewer bytes than asked for, so only 0 marks the end and a negative
        // value an error.
        const zip_int64_t n = zip_source_read(source, buffer, sizeof buffer);
        if (n < 0) {
            error = QString::fromUtf8(zip_error_strerror(zip_source_error(source)));
            zip_source_close(source);
            return {};
        }
        if (n == 0)
            break;
        result.append(buffer, static_cast<qsizetype>(n));
    }
    zip_source_close(source);
    return result;
}

} // namespace

QString TSettingsArchive::EntryNameFor(const QString& archivePath)
{
    // Only the last extension is replaced and the folder is dropped: "data/a.b.zip" gives
    // "a.b.xml".
    return QFileInfo(archivePath).completeBaseName() + QStringLiteral(".xml");
}

QByteArray TSettingsArchive::ReadEntry(const QString& archivePath, const QString& entryName,
                                       const QByteArray& password)
{
    if (!QFileInfo(archivePath).isFile())
        throw Exception(QStringLiteral("Zipfile %1 not found").arg(archivePath));

    auto fail = [&](const QString& message, int) -> void {
        throw Exception(QStringLiteral("%1 (zipfile %2)").arg(message, archivePath));
    };
    // Reading needs no buffer of ours: the library reads the file itself and owns all it allocates.
    int code = 0;
    ZipPtr archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        ZipError error;
        // A failed zip_open leaves no archive to ask for a message, just a code, so the text is
        // built from that code, with errno for the cases that stem from the operating system.
        zip_error_set(&error.error, code, errno);
        fail(error.Text(), code);
    }
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_name_locate(archive.get(), name.constData(), ZIP_FL_NOCASE);
    if (index < 0)
        throw Exception(QStringLiteral("%1 not found in zipfile %2").arg(entryName, archivePath));

    // The entry is read into memory: a crafted archive must not make it grow without bound.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        fail(QString::fromUtf8(zip_strerror(archive.get())), 0);
    // Checked before anything is unpacked; an entry of exactly the limit is still accepted.
    if (stat.size > zip_uint64_t(MaxEntryBytes))
        throw Exception(QStringLiteral("%1 in zipfile %2 is too large: %3 bytes")
                            .arg(entryName, archivePath)
                            .arg(quint64(stat.size)));
    // Declared after `archive`, so the entry is closed before its archive when the function is
    // left, also by an exception.
    ZipFilePtr file(
        zip_fopen_index_encrypted(archive.get(), static_cast<zip_uint64_t>(index), 0, password.constData()));
    if (!file)
        fail(QString::fromUtf8(zip_strerror(archive.get())), 0);
    QByteArray result;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0)
            fail(QString::fromUtf8(zip_file_strerror(file.get())), 0);
        if (n == 0)
            break;
        // The declared size is only a statement in the archive, so the real output is held to it,
        // which also keeps it within the limit above. With 100000 declared, a first read of 65536
        // bytes and a second of 34464 fit exactly; one byte more raises, before it is appended.
        if (zip_uint64_t(result.size()) + zip_uint64_t(n) > stat.size)
            throw Exception(QStringLiteral("%1 in zipfile %2 unpacks to more than its declared %3 bytes")
                                .arg(entryName, archivePath)
                                .arg(quint64(stat.size)));
        result.append(buffer, static_cast<qsizetype>(n));
    }
    return result;
}

void TSettingsArchive::WriteEntry(const QString& archivePath, const QString& entryName,
                                  const QByteArray& data, const QByteArray& password, const QDateTime& when,
                                  WriteMode mode)
{
    auto fail = [&](const QString& message, int code) -> void {
        throw Exception(
            QStringLiteral("Error zipping stream to %1: %2, Code (%3)").arg(archivePath, message).arg(code));
    };

    QByteArray oldBytes;
    // In any other mode, or when there is no file yet, the work starts from an empty archive and
    // earlier entries do not survive. An existing file of zero bytes is treated the same way, as a
    // new archive.
    if (mode == WriteMode::ReplaceEntry && QFileInfo::exists(archivePath)) {
        QString readError;
        oldBytes = ReadFileBytes(archivePath, readError);
        if (!readError.isEmpty())
            fail(readError, ZIP_ER_OPEN);
    }

    ZipSourcePtr result;
    // The other entries are copied as they stand, so an archive that the reader's consistency check
    // refuses would stay unreadable after the save: it is refused here, and the file stays as it is.
    ZipPtr archive = OpenInMemory(
        oldBytes, oldBytes.isEmpty() ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CREATE | ZIP_CHECKCONS, result, fail);
    auto failArchive = [&]() {
        zip_error_t* error = zip_get_error(archive.get());
        fail(QString::fromUtf8(zip_error_strerror(error)), zip_error_code_zip(error));
    };

    const QByteArray name = entryName.toUtf8();
    const zip_int64_t existing = zip_name_locate(archive.get(), name.constData(), ZIP_FL_NOCASE);
    // The search ignores case as ReadEntry does, so writing "data.xml" replaces a stored
    // "DATA.XML" instead of leaving two entries that the reader could not tell apart. The deletion
    // is only noted until zip_close.
    if (existing >= 0 && zip_delete(archive.get(), static_cast<zip_uint64_t>(existing)) < 0)
        failArchive();

    // The final 0 means the library neither copies nor frees the data, so `data` must stay
    // unchanged until zip_close has compressed it.
    zip_source_t* entrySource =
        zip_source_buffer(archive.get(), data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    if (!entrySource)
        failArchive();
    const zip_int64_t index = zip_file_add(archive.get(), name.constData(), entrySource, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A source belongs to the caller until zip_file_add succeeds and to the archive
        // afterwards, so it is freed by hand on this path only, and before failArchive throws.
        zip_source_free(entrySource);
        failArchive();
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // The chain stops at the first call that fails, so the archive's error is the one of that
    // call. The 0 after ZIP_CM_DEFLATE asks for the default level, not for storing uncompressed.
    // These settings apply to the new entry alone.
    if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, 0) < 0 ||
        zip_file_set_encryption(archive.get(), entry, ZIP_EM_TRAD_PKWARE, password.constData()) < 0 ||
        zip_file_set_mtime(archive.get(), entry, static_cast<time_t>(when.toSecsSinceEpoch()), 0) < 0 ||
        zip_file_set_external_attributes(archive.get(), entry, 0, ZIP_OPSYS_DOS, kDosArchiveAttribute) < 0)
        failArchive();

    // Compression and encryption happen here, so errors in them surface now. A failed zip_close
    // leaves the archive open, which is why its error can still be read and the owning pointer may
    // still discard it.
    if (zip_close(archive.get()) < 0)
        failArchive();
    archive.release(); // closed and freed by zip_close

    QString error;
    const QByteArray bytes = ReadSource(result.get(), error);
    if (!error.isEmpty())
        fail(error, ZIP_ER_READ);

    // QSaveFile writes to a temporary file and puts it in place of the archive on commit, so a
    // failure before that leaves the old archive as it was. From here on the code in the error
    // text is a Qt file error, not a libzip one.
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString(), static_cast<int>(file.error()));
    if (!TFileTools::WriteAll(file, bytes)) {
        // Message and code are fetched before cancelWriting, so that they describe the failed
        // write and not the cancellation.
        const QString message = file.errorString();
        const int code = static_cast<int>(file.error());
        file.cancelWriting();
        fail(message, code);
    }
    if (!file.commit())
        fail(file.errorString(), static_cast<int>(file.error()));
}

} // namespace kvr
