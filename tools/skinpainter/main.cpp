// skinpainter: paints the default skin's image maps and fills its layout templates.
//
//   skinpainter SOURCE_FOLDER SKIN_FOLDER
//
// Reads SOURCE_FOLDER/maps.json with the page tables SOURCE_FOLDER/maps/*.json, paints every map it lists
// into SKIN_FOLDER as PNG and the order confirmation's header picture as JPEG, and writes each
// SOURCE_FOLDER/layout_*.xml into SKIN_FOLDER with its {{fields}} filled from the table, so a caption or
// a colour changes in one place and pictures and layouts follow.
#include <cstdio>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QXmlStreamReader>

#include "skinlayouttemplate.h"
#include "skinlogopainter.h"
#include "skinmappainter.h"
#include "skinmaptable.h"
#include "system/exception.h"
#include "system/filetools.h"

namespace {

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw kvr::Exception(QStringLiteral("PNG: %1").arg(writer.errorString()));
    return bytes;
}

QByteArray Jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    if (!writer.write(image))
        throw kvr::Exception(QStringLiteral("JPEG: %1").arg(writer.errorString()));
    return bytes;
}

void CheckWellFormed(const QString& text, const QString& source)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        throw kvr::Exception(
            QStringLiteral("%1, line %2: %3").arg(source).arg(reader.lineNumber()).arg(reader.errorString()));
}

void PaintSkin(const QString& sourceFolder, const QString& skinFolder)
{
    const QDir source(sourceFolder);
    const kvr::TSkinMapTable table = kvr::TSkinMapTable::ReadFolder(sourceFolder);
    if (!QDir().mkpath(skinFolder))
        throw kvr::Exception(QStringLiteral("%1: cannot create the folder").arg(skinFolder));
    const QDir target(skinFolder);

    const kvr::TSkinMapPainter painter(table);
    for (const kvr::TSkinMap& map : table.Maps())
        kvr::TFileTools::WriteFile(target.filePath(map.File), Png(painter.Paint(map)));
    kvr::TFileTools::WriteFile(target.filePath(kvr::TSkinLogoPainter::FileName()),
                               Jpeg(kvr::TSkinLogoPainter(table).Paint()));

    const QStringList layouts =
        source.entryList({QStringLiteral("layout_*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : layouts) {
        const QString path = source.filePath(name);
        const QString filled =
            kvr::TSkinLayoutTemplate::Fill(QString::fromUtf8(kvr::TFileTools::ReadFile(path)), table, path);
        CheckWellFormed(filled, path);
        kvr::TFileTools::WriteFile(target.filePath(name), filled.toUtf8());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The tool never shows a window; the offscreen platform also keeps a display's settings out of it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fputs("usage: skinpainter SOURCE_FOLDER SKIN_FOLDER\n", stderr);
        return 2;
    }
    try {
        PaintSkin(args[0], args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skinpainter: %s\n", qPrintable(kvr::ExceptionMessage(e)));
        return 1;
    }
    return 0;
}
