/*
 * Parses one comparison and evaluates it against skin variables. FromString only splits the text;
 * the placeholders stay in both sides until Evaluate replaces them, so one parsed expression can
 * be evaluated again with other variables.
 */
#include "gui/skincommands/skinexpression.h"

#include "system/exception.h"

namespace kvr {

namespace {

// "<" and ">" count as operator characters although no comparator uses them, so "a<b" is refused
// by FromString.
bool IsOperatorChar(QChar c)
{
    return c == QLatin1Char('!') || c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('>');
}

QString Substitute(QString text, const QStringList& variables)
{
    for (const QString& line : variables) {
        // Only the first "=" splits, so "a=b=c" gives "a" the value "b=c". A line without "=" has
        // an empty value.
        const qsizetype split = line.indexOf(QLatin1Char('='));
        const QString name = split < 0 ? line : line.left(split);
        const QString value = split < 0 ? QString() : line.mid(split + 1);
        // Each replacement works on the result of the previous ones, so a value holding "{x}" is
        // expanded only if "x" comes later in the list.
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value, Qt::CaseInsensitive);
    }
    return text;
}

} // namespace

TSkinExpression TSkinExpression::FromString(const QString& text)
{
    return Guarded(QStringLiteral("TSkinExpression.FromString"), [&] {
        TSkinExpression expression;
        QString op;
        // The part only moves forward: "{mode}!=a=b" gives left "{mode}", operator "!=" and right
        // "a=b", because a later "=" is plain text.
        int part = 0; // 0 left, 1 operator, 2 right
        for (const QChar c : text) {
            if (part == 0) {
                if (IsOperatorChar(c)) {
                    part = 1;
                    op += c;
                } else {
                    expression.m_left += c;
                }
            } else if (part == 1) {
                if (IsOperatorChar(c)) {
                    op += c;
                } else {
                    part = 2;
                    expression.m_right += c;
                }
            } else {
                expression.m_right += c;
            }
        }
        // A text without any operator arrives here with an empty `op` and raises as well.
        if (op == QLatin1String("="))
            expression.m_comparator = Equal;
        else if (op == QLatin1String("!="))
            expression.m_comparator = NotEqual;
        else
            throw Exception(QStringLiteral("Unsupported comparator '%1'").arg(op));
        return expression;
    });
}

bool TSkinExpression::Evaluate(const QStringList& variables) const
{
    if (m_comparator == None)
        throw Exception(QStringLiteral("Comparator not defined"));
    const bool equal =
        Substitute(m_left, variables).compare(Substitute(m_right, variables), Qt::CaseInsensitive) == 0;
    return m_comparator == Equal ? equal : !equal;
}

bool IsSkinExpression(const QString& text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Only whole decimal numbers count as literals; "1.5" and an empty text fail the conversion
    // and are reported as expressions.
    bool number = false;
    text.toLongLong(&number);
    return !number;
}

} // namespace kvr
