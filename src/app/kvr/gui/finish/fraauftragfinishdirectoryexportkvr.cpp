/*
 * Adds two steps to the export page: a history entry, written when the controller calls
 * UpdateHistory, and an offer to save the cart when the program closes.
 */
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexportkvr.h"

#include "business/export/auftraghistoryappender.h"
#include "business/order/auftrag.h"
#include "business/transfer/auftragfinishstatushandler.h"
#include "gui/finish/finishdirectoryexportcontroller.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

void TFraAuftragFinishDirectoryExportKvr::CloseQuery(bool closing, bool& canClose)
{
    TFraAuftragFinishDirectoryExport::CloseQuery(closing, canClose);
    // Saving is offered only if closing is still allowed, the program really closes, and this page
    // is the visible one with an order. SaveCartForNextStart gets canClose and may still withdraw
    // it.
    if (!canClose || !closing || !IsTaskVisible() || !Auftrag())
        return;
    SaveCartForNextStart(canClose);
}

void TFraAuftragFinishDirectoryExportKvr::UpdateHistory()
{
    if (!Auftrag())
        return;
    Controller().AddStatus(QStringLiteral("History aktualisieren"),
                           TAuftragFinishStatusHandler::KindInformation);
    // A failed history entry must not turn a finished export into a failed one, so the exception
    // ends here.
    try {
        TAuftragHistoryAppender().Append(*Auftrag());
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Fehler beim Aktualisieren der History");
        Controller().AddStatus(text, TAuftragFinishStatusHandler::KindError);
        TLogFile::Instance().Log(QStringLiteral("%1.%2: %3").arg(ClassName(), text, ExceptionMessage(e)),
                                 TLogLevel::Error);
        // Leaves the error row readable for two seconds before control returns to the controller.
        Controller().DoWait(2000);
    }
}

} // namespace kvr
