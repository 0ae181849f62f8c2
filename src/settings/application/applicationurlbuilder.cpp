/*
 * Assembles request URLs step by step: the address first, then the standard keys picked by flag
 * bits, then the caller's own parameters. Both encodings share one routine that turns the text
 * into Windows-1252 bytes and escapes those a predicate does not keep. Each append looks at the
 * URL built so far to choose its separator, so the parameters have to be added one after another.
 */
#include "settings/application/applicationurlbuilder.h"

#include <cstdlib>

#include <QRegularExpression>

#include "settings/application/applicationsettings.h"
#include "system/cp1252.h"

namespace kvr {

namespace {

// Letters, digits and the four marks that no decoder reads differently from their escaped form.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool IsReserved(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '%':
    case '&':
    case '+':
    case '#':
    case '=':
    case '?':
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

// Works on bytes, not on QChars, so a character outside ASCII gives one escape for its
// Windows-1252 byte: "ü" is 0xFC and becomes "%FC", not the two escapes of UTF-8.
template <class Keep> QString PercentEncode(const QString& value, Keep keep)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = TCp1252::ToBytes(value);
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Where char is signed, 0xFC would be negative and c >> 4 would index before the start of
        // kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.append(QLatin1Char(static_cast<char>(c)));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(kHex[c >> 4]));
            out.append(QLatin1Char(kHex[c & 0x0F]));
        }
    }
    return out;
}

} // namespace

TApplicationUrlBuilder::TApplicationUrlBuilder() = default;

TApplicationUrlBuilder::TApplicationUrlBuilder(const IUrlStandardValues& values) : m_values(&values) {}

const IUrlStandardValues& TApplicationUrlBuilder::Values() const
{
    // Asked anew on each call, so a default-constructed builder needs the singleton only once a
    // flag reads a value.
    return m_values != nullptr ? *m_values : TApplicationSettings::Instance();
}

const QString& TApplicationUrlBuilder::Build(const QString& host, const QString& url, int flags,
                                             const QStringList& params)
{
    m_url = url;
    const bool fullUrl = url.contains(QStringLiteral("http://"), Qt::CaseInsensitive) || HasScheme(url);
    // Host and path are joined without adding a slash, so one of them has to bring it.
    if (!fullUrl && !host.isEmpty())
        m_url = (HasScheme(host) ? host : QStringLiteral("http://") + host) + url;

    if (flags & Version)
        m_url = AddParam(m_url, QStringLiteral("version"), Values().FileVersion());
    if (flags & Dist)
        m_url = AddParam(m_url, QStringLiteral("dist"), Values().Distribution());
    if (flags & Znr)
        m_url = AddParam(m_url, QStringLiteral("znr"), FormatId(Values().ZentraleId()));
    if (flags & Hnr)
        m_url = AddParam(m_url, QStringLiteral("hnr"), FormatId(Values().HaendlerId()));
    if (flags & Os)
        m_url = AddParam(m_url, QStringLiteral("os"), Values().OsCode());

    m_url = AddParams(m_url, params);
    return m_url;
}

QString TApplicationUrlBuilder::AddRawStandardParams(const QString& url, int flags) const
{
    QString result = url;
    if (flags & Version)
        result = AddRawParam(result, QStringLiteral("version"), Values().FileVersion());
    if (flags & Dist)
        result = AddRawParam(result, QStringLiteral("dist"), Values().Distribution());
    if (flags & Znr)
        result = AddRawParam(result, QStringLiteral("znr"), FormatId(Values().ZentraleId()));
    if (flags & Hnr)
        result = AddRawParam(result, QStringLiteral("hnr"), FormatId(Values().HaendlerId()));
    if (flags & Os)
        result = AddRawParam(result, QStringLiteral("os"), Values().OsCode());
    return result;
}

QString TApplicationUrlBuilder::AddParam(const QString& url, const QString& name, const QString& value)
{
    // A path that already has a query is continued: "/a" gets "?version=" while "/a?x=1" gets
    // "&version=". The name is appended unencoded, only the value is escaped.
    const QChar separator = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return url + separator + name + QLatin1Char('=') + FormEncode(value);
}

QString TApplicationUrlBuilder::AddRawParam(const QString& url, const QString& name, const QString& value)
{
    const QChar separator = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return url + separator + name + QLatin1Char('=') + EncodeReserved(value);
}

QString TApplicationUrlBuilder::AddParams(const QString& url, const QStringList& params)
{
    QString result = url;
    for (const QString& param : params) {
        if (param.isEmpty())
            continue;
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        // Only the first "=" splits, later ones belong to the value and are escaped: "a=b=c"
        // becomes "a=b%3Dc". A text without "=" is a name with an empty value, so "a" becomes
        // "a=".
        result =
            eq < 0 ? AddParam(result, param, QString()) : AddParam(result, param.left(eq), param.mid(eq + 1));
    }
    return result;
}

QString TApplicationUrlBuilder::FormEncode(const QString& value)
{
    return PercentEncode(value, IsUnreserved);
}

QString TApplicationUrlBuilder::EncodeReserved(const QString& value)
{
    return PercentEncode(value, [](unsigned char c) { return !IsReserved(c); });
}

QString TApplicationUrlBuilder::FormatId(int id)
{
    // The sign is taken off before padding so that the zeros follow it: -12 gives "-0012", and
    // 12345 stays five digits. Widening to long long first keeps the absolute value of the
    // smallest int representable.
    const QString digits =
        QStringLiteral("%1").arg(std::abs(static_cast<long long>(id)), 4, 10, QLatin1Char('0'));
    return id < 0 ? QLatin1Char('-') + digits : digits;
}

bool TApplicationUrlBuilder::HasScheme(const QString& text)
{
    // The "://" is required, so a host with a port such as "server:8080" does not count as having
    // a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}

} // namespace kvr
