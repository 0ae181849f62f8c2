/*
 * Carries one settings archive from the server to the settings folder through a fixed sequence:
 * download, rename, TestFile, Install. TestFile goes as far as decrypting the entry and loading
 * its XML into a throwaway settings object through CheckContent, and Install runs only if none of
 * that raised. Work happens in the update folder, which Execute clears of its two files on the way
 * out. TestFile and Install can also be called alone, but Install does not test what it copies.
 */
#include "business/update/settingfileonlineupdater.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "settings/lab/systemsettings.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

struct ZipClose
{
    // The archive is only read, so it is closed by discarding it, which writes nothing back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

/// `folder` + `name`; an empty folder is the current folder.
QString Join(const QString& folder, const QString& name)
{
    // Adding a slash to an empty folder would turn "system.zip" into "/system.zip" and point at
    // the root folder.
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::filesystem::path FsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

[[noreturn]] void ThrowSystemError(const std::error_code& error)
{
    throw Exception(QString::fromLocal8Bit(error.message().c_str()));
}

void RemoveIfPresent(const QString& path)
{
    // With an error code passed in, a missing file is simply no error; only a real failure, such
    // as a denied delete, reaches the throw.
    std::error_code error;
    std::filesystem::remove(FsPath(path), error);
    if (error)
        ThrowSystemError(error);
}

/// Upgrades a copy of `document` and reads it into `settings`.
void ReadInto(TSettings& settings, const QDomDocument& document)
{
    // Copies of a QDomDocument share their nodes, so upgrading without a deep clone would change
    // the caller's document.
    QDomDocument copy = document.cloneNode(true).toDocument();
    settings.Upgrade(copy);
    settings.ReadXml(copy);
}

} // namespace

TSettingFileOnlineUpdater::TSettingFileOnlineUpdater()
    : TSettingFileOnlineUpdater(TApplicationSettings::Instance().PrepareHttpClient())
{
}

TSettingFileOnlineUpdater::TSettingFileOnlineUpdater(std::unique_ptr<IHttpClient> client)
    : m_client(std::move(client)), m_updateDir(TApplicationSettings::Instance().GetUpdateDir()),
      m_settingsDir(TSettingsDescriptor{QString(), QString(), true}.Directory())
{
    // Set here for injected clients too, so both constructors give the same behaviour.
    m_client->SetFollowRedirects(false);
}

// Defined where IHttpClient is complete, as unique_ptr needs the full type to delete the client.
TSettingFileOnlineUpdater::~TSettingFileOnlineUpdater() = default;

void TSettingFileOnlineUpdater::Execute(const QString& archiveName, const QString& url)
{
    Guarded(QStringLiteral("TSettingFileOnlineUpdater.Execute"), [&] {
        // The download first goes under the entry's name, for example "system.xml" for
        // "system.zip", and gets the archive's name only after a successful answer.
        const QString received = Join(m_updateDir, TSettingsArchive::EntryNameFor(archiveName));
        const QString archive = Join(m_updateDir, archiveName);
        struct Cleanup
        {
            // References suffice because both strings are declared before the guard and so are
            // destroyed after it. The destructor also runs when an exception leaves the block;
            // after a successful Install the files are already gone and the removals do nothing.
            const QString& first;
            const QString& second;
            ~Cleanup()
            {
                QFile::remove(first);
                QFile::remove(second);
            }
        } cleanup{received, archive};

        TFileTools::ForceDirectory(m_updateDir);
        TLogFile::Instance().Log(QStringLiteral("Aktualisieren von ") + archiveName, TLogLevel::Information);
        // The parameter is appended with "&", so the url must already carry a query part.
        const int status = m_client->GetToFile(url + QStringLiteral("&zip=1"), received);
        // Redirects are not followed, so a moved archive is a failed download like any other answer
        // that is not a success.
        if (status < 200 || status > 299)
            throw Exception(
                QStringLiteral("Download of %1 answered HTTP status %2").arg(archiveName).arg(status));
        std::error_code error;
        // Both names lie in the update folder, so this is a plain rename that also replaces an
        // archive left there earlier.
        std::filesystem::rename(FsPath(received), FsPath(archive), error);
        if (error)
            ThrowSystemError(error);
        // Must stay before Install: an exception here leaves the installed archive and its backup
        // as they were.
        TestFile(archive);
        Install(archiveName);
    });
}

void TSettingFileOnlineUpdater::TestFile(const QString& path)
{
    const QString entry = TSettingsArchive::EntryNameFor(path);
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's own records with each other, so a damaged
    // download may already fail on opening.
    std::unique_ptr<zip_t, ZipClose> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Exception(QStringLiteral("Downloaded zipfile %1 is corrupt: %2").arg(path, text));
    }
    // The entry name is matched without regard to case, so "System.xml" is found for "system.zip"
    // too.
    const zip_int64_t index = zip_name_locate(archive.get(), entry.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        throw Exception(QStringLiteral("File %1 does not exist in zip").arg(entry));

    // Held in a variable so that the pointer given to the next call stays valid.
    const QByteArray password = TSettings::GetSettingsZipPassword();
    // Declared after the archive and therefore closed before it, also when an exception is thrown.
    std::unique_ptr<zip_file_t, ZipFileClose> file(
        zip_fopen_index_encrypted(archive.get(), static_cast<zip_uint64_t>(index), 0, password.constData()));
    if (!file)
        throw Exception(QStringLiteral("Error %1 unzipping file %2")
                            .arg(zip_error_code_zip(zip_get_error(archive.get())))
                            .arg(path));
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        // A negative count is a read or decryption error, 0 is the end of the entry. Bytes are
        // collected to the end because the XML is parsed as a whole.
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0)
            throw Exception(QStringLiteral("Error %1 unzipping file %2")
                                .arg(zip_error_code_zip(zip_file_get_error(file.get())))
                                .arg(path));
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    // An entry without content is reported in the same words as a missing one.
    if (bytes.isEmpty())
        throw Exception(QStringLiteral("File %1 does not exist in zip").arg(entry));

