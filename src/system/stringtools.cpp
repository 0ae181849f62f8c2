/*
 * Text helpers that keep no state between calls and leave their arguments unchanged. Character
 * tests use fixed code ranges instead of the locale, so results do not depend on the user's
 * settings. CompareVersion reports a malformed part by exception, while the other functions answer
 * with a plain value.
 */
#include "system/stringtools.h"

#include "system/exception.h"

namespace kvr {

namespace {

int VersionPart(const QString& part)
{
    bool ok = false;
    // Blanks around a part are accepted, so "1. 2" reads as 1 and 2; an empty part, as in "1..2",
    // raises.
    const int value = part.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(part));
    return value;
}

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

bool IsHostChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' ||
           u == u'_';
}

bool IsHostPart(const QString& part)
{
    // An empty part passes, so the caller has to test for that itself.
    for (const QChar c : part) {
        if (!IsHostChar(c))
            return false;
    }
    return true;
}

bool HasLetterOrDigit(const QString& part)
{
    for (const QChar c : part) {
        // Host characters are letters, digits, "-" and "_"; leaving out the last two keeps letters
        // and digits.
        if (IsHostChar(c) && c != u'-' && c != u'_')
            return true;
    }
    return false;
}

char16_t AsciiUpper(char16_t c)
{
    // The distance is 32, so "a" (97) becomes "A" (65). Characters outside a to z, umlauts
    // included, come back unchanged.
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

} // namespace

QString TStringTools::Pad(const QString& text, int length, QChar ch, bool left)
{
    if (text.size() >= length)
        return text;
    // The count is at least 1 after the test above: "7" padded to 3 with "0" on the left gives
    // "007".
    const QString fill(length - text.size(), ch);
    return left ? fill + text : text + fill;
}

int TStringTools::CompareVersion(const QString& a, const QString& b)
{
    const QString va = a.isEmpty() ? QStringLiteral("0.0.0.0") : a;
    const QString vb = b.isEmpty() ? QStringLiteral("0.0.0.0") : b;
    // Equal texts return before any part is parsed, so even malformed ones compare as equal
    // without raising.
    if (va == vb)
        return 0;
    const QStringList pa = va.split(QLatin1Char('.'));
    const QStringList pb = vb.split(QLatin1Char('.'));
    // Parts compare as numbers from the left, so 1.10 is greater than 1.9. The first difference
    // decides, and parts behind it are not parsed.
    for (qsizetype i = 0; i < pa.size(); ++i) {
        const int x = VersionPart(pa[i]);
        // A version with fewer parts reads its missing parts as 0.
        const int y = i < pb.size() ? VersionPart(pb[i]) : 0;
        if (x > y)
            return 1;
        if (x < y)
            return -1;
    }
    return 0;
}

QString TStringTools::StripLeadingChars(const QString& text, QChar ch)
{
    qsizetype i = 0;
    // With "0" as the character, " 007" becomes "7", because a blank has a lower code than "0".
    while (i < text.size() && text[i].unicode() <= ch.unicode())
        ++i;
    return text.mid(i);
}

bool TStringTools::IsValidEmail(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    const QString address = text.mid(begin, end - begin);

    QStringList parts;
    QString current;
    int atCount = 0;
    for (const QChar c : address) {
        // Blanks and control characters were trimmed only at the ends; one inside the address is
        // refused here.
        if (c.unicode() < u'!' || c == u'<' || c == u'>' || c == u'?')
            return false;
        if (c == u'.' || c == u'@') {
            // Nothing collected means a separator at the start or right after another, as in
            // "a..b".
            if (current.isEmpty())
                return false;
            parts << current;
            current.clear();
            if (c == u'@')
                ++atCount;
        } else {
            current += c;
        }
    }
    parts << current;

    if (atCount != 1 || parts.size() <= 2)
        return false;
    const QString& last = parts.last();
    // Two to four characters are accepted. The size test also catches an address that ends in a
    // separator, whose last part is empty.
    if (last.size() < 2 || last.size() >= 5 || !IsHostPart(last) || !HasLetterOrDigit(last))
        return false;
    const QString& beforeLast = parts[parts.size() - 2];
    return !beforeLast.isEmpty() && IsHostPart(beforeLast);
}

QByteArray TStringTools::XorString(const QByteArray& text, quint8 key)
{
    QByteArray result(text);
    for (char& c : result)
        c = char(quint8(c) ^ key);
    return result;
}

QString TStringTools::LastToken(const QString& text, QChar delimiter)
{
    QString rest = text;
    // "a;b;" gives "b", but "a;b;;" gives an empty text, since only one delimiter is dropped.
    if (rest.endsWith(delimiter))
        rest.chop(1);
    const qsizetype pos = rest.lastIndexOf(delimiter);
    return pos < 0 ? rest : rest.mid(pos + 1);
}

bool TStringTools::MatchesPattern(const QString& pattern, const QString& text)
{
    if (pattern.size() != text.size())
        return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t p = pattern[i].unicode();
        // The star stands for exactly one character: "a*c" matches "ABC" but not "ac". In the text
        // it is an ordinary character.
        if (p == u'*')
            continue;
        if (AsciiUpper(p) != AsciiUpper(text[i].unicode()))
            return false;
    }
    return true;
}

int TStringTools::IndexOfContaining(const QString& text, const QStringList& list)
{
    // Every string contains the empty text, so without this test the first entry would be
    // returned.
    if (text.isEmpty())
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].contains(text, Qt::CaseSensitive))
            return int(i);
    }
    return -1;
}

} // namespace kvr
