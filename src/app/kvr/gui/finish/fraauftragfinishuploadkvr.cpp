/*
 * Fills in the steps that the upload page leaves open: saving and removing a cart backup, the
 * history entry, and the offer to save the cart when the program closes. The controller calls the
 * first three; their errors are shown and logged in ReportError and do not reach it.
 */
#include "app/kvr/gui/finish/fraauftragfinishuploadkvr.h"

#include "business/cart/auftragcustomsavegameexportcontroller.h"
#include "business/export/auftraghistoryappender.h"
#include "business/order/auftrag.h"
#include "business/transfer/auftragfinishstatushandler.h"
#include "gui/finish/finishuploadcontroller.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

void TFraAuftragFinishUploadKvr::CloseQuery(bool closing, bool& canClose)
{
    TFraAuftragFinishUpload::CloseQuery(closing, canClose);
    // An order that already has an ArchivId is not offered for saving, and SaveCartBackup leaves
    // it out by the same test.
    if (!canClose || !closing || !IsTaskVisible() || !Auftrag() || !Auftrag()->ArchivId().isEmpty())
        return;
    SaveCartForNextStart(canClose);
}

void TFraAuftragFinishUploadKvr::SaveCartBackup()
{
    if (!Auftrag() || !Auftrag()->ArchivId().isEmpty())
        return;
    Controller().AddStatus(QStringLiteral("Warenkorb speichern"),
                           TAuftragFinishStatusHandler::KindInformation);
    try {
        TAuftragCustomSaveGameExportController().Execute(*Auftrag(), true);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Fehler beim Sichern des Warenkorbs"), e);
    }
}

// Needs no order, as the save games are deleted without reference to one; so there is no check for
// null here.
void TFraAuftragFinishUploadKvr::RemoveCartBackup()
{
    try {
        TAuftragCustomSaveGameExportController().DeleteSaveGames();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Fehler beim Entfernen der Warenkorbsicherung"), e);
    }
}

void TFraAuftragFinishUploadKvr::UpdateHistory()
{
    if (!Auftrag())
        return;
    Controller().AddStatus(QStringLiteral("History aktualisieren"),
                           TAuftragFinishStatusHandler::KindInformation);
    try {
        TAuftragHistoryAppender().Append(*Auftrag());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Fehler beim Aktualisieren der History"), e);
    }
}

// Called from the catch blocks: one row in the grid for the user, one log line with class name,
// text and exception message, then a wait of two seconds so that the row can be read before the
// controller goes on.
void TFraAuftragFinishUploadKvr::ReportError(const QString& text, const std::exception& e)
{
    Controller().AddStatus(text, TAuftragFinishStatusHandler::KindError);
    TLogFile::Instance().Log(QStringLiteral("%1.%2: %3").arg(ClassName(), text, ExceptionMessage(e)),
                             TLogLevel::Error);
    Controller().DoWait(2000);
}

} // namespace kvr
