/*
 * Splits a function-call text into its name and arguments. Parse cuts out the part between the
 * parentheses and SplitDelimited walks it once, one item per round.
 */
#include "gui/skincommands/skinfunctioncall.h"

namespace kvr {

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

/// A comma-delimited list with "'" as quote character, where blanks also end an unquoted item.
QStringList SplitDelimited(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('\'')) {
                    // A doubled quote is one literal quote, so 'a''b' yields a'b. An item whose
                    // closing quote is absent runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
                        item += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != QLatin1Char(',') && !IsBlank(text[i]))
                item += text[i++];
        }
        // Empty items are kept: "a,,b" gives "a", "" and "b".
        items << item;
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            // The loop would end after a final comma, so the empty item behind it is added here.
            // With a blank after that comma none is added.
            if (i >= n) {
                items << QString();
                break;
            }
            skipBlanks();
        }
    }
    return items;
}

} // namespace

TSkinFunctionCall TSkinFunctionCall::Parse(const QString& text)
{
    TSkinFunctionCall call;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        call.m_name = text;
        return call;
    }
    call.m_name = text.left(open);
    // For "f(1,2)" the length is 6 - 1 - 2 = 3, giving "1,2". For "f(" it would be -1 and is held
    // at 0.
    const QString arguments = text.mid(open + 1, std::max<qsizetype>(0, text.size() - open - 2));
    call.m_arguments = SplitDelimited(arguments);
    return call;
}

} // namespace kvr
