// The program's own start-up, as main.cpp runs it, ending at the first paint of the main window: prints
// the time of each start-up phase since the process began, then "painted <ms>" and quits.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include "app/kvr/gui/startup/programmain.h"
#include "app/kvr/gui/startup/programmainparts.h"
#include "gui/dialogs/messageboxprompter.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace {

QElapsedTimer g_clock;

void Mark(const char* phase)
{
    std::printf("phase %s %.2f\n", phase, double(g_clock.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
}

/// Ends the message loop at the first paint of the watched window or any widget inside it.
class FirstPaint : public QObject
{
public:
    QWidget* window = nullptr;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint && !m_seen && widget && widget->window() == window) {
            m_seen = true;
            std::printf("painted %.2f\n", double(g_clock.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

/// The program's parts with a mark where each phase of the start-up hands over to the next.
class TimedParts : public kvr::TProgramMainParts
{
public:
    QString LockFolder() override
    {
        Mark("qt-ready");
        return TProgramMainParts::LockFolder();
    }
    kvr::IImageCoderProbe& ImageCoders() override
    {
        if (!m_codersMarked) {
            m_codersMarked = true;
            Mark("settings-read");
        }
        return TProgramMainParts::ImageCoders();
    }
    std::unique_ptr<QWidget> CreateMainWindow() override
    {
        Mark("checks-done");
        auto window = TProgramMainParts::CreateMainWindow();
        Mark("window-built");
        return window;
    }
    int RunMessageLoop(QWidget& mainWindow) override
    {
        m_firstPaint.window = &mainWindow;
        qApp->installEventFilter(&m_firstPaint);
        return TProgramMainParts::RunMessageLoop(mainWindow);
    }

private:
    FirstPaint m_firstPaint;
    bool m_codersMarked = false;
};

/// The lines in today's log file so far.
qsizetype LogLines()
{
    QFile log(kvr::TLogFile::Instance().GetLogFileName());
    return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
}

} // namespace

int main(int argc, char** argv)
{
    g_clock.start();
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    kvr::TMessageBoxPrompter prompter;
    kvr::SetPrompter(&prompter);
    int result = 1;
    try {
        TimedParts parts;
        kvr::TProgramMain program(parts, QCoreApplication::arguments());
        const qsizetype linesBefore = LogLines();
        result = program.Run();
        std::printf("log-lines %lld\n", static_cast<long long>(LogLines() - linesBefore));
    } catch (const std::exception&) {
        result = 1;
    }
    kvr::SetPrompter(nullptr);
    return result;
}
