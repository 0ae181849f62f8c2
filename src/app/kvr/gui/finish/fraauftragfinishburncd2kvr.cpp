#include "app/kvr/gui/finish/fraauftragfinishburncd2kvr.h"

#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

void TFraAuftragFinishBurnCd2Kvr::CreateSkinControls()
{
    TFraAuftragFinishBurnCd2::CreateSkinControls();
    AddSkinButton(QStringLiteral("btnPrint"), [this] { GuardEntry([this] { btnPrintClick(); }); });
}

void TFraAuftragFinishBurnCd2Kvr::ShowTask()
{
    TFraAuftragFinishBurnCd2::ShowTask();
    m_printed = false;
}

void TFraAuftragFinishBurnCd2Kvr::btnPrintClick()
{
    // The confirmation report comes with the print controller; until then the button says so.
    ShowInformation(TMainWindowDialogs::LaterVersionText(QStringLiteral("Bestätigung drucken")));
}

void TFraAuftragFinishBurnCd2Kvr::CheckBeforeDone()
{
    if (m_printed)
        return;
    if (!AskYesNo(
            QStringLiteral("Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?"), {},
            false))
        throw SilentAbort(QStringLiteral("Bestätigung drucken"));
}

} // namespace kvr
