// The fixed text form of booleans, numbers and dates.
#include <gtest/gtest.h>

#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {
namespace {

TEST(FixedFormat, Booleans)
{
    EXPECT_EQ(TFixedFormat::BoolToText(true), QStringLiteral("True"));
    EXPECT_EQ(TFixedFormat::BoolToText(false), QStringLiteral("False"));
    // The words are read in capitals or small letters alike. A number is true unless it is zero,
    // so "-1" and "2" both count as true.
    const std::vector<std::pair<QString, bool>> reads = {{"True", true}, {"TRUE", true}, {"false", false},
                                                         {"0", false},   {"-1", true},   {"2", true}};
    for (const auto& [text, value] : reads)
        EXPECT_EQ(TFixedFormat::TextToBool(text), value) << text.toStdString();
    // "1,5" is refused here although TextToFloat reads it as a number.
    for (const QString text : {"", "yes", "1,5"}) {
        try {
            TFixedFormat::TextToBool(text);
            ADD_FAILURE() << text.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid boolean value").arg(text));
        }
    }
}

TEST(FixedFormat, NumbersUseTheDecimalCommaWhateverTheLocale)
{
    const QLocale old;
    // US English writes a decimal point, so a conversion that leaned on the default locale would
    // be caught here. The default holds for the whole process and is put back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TFixedFormat::FloatToText(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(TFixedFormat::FloatToText(1234567.25), QStringLiteral("1234567,25"));
    EXPECT_EQ(TFixedFormat::FloatToText(100), QStringLiteral("100"));
    EXPECT_EQ(TFixedFormat::FloatToText(-0.1), QStringLiteral("-0,1"));
    // Large values switch to an exponent without a plus sign and keep the comma.
    EXPECT_EQ(TFixedFormat::FloatToText(1.5e20), QStringLiteral("1,5E20"));
    // Amounts are rounded to four decimals and then lose their trailing zeros: 2.99999 becomes
    // 3,0000 and so "3", while 0.12344 becomes "0,1234".
    EXPECT_EQ(TFixedFormat::CurrencyToText(2.99999), QStringLiteral("3"));
    EXPECT_EQ(TFixedFormat::CurrencyToText(0.12344), QStringLiteral("0,1234"));
    EXPECT_DOUBLE_EQ(TFixedFormat::TextToFloat("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(TFixedFormat::TextToFloat(" 42 "), 42.0);
    EXPECT_DOUBLE_EQ(TFixedFormat::TextToFloat("1,5E20"), 1.5e20);
    // A point is refused both as decimal sign and as thousands separator, so "1.5" can never be
    // misread as 15.
    for (const QString text : {"1.5", "", "abc", "1.000,5", "inf"})
        EXPECT_THROW(TFixedFormat::TextToFloat(text), Exception) << text.toStdString();
    EXPECT_EQ(TFixedFormat::TextToInt(" 17"), 17);
    EXPECT_THROW(TFixedFormat::TextToInt("17a"), Exception);
    QLocale::setDefault(old);
}

TEST(FixedFormat, DateTimes)
{
    const QDateTime midnight(QDate(2023, 12, 24), QTime(0, 0));
    // A time of exactly midnight is left out of the text, and a date alone reads as midnight, so
    // the round trip loses nothing.
    EXPECT_EQ(TFixedFormat::DateTimeToText(midnight), QStringLiteral("24.12.2023"));
    EXPECT_EQ(TFixedFormat::TextToDateTime(TFixedFormat::DateTimeToText(midnight)), midnight);

    const QDateTime afternoon(QDate(2023, 1, 2), QTime(13, 5, 9));
    EXPECT_EQ(TFixedFormat::DateTimeToText(afternoon), QStringLiteral("02.01.2023 13:05:09"));
    EXPECT_EQ(TFixedFormat::TextToDateTime("02.01.2023 13:05:09"), afternoon);
    // Reading is more lenient than writing: single digits, a 12-hour clock and missing seconds are
    // accepted. 1:05:09 PM becomes hour 13, and 12:00 AM becomes hour 0.
    EXPECT_EQ(TFixedFormat::TextToDateTime("2.1.2023 1:05:09 PM"), afternoon);
    EXPECT_EQ(TFixedFormat::TextToDateTime("2.1.2023 12:00 AM"), QDateTime(QDate(2023, 1, 2), QTime(0, 0)));
    EXPECT_EQ(TFixedFormat::TextToDateTime("2.1.2023 13:05"), QDateTime(QDate(2023, 1, 2), QTime(13, 5)));
    EXPECT_EQ(TFixedFormat::TextToDate("31.12.1999"), QDate(1999, 12, 31));

    // The zero value is written like any other date, and IsZero still recognises it after reading.
    EXPECT_EQ(TFixedFormat::DateTimeToText(TFixedFormat::ZeroDateTime()), QStringLiteral("30.12.1899"));
    EXPECT_TRUE(TFixedFormat::IsZero(TFixedFormat::TextToDateTime("30.12.1899")));

    // "31.02.2023" has the right shape but names no real day, and "13:00 PM" mixes both clocks.
    // Such values are refused, not rolled over to a neighbouring date or hour.
    for (const QString text : {"", "2023-01-02", "31.02.2023", "1.1.2023 25:00", "1.1.2023 13:00 PM"}) {
        try {
            TFixedFormat::TextToDateTime(text);
            ADD_FAILURE() << text.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid date and time").arg(text));
        }
    }
    // A time part is an error here; it is not silently cut off.
    EXPECT_THROW(TFixedFormat::TextToDate("1.1.2023 10:00"), Exception);
}

} // namespace
} // namespace kvr
