/*
 * Runs the import controller with the settings of the running application, or with neutral ones
 * when there is no application instance, and keeps the given window busy meanwhile.
 */
#include "gui/fileselection/pendingfileimport.h"

#include "gui/fileselection/windowbusy.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "settings/user/adobergbusersettings.h"
#include "settings/user/usersettings.h"

namespace kvr {

void TPendingFileImport::Execute(
    TAuftrag& auftrag, const QString& tempFolder, const TImageColorspaceConversion* conversion,
    QWidget* window, int progressStart,
    const std::vector<TAuftragCustomFileImportController::TThumbnail>& thumbnails)
{
    const bool settings = TApplicationSettings::HasInstance();
    const bool active =
        settings && TApplicationSettings::Instance().UserSettings().AdobeRgb().IsConversionActive();
    TAuftragFilenameNummernkreis own;
    // Bound by reference, so numbers drawn here advance the application's counter. The local one
    // lasts for this call only.
    TAuftragFilenameNummernkreis& counter = settings ? TApplicationSettings::Instance().Nummernkreis() : own;
    TAuftragCustomFileImportController import(tempFolder, conversion, active);
    import.SetOnBusy(TWindowBusy::For(window));
    import.Execute(auftrag, progressStart, counter, thumbnails);
}

} // namespace kvr
