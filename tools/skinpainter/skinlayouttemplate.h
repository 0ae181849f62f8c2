#pragma once

// Fills the fields of a layout template with the places of the pieces and the table's colours.

#include <QString>

#include "skinmaptable.h"

namespace kvr {

/// Replaces every {{field}} of a layout template:
///   {{MAP.PIECE}}                          the piece's path "@MAP[X,Y]" (a button's base picture)
///   {{MAP.PIECE.highlighted|disabled|checked}}  the path of a button's state picture
///   {{MAP.PIECE.images}}                   a button's image, overlayHighlighted, overlayDisabled and
///                                          overlayChecked attributes
///   {{MAP.PIECE.size}}                     width="W" height="H" for the element's position
///   {{MAP.PIECE.width}}, {{MAP.PIECE.height}}
///   {{MAP.PIECE.style}}                    a panel's complete style element with its eight pieces
///   {{colour.NAME}}                        the table's colour as "$00BBGGRR"
///   {{font.family}}                        the family the captions are painted in
/// An unknown field raises and names the template and the field.
class TSkinLayoutTemplate
{
public:
    static QString Fill(const QString& text, const TSkinMapTable& table, const QString& source);

private:
    static QString Field(const QString& field, const TSkinMapTable& table);
};

} // namespace kvr
