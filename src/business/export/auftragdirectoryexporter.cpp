/*
 * Exports one order into a folder as a fixed sequence inside Execute: check the directory, prepare
 * the folder, copy the images, write the description, write the container. Settings and upload
 * positions are gathered in the constructor, and the worker then uses its own copies. Steps signal
 * failure by throwing; Execute catches everything, removes the files recorded in m_writtenFiles
 * and turns the error into a final status. Cancelling only sets an atomic flag, which the steps
 * poll through CheckTerminated.
 */
#include "business/export/auftragdirectoryexporter.h"

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/order/auftrag.h"
#include "business/orderfiles/auftragdscwriter.h"
#include "business/orderfiles/auftragkvrwriter.h"
#include "business/transfer/auftragsender.h"
#include "business/transfer/imageoptimizerahead.h"
#include "platform/desktop/drive.h"
#include "settings/application/applicationsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"
#include "system/safepath.h"

namespace kvr {

namespace {

const QString AbortText = QStringLiteral("Thread aborted");

} // namespace

TDirectoryExportFileOps TDirectoryExportFileOps::Default()
{
    TDirectoryExportFileOps ops;
    ops.makePath = [](const QString& folder) { return QDir().mkpath(folder); };
    ops.copyFile = [](const QString& source, const QString& target) {
        try {
            TFileTools::CopyFile(source, target, false);
        } catch (const std::exception& e) {
            // The system's text, without the helper's context line.
            throw Exception(ExceptionMessage(e));
        }
    };
    return ops;
}

TAuftragDirectoryExporter::TAuftragDirectoryExporter(TAuftrag& auftrag, const QString& exportDirectory,
                                                     std::int32_t auftragNr, std::int32_t haendlerNr)
    : m_haendlerNr(haendlerNr), m_auftragNr(auftragNr), m_exportDirectory(exportDirectory),
      m_auftrag(auftrag), m_uploadPositions(TAuftragSender::BuildUploadPositions(auftrag)),
      m_fileOps(TDirectoryExportFileOps::Default()), m_clock([] { return QDateTime::currentDateTime(); })
{
    const TApplicationSettings& app = TApplicationSettings::Instance();
    m_settings = app.UserSettings().DirectoryExport();
    m_optimizerSettings = TImageOptimizerSettings::FromApplication(m_settings.ImageUploadOptimization);
    m_tempDir = app.GetTempDir();
    // A failure at this point leaves m_dscWriter null, which WriteOrderDescription takes as the
    // sign to build the writer again. The reset also drops a writer that was created but whose
    // UseBareShop call threw.
    try {
        m_dscWriter = TAuftragDscWriter::CreateEditionWriter();
        if (m_haendlerNr != 0)
            m_dscWriter->UseBareShop(m_haendlerNr);
    } catch (const std::exception&) {
        // Raised again where the description is written, so that the export reports it.
        m_dscWriter.reset();
    }
}

TAuftragDirectoryExporter::~TAuftragDirectoryExporter()
{
    // Must come before wait(): a worker blocked in a call to this thread could not finish while
    // this thread waits for it.
    m_ownerCall.Abandon();
    if (isRunning()) {
        m_terminated.store(true);
        wait();
    }
}

void TAuftragDirectoryExporter::run()
{
    GuardEntry([this] { Execute(); });
}

void TAuftragDirectoryExporter::Cancel()
{
    // Nothing is interrupted: a file copy already under way runs to its end, and the next
    // CheckTerminated raises the abort.
    m_terminated.store(true);
}

TAuftragDirectoryExporterStatus TAuftragDirectoryExporter::Status() const
{
    // Status and text are fetched under separate locks, so a caller polling from outside may pair
    // values of two changes. Inside OnStatus they belong together, because the worker waits for
    // the callback.
    const std::lock_guard lock(m_statusMutex);
    return m_status;
}

QString TAuftragDirectoryExporter::StatusText() const
{
    const std::lock_guard lock(m_statusMutex);
    return m_statusText;
}

QString TAuftragDirectoryExporter::FolderName(std::int32_t haendlerNr, std::int32_t auftragNr,
                                              const QString& timeStamp)
{
    // Dealer 12 with order 345 gives "12.345"; if either number is 0, the time stamp is used.
    if (haendlerNr != 0 && auftragNr != 0)
        return QStringLiteral("%1.%2").arg(haendlerNr).arg(auftragNr);
    return timeStamp;
}

QString TAuftragDirectoryExporter::DescriptionBaseName(std::int32_t haendlerNr, std::int32_t auftragNr)
{
    // Unlike the folder name, one non-zero number is enough: dealer 12 without an order number
    // gives "12.0".
    if (haendlerNr != 0 || auftragNr != 0)
        return QStringLiteral("%1.%2").arg(haendlerNr).arg(auftragNr);
    return QStringLiteral("auftrag");
}

QString TAuftragDirectoryExporter::PathWithoutDrive(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QString root = TDrive(path).RootPath();
    if (root.isEmpty())
        root = QStringLiteral("/");
    root = QDir::cleanPath(root);
    QString rest = path;
    // The slash added to the root keeps "/media/stick2/x" from matching the root "/media/stick".
    // With that root, "/media/stick/export/12.345" leaves "/export/12.345", and the loop below
    // strips the leading slash.
    if (root != QStringLiteral("/") && (path == root || path.startsWith(root + QLatin1Char('/'))))
        rest = path.mid(root.size());
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return rest;
}

void TAuftragDirectoryExporter::Execute()
{
    // Clears the results of an earlier run so that cleanup cannot touch its files. The cancel flag
    // is not cleared here.
    m_done = false;
    m_failed = false;
    m_exportFolder.clear();
    m_createdFolder = false;
    m_writtenFiles.clear();
    try {
        SetStatus(TAuftragDirectoryExporterStatus::Initialisieren);
        // An empty directory means the stored setting applies, and a path differing only in case
        // counts as unchanged, so neither triggers a save.
        const bool changed = !m_exportDirectory.isEmpty() &&
                             m_exportDirectory.compare(m_settings.Directory, Qt::CaseInsensitive) != 0;
        if (changed)
            m_settings.Directory = m_exportDirectory;
        // Checked before the new directory is saved, so that an unusable one never reaches the
        // user's settings.
        CheckExportDirectory();
        if (changed) {
            // The settings belong to the owner's thread; it stores and saves them.
            const QString directory = m_settings.Directory;
            // The directory is captured by value, so the code on the owner's thread does not reach
            // into the worker's m_settings.
            m_ownerCall.Call([directory] {
                TUserSettings& user = TApplicationSettings::Instance().UserSettings();
                user.DirectoryExport().Directory = directory;
                user.Save();
            });
        }

        const QString timeStamp = m_clock().toString(QStringLiteral("yyyyMMddHHmmss"));
        const QString folderName = FolderName(m_haendlerNr, m_auftragNr, timeStamp);
        SetStatus(TAuftragDirectoryExporterStatus::Verzeichnis, folderName);
        m_exportFolder = QDir(m_settings.Directory).filePath(folderName);
        PrepareExportFolder();

        ExportFiles();
        CheckTerminated();
        // Reached only when all images are copied and no cancel is pending; a run that stops
        // earlier leaves the voucher unused.
        if (m_auftrag.HasGutschein() && !m_auftrag.Gutschein().Used())
            m_auftrag.Gutschein().Use();

        SetStatus(TAuftragDirectoryExporterStatus::Auftragsdatei);
        WriteOrderDescription();
        WriteOrderContainer();

        SetStatus(TAuftragDirectoryExporterStatus::Fertig);
        // The time stamp becomes the archive id only when it also names the folder. These values
        // and m_done are set after the Fertig report, so an OnStatus handler still sees Done() as
        // false at that point.
        if (folderName == timeStamp)
            m_auftrag.SetArchivId(timeStamp);
        m_auftrag.SetExportMediumDir(m_settings.DirectorySelection ==
                                             TDirectoryExportDirectorySelection::dsUserDefined
                                         ? PathWithoutDrive(m_exportFolder)
                                         : folderName);
        m_done = true;
    } catch (const std::exception& e) {
        m_failed = true;
        // Cleanup runs before the status is reported, so the owner hears of the failure after the
        // files have been removed.
        RemoveWrittenFiles();
        HandleException(e);
    } catch (...) {
        m_failed = true;
        RemoveWrittenFiles();
        HandleException(Exception(QStringLiteral("Unknown error")));
    }
}

void TAuftragDirectoryExporter::CheckExportDirectory()
{
    const QString& directory = m_settings.Directory;
    if (directory.isEmpty())
        throw Exception(QStringLiteral("Kein Exportverzeichnis definiert."));
    const TDrive drive(directory);
    // The messages name the drive's root, or the directory itself when no root was found.
    const QString driveName = drive.RootPath().isEmpty() ? directory : drive.RootPath();
    if (!drive.IsReady())
        throw Exception(QStringLiteral("Laufwerk %1 ist nicht bereit.").arg(driveName));
    if (drive.IsFull())
        throw Exception(QStringLiteral("Laufwerk %1 ist schreibgeschützt.").arg(driveName));
    if (!m_fileOps.makePath(directory))
        throw Exception(QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(directory));
}

void TAuftragDirectoryExporter::PrepareExportFolder()
{
    const QDir folder(m_exportFolder);
    if (!folder.exists()) {
        if (!m_fileOps.makePath(m_exportFolder))
            throw Exception(
                QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(m_exportFolder));
        // Set only for a folder this run created; RemoveWrittenFiles leaves a folder that existed
        // before in place.
        m_createdFolder = true;
        return;
    }
    // Hidden and system files are listed too, so even a single hidden file makes the folder count
    // as occupied. Subfolders are neither counted nor removed.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    if (files.isEmpty())
        return;
    // Only an earlier export of the program is cleared; a folder of the customer's stays untouched.
    if (!QFileInfo::exists(folder.filePath(TAuftragKvrWriter::FileName())))
        throw Exception(
            QStringLiteral("Das Verzeichnis %1 enthält Dateien, die nicht aus einem Export stammen.")
                .arg(m_exportFolder));
    for (const QFileInfo& file : files) {
        if (!QFile::remove(file.filePath()))
            throw Exception(
                QStringLiteral("Die Datei %1 konnte nicht gelöscht werden.").arg(file.filePath()));
    }
}

void TAuftragDirectoryExporter::CopyIntoExportFolder(const QString& source, const QString& name)
{
    // Tested before joining, because QDir::filePath returns an absolute name unchanged and the
    // target would then lie outside the export folder.
    if (!TSafePath::IsBareName(name))
        throw Exception(QStringLiteral("Invalid file name '%1' for the export folder").arg(name));
    const QString target = QDir(m_exportFolder).filePath(name);
    m_fileOps.copyFile(source, target);
    if (!m_writtenFiles.contains(target))
        m_writtenFiles << target;
}

void TAuftragDirectoryExporter::RemoveWrittenFiles()
{
    // An empty folder name means the run failed before it had a target, so there is nothing to
    // undo.
    if (m_exportFolder.isEmpty())
        return;
    for (const QString& path : std::as_const(m_writtenFiles))
        QFile::remove(path);
    m_writtenFiles.clear();
    // rmdir removes only an empty directory, so a folder holding anything else survives.
    if (m_createdFolder)
        QDir().rmdir(m_exportFolder);
}

void TAuftragDirectoryExporter::ExportFiles()
{
    // Optimizing runs one position ahead of copying. With three positions the order is: start 0,
    // wait for 0, start 1, copy 0, wait for 1, start 2, copy 1, wait for 2, copy 2.
    const std::size_t count = m_uploadPositions.size();
    TImageOptimizerAhead optimizer(m_optimizerSettings);
    try {
        if (count > 0)
            optimizer.Start(*m_uploadPositions.front());
        for (std::size_t i = 0; i < count; ++i) {
            TAuftragUploadPosition& position = *m_uploadPositions[i];
            if (optimizer.Running()) {
                if (optimizer.Optimizes())
                    SetStatus(TAuftragDirectoryExporterStatus::Optimieren, position.Filename());
                // Has to finish before this position's path is read for copying and before the
                // optimizer is started on the next one.
                optimizer.Wait();
            }
            CheckTerminated();
            SetStatus(TAuftragDirectoryExporterStatus::Kopieren, position.GetFullFileName());
            // Started before the copy below, so that the next image is worked on while this one is
            // being written.
            if (i + 1 < count)
                optimizer.Start(*m_uploadPositions[i + 1]);
            CopyIntoExportFolder(position.GetFullFileName(), position.UploadName());
        }
    } catch (...) {
        // Errors and cancels both pass through here; the optimizer is told which it was, and the
        // exception travels on to Execute for the cleanup.
        optimizer.Abandon(IsTerminated());
        throw;
    }
}

void TAuftragDirectoryExporter::WriteOrderDescription()
{
    CheckTerminated();
    if (!m_dscWriter) {
        m_dscWriter = TAuftragDscWriter::CreateEditionWriter();
        if (m_haendlerNr != 0)
            m_dscWriter->UseBareShop(m_haendlerNr);
    }
    QDir().mkpath(m_tempDir);
    const QString baseName = DescriptionBaseName(m_haendlerNr, m_auftragNr);
    const QString dscPath = QDir(m_tempDir).filePath(baseName + QStringLiteral(".dsc"));
    const bool zip = m_settings.Encryption;
    // The file that goes into the export folder: for dealer 12 and order 345 it is "12.345.zip"
    // with encryption on, otherwise "12.345.dsc".
    const QString written = zip ? QDir(m_tempDir).filePath(baseName + QStringLiteral(".zip")) : dscPath;
    try {
        m_dscWriter->Execute(m_auftrag, zip, dscPath, m_uploadPositions, m_auftrag.GetBildPositionen(),
                             m_auftragNr != 0 ? QString::number(m_auftragNr) : QString());
        // Only copy errors get this prefix; errors from the writer itself keep their own text.
        try {
            CopyIntoExportFolder(written, QFileInfo(written).fileName());
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("Error copying file ") + ExceptionMessage(e));
        }
    } catch (...) {
        // Both temporary files go on failure as well as on success. Without zip the two paths are
        // equal, and the second remove merely returns false.
        QFile::remove(dscPath);
        QFile::remove(written);
        throw;
    }
    QFile::remove(dscPath);
    QFile::remove(written);
}

