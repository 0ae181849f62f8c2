#include "platform/net/urlmask.h"

#include <QStringList>

namespace kvr {

namespace {

const QString kMask = QStringLiteral("***");

QString MaskUserInfo(const QString& url)
{
    const int scheme = url.indexOf(QStringLiteral("://"));
    const int authorityStart = scheme < 0 ? 0 : scheme + 3;
    int authorityEnd = url.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = url.indexOf(stop, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    const int atSign = url.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (scheme < 0 || atSign < authorityStart)
        return url;
    const int colon = url.indexOf(QLatin1Char(':'), authorityStart);
    if (colon < 0 || colon > atSign)
        return url;
    return url.left(colon + 1) + kMask + url.mid(atSign);
}

} // namespace

bool TUrlMask::IsSecretKey(const QString& name)
{
    static const QStringList parts = {
        QStringLiteral("pass"),   QStringLiteral("pwd"),     QStringLiteral("key"),
        QStringLiteral("secret"), QStringLiteral("token"),   QStringLiteral("mail"),
        QStringLiteral("card"),   QStringLiteral("karte"),   QStringLiteral("cvc"),
        QStringLiteral("cvv"),    QStringLiteral("session"), QStringLiteral("kennwort"),
    };
    // The customer's personal data, as the user service receives them.
    static const QStringList personal = {
        QStringLiteral("name"),  QStringLiteral("street"), QStringLiteral("zip"),    QStringLiteral("city"),
        QStringLiteral("phone"), QStringLiteral("mobile"), QStringLiteral("member"), QStringLiteral("user"),
    };
    for (const QString& part : parts) {
        if (name.contains(part, Qt::CaseInsensitive))
            return true;
    }
    return personal.contains(name, Qt::CaseInsensitive);
}

QString TUrlMask::ForLog(const QString& url)
{
    QString result = MaskUserInfo(url);
    const int query = result.indexOf(QLatin1Char('?'));
    if (query < 0)
        return result;
    int end = result.indexOf(QLatin1Char('#'), query);
    if (end < 0)
        end = result.size();
    QStringList pairs = result.mid(query + 1, end - query - 1).split(QLatin1Char('&'));
    for (QString& pair : pairs) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && IsSecretKey(pair.left(eq)))
            pair = pair.left(eq + 1) + kMask;
    }
    return result.left(query + 1) + pairs.join(QLatin1Char('&')) + result.mid(end);
}

} // namespace kvr
