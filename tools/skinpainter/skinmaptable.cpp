/*
 * Turns the JSON text of a skin table into placed pieces, checking as it goes and throwing at the
 * first fault, so a caller gets a complete table or none. The text comes from one file or is first
 * merged from a main table and its page tables; both ways end in the same parser. Parsing runs in
 * a fixed order: colours, then the styles that name them, then the maps whose pieces point at the
 * styles. Each piece gets its origin while its map is read, by stacking the pieces downwards. The
 * small geometry and lookup functions then work on that finished data.
 */
#include "skinmaptable.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "system/exception.h"
#include "system/filetools.h"

namespace kvr {

namespace {

// The index is the TSkinButtonState value, so the order here must follow that enum; ReadStyle uses
// it to find the slot in Looks for each key.
const char* const StateNames[sbStateCount] = {"base", "highlighted", "disabled", "checked"};

/// Reads the parts of the table and names the entry in every error.
class TTableReader
{
public:
    explicit TTableReader(QString source) : m_source(std::move(source)) {}

    // Builds "source: where: what", for example "maps.json: map main, piece ok: the id is used
    // twice". The three texts go into one arg call, so a percent sign in a path is not taken for a
    // place marker. Callers rely on the noreturn: NamedColour dereferences its iterator right
    // after the check, and KindOf ends on this call without a return.
    [[noreturn]] void Fail(const QString& where, const QString& what) const
    {
        throw Exception(QStringLiteral("%1: %2: %3").arg(m_source, where, what));
    }

    // A JSON null counts as missing, just like an absent key. The type is left to the caller:
    // toObject or toArray on a value of another type gives an empty result, which the later checks
    // then see.
    QJsonValue Required(const QJsonObject& object, const QString& key, const QString& where) const
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull())
            Fail(where, QStringLiteral("\"%1\" is missing").arg(key));
        return value;
    }

    QString Text(const QJsonObject& object, const QString& key, const QString& where) const
    {
        const QJsonValue value = Required(object, key, where);
        if (!value.isString() || value.toString().isEmpty())
            Fail(where, QStringLiteral("\"%1\" must be a text").arg(key));
        return value.toString();
    }

    // Only an absent key gives the fallback; a null, a text, 2.5 or -1 raises. JSON numbers arrive
    // as doubles, so the comparison with the truncated value is what finds a fraction: 2.5 becomes
    // 2 and differs.
    int Integer(const QJsonObject& object, const QString& key, int fallback, const QString& where) const
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble() || value.toDouble() != static_cast<int>(value.toDouble()) || value.toInt() < 0)
            Fail(where, QStringLiteral("\"%1\" must be a whole number of at least 0").arg(key));
        return value.toInt();
    }

    // An absent key gives an invalid QColor, which a look takes as "paint nothing". A key that is
    // present must name a known colour; a null or a number turns into an empty text here and is
    // looked up as such.
    QColor NamedColour(const std::map<QString, QColor>& colours, const QJsonObject& object,
                       const QString& key, const QString& where) const
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return {};
        const auto it = colours.find(value.toString());
        if (it == colours.end())
            Fail(where, QStringLiteral("\"%1\" names the unknown colour \"%2\"").arg(key, value.toString()));
        return it->second;
    }

private:
    QString m_source;
};

// The match is exact and case-sensitive, so "Buttons" raises.
TSkinMapKind KindOf(const TTableReader& reader, const QString& text, const QString& where)
{
    if (text == QLatin1String("buttons"))
        return TSkinMapKind::Buttons;
    if (text == QLatin1String("captions"))
        return TSkinMapKind::Captions;
    if (text == QLatin1String("panels"))
        return TSkinMapKind::Panels;
    reader.Fail(where, QStringLiteral("unknown kind \"%1\" (buttons, captions or panels)").arg(text));
}

