#pragma once

// How the file list is shown, read from the skin properties of lstFiles.

#include <QColor>
#include <QSize>
#include <QStringList>

#include "settings/plugins/pluginsusersettingsexplorer.h"

namespace kvr {

/// The cell size of the thumbnails and the size and background of the hover preview for one display
/// of the file list, from the skin's property lines ("name=value") of lstFiles.
struct TExplorerViewSettings
{
    static constexpr int DefaultThumbSize = 70;

    TExplorerDisplay Display = TExplorerDisplay::ThumbsMedium;
    QSize ThumbSize{DefaultThumbSize, DefaultThumbSize};
    int PreviewWidth = 0;
    int PreviewHeight = 0;
    /// Invalid when the skin names none: the preview keeps the colour of a tooltip.
    QColor PreviewBackground;

    /// thumb.<small|medium|large>.width/height/previewWidth/previewHeight for the thumbnail displays
    /// (a cell of 70 x 70 when width or height is missing or 0); for details the preview's width comes
    /// from details.previewHeight and its height from details.previewWidth; preview.backgroundColor.
    /// Missing or invalid numbers count 0.
    static TExplorerViewSettings FromSkin(TExplorerDisplay display, const QStringList& properties);

    bool operator==(const TExplorerViewSettings& other) const;
    bool operator!=(const TExplorerViewSettings& other) const { return !(*this == other); }
};

} // namespace kvr
