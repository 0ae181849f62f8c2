#pragma once

// The colours of the price list, as the skin may set them.

#include <QColor>
#include <QString>

namespace kvr {

/// The colours of the price list's group rows, article shades and info cells; the skin's
/// layout_preisliste.xml can set the group and info colours on its element "grdArtikel".
struct TPreislisteStyle
{
    QColor gruppeColor{255, 204, 34};
    QColor gruppeFontColor{Qt::black};
    QColor infoColor{Qt::blue};
    QColor infoFontColor{Qt::white};
    QColor contentEven{239, 239, 239};
    QColor contentOdd{204, 204, 204};

    /// The defaults changed by the properties of `fileName`; a missing file keeps them. Errors are
    /// raised with the context "TFrmPreisliste.StyleForm".
    static TPreislisteStyle Load(const QString& fileName);
};

} // namespace kvr
