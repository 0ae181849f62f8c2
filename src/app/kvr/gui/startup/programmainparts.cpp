#include "app/kvr/gui/startup/programmainparts.h"

#include <QApplication>
#include <QScreen>

#include "app/kvr/gui/workflow/frmmain.h"
#include "platform/desktop/singleinstancelock.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

TProgramMainParts::TProgramMainParts() = default;
TProgramMainParts::~TProgramMainParts() = default;

int TProgramMainParts::ColorDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

QString TProgramMainParts::LockFolder()
{
    return TSingleInstanceLock::DefaultLockFolder();
}

bool TProgramMainParts::RunOnlineUpdate()
{
    // No update task is due.
    return false;
}

void TProgramMainParts::ShowUpdateRequired()
{
    ShowWarning(
        QStringLiteral("Die Version %1 ist nicht mehr aktuell. ").arg(TApplicationSettings::GetFileVersion()),
        QStringLiteral("Kalvaro - Update erforderlich"));
}

void TProgramMainParts::ShowErrorDetails(const QString& message, const QStringList& details)
{
    ShowError(details.isEmpty() ? message
                                : message + QStringLiteral("\n\n") + details.join(QLatin1Char('\n')));
}

void TProgramMainParts::ShowException(const QString& message, const std::exception& e)
{
    ShowExceptionDialog(message, e, true, TExceptionKind::Error);
}

void TProgramMainParts::ShowExceptionDialog(const QString& message, const std::exception& e, bool details,
                                            TExceptionKind kind)
{
    QString text = message.isEmpty() ? ExceptionMessage(e) : message;
    if (details)
        text += QStringLiteral("\n\n") + ExceptionDump(e).join(QLatin1Char('\n'));
    const IPrompter::Kind shown = kind == TExceptionKind::Warning       ? IPrompter::Kind::Warning
                                  : kind == TExceptionKind::Information ? IPrompter::Kind::Information
                                                                        : IPrompter::Kind::Error;
    Prompter().Show(shown, QString(), text, {IPrompter::Answer::Ok}, IPrompter::Answer::Ok);
}

std::unique_ptr<QWidget> TProgramMainParts::CreateMainWindow()
{
    return std::make_unique<TFrmMain>();
}

int TProgramMainParts::RunMessageLoop(QWidget& mainWindow)
{
    mainWindow.showMaximized();
    mainWindow.raise();
    mainWindow.activateWindow();
    return QApplication::exec();
}

} // namespace kvr