    try {
        // Only the file name is passed on, since CheckContent compares it with the bare names in
        // the class descriptors.
        CheckContent(QFileInfo(path).fileName(), TSettings::ParseXml(bytes));
    } catch (const std::exception& e) {
        throw ApplicationException(
            QStringLiteral("TSettingFileOnlineUpdater.TestFile: Error loading xml File %1").arg(entry), e);
    }
}

void TSettingFileOnlineUpdater::Install(const QString& archiveName)
{
    const QString received = Join(m_updateDir, archiveName);
    const QString installed = Join(m_settingsDir, archiveName);
    const QString backup = installed + QStringLiteral(".bak");

    TLogFile::Instance().Log(QStringLiteral("Checking for old .zip.bak-file"), TLogLevel::Debug);
    // If the old backup cannot be removed, this raises before the installed archive has been
    // touched.
    RemoveIfPresent(backup);
    TLogFile::Instance().Log(QStringLiteral("Making backup of current file"), TLogLevel::Debug);
    // The backup is a copy, so the installed archive never goes missing; the new archive then
    // replaces it in one rename.
    if (QFileInfo::exists(installed))
        TFileTools::CopyFile(installed, backup, true);
    // Reached only when the backup copy, if one was due, did not raise.
    TFileTools::CopyFile(received, installed, false);
    QFile::remove(received);
}

void TSettingFileOnlineUpdater::CheckContent(const QString& archiveName, const QDomDocument& document)
{
    // Names are compared without regard to case, so "SYSTEM.ZIP" gets the same check as
    // "system.zip".
    auto is = [&](const TSettingsDescriptor& descriptor) {
        return archiveName.compare(descriptor.fileName, Qt::CaseInsensitive) == 0;
    };
    if (is(TSystemSettings::ClassDescriptor())) {
        // The edition's own class, so that its keys are checked too.
        const std::unique_ptr<TSystemSettings> settings =
            TApplicationSettings::Instance().SystemSettings().CreateScratch();
        ReadInto(*settings, document);
    } else if (is(THaendlerRepository::ClassDescriptor())) {
        // The object lives only for this check. What counts is whether Upgrade or ReadXml raises;
        // what was read is dropped.
        THaendlerRepository repository;
        ReadInto(repository, document);
    } else if (is(TArtikelRepository::ClassDescriptor())) {
        TArtikelRepository repository;
        ReadInto(repository, document);
    }
}

} // namespace kvr
