// iconpainter <icon.svg> <theme folder> <size>...: renders the icon into
// <theme folder>/<size>x<size>/apps/<icon name>.png for every size.
#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Loads one SVG and rasterises it separately for each requested size, so no picture is scaled from
// another. Sizes are handled in argument order, and the first bad size or failed write ends the
// run, leaving the pictures already written in place. Exit code 2 reports bad arguments, 1 an
// unreadable icon or a failed write.
int main(int argc, char* argv[])
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so the variable has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: iconpainter <icon.svg> <theme folder> <size>...\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "iconpainter: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // Only the last suffix is dropped: "a.b.svg" gives the name "a.b".
    const QString name = QFileInfo(args.at(1)).completeBaseName();
    for (const QString& text : args.mid(3)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size < 1) {
            std::fprintf(stderr, "iconpainter: not a size: %s\n", qPrintable(text));
            return 2;
        }
        // The size fills both %2 places, so "theme" and 48 give "theme/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        if (!QDir().mkpath(folder) ||
            !image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "iconpainter: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
