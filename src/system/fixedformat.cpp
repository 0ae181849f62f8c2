/*
 * Turns values into the files' fixed text form and back without consulting the user's locale.
 * Writing uses Qt's locale-independent conversions and then adjusts the decimal sign and the
 * exponent. Reading goes through two helpers, ParseWholeNumber and ParseDateTime, which only
 * report failure; the public methods turn that into an Exception quoting the text as it was
 * passed.
 */
#include "system/fixedformat.h"

#include <cmath>

#include <QRegularExpression>

#include "system/exception.h"

namespace kvr {

namespace {

bool ParseWholeNumber(const QString& text, qint64& value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// `valid` turns true only after the last check, so an early return can leave a date or time filled
// in that must not be used.
struct DateTimeParts
{
    QDate date;
    QTime time;
    bool valid = false;
};

DateTimeParts ParseDateTime(const QString& text, bool allowTime)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?(?:\s*([AaPp])[Mm])?)?\s*$)"));
    DateTimeParts parts;
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return parts;
    parts.date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!parts.date.isValid())
        return parts;
    parts.time = QTime(0, 0);
    if (m.hasCaptured(4)) {
        // A time in a text that may only hold a date makes the whole text invalid; it is not cut
        // off.
        if (!allowTime)
            return parts;
        int hour = m.captured(4).toInt();
        const QString meridiem = m.captured(7).toUpper();
        if (!meridiem.isEmpty()) {
            if (hour < 1 || hour > 12)
                return parts;
            // The remainder maps 12 to 0 before the afternoon offset is added: 12:30 AM gives
            // 0:30, 12:30 PM gives 12:30 and 1:05 PM gives 13:05.
            hour = hour % 12 + (meridiem == QLatin1String("P") ? 12 : 0);
        }
        parts.time = QTime(hour, m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
        if (!parts.time.isValid())
            return parts;
    }
    parts.valid = true;
    return parts;
}

} // namespace

QString TFixedFormat::BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool TFixedFormat::TextToBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // The words are tried first, then a number, so "-1" and "2" both read as true.
    qint64 number = 0;
    if (ParseWholeNumber(trimmed, number))
        return number != 0;
    throw Exception(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QString TFixedFormat::IntToText(qint64 value)
{
    return QString::number(value);
}

qint64 TFixedFormat::TextToInt(const QString& text)
{
    qint64 value = 0;
    if (!ParseWholeNumber(text, value))
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString TFixedFormat::FloatToText(double value)
{
    // Negative zero also compares equal to 0.0, so it is written as "0" and not "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    QString exponent;
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // Going through toInt drops the plus sign and leading zeros: "1.5e+20" ends as "1,5E20"
        // and "1.5e-07" as "1,5E-7".
        exponent = QStringLiteral("E") + QString::number(text.mid(e + 1).toInt());
        text.truncate(e);
    }
    text.replace(QLatin1Char('.'), DecimalSeparator);
    return text + exponent;
}

double TFixedFormat::TextToFloat(const QString& text)
{
    QString normalized = text.trimmed();
    // A point is refused before the comma is replaced by one; otherwise "1.5" would pass as a
    // decimal number.
    bool ok = !normalized.isEmpty() && !normalized.contains(QLatin1Char('.'));
    double value = 0.0;
    if (ok) {
        normalized.replace(DecimalSeparator, QLatin1Char('.'));
        value = normalized.toDouble(&ok);
        ok = ok && std::isfinite(value);
    }
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QString TFixedFormat::CurrencyToText(double value)
{
    // Scales, rounds to a whole number and scales back: 2.34567 becomes 23457 and then "2,3457".
    // Trailing zeros are not kept, so 12.5 gives "12,5".
    return FloatToText(std::nearbyint(value * 10000.0) / 10000.0);
}

QString TFixedFormat::DateToText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString TFixedFormat::TimeToText(const QTime& time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString TFixedFormat::DateTimeToText(const QDateTime& value)
{
    const QString date = DateToText(value.date());
    // The comparison includes milliseconds, which the text leaves out.
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + TimeToText(value.time());
}

QDate TFixedFormat::TextToDate(const QString& text)
{
    const DateTimeParts parts = ParseDateTime(text, false);
    if (!parts.valid)
        throw Exception(QStringLiteral("'%1' is not a valid date").arg(text));
    return parts.date;
}

QDateTime TFixedFormat::TextToDateTime(const QString& text)
{
    const DateTimeParts parts = ParseDateTime(text, true);
    if (!parts.valid)
        throw Exception(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return QDateTime(parts.date, parts.time);
}

QDateTime TFixedFormat::ZeroDateTime()
{
    // At midnight, so DateTimeToText writes the date alone and TextToDateTime reads the same value
    // back.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool TFixedFormat::IsZero(const QDateTime& value)
{
    return value == ZeroDateTime();
}

} // namespace kvr
