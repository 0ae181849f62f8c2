/*
 * Converts the kind of a promotion's reduction to its catalogue text and back, raising on anything
 * unknown.
 */
#include "business/catalogue/artikelaktionspreis.h"

#include "system/exception.h"

namespace kvr {

QString TArtikelAktionsPreis::ReduzierungToString(TArtikelAktionsPreisReduzierung type)
{
    switch (type) {
    case aprProzent:
        return QStringLiteral("percent");
    case aprWert:
        return QStringLiteral("value");
    case aprBetrag:
        return QStringLiteral("total");
    }
    throw Exception(QStringLiteral("ArtikelPreisReduzierung of Value %1 not mapped").arg(int(type)));
}

TArtikelAktionsPreisReduzierung TArtikelAktionsPreis::ReduzierungFromString(const QString& text)
{
    // Compares against the texts of ReduzierungToString, so both directions share one spelling; a
    // new kind needs its case there and its entry here.
    for (auto type : {aprProzent, aprWert, aprBetrag}) {
        if (text.compare(ReduzierungToString(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    throw Exception(QStringLiteral("%1 is not valid AktionsPreisReduzierung").arg(text));
}

} // namespace kvr
