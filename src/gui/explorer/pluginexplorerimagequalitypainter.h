#pragma once

// The image-quality icons drawn on the file thumbnails.

#include <vector>

#include <QHash>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

namespace kvr {

struct TSystemSettingsImageQuality;

/// Loads the icon file of an image-quality step on first use (16 x 16, white transparent) and draws it
/// at the top left of a thumbnail. Relative icon names are taken from the program folder.
class TPluginExplorerImageQualityPainter
{
public:
    static constexpr int IconSize = 16;

    /// Icons relative to the program folder.
    TPluginExplorerImageQualityPainter();
    explicit TPluginExplorerImageQualityPainter(QString baseFolder);

    /// Draws the quality's icon at (rect.left + 1, rect.top + 1); nothing when its file is missing or no
    /// picture.
    void Paint(const TSystemSettingsImageQuality& quality, QPainter& painter, const QRect& rect);
    /// The icons' height while one is loaded, else 0.
    int GetIconHeight() const { return m_images.empty() ? 0 : IconSize; }
    int Count() const { return static_cast<int>(m_images.size()); }

private:
    QString m_baseFolder;
    QHash<QString, int> m_indexes;
    std::vector<QPixmap> m_images;
};

} // namespace kvr
