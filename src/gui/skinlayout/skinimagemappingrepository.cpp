/*
 * Keeps an ordered list of mappings from picture sources to the places that show them, and walks
 * it to fill or empty those places. Registering only records a mapping; pixels are read when
 * SwapIn or ReloadBitmap runs. Control mappings go through SwapInControl, where controls of one
 * map share its loaded picture, while file and stream mappings go through AssignBitmap, which
 * reads the source again on each call. Maps and controls are held as plain pointers, so the list
 * has to be cleared before they are destroyed.
 */
#include "gui/skinlayout/skinimagemappingrepository.h"

#include <algorithm>

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include "gui/skinlayout/skinpath.h"
#include "gui/skinlayout/skinpicture.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// The detour through RGB32 sets every pixel's alpha to 255; converting straight to the
// premultiplied format would keep the source's transparency.
QImage Opaque(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage ReadOpaque(QImageReader& reader, const QString& name)
{
    const QImage picture = reader.read();
    // The reader reports failure by a null image, not by raising, so it is turned into an
    // exception here; `name` serves only that message.
    if (picture.isNull())
        throw Exception(QStringLiteral("Image %1 could not be read: %2").arg(name, reader.errorString()));
    return Opaque(picture);
}

} // namespace

// Duplicates are not checked: if one control is registered twice, SwapIn calls it for both maps in
// turn and the later registration has the last word.
void TSkinControlImageMappingRepository::RegisterMapping(TSkinImageMap& map, IImageMapControl& control,
                                                         QString controlName)
{
    auto mapping = std::make_unique<Mapping>();
    mapping->kind = Mapping::Kind::Control;
    mapping->map = &map;
    mapping->control = &control;
    mapping->controlName = std::move(controlName);
    m_mappings.push_back(std::move(mapping));
}

void TSkinControlImageMappingRepository::RegisterStreamMapping(QByteArray encodedImage,
                                                               TSkinBitmapDestination destination)
{
    auto mapping = std::make_unique<Mapping>();
    mapping->kind = Mapping::Kind::Stream;
    mapping->stream = std::move(encodedImage);
    mapping->destination = std::move(destination);
    m_mappings.push_back(std::move(mapping));
}

void TSkinControlImageMappingRepository::RegisterFileMapping(QString file, TSkinBitmapDestination destination,
                                                             QPoint point)
{
    auto mapping = std::make_unique<Mapping>();
    mapping->kind = Mapping::Kind::File;
    mapping->file = std::move(file);
    mapping->destination = std::move(destination);
    mapping->point = point;
    m_mappings.push_back(std::move(mapping));
}

bool TSkinControlImageMappingRepository::HasMapping(const IImageMapControl& control) const
{
    return std::any_of(m_mappings.begin(), m_mappings.end(), [&](const auto& mapping) {
        return mapping->kind == Mapping::Kind::Control && mapping->control == &control;
    });
}

void TSkinControlImageMappingRepository::RemoveMappings(const void* destinationKey)
{
    std::erase_if(m_mappings, [&](const auto& mapping) {
        // The kind test matters for a null key: control mappings leave their destination's key at
        // null and would otherwise be removed along with the matches.
        return mapping->kind != Mapping::Kind::Control && mapping->destination.key == destinationKey;
    });
}

void TSkinControlImageMappingRepository::ReloadBitmap(const void* destinationKey, const QString& folder)
{
    for (const auto& mapping : m_mappings)
        if (mapping->kind != Mapping::Kind::Control && mapping->destination.key == destinationKey)
            AssignBitmap(*mapping, folder);
}

void TSkinControlImageMappingRepository::SwapIn(const QString& hostName, const QString& folder)
{
    // An exception from one mapping ends the loop, so earlier mappings keep their pictures and
    // later ones are not filled.
    for (const auto& mapping : m_mappings) {
        if (mapping->kind == Mapping::Kind::Control)
            SwapInControl(*mapping, hostName, folder);
        else
            AssignBitmap(*mapping, folder);
    }
}

void TSkinControlImageMappingRepository::SwapOut()
{
    for (const auto& mapping : m_mappings) {
        if (mapping->kind == Mapping::Kind::Control) {
            // The picture shares its pixels with the map, so both the control and the map have to
            // let go before the memory is freed. A map used by several controls is unloaded once
            // per control, which changes nothing after the first time.
            mapping->control->SetImageBitmap(QImage());
            mapping->map->Unload();
        } else if (mapping->destination.assign) {
            mapping->destination.assign(QImage());
        }
    }
}

QImage TSkinControlImageMappingRepository::LoadImageBitmap(const Mapping& mapping, const QString& folder)
{
    return Guarded(QStringLiteral("TSkinControlImageMappingRepository.LoadImageBitmap"), [&] {
        if (mapping.kind == Mapping::Kind::Stream) {
            // The buffer is declared before the reader because the reader pulls its data from it
            // and must be destroyed first.
            QBuffer buffer;
            buffer.setData(mapping.stream);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            return ReadOpaque(reader, QStringLiteral("stream"));
        }
        const QString path =
            QFileInfo(mapping.file).isAbsolute() ? mapping.file : TSkinPath::Resolve(folder, mapping.file);
        // An empty path means that TSkinPath refused or did not find a relative name; the file
        // test is there for absolute names, which skip that lookup.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            throw Exception(QStringLiteral("File %1 does not exist").arg(mapping.file));
        return ReadSkinPicture(path);
    });
}

void TSkinControlImageMappingRepository::AssignBitmap(const Mapping& mapping, const QString& folder)
{
    // Checked before loading, so a mapping without a receiver raises without reading its source.
    // SwapOut passes over such a mapping instead.
    if (!mapping.destination.assign)
        throw Exception(QStringLiteral("No supported destination"));
    const QImage picture = LoadImageBitmap(mapping, folder);
    mapping.destination.assign(mapping.destination.opaque ? picture.convertToFormat(QImage::Format_RGB32)
                                                          : picture);
}

void TSkinControlImageMappingRepository::SwapInControl(const Mapping& mapping, const QString& hostName,
                                                       const QString& folder)
{
    TSkinImageMap& map = *mapping.map;
    // Only the first control of a map causes a load; the next ones find the picture in place.
    if (!map.IsLoaded())
        map.LoadImage(folder);
    // Tested after the load because LoadImage records a missing file as the map's error instead of
    // raising. The null picture then replaces whatever the control showed before.
    if (map.HasError()) {
        TLogFile::Instance().Log(
            QStringLiteral("Skin %1 SwapIn: Not using imagemap %2 for control %3 due to error %4")
                .arg(hostName, map.Name(), mapping.controlName, SkinImageMapErrorName(map.Error())),
            TLogLevel::Error);
        mapping.control->SetImageBitmap(QImage());
        return;
    }
    mapping.control->SetImageBitmap(map.Picture());
}

} // namespace kvr
