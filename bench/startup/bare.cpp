// The peer of the start-up benchmark: a bare Qt Widgets window of the program's size that prints
// "painted <ms>" at its first paint and quits.
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

namespace {

QElapsedTimer g_clock;

class Window : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!m_seen) {
            m_seen = true;
            std::printf("painted %.2f\n", double(g_clock.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    g_clock.start();
    QApplication app(argc, argv);
    Window window;
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