// Needs the complete colour list, because names are resolved to QColor values here and the style
// keeps no link to the list. The checks cover the style on its own; whether it suits a map is
// decided in Parse, where the map's kind is known.
TSkinPieceStyle ReadStyle(const TTableReader& reader, const std::map<QString, QColor>& colours,
                          const QString& name, const QJsonObject& object)
{
    const QString where = QStringLiteral("style %1").arg(name);
    TSkinPieceStyle style;
    style.Name = name;
    // Integer writes its fallback over the field, so the fallbacks in these calls decide, not the
    // defaults in TSkinPieceStyle. The two agree now and should be changed together.
    style.Radius = reader.Integer(object, QStringLiteral("radius"), 0, where);
    style.Backdrop = reader.NamedColour(colours, object, QStringLiteral("backdrop"), where);
    // The listed colours are all valid, so an invalid one here means that the key is absent. This
    // makes the backdrop the one colour a style must have.
    if (!style.Backdrop.isValid())
        reader.Fail(where, QStringLiteral("\"backdrop\" is missing: the corners need the page's colour"));
    style.FontPixels = reader.Integer(object, QStringLiteral("font"), 14, where);
    style.LetterSpacing = object.value(QStringLiteral("letterSpacing")).toDouble(0);
    const QString align = object.value(QStringLiteral("align")).toString(QStringLiteral("center"));
    if (align != QLatin1String("left") && align != QLatin1String("center"))
        reader.Fail(where, QStringLiteral("\"align\" must be left or center"));
    style.AlignLeft = align == QLatin1String("left");
    style.Padding = reader.Integer(object, QStringLiteral("padding"), 12, where);
    style.IconPixels = reader.Integer(object, QStringLiteral("icon"), 0, where);
    style.Gap = reader.Integer(object, QStringLiteral("gap"), 0, where);
    style.IconAfter = object.value(QStringLiteral("iconAfter")).toBool(false);

    // The presence of "corner" alone makes a panel style. Otherwise Kind keeps its default,
    // Buttons, for caption styles too, so Kind tells panels from the rest but not buttons from
    // captions.
    if (object.contains(QStringLiteral("corner"))) {
        style.Kind = TSkinMapKind::Panels;
        style.Corner = reader.Integer(object, QStringLiteral("corner"), 0, where);
        // With a corner of 8 the radius may be 0 to 8, so the rounding fits into one corner cell
        // of the block.
        if (style.Corner < 1 || style.Radius > style.Corner)
            reader.Fail(where, QStringLiteral("\"corner\" must be at least 1 and at least the radius"));
    } else {
        const QJsonArray size = reader.Required(object, QStringLiteral("size"), where).toArray();
        // toInt gives 0 for a text or a fraction, so [120, "30"] and [120, 30.5] are refused by
        // the same test as a zero size.
        if (size.size() != 2 || size.at(0).toInt() < 1 || size.at(1).toInt() < 1)
            reader.Fail(where, QStringLiteral("\"size\" must be [width, height]"));
        style.Size = QSize(size.at(0).toInt(), size.at(1).toInt());
    }

    // The style's weight is the fallback for each look: with 400 here and 600 in "checked", only
    // the checked look gets 600.
    const int weight = reader.Integer(object, QStringLiteral("weight"), 400, where);
    const QJsonObject looks = reader.Required(object, QStringLiteral("looks"), where).toObject();
    // The loop below asks only for the four known names, so without this check a misspelled look
    // would be passed over in silence.
    for (const QString& key : looks.keys()) {
        if (std::find(std::begin(StateNames), std::end(StateNames), key) == std::end(StateNames))
            reader.Fail(where, QStringLiteral("unknown look \"%1\"").arg(key));
    }
    for (int state = 0; state < sbStateCount; ++state) {
        const QString key = QString::fromLatin1(StateNames[state]);
        if (!looks.contains(key)) {
            if (state == sbBase)
                reader.Fail(where, QStringLiteral("the look \"base\" is missing"));
            // The look stays with Defined false. That is allowed for captions and panels; Parse
            // demands all four looks once a button uses the style.
            continue;
        }
        const QString lookWhere = QStringLiteral("%1, look %2").arg(where, key);
        const QJsonObject look = looks.value(key).toObject();
        TSkinPieceLook& target = style.Looks[state];
        target.Fill = reader.NamedColour(colours, look, QStringLiteral("fill"), lookWhere);
        target.Border = reader.NamedColour(colours, look, QStringLiteral("border"), lookWhere);
        target.Text = reader.NamedColour(colours, look, QStringLiteral("text"), lookWhere);
        target.Icon = reader.NamedColour(colours, look, QStringLiteral("icon"), lookWhere);
        target.Weight = reader.Integer(look, QStringLiteral("weight"), weight, lookWhere);
        target.Defined = true;
    }
    return style;
}

} // namespace

