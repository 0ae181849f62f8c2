/*
 * Reads one skin picture, picking the reader by the file name's suffix.
 */
#include "gui/skinlayout/skinpicture.h"

#include <QFileInfo>
#include <QImageReader>

#include "business/image/graphictools.h"
#include "system/exception.h"

namespace kvr {

QImage ReadSkinPicture(const QString& path)
{
    // The suffix alone decides, in any case of letters: PNG data under another suffix goes the
    // opaque way below and loses its alpha.
    if (QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return TGraphicTools::LoadPngToBitmap32(path);
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw Exception(QStringLiteral("Image %1 could not be read: %2").arg(path, reader.errorString()));
    // RGB32 drops the alpha before the change to the common premultiplied format.
    return picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace kvr
