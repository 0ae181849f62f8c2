#pragma once

// Which pictures a skin loads when its frame is shown and drops when it is hidden.

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include "gui/skin/imagemapcontrol.h"
#include "gui/skinlayout/skinimagemap.h"

namespace kvr {

/// A picture outside the controls that a file or stream mapping fills, such as a paint box's background.
struct TSkinBitmapDestination
{
    /// Identifies the destination for RemoveMappings and ReloadBitmap (the object that owns the picture).
    const void* key = nullptr;
    /// Takes the loaded picture, or a null image on swap-out.
    std::function<void(const QImage&)> assign;
    /// The picture is handed over as Format_RGB32, its alpha dropped.
    bool opaque = false;
};

/// The mappings of one skin from picture sources (files, encoded streams, image maps) to the
/// destinations and controls that show them, in registration order.
class TSkinControlImageMappingRepository
{
public:
    /// The map's picture goes to `control`; both must outlive the mapping. `controlName` is for the log.
    void RegisterMapping(TSkinImageMap& map, IImageMapControl& control, QString controlName);
    /// `encodedImage` is a picture file's content in memory (a JPEG, say).
    void RegisterStreamMapping(QByteArray encodedImage, TSkinBitmapDestination destination);
    /// `file` is an absolute path, or one relative to the skin folder given to SwapIn and ReloadBitmap.
    /// `point` (-1, -1 for none) is kept with the mapping.
    void RegisterFileMapping(QString file, TSkinBitmapDestination destination, QPoint point = QPoint(-1, -1));

    bool HasMapping(const IImageMapControl& control) const;
    /// Removes every file and stream mapping of that destination.
    void RemoveMappings(const void* destinationKey);
    /// Loads and hands over, at once, the pictures of every file and stream mapping of that destination.
    void ReloadBitmap(const void* destinationKey, const QString& folder);

    /// Loads every source in registration order and hands it over; a control whose map has an error is
    /// logged and gets no picture. Load failures raise wrapped with
    /// "TSkinControlImageMappingRepository.LoadImageBitmap" (files and streams) or by the map.
    void SwapIn(const QString& hostName, const QString& folder);
    /// Every destination and control gets a null picture, and the maps used by controls unload theirs.
    void SwapOut();
    void Clear() { m_mappings.clear(); }
    std::size_t Count() const { return m_mappings.size(); }

private:
    struct Mapping
    {
        enum class Kind
        {
            File,
            Stream,
            Control,
        };
        Kind kind = Kind::File;
        TSkinBitmapDestination destination;
        QString file;
        QByteArray stream;
        QPoint point{-1, -1};
        TSkinImageMap* map = nullptr;
        IImageMapControl* control = nullptr;
        QString controlName;
    };

    static QImage LoadImageBitmap(const Mapping& mapping, const QString& folder);
    static void AssignBitmap(const Mapping& mapping, const QString& folder);
    static void SwapInControl(const Mapping& mapping, const QString& hostName, const QString& folder);

    std::vector<std::unique_ptr<Mapping>> m_mappings;
};

} // namespace kvr
