#pragma once

// Reading the picture files of a skin.

#include <QImage>
#include <QString>

namespace kvr {

/// A picture file of a skin as the skin engine draws it: a PNG with its alpha channel, any other format
/// (read by Qt's readers, never by the image-processing library) opaque; both premultiplied ARGB.
/// Raises "Image <path> could not be read: <reason>".
QImage ReadSkinPicture(const QString& path);

} // namespace kvr
