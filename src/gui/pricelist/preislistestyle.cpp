/*
 * Overlays the built-in colours with those of the skin file, going from the root through
 * "elements" and the grid's element to its properties. Where a step is absent, the DOM calls give
 * null elements, the loops end at once and the defaults remain.
 */
#include "gui/pricelist/preislistestyle.h"

#include <QFile>
#include <QFileInfo>

#include "gui/skinlayout/skincolor.h"
#include "system/exception.h"
#include "system/xmltools.h"

namespace kvr {

TPreislisteStyle TPreislisteStyle::Load(const QString& fileName)
{
    return Guarded(QStringLiteral("TFrmPreisliste.StyleForm"), [&fileName] {
        TPreislisteStyle style;
        if (!QFileInfo(fileName).isFile())
            return style;
        QFile file(fileName);
        // Unlike a missing file, one that exists but cannot be opened is an error.
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Error reading file %1: %2").arg(fileName, file.errorString()));
        const QDomDocument document = TXmlTools::ParseDocument(file.readAll(), fileName);
        const QDomElement elements = document.documentElement().firstChildElement(QStringLiteral("elements"));
        QDomElement grid;
        for (QDomElement child = elements.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            if (child.attribute(QStringLiteral("name"))
                    .compare(QLatin1String("grdArtikel"), Qt::CaseInsensitive) == 0) {
                // The first element with this name wins; later ones are not read.
                grid = child;
                break;
            }
        }
        const QDomElement properties = grid.firstChildElement(QStringLiteral("properties"));
        for (QDomElement property = properties.firstChildElement(); !property.isNull();
             property = property.nextSiblingElement()) {
            // The name is put in lower case, so the literals below must be written in lower case
            // to match.
            const QString name = property.attribute(QStringLiteral("name")).toLower();
            const QString value = property.attribute(QStringLiteral("value"));
            QColor* target = nullptr;
            if (name == QLatin1String("artikelgruppe.color"))
                target = &style.gruppeColor;
            else if (name == QLatin1String("artikelgruppe.fontcolor"))
                target = &style.gruppeFontColor;
            else if (name == QLatin1String("artikelinfo.cell.color"))
                target = &style.infoColor;
            else if (name == QLatin1String("artikelinfo.cell.fontcolor"))
                target = &style.infoFontColor;
            // Unknown names are skipped before their value is parsed. If a property occurs twice,
            // the later one counts.
            if (target)
                *target = TSkinColor::Parse(value);
        }
        return style;
    });
}

} // namespace kvr
