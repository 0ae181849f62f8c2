/*
 * Carries out the program-wide commands by building a window, usually over m_parent, or by handing
 * an address to the browser. Where an answer is needed, exec() blocks until the dialog closes and
 * only Accepted counts as yes. The settings dialog, the online update and the web pages depend on
 * the edition's settings singleton and do nothing without it. The support, login and update
 * windows receive this object itself, so they can reach the other windows through it.
 */
#include "app/kvr/gui/workflow/mainwindowdialogs.h"

#include <QUrl>

#include "app/kvr/gui/partner/frmloginombralink.h"
#include "app/kvr/gui/settingsdialog/frmconfig.h"
#include "app/kvr/gui/support/frmsupportkvrdlg.h"
#include "app/kvr/gui/update/frmnews.h"
#include "app/kvr/gui/update/onlineupdatewindowhost.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "business/cart/auftragfilesystemfinishedimportcontroller.h"
#include "business/catalogue/haendlerrepository.h"
#include "gui/dialogs/frmaboutdlg.h"
#include "gui/dialogs/frmfileopendialog.h"
#include "gui/dialogs/frmhelp.h"
#include "gui/dialogs/frmlogviewer.h"
#include "gui/dialogs/helppages.h"
#include "gui/history/frmauftraghistory.h"
#include "gui/pricelist/frmpreisliste.h"
#include "gui/skin/urlopener.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

void TMainWindowDialogs::ShowAuftragHistorie()
{
    TFrmAuftragHistory::Execute(m_parent);
}

void TMainWindowDialogs::ShowPreisliste()
{
    TFrmPreisliste::Execute(m_parent);
}

// Mode and order are handed over before LoadSettings runs. Without a settings singleton the result
// is false, the same as after a cancel, and no dialog appears.
bool TMainWindowDialogs::ShowSetup(int mode, TAuftrag* auftrag)
{
    TKvrApplicationSettings* settings = TKvrApplicationSettings::Current();
    if (!settings)
        return false;
    // The dealer list is checked for a reload first, because the dialog is constructed from it.
    THaendlerRepository& dealers = THaendlerRepository::Instance();
    dealers.CheckReload();
    TFrmConfig dialog(*settings, dealers.GetHaendlerList(), m_parent);
    dialog.SetMode(mode);
    dialog.SetAuftrag(auftrag);
    // Help requests from inside the dialog come back to ShowHelp with no file, so the context
    // alone picks the page.
    dialog.OnHelp = [this](int helpContext) { ShowHelp(helpContext, QString()); };
    dialog.LoadSettings();
    return dialog.exec() == QDialog::Accepted;
}

void TMainWindowDialogs::RunOnlineUpdate(bool forced, TAuftrag* auftrag)
{
    if (TKvrApplicationSettings::Current())
        TOnlineUpdateWindowHost::Execute(forced, auftrag, this, m_parent);
}

// Turns the key into an address: ombralinkhelp is taken as it stands, download is built with the
// Os flag added, and the rest with the kProgram flags alone. An unknown key is not an error but
// ends at the homepage.
void TMainWindowDialogs::BrowseLabPage(const QString& key)
{
    auto* settings = TKvrApplicationSettings::Current();
    if (!settings)
        return;
    // News has its own window in the program, so it leaves before an address is built.
    if (key == QStringLiteral("news")) {
        TFrmNews::Instance().ShowNews(true);
        return;
    }
    const TKvrSystemSettings& system = settings->KvrSystemSettings();
    const TKvrSystemSettingsUrls& urls = system.KvrUrls();
    constexpr int kProgram =
        TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist | TApplicationUrlBuilder::Znr;
    QString url;
    if (key == QStringLiteral("ombralinkhelp"))
        url = urls.OmbralinkHelp;
    else if (key == QStringLiteral("download"))
        url = TApplicationUrlBuilder().Build(system.DefaultServer().Host, urls.Download,
                                             kProgram | TApplicationUrlBuilder::Os);
    else
        url = TApplicationUrlBuilder().Build(
            system.DefaultServer().Host, key == QStringLiteral("faq") ? urls.Faq : urls.Homepage, kProgram);
    // The addresses come from downloaded settings: only web pages are opened, never files or programs.
    const QUrl address(url);
    if (address.scheme() != QStringLiteral("http") && address.scheme() != QStringLiteral("https")) {
        TLogFile::Instance().Log(QStringLiteral("Not opening %1 page %2").arg(key, url), TLogLevel::Warning);
        ShowWarning(QStringLiteral("Die Internetseite kann nicht geöffnet werden: ") + url);
        return;
    }
    TDesktopUrlOpener().OpenUrl(address);
}

void TMainWindowDialogs::ShowLog()
{
    TFrmLogViewer viewer(m_parent);
    viewer.ShowLog(TLogFile::Instance().GetLogFileName());
}

void TMainWindowDialogs::ShowSupport()
{
    TFrmSupportKvrDlg dialog(*this, DesktopUrlOpener(), m_parent);
    dialog.Prepare(true);
    dialog.exec();
}

void TMainWindowDialogs::ShowAbout()
{
    // Declared before the dialog that is given it, so it is destroyed after the dialog.
    TDesktopUrlOpener opener;
    TFrmAboutDlg dialog(TAboutValues::FromSettings(),
                        TApplicationSettings::GetAppDir() + QStringLiteral("/skin/"), opener, m_parent);
    dialog.Execute();
}

void TMainWindowDialogs::ShowHelp(int helpContext, const QString& file)
{
    TDesktopUrlOpener opener;
    TFrmHelp help(TApplicationSettings::GetAppDir(), opener, m_parent);
    help.ShowHelp(static_cast<THelpContext>(helpContext), file);
}

bool TMainWindowDialogs::LoginOmbralink()
{
    TFrmLoginOmbralink dialog(*this, DesktopUrlOpener(), m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TMainWindowDialogs::SelectFinishedOrder(QString& folder)
{
    TAuftragFileSystemFinishedImportController controller;
    // The controller asks for a folder through this callback; false means the user cancelled, and
    // chosen then stays untouched.
    controller.SetFolderChooser([this](QString& chosen) {
        TFrmFileOpenDialog dialog(m_parent);
        dialog.Extensions() << QStringLiteral(".kvr");
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = dialog.GetDirectory();
        return true;
    });
    return controller.SelectDirectory(folder);
}

} // namespace kvr
