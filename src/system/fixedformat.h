#pragma once

// The one fixed text form of booleans, numbers and dates inside the program's files.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace kvr {

/// Converts values to and from the fixed German text form used in every settings document and order
/// file, whatever the user's locale: booleans "True"/"False", decimal comma without thousands
/// separator, dates "dd.mm.yyyy", times "hh:nn:ss" (24 hours), and a date-time as date, blank and time,
/// with the time left out at exactly midnight. A failed conversion raises kvr::Exception.
class TFixedFormat
{
public:
    static constexpr QChar DecimalSeparator = QLatin1Char(',');
    static constexpr QChar ThousandSeparator = QLatin1Char('.');
    static constexpr QChar DateSeparator = QLatin1Char('.');
    static constexpr QChar TimeSeparator = QLatin1Char(':');

    /// "True" or "False".
    static QString BoolToText(bool value);
    /// "True"/"False" in any case, or a whole number (0 false, any other true); anything else raises
    /// "'%s' is not a valid boolean value".
    static bool TextToBool(const QString& text);

    static QString IntToText(qint64 value);
    /// A whole number, blanks around it allowed; raises "'%s' is not a valid integer value".
    static qint64 TextToInt(const QString& text);

    /// Up to 15 significant digits with a decimal comma ("1,5", "100", "1,5E20").
    static QString FloatToText(double value);
    /// The form FloatToText writes (an exponent is allowed, a decimal point is not); raises
    /// "'%s' is not a valid floating point value".
    static double TextToFloat(const QString& text);
    /// A currency amount: at most four decimals, otherwise as FloatToText.
    static QString CurrencyToText(double value);

    /// "dd.mm.yyyy".
    static QString DateToText(const QDate& date);
    /// "hh:nn:ss".
    static QString TimeToText(const QTime& time);
    /// Date, a blank and the time; only the date when the time is exactly midnight.
    static QString DateTimeToText(const QDateTime& value);

    /// A date "d.m.yyyy" (one or two digits for day and month); raises "'%s' is not a valid date".
    static QDate TextToDate(const QString& text);
    /// A date, optionally followed by a time "h:n" or "h:n:s" (also with AM/PM, as other locales wrote
    /// it); a date alone is midnight. Raises "'%s' is not a valid date and time".
    static QDateTime TextToDateTime(const QString& text);

    /// The date-time that stands for "never": day zero, written "30.12.1899".
    static QDateTime ZeroDateTime();
    static bool IsZero(const QDateTime& value);
};

} // namespace kvr
