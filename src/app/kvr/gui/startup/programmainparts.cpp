/*
 * Serves the start-up from the real desktop: Qt's primary screen, the update dialogs, the error
 * dialog and the main window. The object installs the status window factory when it is made and
 * clears it when it goes, so it has to outlive the work that opens progress windows. An end
 * request left by the update dialog is read in RunMessageLoop, which then returns before the main
 * window is shown.
 */
#include "app/kvr/gui/startup/programmainparts.h"

#include <QApplication>
#include <QScreen>

#include "app/kvr/gui/update/frmupdatedlg.h"
#include "app/kvr/gui/update/onlineupdatewindowhost.h"
#include "app/kvr/gui/workflow/frmmain.h"
#include "business/cart/istatuswindow.h"
#include "gui/dialogs/frmstatus.h"
#include "platform/desktop/singleinstancelock.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

TProgramMainParts::TProgramMainParts()
{
    TFrmStatus::InstallFactory();
}

TProgramMainParts::~TProgramMainParts()
{
    SetStatusWindowFactory({});
}

int TProgramMainParts::ColorDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the depth is 0, so a caller must not take 0 for a real colour
    // depth.
    return screen ? screen->depth() : 0;
}

QString TProgramMainParts::LockFolder()
{
    return TSingleInstanceLock::DefaultLockFolder();
}

bool TProgramMainParts::RunOnlineUpdate()
{
    return TOnlineUpdateWindowHost::Execute(false, nullptr, nullptr, nullptr);
}

void TProgramMainParts::ShowUpdateRequired()
{
    TFrmUpdateDlg dialog;
    // The request is static state of the dialog class, so it is still there for RunMessageLoop
    // after this local dialog is gone.
    if (dialog.ShowUpdate(true) == TFrmUpdateDlg::Result::Yes)
        TFrmUpdateDlg::RequestProgramEnd();
}

void TProgramMainParts::ShowErrorDetails(const QString& message, const QStringList& details)
{
    TFrmException::CreateForMessage(nullptr, TExceptionKind::Error, details.join(QLatin1Char('\n')), message)
        ->exec();
}

void TProgramMainParts::ShowException(const QString& message, const std::exception& e)
{
    ShowExceptionDialog(message, e, true, TExceptionKind::Error);
}

void TProgramMainParts::ShowExceptionDialog(const QString& message, const std::exception& e, bool details,
                                            TExceptionKind kind)
{
    m_errorDialog.ShowExceptionDialog(message, e, details, kind);
}

std::unique_ptr<QWidget> TProgramMainParts::CreateMainWindow()
{
    return std::make_unique<TFrmMain>();
}

int TProgramMainParts::RunMessageLoop(QWidget& mainWindow)
{
    // A new setup started during the start-up's update has taken over.
    if (TFrmUpdateDlg::ProgramEndRequested())
        return 0;
    mainWindow.showMaximized();
    mainWindow.raise();
    mainWindow.activateWindow();
    return QApplication::exec();
}

} // namespace kvr
