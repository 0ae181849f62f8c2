// Kalvaro: the photo lab's ordering client.
#include <QApplication>
#include <QDir>

#include "app/kvr/gui/startup/programmain.h"
#include "app/kvr/gui/startup/programmainparts.h"
#include "gui/dialogs/messageboxprompter.h"
#include "platform/desktop/processkiller.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/prompter.h"

int main(int argc, char** argv)
{
    // Must exist before applicationDirPath() can answer.
    QApplication app(argc, argv);
    // The settings are installed from the current folder: always the program's own.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    kvr::TMessageBoxPrompter prompter;
    kvr::SetPrompter(&prompter);
    // Stays 1 as the exit code when an exception ends the run.
    int result = 1;
    bool forceTermination = false;
    try {
        // Declared before the program, so the parts are destroyed after it.
        kvr::TProgramMainParts parts;
        kvr::TProgramMain program(parts, QCoreApplication::arguments());
        result = program.Run();
        // Copied out because the program object is gone when the flag is tested.
        forceTermination = program.ForceTermination();
    } catch (const std::exception& e) {
        kvr::TApplicationSettings::DumpException(QString(), e);
        kvr::ShowError(kvr::ExceptionDump(e).join(QLatin1Char('\n')));
    }
    // Withdrawn only after the catch block has reported its error, and before the local prompter
    // is destroyed.
    kvr::SetPrompter(nullptr);
    if (forceTermination)
        kvr::TProcessKiller::KillProcessesByPath(QCoreApplication::applicationFilePath());
    return result;
}
