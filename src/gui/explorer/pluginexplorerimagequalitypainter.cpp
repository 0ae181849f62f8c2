/*
 * Draws small quality icons and keeps each loaded one for later calls. Paint looks the file name
 * up in m_indexes, which gives a position in m_images; a new icon is loaded, scaled and masked
 * first. Icons are appended and not removed, so stored positions stay valid.
 */
#include "gui/explorer/pluginexplorerimagequalitypainter.h"

#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"

namespace kvr {

TPluginExplorerImageQualityPainter::TPluginExplorerImageQualityPainter()
    : TPluginExplorerImageQualityPainter(TApplicationSettings::GetAppDir())
{
}

TPluginExplorerImageQualityPainter::TPluginExplorerImageQualityPainter(QString baseFolder)
    : m_baseFolder(std::move(baseFolder))
{
}

void TPluginExplorerImageQualityPainter::Paint(const TSystemSettingsImageQuality& quality, QPainter& painter,
                                               const QRect& rect)
{
    const QString& name = quality.Filename;
    if (name.isEmpty())
        return;
    auto index = m_indexes.constFind(name);
    if (index == m_indexes.constEnd()) {
        // The name comes from the lab's settings; it is read from the program folder, whatever the current
        // folder.
        const QString path = QDir(m_baseFolder).absoluteFilePath(QDir::fromNativeSeparators(name));
        // A failed load is not remembered: the next Paint looks for the file again, so an icon
        // that appears later is picked up.
        if (!QFileInfo(path).isFile())
            return;
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull())
            return;
        // The proportions are not kept: a 32 x 16 picture is squeezed to 16 x 16.
        QPixmap icon = QPixmap::fromImage(
            image.scaled(IconSize, IconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The mask is made from the scaled picture so that both have the same size. Pixels that
        // are exactly white become transparent; edge pixels blended by the smooth scaling stay
        // visible.
        icon.setMask(icon.createMaskFromColor(Qt::white));
        m_images.push_back(icon);
        index = m_indexes.insert(name, static_cast<int>(m_images.size()) - 1);
    }
    painter.drawPixmap(rect.left() + 1, rect.top() + 1, m_images[static_cast<size_t>(index.value())]);
}

} // namespace kvr
