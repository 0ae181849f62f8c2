/*
 * Rebuilds an order from a folder that holds a container and its image files. Prepare settles the
 * folder; Import then clears the temp folder, unpacks the container there, reads the order, copies
 * the image files under their working names and prices the result. The set m_kept links these
 * steps: ClearTempDir fills it with the names saved carts use, and the unpacking and ImportFiles
 * consult it to leave those files alone. The temp folder is thus shared with saved carts, and a
 * name clash is solved by renaming the incoming file.
 */
#include "business/cart/auftragfilesystemfinishedimportcontroller.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/cart/auftragcustomsavegameexportcontroller.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragimporter.h"
#include "business/orderfiles/auftragkvrwriter.h"
#include "business/orderfiles/auftraguploadxmlreader.h"
#include "business/orderfiles/auftragxmlreader.h"
#include "business/pricing/auftragpreispruefer.h"
#include "business/zip/zipunpacker.h"
#include "settings/application/applicationsettings.h"
#include "settings/core/settingsarchive.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"
#include "system/prompter.h"
#include "system/safepath.h"

namespace kvr {

namespace {

QString WithTrailingSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Cuts at the last dot: "12-bild.tif" with ".jpg" gives "12-bild.jpg", and with an empty extension
// "12-bild".
QString WithExtension(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + extension;
}

// The number before the first dash: "12-bild.jpg" gives 12. A name without a dash, with a leading
// dash or with other text before it, such as "thumbs/12-bild.jpg", gives 0, which does not raise a
// maximum.
int FileNumber(const QString& name)
{
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    bool ok = false;
    const int number = dash > 0 ? name.left(dash).toInt(&ok) : 0;
    return ok ? number : 0;
}

} // namespace

TAuftragFileSystemFinishedImportController::TAuftragFileSystemFinishedImportController() = default;

TAuftragFileSystemFinishedImportController::TAuftragFileSystemFinishedImportController(
    std::shared_ptr<const TArtikelKatalog> katalog)
    : TAuftragSaveGameImportController(std::move(katalog))
{
}

void TAuftragFileSystemFinishedImportController::SetDirectory(const QString& folder)
{
    // Empty must stay empty: a lone separator would name the root folder, and Prepare would take
    // it as already chosen. Otherwise the trailing separator lets file names be appended directly.
    m_directory = folder.isEmpty() ? QString() : WithTrailingSeparator(folder);
}

bool TAuftragFileSystemFinishedImportController::SelectDirectory(QString& folder)
{
    const bool chosen = Prepare();
    // When Prepare answers false, `folder` comes back empty, because it fails only while
    // m_directory is empty.
    folder = m_directory;
    return chosen;
}

bool TAuftragFileSystemFinishedImportController::Prepare()
{
    // A folder set beforehand skips the content checks below, and a second call does not ask
    // again.
    if (!m_directory.isEmpty())
        return true;
    QString folder;
    if (!m_chooser || !m_chooser(folder) || folder.isEmpty())
        return false;
    const QDir dir(folder);
    if (!dir.exists(QStringLiteral("auftrag.zip")) && !dir.exists(QStringLiteral("auftrag.dsc"))) {
        ShowInformation(QStringLiteral(
            "Das Verzeichnis kann nicht importiert werden. Es enthält keinen gültigen Auftrag."));
        return false;
    }
    if (!dir.exists(TAuftragKvrWriter::FileName())) {
        ShowInformation(QStringLiteral("Dieser Auftrag kann nicht importiert werden da er mit einer älteren "
                                       "Programmversion erstellt wurde."));
        return false;
    }
    SetDirectory(folder);
    return true;
}

void TAuftragFileSystemFinishedImportController::Import(TAuftrag& auftrag)
{
    Guarded(ClassName() + QStringLiteral(".Import(ANewAuftrag)"), [&] {
        const QString tempDir = TApplicationSettings::Instance().GetTempDir();
        try {
            // Must come before the unpacking: it deletes what is not kept, which would include the
            // fresh entries, and it fills m_kept for the filter below.
            ClearTempDir();
            const QString container = m_directory + TAuftragKvrWriter::FileName();
            try {
                // Entries a saved cart still uses are not overwritten.
                TZipUnpacker(container, TApplicationSettings::GetAuftragZipPassword())
                    .Extract(tempDir, [this](const TZipUnpacker::Entry& entry) {
                        return !m_kept.contains(entry.name);
                    });
            } catch (const TZipUnpackError& e) {
                throw Exception(QStringLiteral("Error unzipping import file %1: %2, Code (%3)")
                                    .arg(container, e.Message())
                                    .arg(e.ZipCode()));
            }
            const QString fileData = QDir(tempDir).filePath(QStringLiteral("filedata.xml"));
            // The order has to be read before ImportFiles, which takes its highest file number and
            // renames its positions.
            TAuftragImporter(Katalog()).Execute(container, auftrag);
            ImportFiles(auftrag, fileData);
            CheckPreise(auftrag);
        } catch (...) {
            // The unpacked XML files are removed after a failure as well as after success.
            CleanUp();
            throw;
        }
        CleanUp();
    });
}

void TAuftragFileSystemFinishedImportController::ClearTempDir()
{
    const QString tempDir = TApplicationSettings::Instance().GetTempDir();
    m_kept.clear();
    // The working files of saved carts lie in the temp folder too; they must survive the import.
    const QDir saves(TAuftragCustomSaveGameExportController::SaveDir());
    for (const QString& name : saves.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Each save is a folder holding an archive of the same name, as in "X/X.zip".
        const QString archive = QDir(saves.filePath(name)).filePath(name + QStringLiteral(".zip"));
        try {
            const QByteArray xml = TSettingsArchive::ReadEntry(archive, QStringLiteral("auftrag.xml"),
                                                               TApplicationSettings::GetAuftragZipPassword());
            TAuftrag saved;
            TAuftragXmlReader(Katalog()).ReadFromBytes(saved, xml, archive);
            for (const auto& bild : saved.GetBildPositionen()) {
                // Each position protects three names relative to the temp folder: "12-bild.tif"
                // keeps itself, "thumbs/12-bild.tif" and "thumbs/12-bild.jpg".
                m_kept.insert(bild->Filename());
                m_kept.insert(QStringLiteral("thumbs/") + bild->Filename());
                m_kept.insert(QStringLiteral("thumbs/") +
                              WithExtension(bild->Filename(), QStringLiteral(".jpg")));
            }
        } catch (const std::exception& e) {
            // An unreadable archive is logged and passed over, so it adds no names to m_kept and
            // does not stop the import.
            TLogFile::Instance().Log(
                QStringLiteral("Saved order %1 could not be read: %2").arg(archive, ExceptionMessage(e)),
                TLogLevel::Warning);
        }
    }

    const QDir temp(tempDir);
    // QDir leaves out hidden and system entries unless asked, and they would then stay behind.
    const QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QString& name : temp.entryList(filters)) {
        if (m_kept.contains(name))
            continue;
        const QString path = temp.filePath(name);
        // A real "thumbs" folder is cleared entry by entry, because it can hold kept pictures. A
        // link of that name is handed to DeletePath instead, so the loop does not walk into the
        // link's target.
        if (name == QStringLiteral("thumbs") && QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
            const QDir thumbs(path);
            for (const QString& thumb : thumbs.entryList(filters))
                if (!m_kept.contains(QStringLiteral("thumbs/") + thumb))
                    TFileTools::DeletePath(thumbs.filePath(thumb));
            continue;
        }
        TFileTools::DeletePath(path);
    }
}

