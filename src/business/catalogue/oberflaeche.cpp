/*
 * Hands out the three print surfaces as function-local statics, each built on the first call that
 * asks for it and shared from then on, which is what makes comparing by address valid. FromInteger
 * and FromString map a number or a text onto these instances and throw for unknown input instead
 * of falling back to a default.
 */
#include "business/catalogue/oberflaeche.h"

#include "system/exception.h"

namespace kvr {

const TOberflaeche& TOberflaeche::Keine()
{
    static const TOberflaeche instance(-1, QString());
    return instance;
}

const TOberflaeche& TOberflaeche::Matt()
{
    static const TOberflaeche instance(0, QStringLiteral("Matt"));
    return instance;
}

const TOberflaeche& TOberflaeche::Glanz()
{
    static const TOberflaeche instance(1, QStringLiteral("Glanz"));
    return instance;
}

const TOberflaeche& TOberflaeche::FromInteger(int value)
{
    switch (value) {
    case -1:
        return Keine();
    case 0:
        return Matt();
    case 1:
        return Glanz();
    default:
        throw Exception(QString::number(value) +
                        QStringLiteral(" is no valid value for the TOberflaeche enum"));
    }
}

const TOberflaeche& TOberflaeche::FromString(const QString& text)
{
    // Only ASCII letters are lowered, as the file format has always done.
    QString lower = text;
    // Lowers a copy, so "GLANZ" and "Glanz" both match below; the exception text therefore shows
    // the lowered spelling.
    for (QChar& c : lower) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    if (lower.isEmpty())
        return Keine();
    if (lower == QLatin1String("matt"))
        return Matt();
    if (lower == QLatin1String("glanz"))
        return Glanz();
    throw Exception(lower + QStringLiteral(" is no valid value for the TOberflaeche Enum"));
}

} // namespace kvr
