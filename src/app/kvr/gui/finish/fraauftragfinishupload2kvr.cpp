#include "app/kvr/gui/finish/fraauftragfinishupload2kvr.h"

#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

void TFraAuftragFinishUpload2Kvr::CreateSkinControls()
{
    TFraAuftragFinishUpload2::CreateSkinControls();
    AddSkinButton(QStringLiteral("btnPrint"), [this] { GuardEntry([this] { btnPrintClick(); }); });
}

void TFraAuftragFinishUpload2Kvr::ShowTask()
{
    TFraAuftragFinishUpload2::ShowTask();
    m_printed = false;
}

void TFraAuftragFinishUpload2Kvr::btnPrintClick()
{
    // The confirmation report comes with the print controller; until then the button says so.
    ShowInformation(TMainWindowDialogs::LaterVersionText(QStringLiteral("Bestätigung drucken")));
}

void TFraAuftragFinishUpload2Kvr::CheckBeforeDone()
{
    if (m_printed)
        return;
    if (!AskYesNo(
            QStringLiteral("Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?"), {},
            false))
        throw SilentAbort(QStringLiteral("Bestätigung drucken"));
}

} // namespace kvr
