#include "app/kvr/gui/workflow/mainwindowdialogs.h"

#include "gui/dialogs/frmaboutdlg.h"
#include "gui/dialogs/frmhelp.h"
#include "gui/dialogs/frmlogviewer.h"
#include "gui/dialogs/helppages.h"
#include "gui/skin/urlopener.h"
#include "settings/application/applicationsettings.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

QString TMainWindowDialogs::LaterVersionText(const QString& function)
{
    return QStringLiteral(
               "Die Funktion \"%1\" ist in dieser Version noch nicht enthalten. Sie folgt mit einer "
               "späteren Version.")
        .arg(function);
}

void TMainWindowDialogs::ShowAuftragHistorie()
{
    ShowInformation(LaterVersionText(QStringLiteral("Auftragshistorie")));
}

void TMainWindowDialogs::ShowPreisliste()
{
    ShowInformation(LaterVersionText(QStringLiteral("Preisliste")));
}

bool TMainWindowDialogs::ShowSetup(int, TAuftrag*)
{
    ShowInformation(LaterVersionText(QStringLiteral("Einstellungen")));
    return false;
}

void TMainWindowDialogs::RunOnlineUpdate(bool, TAuftrag*)
{
    ShowInformation(LaterVersionText(QStringLiteral("Aktualisieren")));
}

void TMainWindowDialogs::BrowseLabPage(const QString& key)
{
    ShowInformation(LaterVersionText(QStringLiteral("Internetseite (%1)").arg(key)));
}

void TMainWindowDialogs::ShowLog()
{
    TFrmLogViewer viewer(m_parent);
    viewer.ShowLog(TLogFile::Instance().GetLogFileName());
}

void TMainWindowDialogs::ShowSupport()
{
    ShowInformation(LaterVersionText(QStringLiteral("Support")));
}

void TMainWindowDialogs::ShowAbout()
{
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

bool TMainWindowDialogs::SelectFinishedOrder(QString&)
{
    ShowInformation(LaterVersionText(QStringLiteral("Auftrag importieren")));
    return false;
}

} // namespace kvr
