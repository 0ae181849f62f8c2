/*
 * Turns a layout template into a finished layout by replacing its fields in one pass from left to
 * right. Fill finds the fields and copies the text between them unchanged, while Field resolves
 * each one against the map table. Pieces become image paths or attributes, and a panel's style
 * expands into a whole element through PanelStyle. Errors raised while resolving are caught in
 * Fill, which adds the template and the field to the message.
 */
#include "skinlayouttemplate.h"

#include <QRegularExpression>
#include <QStringList>

#include "system/exception.h"

namespace kvr {

namespace {

// A map named "main" and the point (8, 40) give "@main[8,40]".
QString MapPath(const TSkinMap& map, const QPoint& point)
{
    return QStringLiteral("@%1[%2,%3]").arg(map.Name).arg(point.x()).arg(point.y());
}

QString PanelStyle(const TSkinMap& map, const TSkinPiece& piece, const TSkinMapTable& table)
{
    // The cells of the 3x3 block, in the order the skin format lists the frame's pieces.
    struct Cell
    {
        const char* name;
        int column;
        int row;
    };
    // The middle cell (1, 1) has no entry because the frame has no picture for it; the style's
    // backgroundColor covers the inside of the panel instead.
    static const Cell cells[] = {{"topLeft", 0, 0}, {"top", 1, 0},        {"topRight", 2, 0},
                                 {"left", 0, 1},    {"right", 2, 1},      {"bottomLeft", 0, 2},
                                 {"bottom", 1, 2},  {"bottomRight", 2, 2}};
    // The cells are square, so one number serves as width and height: a corner of 12 writes
    // width="12" height="12" for all eight pieces.
    const int corner = piece.Style->Corner;
    QString text = QStringLiteral("<style backgroundColor=\"%1\" bordertype=\"image\">")
                       .arg(TSkinMapTable::DelphiColour(piece.Style->Looks[sbBase].Fill));
    for (const Cell& cell : cells) {
        text += QStringLiteral("<%1 width=\"%2\" height=\"%2\" image=\"%3\"/>")
                    .arg(QLatin1String(cell.name))
                    .arg(corner)
                    .arg(MapPath(map, piece.CellOrigin(cell.column, cell.row)));
    }
    return text + QStringLiteral("</style>");
}

} // namespace

QString TSkinLayoutTemplate::Fill(const QString& text, const TSkinMapTable& table, const QString& source)
{
    // Braces are excluded from the captured name, so a match cannot run from one field into the
    // next: "{{a.b}} {{c.d}}" gives two matches.
    static const QRegularExpression field(QStringLiteral("\\{\\{([^{}]*)\\}\\}"));
    QString result;
    qsizetype done = 0;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the plain text from the end of the previous field up to this one; the part after
        // the last field is added below the loop.
        result += QStringView(text).mid(done, match.capturedStart() - done);
        try {
            result += Field(match.captured(1).trimmed(), table);
        } catch (const Exception& e) {
            throw Exception(
                QStringLiteral("%1: field {{%2}}: %3").arg(source, match.captured(1), e.Message()));
        }
        done = match.capturedEnd();
    }
    result += QStringView(text).mid(done);
    // The pattern skips markers without a partner, such as "{{a.b" or a lone "}}", so they are
    // still in the result here and raise instead of ending up in the layout.
    if (result.contains(QLatin1String("{{")) || result.contains(QLatin1String("}}")))
        throw Exception(QStringLiteral("%1: an unclosed {{ field").arg(source));
    return result;
}

QString TSkinLayoutTemplate::Field(const QString& field, const TSkinMapTable& table)
{
    const QStringList parts = field.split(QLatin1Char('.'));
    // The colour and font fields are tested before the maps, so a two-part field starting with
    // "colour" is looked up as a colour even if a map has that name.
    if (parts.size() == 2 && parts[0] == QLatin1String("colour"))
        return TSkinMapTable::DelphiColour(table.Colour(parts[1]));
    if (parts.size() == 2 && parts[0] == QLatin1String("font") && parts[1] == QLatin1String("family"))
        return table.FontFamily();
    if (parts.size() < 2 || parts.size() > 3)
        throw Exception(QStringLiteral("unknown field"));

    const TSkinMap* map = table.FindMap(parts[0]);
    if (map == nullptr)
        throw Exception(QStringLiteral("no map \"%1\"").arg(parts[0]));
    const TSkinPiece* piece = map->FindPiece(parts[1]);
    if (piece == nullptr)
        throw Exception(QStringLiteral("the map \"%1\" has no piece \"%2\"").arg(parts[0], parts[1]));
    const QString aspect = parts.size() == 3 ? parts[2] : QString();
    const bool button = map->Kind == TSkinMapKind::Buttons;
    const bool panel = map->Kind == TSkinMapKind::Panels;

    // A panel has no single picture to point at, so its two-part field falls through to the
    // exception at the end. A trailing dot, as in "main.ok.", also gives an empty aspect and is
    // treated like the two-part form.
    if (aspect.isEmpty() && !panel)
        return MapPath(*map, piece->Origin);
    if (aspect == QLatin1String("style") && panel)
        return PanelStyle(*map, *piece, table);
    // Button and caption pieces share the size aspects; for a panel they count as unknown, since
    // its style element already carries the cell sizes.
    if (!panel) {
        const QSize size = piece->Size();
        if (aspect == QLatin1String("size"))
            return QStringLiteral("width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height());
        if (aspect == QLatin1String("width"))
            return QString::number(size.width());
        if (aspect == QLatin1String("height"))
            return QString::number(size.height());
    }
    if (button) {
        if (aspect == QLatin1String("highlighted"))
            return MapPath(*map, piece->StateOrigin(sbHighlighted));
        if (aspect == QLatin1String("disabled"))
            return MapPath(*map, piece->StateOrigin(sbDisabled));
        if (aspect == QLatin1String("checked"))
            return MapPath(*map, piece->StateOrigin(sbChecked));
        // Passing the four paths in one arg call replaces the places in a single pass, so a
        // percent sign in a map's name is not taken for a later place.
        if (aspect == QLatin1String("images"))
            return QStringLiteral(
                       "image=\"%1\" overlayHighlighted=\"%2\" overlayDisabled=\"%3\" overlayChecked=\"%4\"")
                .arg(MapPath(*map, piece->StateOrigin(sbBase)),
                     MapPath(*map, piece->StateOrigin(sbHighlighted)),
                     MapPath(*map, piece->StateOrigin(sbDisabled)),
                     MapPath(*map, piece->StateOrigin(sbChecked)));
    }
    throw Exception(QStringLiteral("a piece of the map \"%1\" has no aspect \"%2\"").arg(map->Name, aspect));
}

} // namespace kvr