// Reads Style, so the style must be set first. A panel's size comes from its 3x3 cells: a corner
// of 8 gives 24 x 24.
QSize TSkinPiece::Size() const
{
    if (Style->Kind == TSkinMapKind::Panels)
        return QSize(3 * Style->Corner, 3 * Style->Corner);
    return Style->Size;
}

// For a button 120 wide at (0, 40) the disabled state, value 2, starts at (240, 40). Not for panel
// pieces: their style leaves Size at QSize's default of -1 x -1.
QPoint TSkinPiece::StateOrigin(TSkinButtonState state) const
{
    return Origin + QPoint(state * Style->Size.width(), 0);
}

// With a corner of 8 and the origin (0, 24), cell (2, 1) starts at (16, 32). Columns and rows
// count from 0 to 2; the range is not checked.
QPoint TSkinPiece::CellOrigin(int column, int row) const
{
    return Origin + QPoint(column * Style->Corner, row * Style->Corner);
}

// Gives null for an unknown id. The pointer leads into Pieces, so adding a piece to the map may
// invalidate it.
const TSkinPiece* TSkinMap::FindPiece(const QString& id) const
{
    for (const TSkinPiece& piece : Pieces) {
        if (piece.Id == id)
            return &piece;
    }
    return nullptr;
}

TSkinMapTable TSkinMapTable::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return Parse(file.readAll(), path);
}

// Without page files, or without the "maps" folder, the list stays empty and the main table stands
// alone. The name order fixes the order in which maps are appended and which of two clashing pages
// is named in the error. Parse gets the main path as its source, so its messages start with that
// path for entries from pages too.
TSkinMapTable TSkinMapTable::ReadFolder(const QString& folder)
{
    const QDir dir(folder);
    const QString main = dir.filePath(QStringLiteral("maps.json"));
    QList<QPair<QString, QByteArray>> pages;
    const QDir pageDir(dir.filePath(QStringLiteral("maps")));
    for (const QString& name : pageDir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString path = pageDir.filePath(name);
        pages.append({path, TFileTools::ReadFile(path)});
    }
    return Parse(Merge(TFileTools::ReadFile(main), pages, main), main);
}

