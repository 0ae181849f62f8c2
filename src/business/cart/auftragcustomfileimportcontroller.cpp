/*
 * Copies the pending image files of an order into the temp folder on a worker thread, then writes
 * the tile pictures as JPEGs. The importer reports progress through the cancelable work object,
 * which also carries its changes to the order back to the owner's thread. Errors of single files
 * are collected and sorted into missing and failed ones after the run. If there are some, the user
 * is told and a silent abort ends the call before a thumbnail is written.
 */
#include "business/cart/auftragcustomfileimportcontroller.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include "business/cart/auftragpositionfileimporter.h"
#include "business/cart/cancelablestatuswork.h"
#include "business/cart/istatuswindow.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

TAuftragCustomFileImportController::TAuftragCustomFileImportController(
    QString tempFolder, const TImageColorspaceConversion* conversion, bool conversionActive)
    : m_tempFolder(std::move(tempFolder)), m_conversion(conversion), m_conversionActive(conversionActive)
{
}

void TAuftragCustomFileImportController::Execute(TAuftrag& auftrag, int progressStart,
                                                 TAuftragFilenameNummernkreis& counter,
                                                 const std::vector<TThumbnail>& thumbnails)
{
    const int pending = TAuftragPositionFileImporter::CountPendingImages(auftrag);
    // This return skips the thumbnails as well.
    if (pending == 0)
        return;
    std::unique_ptr<IStatusWindow> status;
    // With a single file `status` stays null, which is why each later use tests it.
    if (pending > 1) {
        status = CreateStatusWindow();
        status->SetTitle(QStringLiteral("Dateien importieren"));
        status->SetStatusText(QString());
        status->SetProgress(progressStart);
        status->Show();
    }
    // Declared before the importer, which refers to its cancel flag and its owner-thread call, so
    // that it outlives the importer.
    TCancelableStatusWork work(status.get());
    TAuftragPositionFileImporter importer(m_tempFolder);
    importer.SetColorspaceConversion(m_conversion, m_conversionActive);
    importer.SetCancel(&work.Cancelled());
    // The tiles show the positions meanwhile, so they change only on the owner's thread.
    importer.SetApply([&work](const std::function<void()>& change) { work.OnOwnerThread(change); });
    importer.SetOnProgress([&](TAuftragPositionFileImporter& sender) {
        // The importer's 0 to 100 is squeezed into the range from `progressStart` to 100: with a
        // start of 20, half done shows 20 + 0.5 * 80 = 60.
        work.Report(sender.CurrentFile(),
                    progressStart + int(std::lround(sender.Progress() / 100.0 * (100 - progressStart))));
    });
    try {
        work.Run([&] { importer.Import(auftrag, counter); }, m_onBusy);
    } catch (...) {
        // A cancel or an exception from the import closes the popup before it travels on to the
        // caller.
        if (status)
            status->Hide();
        throw;
    }

    // Closed ahead of the warnings below, so the popup is not left open while they are shown.
    if (!importer.Errors().empty() && status)
        status->Hide();
    QStringList missing;
    QStringList failed;
    for (const TAuftragPositionFileImportError& error : importer.Errors()) {
        if (error.code == TAuftragPositionFileImportError::SourceMissing)
            missing << error.fileName;
        else
            failed << error.fileName + QStringLiteral(": ") + error.reason;
    }
    if (!missing.isEmpty())
        ShowWarning(
            QStringLiteral("Die folgende benötigte Datei(en) sind nicht mehr vorhanden. Bitte stellen Sie "
                           "sicher, dass diese wieder zur Verfügung stehen bevor Sie fortfahren.\r\n\r\n") +
            missing.join(QStringLiteral("\r\n")));
    if (!failed.isEmpty())
        ShowWarning(
            QStringLiteral("Die folgende(n) Datei(en) konnten nicht in den Arbeitsordner kopiert werden. "
                           "Sie bleiben im Auftrag; bitte versuchen Sie es erneut.\r\n\r\n") +
            failed.join(QStringLiteral("\r\n")));
    if (!missing.isEmpty() || !failed.isEmpty()) {
        if (status)
            status->Hide();
        // Raised after both messages, so an order with both kinds of error shows two warnings but
        // aborts once.
        throw SilentAbort(QStringLiteral("Some Files were missing"));
    }

    if (status)
        status->SetStatusText(QStringLiteral("Thumbnails speichern"));
    SaveThumbnails(QDir(m_tempFolder).filePath(QStringLiteral("thumbs")), thumbnails);
    if (status)
        status->Hide();
}

void TAuftragCustomFileImportController::SaveThumbnails(const QString& folder,
                                                        const std::vector<TThumbnail>& thumbnails)
{
    for (const TThumbnail& thumbnail : thumbnails) {
        // Tested inside the loop, so an empty list creates no folder.
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            throw Exception(QStringLiteral("Could not create directory %1").arg(folder));
        // Only the file's own name counts, so that the picture stays in the folder.
        const QFileInfo name(QFileInfo(thumbnail.fileName).fileName());
        // Just the last suffix is replaced: "a.b.png" becomes "a.b.jpg", and "a" without a suffix
        // becomes "a.jpg".
        const QString target = QDir(folder).filePath(
            (name.suffix().isEmpty() ? name.fileName() : name.completeBaseName()) + QStringLiteral(".jpg"));
        QSaveFile file(target);
        QImageWriter writer(&file, "jpeg");
        // The order of the tests matters: the file must be open before the writer uses it, and
        // QSaveFile replaces an existing picture only on commit, so a failed write leaves the old
        // one in place. The conversion to RGB888 drops the alpha channel, which JPEG cannot hold.
        if (!file.open(QIODevice::WriteOnly) ||
            !writer.write(thumbnail.image.convertToFormat(QImage::Format_RGB888)) || !file.commit())
            throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(target, file.errorString()));
    }
}

} // namespace kvr
