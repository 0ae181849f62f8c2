// Kalvaro: the photo lab's ordering client.
#include <QApplication>
#include <QMainWindow>

#include "system/exception.h"
#include "system/logfile.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvaro"));
    QApplication::setApplicationVersion(QStringLiteral(KVR_VERSION));

    kvr::TLogFile& log = kvr::TLogFile::Instance();
    if (!kvr::GuardEntry([&] {
            log.Initialize();
            log.Log(QStringLiteral("Starting application %1").arg(QStringLiteral(KVR_VERSION)),
                    kvr::TLogLevel::Information);
        }))
        return 1;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kalvaro"));
    window.resize(1024, 768);
    window.show();
    const int result = app.exec();
    kvr::GuardEntry([&] { log.Log(QStringLiteral("Closing application"), kvr::TLogLevel::Information); });
    return result;
}
