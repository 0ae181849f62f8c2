#pragma once

// Image maps: the large pictures of a skin that its controls cut their pieces from.

#include <memory>
#include <vector>

#include <QDomElement>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace kvr {

enum TSkinImageMapError
{
    imeNone = 0,
    imeFileNotExists = 1,
};

/// "imeNone" or "imeFileNotExists".
QString SkinImageMapErrorName(TSkinImageMapError error);

/// One picture file of a skin: its size is read when the skin loads, its pixels only while shown.
class TSkinImageMap
{
public:
    TSkinImageMap(QString name, QString file);
    /// From the attributes "name" and "file" of a declaration.
    static std::unique_ptr<TSkinImageMap> FromXml(const QDomElement& element);

    const QString& Name() const { return m_name; }
    /// Relative to the skin folder.
    const QString& File() const { return m_file; }
    const QSize& Size() const { return m_size; }
    TSkinImageMapError Error() const { return m_error; }
    bool HasError() const { return m_error != imeNone; }
    /// Premultiplied ARGB; null until loaded. Copies share the pixels.
    const QImage& Picture() const { return m_picture; }
    bool IsLoaded() const { return !m_picture.isNull(); }

    /// Reads the size from the file's header only; a missing file sets imeFileNotExists.
    void ReadSize(const QString& folder);
    /// A missing file sets imeFileNotExists; otherwise loads the picture unless it is loaded: a PNG
    /// with its alpha, any other format opaque. Read errors raise wrapped with
    /// "TSkinImageMap.LoadImage(<folder>): <file>".
    void LoadImage(const QString& folder);
    void Unload() { m_picture = QImage(); }

private:
    QString m_name;
    QString m_file;
    QSize m_size{0, 0};
    TSkinImageMapError m_error = imeNone;
    QImage m_picture;
};

/// A piece of an image map as a skin writes it: "@<map>[X,Y]", the top-left corner in the map.
struct TSkinImageMapPath
{
    QString mapName;
    QPoint point;

    /// The first character is "@" and the last "]".
    static bool IsImageMapPath(const QString& text);
    /// True for "@", the map name, "[", X, ",", Y, "]"; false (the map name left empty) when the text
    /// does not start with "@", has no "[" or does not end with "]". A coordinate that is no integer
    /// raises wrapped with "TSkinImageMapPath.Parse".
    bool Parse(const QString& text);
    bool HasMap() const { return !mapName.isEmpty(); }
    QString Text() const;
};

/// What a piece is cut for, as the log names it.
enum class TSkinImagePieceKind
{
    /// Buttons and panels.
    Control,
    /// Picture controls.
    Image,
};

/// The image maps of one skin, with the checks of the pieces cut from them.
class TSkinImageMaps
{
public:
    /// One map per child element of `ressources` (any tag), each sized from `folder`; maps with an
    /// error are logged and kept, so every piece cut from them fails.
    void LoadRessources(const QDomElement& ressources, const QString& folder, const QString& hostName);
    /// The map named `name` ignoring case; null when there is none.
    TSkinImageMap* Find(const QString& name) const;
    /// Declares the file `file` as a map of its own name, unless one of that name exists or the file
    /// has an error (then logged), and returns the path of its whole picture, "@<file>[0,0]".
    QString RegisterFileImageMap(const QString& file, const QString& folder, const QString& hostName);
    /// Whether `path` gives a piece of `size` inside a usable map (and, when `requiredMap` is not
    /// empty, of that map); on success `*rect` is the piece's source rectangle. Otherwise logs the
    /// first reason as a warning and leaves `*rect` alone.
    bool CheckPiece(const QString& path, const QSize& size, const QString& requiredMap,
                    const QString& hostName, const QString& elementName, TSkinImagePieceKind kind,
                    QRect* rect) const;

    void UnloadAll();
    /// Drops every map; mappings that refer to them must be gone first.
    void Clear() { m_maps.clear(); }
    const std::vector<std::unique_ptr<TSkinImageMap>>& Maps() const { return m_maps; }
    std::vector<TSkinImageMap*> LoadedMaps() const;

    /// "Skin <host>: Error <error> in declaration of ressource <map>." as a warning.
    static void LogDeclarationError(const TSkinImageMap& map, const QString& hostName);

private:
    std::vector<std::unique_ptr<TSkinImageMap>> m_maps;
};

} // namespace kvr
