/*
 * Turns link text into a URL and passes it to an opener only when its scheme is on a short list;
 * false means empty text, a refusal or a failure reported by the opener.
 */
#include "gui/skin/urlopener.h"

#include <QDesktopServices>

#include "system/logfile.h"

namespace kvr {

bool TDesktopUrlOpener::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

IUrlOpener& DesktopUrlOpener()
{
    static TDesktopUrlOpener opener;
    return opener;
}

bool OpenLinkTarget(IUrlOpener& opener, const QString& target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Completes loose input: a bare host name becomes an http URL, while an absolute file path
    // becomes a file URL, which the scheme test then refuses.
    const QUrl url = QUrl::fromUserInput(trimmed);
    const QString scheme = url.scheme().toLower();
    const bool allowed =
        url.isValid() &&
        (((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) ||
         (scheme == QLatin1String("mailto") && !url.path().isEmpty()));
    if (!allowed) {
        TLogFile::Instance().Log(
            QStringLiteral("Link target %1 refused: only http, https and mailto links are opened")
                .arg(trimmed),
            TLogLevel::Warning);
        return false;
    }
    return opener.OpenUrl(url);
}

} // namespace kvr
