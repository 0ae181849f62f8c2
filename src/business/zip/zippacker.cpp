/*
 * Collects pairs of entry name and source path, then builds the whole archive in one Write call.
 * The loop there only registers the sources with libzip, which reads, deflates and encrypts them
 * in zip_close, so the source files must stay in place until Write returns. Any failure before
 * that throws, and the archive handle is discarded without changing the file on disk.
 */
#include "business/zip/zippacker.h"

#include <memory>
#include <utility>

#include <QFileInfo>

#include <zip.h>

#include "system/exception.h"

namespace kvr {

namespace {

struct ZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

} // namespace

TZipPacker::TZipPacker(QString archivePath, QByteArray password)
    : m_archivePath(std::move(archivePath)), m_password(std::move(password))
{
}

void TZipPacker::AddFile(const QString& entryName, const QString& sourcePath)
{
    // The first source given for a name wins. A duplicate must not reach zip_file_add, which fails
    // on a name already present unless told to overwrite.
    for (const Entry& entry : m_entries)
        if (entry.name == entryName)
            return;
    m_entries.push_back({entryName, sourcePath});
}

void TZipPacker::Fail(int code, const QString& message) const
{
    throw Exception(QStringLiteral("Error zipping file %1: Code %2, Message %3")
                        .arg(m_archivePath)
                        .arg(code)
                        .arg(message));
}

void TZipPacker::Write(bool replaceExisting, const FileStarted& started)
{
    if (!replaceExisting && QFileInfo::exists(m_archivePath))
        throw Exception(QStringLiteral("Datei %1 existiert bereits.").arg(m_archivePath));

    int errorCode = 0;
    const QByteArray path = QFile::encodeName(m_archivePath);
    // ZIP_TRUNCATE ignores the old archive's contents; without it the new entries would be added
    // to the old ones.
    std::unique_ptr<zip_t, ZipDiscard> archive(
        zip_open(path.constData(), ZIP_CREATE | (replaceExisting ? ZIP_TRUNCATE : ZIP_EXCL), &errorCode));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        // Reached when the file appeared after the check above; ZIP_EXCL catches that case, and
        // the caller sees the same message.
        if (errorCode == ZIP_ER_EXISTS)
            throw Exception(QStringLiteral("Datei %1 existiert bereits.").arg(m_archivePath));
        Fail(errorCode, message);
    }
    auto failArchive = [&]() {
        zip_error_t* error = zip_get_error(archive.get());
        Fail(zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error)));
    };

    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (started)
            started(int(i));
        // Checked here so that the error names the source path, which libzip's own text does not.
        if (!QFileInfo(entry.source).isFile())
            Fail(ZIP_ER_OPEN, QStringLiteral("%1 is not a readable file").arg(entry.source));
        const QByteArray source = QFile::encodeName(entry.source);
        zip_source_t* fileSource = zip_source_file(archive.get(), source.constData(), 0, -1);
        if (!fileSource)
            failArchive();
        const QByteArray name = entry.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive.get(), name.constData(), fileSource, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it
            // still belongs to this method.
            zip_source_free(fileSource);
            failArchive();
        }
        const auto added = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive.get(), added, ZIP_CM_DEFLATE, 0) < 0)
            failArchive();
        if (!m_password.isEmpty() &&
            zip_file_set_encryption(archive.get(), added, ZIP_EM_TRAD_PKWARE, m_password.constData()) < 0)
            failArchive();
    }

    // libzip writes a temporary file beside the archive and renames it over the target on close.
    if (zip_close(archive.get()) < 0)
        failArchive();
    // A successful zip_close has already freed the handle, so the pointer must let go or the
    // deleter would free it twice. After a failed close the handle is still alive and the deleter
    // discards it.
    archive.release();
}

} // namespace kvr