// Works on plain JSON and checks only what the merge itself needs: syntax, the permitted sections
// and name clashes. Everything else is left to Parse, which reads the returned text. `source`
// serves only the error message for the main table.
QByteArray TSkinMapTable::Merge(const QByteArray& main, const QList<QPair<QString, QByteArray>>& pages,
                                const QString& source)
{
    QJsonParseError error;
    QJsonObject root = QJsonDocument::fromJson(main, &error).object();
    if (error.error != QJsonParseError::NoError)
        TTableReader(source).Fail(QStringLiteral("offset %1").arg(error.offset), error.errorString());
    for (const auto& [path, bytes] : pages) {
        const TTableReader reader(path);
        const QJsonObject page = QJsonDocument::fromJson(bytes, &error).object();
        if (error.error != QJsonParseError::NoError)
            reader.Fail(QStringLiteral("offset %1").arg(error.offset), error.errorString());
        // Font and icon settings therefore come from the main table alone.
        for (const QString& key : page.keys()) {
            if (key != QLatin1String("colours") && key != QLatin1String("styles") &&
                key != QLatin1String("maps"))
                reader.Fail(key, QStringLiteral("a page table holds only colours, styles and maps"));
        }
        for (const QString& section : {QStringLiteral("colours"), QStringLiteral("styles")}) {
            QJsonObject merged = root.value(section).toObject();
            const QJsonObject added = page.value(section).toObject();
            for (auto it = added.begin(); it != added.end(); ++it) {
                // QJsonObject::insert would replace the earlier entry, so a clash has to be caught
                // before it. Since `root` grows with each page, this finds clashes between two
                // pages as well as with the main table.
                if (merged.contains(it.key()))
                    reader.Fail(QStringLiteral("%1 %2").arg(section, it.key()),
                                QStringLiteral("the name is defined already"));
                merged.insert(it.key(), it.value());
            }
            // toObject returned a copy, so the merged section must be put back; this also creates
            // a section that the main table lacks.
            root.insert(section, merged);
        }
        QJsonArray maps = root.value(QStringLiteral("maps")).toArray();
        // Maps are a list and not keyed by name, so they are appended unchecked; a name used twice
        // is found in Parse.
        for (const QJsonValue& map : page.value(QStringLiteral("maps")).toArray())
            maps.append(map);
        root.insert(QStringLiteral("maps"), maps);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The steps depend on each other: styles look up m_colours, and pieces keep pointers into
// m_styles. No style may be removed once the first piece has been read.
TSkinMapTable TSkinMapTable::Parse(const QByteArray& json, const QString& source)
{
    const TTableReader reader(source);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        reader.Fail(QStringLiteral("offset %1").arg(error.offset), error.errorString());
    const QJsonObject root = document.object();

    TSkinMapTable table;
    const QString fontWhere = QStringLiteral("font");
    const QJsonObject font = reader.Required(root, fontWhere, QStringLiteral("table")).toObject();
    table.m_fontFamily = reader.Text(font, QStringLiteral("family"), fontWhere);
    table.m_fontPackage = reader.Text(font, QStringLiteral("package"), fontWhere);
    for (const QJsonValue& file : reader.Required(font, QStringLiteral("files"), fontWhere).toArray())
        table.m_fontFiles << file.toString();
    if (table.m_fontFiles.isEmpty())
        reader.Fail(fontWhere, QStringLiteral("\"files\" lists no font file"));

    const QString iconWhere = QStringLiteral("icons");
    const QJsonObject icons = reader.Required(root, iconWhere, QStringLiteral("table")).toObject();
    const QString theme = reader.Text(icons, QStringLiteral("theme"), iconWhere);
    table.m_iconPackage = reader.Text(icons, QStringLiteral("package"), iconWhere);

    const QJsonObject colours =
        reader.Required(root, QStringLiteral("colours"), QStringLiteral("table")).toObject();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        const QColor colour = QColor::fromString(it.value().toString());
        // QColor also accepts forms such as #RGB and #AARRGGBB; the length of 7 turns those away.
        if (!colour.isValid() || it.value().toString().size() != 7)
            reader.Fail(QStringLiteral("colour %1").arg(it.key()), QStringLiteral("must be #RRGGBB"));
        table.m_colours[it.key()] = colour;
    }

    const QJsonObject styles =
        reader.Required(root, QStringLiteral("styles"), QStringLiteral("table")).toObject();
    for (auto it = styles.begin(); it != styles.end(); ++it)
        table.m_styles.emplace(it.key(), ReadStyle(reader, table.m_colours, it.key(), it.value().toObject()));

    for (const QJsonValue& mapValue :
         reader.Required(root, QStringLiteral("maps"), QStringLiteral("table")).toArray()) {
        const QJsonObject object = mapValue.toObject();
        TSkinMap map;
        map.Name = reader.Text(object, QStringLiteral("name"), QStringLiteral("map"));
        const QString where = QStringLiteral("map %1").arg(map.Name);
        // Asks the half-built table, which holds just the maps read before this one, so the second
        // use of a name is the one that raises.
        if (table.FindMap(map.Name) != nullptr)
            reader.Fail(where, QStringLiteral("the name is used twice"));
        map.File = reader.Text(object, QStringLiteral("file"), where);
        // fileName() drops any folder part, so "a/b.png" becomes "b.png" and no longer matches.
        // The ending is case-sensitive: ".PNG" is refused.
        if (QFileInfo(map.File).fileName() != map.File || !map.File.endsWith(QLatin1String(".png")))
            reader.Fail(where, QStringLiteral("\"file\" must be a plain .png file name"));
        map.Kind = KindOf(reader, reader.Text(object, QStringLiteral("kind"), where), where);

        // `y` is the top of the next piece and ends as the map's height; `width` is the widest row
        // so far. Buttons of 100 x 30 and 80 x 20 start at y 0 and 30, their rows are 400 and 320
        // wide, and the map becomes 400 x 50.
        int y = 0;
        int width = 0;
        for (const QJsonValue& pieceValue :
             reader.Required(object, QStringLiteral("pieces"), where).toArray()) {
            const QJsonObject pieceObject = pieceValue.toObject();
            TSkinPiece piece;
            piece.Id = reader.Text(pieceObject, QStringLiteral("id"), where);
            const QString pieceWhere = QStringLiteral("%1, piece %2").arg(where, piece.Id);
            if (map.FindPiece(piece.Id) != nullptr)
                reader.Fail(pieceWhere, QStringLiteral("the id is used twice"));
            const QString styleName = reader.Text(pieceObject, QStringLiteral("style"), pieceWhere);
            const auto style = table.m_styles.find(styleName);
            if (style == table.m_styles.end())
                reader.Fail(pieceWhere, QStringLiteral("unknown style \"%1\"").arg(styleName));
            const bool panelStyle = style->second.Kind == TSkinMapKind::Panels;
            // Compares only panel against not panel, so one style with a size may serve both a
            // button map and a caption map.
            if (panelStyle != (map.Kind == TSkinMapKind::Panels))
                reader.Fail(
                    pieceWhere,
                    QStringLiteral("the style \"%1\" does not fit a map of this kind").arg(styleName));
            piece.Style = &style->second;
            if (map.Kind == TSkinMapKind::Buttons) {
                // Checked per use and not in ReadStyle, because a style does not know whether
                // buttons or captions will use it. A button's row has a picture for each of the
                // four states.
                for (const TSkinPieceLook& look : piece.Style->Looks) {
                    if (!look.Defined)
                        reader.Fail(pieceWhere, QStringLiteral("a button style needs all four looks"));
                }
            }
            if (map.Kind != TSkinMapKind::Panels)
                piece.Caption = reader.Text(pieceObject, QStringLiteral("caption"), pieceWhere);
            const QString icon = pieceObject.value(QStringLiteral("icon")).toString();
            if (!icon.isEmpty()) {
                // The icon size belongs to the style and defaults to 0, so a piece may name an
                // icon only if its style sets "icon".
                if (piece.Style->IconPixels < 1)
                    reader.Fail(pieceWhere,
                                QStringLiteral("the style \"%1\" has no icon size").arg(styleName));
                piece.IconFile = theme + QLatin1Char('/') + icon;
            }
            piece.Origin = QPoint(0, y);
            const QSize size = piece.Size();
            // A button takes four pictures side by side; a caption or a panel block takes one.
            const int rowWidth =
                map.Kind == TSkinMapKind::Buttons ? sbStateCount * size.width() : size.width();
            width = std::max(width, rowWidth);
            y += size.height();
            map.Pieces.push_back(piece);
        }
        if (map.Pieces.empty())
            reader.Fail(where, QStringLiteral("the map has no pieces"));
        map.Size = QSize(width, y);
        // Moving the map is harmless to its pieces, whose Style pointers lead into m_styles and
        // not into the map.
        table.m_maps.push_back(std::move(map));
    }
    return table;
}

// Gives null for an unknown name, which Parse uses as its test for duplicates. The pointer leads
// into m_maps and lasts as long as that list is unchanged.
const TSkinMap* TSkinMapTable::FindMap(const QString& name) const
{
    for (const TSkinMap& map : m_maps) {
        if (map.Name == name)
            return &map;
    }
    return nullptr;
}

// The message has no file name, unlike those from reading, because the table does not keep its
// source.
QColor TSkinMapTable::Colour(const QString& name) const
{
    const auto it = m_colours.find(name);
    if (it == m_colours.end())
        throw Exception(QStringLiteral("unknown colour \"%1\"").arg(name));
    return it->second;
}

// The bytes run blue, green, red, the reverse of #RRGGBB: #1A2B3C becomes "$003C2B1A". Each part
// is padded to two digits, so a blue of 5 gives "05" and the length stays fixed. Alpha is not
// written.
QString TSkinMapTable::DelphiColour(const QColor& colour)
{
    return QStringLiteral("$00%1%2%3")
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace kvr
