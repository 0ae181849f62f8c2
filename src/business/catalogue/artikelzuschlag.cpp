/*
 * Converts the surcharge enums to text and back. The spellings stand only in the two ToString
 * functions; the FromString functions find a value by comparing against their results, ignoring
 * case. Both directions raise an exception for a value they do not know.
 */
#include "business/catalogue/artikelzuschlag.h"

#include "system/exception.h"

namespace kvr {

QString TArtikelZuschlag::DependencyToString(TArtikelZuschlagDependency depends)
{
    switch (depends) {
    case zdArticle:
        return QStringLiteral("article");
    case zdGroup:
        return QStringLiteral("group");
    case zdCountry:
        return QStringLiteral("country");
    }
    // Reached when the enum holds a number without a case, such as 3 from a cast.
    throw Exception(QStringLiteral("Unsupported value %1 for addon.dependency").arg(int(depends)));
}

TArtikelZuschlagDependency TArtikelZuschlag::DependencyFromString(const QString& text)
{
    // A new enumerator belongs in this list as well as in the switch, or its text could be written
    // but not read back.
    for (auto depends : {zdArticle, zdGroup, zdCountry}) {
        if (text.compare(DependencyToString(depends), Qt::CaseInsensitive) == 0)
            return depends;
    }
    throw Exception(QStringLiteral("Unsupported value %1 for addon.dependency").arg(text));
}

QString TArtikelZuschlag::ComparatorToString(TArtikelZuschlagComparator comparator)
{
    switch (comparator) {
    case zcEqual:
        return QStringLiteral("equal");
    case zcNotEqual:
        return QStringLiteral("notequal");
    }
    throw Exception(QStringLiteral("Unsupported value %1 for addon.comparator").arg(int(comparator)));
}

TArtikelZuschlagComparator TArtikelZuschlag::ComparatorFromString(const QString& text)
{
    for (auto comparator : {zcEqual, zcNotEqual}) {
        if (text.compare(ComparatorToString(comparator), Qt::CaseInsensitive) == 0)
            return comparator;
    }
    throw Exception(QStringLiteral("Unsupported value %1 for addon.comparator").arg(text));
}

int CompareZuschlagByGroup(const TArtikelZuschlag& a, const TArtikelZuschlag& b)
{
    return QString::compare(a.Group(), b.Group(), Qt::CaseSensitive);
}

} // namespace kvr
