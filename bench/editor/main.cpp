// Times opening a 24-megapixel JPEG in the image editor until the first paint of its picture, beside
// `vipsthumbnail` scaling the same file to the screen size, in interleaved rounds of one run; each result
// is checked (the editor painted a picture of the file's proportions, vips wrote a screen-sized JPEG).
// Run with QT_QPA_PLATFORM=offscreen; an argument gives the number of rounds (default 9).
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "gui/editor/frmimageeditor.h"
#include "gui/editor/imageviewerpaintbox.h"
#include "support/interleavedrounds.h"
#include "support/photojpeg.h"

namespace {

/// Notes the first paint event of the watched widget.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

bool OpenInEditor(const QString& file)
{
    kvr::TFrmImageEditor editor;
    PaintWatch watch;
    editor.PaintBox()->installEventFilter(&watch);
    editor.OpenForEdit(file, 0, nullptr);
    editor.show();
    while (!watch.painted)
        QApplication::processEvents();
    const QImage& display = editor.DisplayBitmap();
    return editor.Document().Size() == QSize(6000, 4000) && !display.isNull() &&
           std::abs(display.width() * 2 - display.height() * 3) <= 3;
}

bool Vips(const QString& vips, const QString& file, const QString& out, const QSize& screen)
{
    QFile::remove(out);
    QProcess process;
    process.start(vips, {file, QStringLiteral("--size"),
                         QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
                         QStringLiteral("-o"), out});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return false;
    const QSize size = QImageReader(out).size();
    return size.width() == screen.width() || size.height() == screen.height();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("foto24mp.jpg"));
    if (!kvr::test::WriteJpeg(file, kvr::test::PhotoLike(6000, 4000, 7), 0, 90)) {
        std::fprintf(stderr, "cannot write the test picture\n");
        return 1;
    }
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::fprintf(stderr, "vipsthumbnail not found\n");
        return 1;
    }
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QString out = dir.filePath(QStringLiteral("vips.jpg"));
    std::printf("24 MP JPEG (6000x4000, %lld bytes), screen %dx%d\n",
                static_cast<long long>(QFileInfo(file).size()), screen.width(), screen.height());
    const auto figures = kvr::bench::RunInterleaved(
        {{QStringLiteral("editor: open to the first paint"), [&] { return OpenInEditor(file); }},
         {QStringLiteral("vipsthumbnail to the screen size"), [&] { return Vips(vips, file, out, screen); }}},
        rounds);
    kvr::bench::PrintTable("Opening a 24 MP JPEG", figures);
    return 0;
}