void TAuftragDirectoryExporter::WriteOrderContainer()
{
    CheckTerminated();
    const QString target = QDir(m_exportFolder).filePath(TAuftragKvrWriter::FileName());
    // Remembered first: a half-written container is removed with the rest.
    if (!m_writtenFiles.contains(target))
        m_writtenFiles << target;
    // Written last. Its file name is the mark by which PrepareExportFolder recognises an earlier
    // export and agrees to clear the folder.
    TAuftragKvrWriter().Execute(m_auftrag, m_uploadPositions, target);
}

void TAuftragDirectoryExporter::HandleException(const std::exception& e)
{
    // Once a cancel was requested, any error counts as the cancel: it ends as Abgebrochen and is
    // not dumped.
    if (dynamic_cast<const SilentAbort*>(&e) != nullptr || IsTerminated()) {
        SetStatus(TAuftragDirectoryExporterStatus::Abgebrochen);
        return;
    }
    SetStatus(TAuftragDirectoryExporterStatus::Fehler, ExceptionMessage(e));
    TApplicationSettings::DumpException(ClassName() + QStringLiteral(".HandleException"), e);
}

void TAuftragDirectoryExporter::CheckTerminated() const
{
    if (IsTerminated())
        throw SilentAbort(AbortText);
}

void TAuftragDirectoryExporter::SetStatus(TAuftragDirectoryExporterStatus status, const QString& text)
{
    {
        // The lock must be released before the callback below. The handler calls Status() and
        // StatusText(), which take the same non-recursive mutex, while the worker waits for it:
        // holding the lock would deadlock.
        const std::lock_guard lock(m_statusMutex);
        m_status = status;
        m_statusText = text;
    }
    if (m_onStatus)
        m_ownerCall.Call([this] { m_onStatus(*this); });
}

} // namespace kvr
