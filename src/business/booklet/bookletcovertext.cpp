/*
 * Tests text one UTF-16 unit at a time against a fixed ASCII set and collects the units that fall
 * outside it.
 */
#include "business/booklet/bookletcovertext.h"

namespace kvr {

bool TBookletCoverText::IsAllowed(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
        return true;
    return QStringView(u" !&'()+-/@").contains(c);
}

QString TBookletCoverText::InvalidCharacters(const QString& text)
{
    QString invalid;
    // An umlaut is outside the set, so "Müller" gives "ü"; repeats stay, and empty text gives an
    // empty result.
    for (const QChar c : text)
        if (!IsAllowed(c))
            invalid += c;
    return invalid;
}

} // namespace kvr
