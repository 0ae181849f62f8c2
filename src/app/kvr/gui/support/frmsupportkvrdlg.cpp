/*
 * Fills the support request with the customer's name and e-mail address from the user settings and
 * holds the request back while the settings have no address. The same check runs when the dialog
 * first appears, where it only informs, and again in validation, where it stops the sending.
 */
#include "app/kvr/gui/support/frmsupportkvrdlg.h"

#include <QLineEdit>

#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvruser.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "gui/dialogs/helppages.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

TFrmSupportKvrDlg::TFrmSupportKvrDlg(IMainWindowDialogs& dialogs, IUrlOpener& opener, QWidget* parent)
    : TFrmSupportDlg(opener, parent), m_dialogs(dialogs)
{
}

void TFrmSupportKvrDlg::LoadUserData()
{
    const TKvrUser& customer = TKvrApplicationSettings::Instance().KvrUserSettings().Customer();
    edtName()->setText(customer.Name);
    edtEmailAdresse()->setText(customer.Email());
}

bool TFrmSupportKvrDlg::CheckEmailAddress()
{
    // The address is read from the settings, not from the edit field, so typing one into the
    // dialog does not satisfy this check.
    if (!TKvrApplicationSettings::Instance().KvrUserSettings().Customer().Email().isEmpty())
        return true;
    ShowInformation(
        QStringLiteral("Sie habe noch keine E-Mail Adresse in den Programm Einstellungen eingeben.") +
        QLatin1Char('\n') +
        QStringLiteral("Bitte tragen Sie diese dort ein um eine Supportanfrage schicken zu können."));
    return false;
}

void TFrmSupportKvrDlg::ValidateInput()
{
    // The customer has already been told by the check, hence the silent abort; the base class
    // validates only once an address exists.
    if (!CheckEmailAddress())
        throw SilentAbort(QStringLiteral("email not valid"));
    TFrmSupportDlg::ValidateInput();
}

void TFrmSupportKvrDlg::ShowConfig()
{
    m_dialogs.ShowSetup(2, nullptr);
    // The settings may have brought the missing e-mail address.
    edtEmailAdresse()->setText(TKvrApplicationSettings::Instance().KvrUserSettings().Customer().Email());
}

void TFrmSupportKvrDlg::ShowHelpPage()
{
    m_dialogs.ShowHelp(int(THelpContext::hcSupport), QString());
}

void TFrmSupportKvrDlg::OnFirstShow()
{
    // The result is dropped on purpose: the dialog stays open so that the settings can be reached
    // from it.
    CheckEmailAddress();
}

} // namespace kvr