void TAuftragFileSystemFinishedImportController::ImportFiles(TAuftrag& auftrag, const QString& fileData)
{
    Guarded(ClassName() + QStringLiteral(".ImportFiles"), [&] {
        TAuftragUploadXmlReader reader;
        reader.LoadFromFile(fileData);
        const QString tempDir = TApplicationSettings::Instance().GetTempDir();

        // A working name that a saved cart uses gets a fresh number, beyond every number in use.
        int nextNumber = TAuftragSaveGameImportController::GetMaxFileNumber(auftrag);
        // With 7 as the order's highest number and a kept "12-bild.jpg", the next fresh number is
        // 13.
        for (const QString& kept : m_kept)
            nextNumber = std::max(nextNumber, FileNumber(kept));

        for (const TAuftragUploadFilename& upload : reader.Items()) {
            const QString suffix = QFileInfo(upload.UploadFilename()).suffix();
            const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
            // One transferred file can serve several working names and is copied once for each.
            for (const QString& orderName : upload.OrderFilenames()) {
                // The working name takes the extension of the transferred file: "3-bild.tif"
                // transferred as a ".jpg" file becomes "3-bild.jpg".
                QString newName = WithExtension(orderName, extension);
                if (m_kept.contains(newName)) {
                    const qsizetype dash = newName.indexOf(QLatin1Char('-'));
                    // The new number replaces the part before the dash, so a clashing "3-bild.jpg"
                    // becomes "13-bild.jpg"; a name without a dash is kept whole behind the
                    // number.
                    newName = QStringLiteral("%1-%2")
                                  .arg(++nextNumber)
                                  .arg(dash > 0 ? newName.mid(dash + 1) : newName);
                }
                // Tested before the copy, since a name with folder parts could lead out of the
                // temp folder.
                if (!TSafePath::IsBareName(newName))
                    throw Exception(QStringLiteral("Invalid file name '%1' in the file list").arg(newName));
                TFileTools::CopyFile(m_directory + upload.UploadFilename(), QDir(tempDir).filePath(newName),
                                     false);
                // Without this the position would still name a file that was not copied under that
                // name.
                if (orderName != newName)
                    RenamePositionFile(auftrag, orderName, newName);
            }
        }
    });
}

void TAuftragFileSystemFinishedImportController::RenamePositionFile(TAuftrag& auftrag, const QString& oldName,
                                                                    const QString& newName)
{
    // Goes on after a match, because several positions can share one file.
    for (const auto& bild : auftrag.GetBildPositionen())
        if (bild->Filename() == oldName)
            bild->SetFilename(newName);
}

void TAuftragFileSystemFinishedImportController::CheckPreise(TAuftrag& auftrag)
{
    TAuftragPreisPruefer(Katalog()).Check(auftrag);
}

void TAuftragFileSystemFinishedImportController::CleanUp()
{
    Guarded(ClassName() + QStringLiteral(".CleanUp"), [&] {
        const QDir temp(TApplicationSettings::Instance().GetTempDir());
        for (const char* name : {"auftrag.xml", "filedata.xml"}) {
            const QString path = temp.filePath(QString::fromLatin1(name));
            // A file that is absent is no error, so this also works when the import failed before
            // unpacking; only one that exists and cannot be removed raises.
            if (QFileInfo::exists(path) && !QFile::remove(path))
                throw Exception(QStringLiteral("File %1 could not be deleted").arg(path));
        }
    });
}

} // namespace kvr
