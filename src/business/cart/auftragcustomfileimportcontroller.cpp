#include "business/cart/auftragcustomfileimportcontroller.h"

#include <cmath>

#include "business/cart/auftragpositionfileimporter.h"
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
                                                 TAuftragFilenameNummernkreis& counter)
{
    const int pending = TAuftragPositionFileImporter::CountPendingImages(auftrag);
    if (pending == 0)
        return;
    std::unique_ptr<IStatusWindow> status;
    if (pending > 1) {
        status = CreateStatusWindow();
        status->SetTitle(QStringLiteral("Dateien importieren"));
        status->SetStatusText(QString());
        status->SetProgress(progressStart);
        status->Show();
    }
    TAuftragPositionFileImporter importer(m_tempFolder);
    importer.SetColorspaceConversion(m_conversion, m_conversionActive);
    importer.SetOnProgress([&](TAuftragPositionFileImporter& sender) {
        if (!status)
            return;
        status->SetStatusText(sender.CurrentFile());
        status->SetProgress(progressStart +
                            int(std::lround(sender.Progress() / 100.0 * (100 - progressStart))));
    });
    importer.Import(auftrag, counter);
    if (status)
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
    if (!missing.isEmpty() || !failed.isEmpty())
        throw SilentAbort(QStringLiteral("Some Files were missing"));
}

} // namespace kvr
