#pragma once

// The support request dialog of the edition.

#include "gui/support/frmsupportdlg.h"

namespace kvr {

class IMainWindowDialogs;

/// The support dialog with the customer's name and e-mail address; without an e-mail address nothing
/// can be sent, and "Einstellungen überprüfen" opens the restricted settings.
class TFrmSupportKvrDlg : public TFrmSupportDlg
{
public:
    TFrmSupportKvrDlg(IMainWindowDialogs& dialogs, IUrlOpener& opener, QWidget* parent = nullptr);

    /// False, after telling the customer, when the settings hold no e-mail address.
    bool CheckEmailAddress();

protected:
    void LoadUserData() override;
    void ValidateInput() override;
    void ShowConfig() override;
    void ShowHelpPage() override;
    void OnFirstShow() override;

private:
    IMainWindowDialogs& m_dialogs;
};

} // namespace kvr
