#include "app/kvr/gui/finish/finishconfirmationprint.h"

#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

void TFinishConfirmationPrint::PrintClick()
{
    // The confirmation report comes with the print controller; until then the button says so.
    ShowInformation(TMainWindowDialogs::LaterVersionText(QStringLiteral("Bestätigung drucken")));
}

void TFinishConfirmationPrint::CheckBeforeDone() const
{
    if (m_printed)
        return;
    if (!AskYesNo(
            QStringLiteral("Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?"), {},
            false))
        throw SilentAbort(QStringLiteral("Bestätigung drucken"));
}

} // namespace kvr
