/*
 * Keeps the image maps of a skin and checks references to pieces of them, written as "@name[x,y]".
 * Declaring a map reads only its size, and CheckPiece works from that size, so pieces can be
 * checked before any picture is loaded. LoadImage fetches the picture itself as a separate step.
 * Faulty declarations and refused pieces are logged as warnings.
 */
#include "gui/skinlayout/skinimagemap.h"

#include <QFileInfo>
#include <QImageReader>

#include "gui/skinlayout/skinpath.h"
#include "gui/skinlayout/skinpicture.h"
#include "gui/skinlayout/skinxml.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

QString PieceKindName(TSkinImagePieceKind kind)
{
    return kind == TSkinImagePieceKind::Image ? QStringLiteral("image") : QStringLiteral("control");
}

// The first reason why `path` gives no piece of `size`; empty when it does, with `rect` set.
QString PieceProblem(const TSkinImageMaps& maps, const QString& path, const QSize& size,
                     const QString& requiredMap, QRect& rect)
{
    // The tests go from the text to the map to the geometry, each relying on the ones before. A
    // path not in map form is reported as a file that does not exist.
    if (!TSkinImageMapPath::IsImageMapPath(path))
        return QStringLiteral("File does not exist");
    TSkinImageMapPath piece;
    bool parsed = false;
    // Parse can refuse a text by returning false or by raising; both end in the same message.
    try {
        parsed = piece.Parse(path);
    } catch (const Exception&) {
        parsed = false;
    }
    if (!parsed)
        return QStringLiteral("ImagePath %1 could not be parsed").arg(path);
    const TSkinImageMap* map = maps.Find(piece.mapName);
    if (map == nullptr)
        return QStringLiteral("ImageMap %1 does not exist").arg(piece.mapName);
    // An empty `requiredMap` accepts a piece from any map.
    if (!requiredMap.isEmpty() && requiredMap.compare(piece.mapName, Qt::CaseInsensitive) != 0)
        return QStringLiteral("ImageMap has to be %1 but was %2").arg(requiredMap, piece.mapName);
    // This has to come before the extents test, which would otherwise blame the size of a map
    // whose file was not found.
    if (map->HasError())
        return QStringLiteral("Error loading image from map (%1)").arg(SkinImageMapErrorName(map->Error()));
    // These are exclusive edges: x 10 with width 20 gives 30, which still fits a map 30 wide.
    const int right = piece.point.x() + size.width();
    const int bottom = piece.point.y() + size.height();
    if (right > map->Size().width() || bottom > map->Size().height())
        return QStringLiteral("Image rect right %1, bottom %2 violating imagemap extents width %3, height %4")
            .arg(right)
            .arg(bottom)
            .arg(map->Size().width())
            .arg(map->Size().height());
    rect = QRect(piece.point, size);
    return QString();
}

} // namespace

QString SkinImageMapErrorName(TSkinImageMapError error)
{
    return error == imeFileNotExists ? QStringLiteral("imeFileNotExists") : QStringLiteral("imeNone");
}

TSkinImageMap::TSkinImageMap(QString name, QString file) : m_name(std::move(name)), m_file(std::move(file)) {}

std::unique_ptr<TSkinImageMap> TSkinImageMap::FromXml(const QDomElement& element)
{
    return std::make_unique<TSkinImageMap>(element.attribute(QStringLiteral("name")),
                                           element.attribute(QStringLiteral("file")));
}

void TSkinImageMap::ReadSize(const QString& folder)
{
    const QString path = TSkinPath::Resolve(folder, m_file);
    if (path.isEmpty()) {
        m_error = imeFileNotExists;
        return;
    }
    // Clears the error of an earlier attempt, so reading again with another folder can succeed.
    m_error = imeNone;
    QImageReader reader(path);
    // Asks the reader for the size without decoding the picture. When the format gives none,
    // m_error stays imeNone and the zero size does the refusing.
    const QSize size = reader.size();
    if (size.isValid()) {
        m_size = size;
        return;
    }
    // Without a size every piece is refused as too large, which names the map in the log.
    m_size = QSize(0, 0);
    TLogFile::Instance().Log(QStringLiteral("Size of image map %1 (%2) could not be read: %3")
                                 .arg(m_name, path, reader.errorString()),
                             TLogLevel::Warning);
}

void TSkinImageMap::LoadImage(const QString& folder)
{
    Guarded(QStringLiteral("TSkinImageMap.LoadImage(%1): %2").arg(folder, m_file), [&] {
        // The path is resolved before the loaded test, so a file that has vanished sets the error
        // even when the picture is already there.
        const QString path = TSkinPath::Resolve(folder, m_file);
        if (path.isEmpty()) {
            m_error = imeFileNotExists;
            return;
        }
        // Repeated calls keep the picture that was loaded first.
        if (IsLoaded())
            return;
        m_picture = ReadSkinPicture(path);
    });
}

