// The staged program in a real X server: its welcome page drawn by the skin, photographed into the
// build tree, and the program ended through the welcome page's quit button.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvr {
namespace {

/// The place the staged welcome layout gives the element `name`.
QRect LayoutPlace(const QString& name)
{
    // Looks only at the direct children of "elements" and adds no offsets, which is enough for
    // controls that lie straight on the page.
    QFile file(QStringLiteral(KVR_PROGRAM_DIR "/skin/layout_welcome.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    const QDomElement elements = document.documentElement().firstChildElement(QStringLiteral("elements"));
    for (QDomElement e = elements.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute(QStringLiteral("name")) != name)
            continue;
        const QDomElement p = e.firstChildElement(QStringLiteral("position"));
        return QRect(p.attribute("X").toInt(), p.attribute("Y").toInt(), p.attribute("width").toInt(),
                     p.attribute("height").toInt());
    }
    return {};
}

// Reads the colour from the skin's source data, not from the staged program. A missing file or
// name gives an invalid colour, which then matches no pixel of the picture.
QColor SkinColour(const QString& name)
{
    QFile file(QStringLiteral(KVR_SOURCE_DIR "/data/skin/maps.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QColor(QJsonDocument::fromJson(file.readAll()).object()["colours"].toObject()[name].toString());
}

TEST(ProgramWindowTest, TheWelcomePageIsDrawnAndTheQuitButtonEndsTheProgram)
{
    for (const char* tool : {"xvfb-run", "xdotool", "xwininfo", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is missing; tools/setup.sh installs it";
    }
    const QRect next = LayoutPlace(QStringLiteral("btnNext"));
    const QRect quit = LayoutPlace(QStringLiteral("cmdQuit"));
    // An empty place means the layout lacks the control, and the clicks and pixel checks below
    // would aim at nothing.
    ASSERT_FALSE(next.isEmpty());
    ASSERT_FALSE(quit.isEmpty());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString shots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString shot = shots + QStringLiteral("program_welcome.png");
    // Makes sure the picture examined later was taken by this run.
    QFile::remove(shot);

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The script receives the middle of the quit button through its environment, which is why the
    // process gets a changed copy and not the test's own.
    environment.insert(QStringLiteral("QUIT_X"), QString::number(quit.center().x()));
    environment.insert(QStringLiteral("QUIT_Y"), QString::number(quit.center().y()));
    // The program has to draw on the X server, even when the tests themselves run on another Qt
    // platform.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
               QStringLiteral("bash"),
               QStringLiteral(KVR_SOURCE_DIR "/tests/app/kvr/gui/workflow/programwindow.sh"),
               QStringLiteral(KVR_PROGRAM_DIR), shot, home.path()});
    // Stops after 50 seconds. Leaving the test destroys the QProcess, which kills a child that is
    // still running.
    ASSERT_TRUE(run.waitForFinished(50000)) << run.readAll().toStdString();
    const QByteArray output = run.readAll();
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();

    QImage screen(shot);
    ASSERT_FALSE(screen.isNull()) << output.toStdString();
    QSet<QRgb> colours;
    // Every seventh pixel in both directions is enough to tell a drawn page from an empty or
    // single-coloured one, at about a forty-ninth of the work.
    for (int y = 0; y < screen.height(); y += 7)
        for (int x = 0; x < screen.width(); x += 7)
            colours.insert(screen.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
    // The main action is filled with the accent colour left of its caption, the page around it is not.
    const QColor accent = SkinColour(QStringLiteral("accent"));
    // Layout places are used directly as picture coordinates, so the window's upper left corner
    // has to be that of the picture. 16 pixels in from the left edge is still before the caption.
    const QPoint inside(next.left() + 16, next.center().y());
    EXPECT_EQ(screen.pixelColor(inside), accent);
    // 12 pixels beyond the right and lower edges must have another colour, or a page filled
    // entirely with the accent would pass.
    EXPECT_NE(screen.pixelColor(next.right() + 12, next.center().y()), accent);
    EXPECT_NE(screen.pixelColor(next.left() + 16, next.bottom() + 12), accent);

    QStringList logs =
        QDir(home.path() + QStringLiteral("/share/kalvaro/log")).entryList({QStringLiteral("*.log")});
    // Exactly one log belongs to one start in a fresh home, and the name of the first is needed
    // next.
    ASSERT_EQ(logs.size(), 1) << output.toStdString();
    QFile log(home.path() + QStringLiteral("/share/kalvaro/log/") + logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // The welcome page is to be shown once, not a second time on the way to the end.
    EXPECT_TRUE(lines.filter(QStringLiteral("Show frame FraWelcome")).size() == 1);
    ASSERT_FALSE(lines.isEmpty());
    // As the last line it proves that the quit button led to a regular end and not to a killed
    // process.
    EXPECT_TRUE(lines.last().trimmed().endsWith(QStringLiteral("Closing application")))
        << lines.last().toStdString();
}

} // namespace
} // namespace kvr
