/*
 * Writes the cart as an archive into the user's save folder, and can empty that folder again.
 * Execute runs the question, the callback before saving and the export in that order, all inside
 * one guarded call. Both saving and deleting take their folder from SaveDir, so they work on the
 * same place.
 */
#include "business/cart/auftragcustomsavegameexportcontroller.h"

#include <memory>

#include <QDir>

#include "business/cart/istatuswindow.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragexporter.h"
#include "settings/application/applicationsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/prompter.h"

namespace kvr {

TAuftragCustomSaveGameExportController::TAuftragCustomSaveGameExportController() = default;

QString TAuftragCustomSaveGameExportController::SaveDir()
{
    return TApplicationSettings::Instance().UserSettings().WorkingDirectory().GetSaveDir();
}

bool TAuftragCustomSaveGameExportController::AskSave(const TAuftrag& auftrag)
{
    if (!auftrag.ArchivId().isEmpty() || auftrag.GetBildPositionCount() == 0)
        return false;
    const IPrompter::Answer answer = Prompter().Show(
        IPrompter::Kind::Confirmation, QString(),
        QStringLiteral("Wollen Sie den Inhalt des Warenkorbs speichern?"),
        {IPrompter::Answer::Yes, IPrompter::Answer::No, IPrompter::Answer::Cancel}, IPrompter::Answer::Yes);
    // Cancel has to throw, because false already means going on without saving.
    if (answer == IPrompter::Answer::Cancel)
        throw SilentAbort(QStringLiteral("Shutdown aborted"));
    return answer == IPrompter::Answer::Yes;
}

void TAuftragCustomSaveGameExportController::Execute(TAuftrag& auftrag, bool force)
{
    Guarded(QStringLiteral("TAuftragCustomSaveGameExportController.Execute"), [&] {
        // With `force` the question is never shown, since AskSave is not called.
        if (!force && !AskSave(auftrag))
            return;
        // Runs ahead of the exporter so that its changes to the order reach the archive; if it
        // throws, nothing has been exported yet.
        if (m_beforeSaving)
            m_beforeSaving();
        std::unique_ptr<IStatusWindow> status;
        if (m_showStatusWindow) {
            status = CreateStatusWindow();
            status->SetTitle(QStringLiteral("Auftrag speichern"));
            status->SetStatusText(QString());
            status->Show();
        }
        TAuftragExporter exporter;
        if (m_clock)
            exporter.SetClock(m_clock);
        exporter.Execute(auftrag, SaveDir(), false);
        if (status)
            status->Hide();
    });
}

void TAuftragCustomSaveGameExportController::DeleteSaveGames()
{
    const QString folder = SaveDir();
    // A missing folder counts as having no saved carts, not as an error.
    if (!QDir(folder).exists())
        return;
    if (!TFileTools::DeleteDirectoryContent(folder))
        throw Exception(QStringLiteral("The saved carts in %1 could not all be deleted").arg(folder));
}

} // namespace kvr