// Looks only at both ends of the text: "@map]" passes here, yet Parse returns false for it because
// "[" is absent.
bool TSkinImageMapPath::IsImageMapPath(const QString& text)
{
    return text.startsWith(QLatin1Char('@')) && text.endsWith(QLatin1Char(']'));
}

bool TSkinImageMapPath::Parse(const QString& text)
{
    // Resetting first means that a failed Parse leaves an empty name and the point 0,0 rather than
    // old values.
    mapName.clear();
    point = QPoint();
    const qsizetype open = text.indexOf(QLatin1Char('['));
    if (!text.startsWith(QLatin1Char('@')) || open < 0 || !text.endsWith(QLatin1Char(']')))
        return false;
    return Guarded(QStringLiteral("TSkinImageMapPath.Parse"), [&] {
        // For "@icons[16,32]" `open` is 6 and the length 13 - 6 - 2 = 5, giving "16,32"; the name
        // is the 5 characters after "@".
        const QString inside = text.mid(open + 1, text.size() - open - 2);
        const qsizetype comma = inside.indexOf(QLatin1Char(','));
        const QString xText = comma < 0 ? QString() : inside.left(comma);
        // Without a comma the whole text is taken as y, and x is passed on as an empty string.
        const QString yText = comma < 0 ? inside : inside.mid(comma + 1);
        // Both numbers are converted before a member is set, so an error cannot leave a name
        // without its point.
        const QPoint parsed(TSkinXml::ParseInt(xText), TSkinXml::ParseInt(yText));
        mapName = text.mid(1, open - 1);
        point = parsed;
        return true;
    });
}

// Writes the form that Parse reads, such as "@icons[16,32]".
QString TSkinImageMapPath::Text() const
{
    return QStringLiteral("@%1[%2,%3]").arg(mapName).arg(point.x()).arg(point.y());
}

void TSkinImageMaps::LoadRessources(const QDomElement& ressources, const QString& folder,
                                    const QString& hostName)
{
    for (const QDomElement& element : TSkinXml::Children(ressources, QString())) {
        std::unique_ptr<TSkinImageMap> map = TSkinImageMap::FromXml(element);
        map->ReadSize(folder);
        if (map->HasError())
            LogDeclarationError(*map, hostName);
        // A map with an error is kept too, so that its pieces are later refused with that error
        // instead of as belonging to an unknown map.
        m_maps.push_back(std::move(map));
    }
}

// With duplicate names the first declared map wins. The map stays owned by m_maps, and its address
// remains valid while further maps are added.
TSkinImageMap* TSkinImageMaps::Find(const QString& name) const
{
    for (const auto& map : m_maps)
        if (map->Name().compare(name, Qt::CaseInsensitive) == 0)
            return map.get();
    return nullptr;
}

// Makes a single file usable as a map by taking the file text as its name: "back.png" returns
// "@back.png[0,0]". If a map of that name exists already, the new one is discarded and the path
// refers to the existing one.
QString TSkinImageMaps::RegisterFileImageMap(const QString& file, const QString& folder,
                                             const QString& hostName)
{
    auto map = std::make_unique<TSkinImageMap>(file, file);
    map->ReadSize(folder);
    if (map->HasError())
        LogDeclarationError(*map, hostName);
    else if (Find(file) == nullptr)
        m_maps.push_back(std::move(map));
    // The path is returned even when the file was not found and no map was added; CheckPiece then
    // refuses it unless an earlier map has that name.
    return QStringLiteral("@%1[0,0]").arg(file);
}

bool TSkinImageMaps::CheckPiece(const QString& path, const QSize& size, const QString& requiredMap,
                                const QString& hostName, const QString& elementName, TSkinImagePieceKind kind,
                                QRect* rect) const
{
    QRect piece;
    const QString problem = PieceProblem(*this, path, size, requiredMap, piece);
    if (problem.isEmpty()) {
        // `rect` is optional and is written only on success, so a caller's value survives a
        // refusal.
        if (rect != nullptr)
            *rect = piece;
        return true;
    }
    TLogFile::Instance().Log(QStringLiteral("Skin %1: Image %2 for element %3 of type %4 not loaded: %5")
                                 .arg(hostName, path, elementName, PieceKindName(kind), problem),
                             TLogLevel::Warning);
    return false;
}

void TSkinImageMaps::UnloadAll()
{
    for (const auto& map : m_maps)
        map->Unload();
}

// The pointers are not owned by the caller and follow the order in which the maps were added.
std::vector<TSkinImageMap*> TSkinImageMaps::LoadedMaps() const
{
    std::vector<TSkinImageMap*> loaded;
    for (const auto& map : m_maps)
        if (map->IsLoaded())
            loaded.push_back(map.get());
    return loaded;
}

void TSkinImageMaps::LogDeclarationError(const TSkinImageMap& map, const QString& hostName)
{
    TLogFile::Instance().Log(QStringLiteral("Skin %1: Error %2 in declaration of ressource %3.")
                                 .arg(hostName, SkinImageMapErrorName(map.Error()), map.Name()),
                             TLogLevel::Warning);
}

} // namespace kvr
