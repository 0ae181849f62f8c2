/*
 * Maps help topics to page files through one fixed table and turns names and paths into the file
 * to show or the address to open. PageFile and Name index the table by the enum value, while
 * FromName searches it the other way. ResolvePath builds on HelpFolder and PageFile; ClassifyLink
 * separately decides from the real location on disk whether a link may be followed. Nothing is
 * stored between calls.
 */
#include "gui/dialogs/helppages.h"

#include <array>

#include <QDir>
#include <QFileInfo>

namespace kvr {

namespace {

struct Page
{
    THelpContext context;
    const char* name;
    const char* file;
};

// Row n must describe the enum value n, since Find uses the value as index: hcIndex is row 0,
// hcSupport row 14. A new topic needs its row at the same position and a higher Count.
constexpr std::array<Page, THelpPages::Count> Pages{{
    {THelpContext::hcIndex, "hcIndex", "default.htm"},
    {THelpContext::hcConfig, "hcConfig", "einstellungen.htm"},
    {THelpContext::hcAgb, "hcAgb", "agb.htm"},
    {THelpContext::hcDrives, "hcDrives", "datentraeger.htm"},
    {THelpContext::hcAuftragNew, "hcAuftragNew", "anschrift.htm"},
    {THelpContext::hcAuftragWarenkorb, "hcAuftragWarenkorb", "warenkorb.htm"},
    {THelpContext::hcAuftragCustom, "hcAuftragCustom", "detail.htm"},
    {THelpContext::hcEditImage, "hcEditImage", "bildbearbeiten.htm"},
    {THelpContext::hcAuftragGesamt, "hcAuftragGesamt", "komplett.htm"},
    {THelpContext::hcAuftragUebersicht, "hcAuftragUebersicht", "uebersicht.htm"},
    {THelpContext::hcBildZuschnitt, "hcBildZuschnitt", "zuschnitt.htm"},
    {THelpContext::hcAuftragFinishBurnCd, "hcAuftragFinishBurnCd", "cdbrennen.htm"},
    {THelpContext::hcArtikelnummer, "hcArtikelnummer", "artikel.htm"},
    {THelpContext::hcOfflineMode, "hcOfflineMode", "offline.htm"},
    {THelpContext::hcSupport, "hcSupport", "support.htm"},
}};

const Page& Find(THelpContext context)
{
    // There is no range check, so the context must be one of the declared values.
    return Pages[static_cast<std::size_t>(context)];
}

} // namespace

QString THelpPages::PageFile(THelpContext context)
{
    return QString::fromLatin1(Find(context).file);
}

QString THelpPages::Name(THelpContext context)
{
    return QString::fromLatin1(Find(context).name);
}

std::optional<THelpContext> THelpPages::FromName(const QString& name)
{
    for (const Page& page : Pages) {
        if (name.compare(QLatin1String(page.name), Qt::CaseInsensitive) == 0)
            return page.context;
    }
    return std::nullopt;
}

// "/opt/app" becomes "/opt/app/hilfe/". An empty program folder gives the relative "hilfe/", as a
// slash added there would point to the root of the disk.
QString THelpPages::HelpFolder(const QString& programFolder)
{
    QString folder = QDir::fromNativeSeparators(programFolder);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("hilfe/");
}

QString THelpPages::ResolvePath(const QString& programFolder, THelpContext context, const QString& fileName)
{
    if (fileName.isEmpty())
        return HelpFolder(programFolder) + PageFile(context);
    const QString name = QDir::fromNativeSeparators(fileName);
    // With the program folder "/opt/app", "a.htm" becomes "/opt/app/hilfe/a.htm", while "x/a.htm"
    // is returned unchanged.
    return name.contains(QLatin1Char('/')) ? name : HelpFolder(programFolder) + name;
}

QString THelpPages::MissingPageMessage(THelpContext context)
{
    return context == THelpContext::hcArtikelnummer
               ? QStringLiteral(
                     "Für den gewählten Artikel konnten keine Detailinformationen gefunden werden.")
               : QStringLiteral("Die Hilfedatei zu diesem Thema wurde nicht gefunden. Bitte installieren Sie "
                                "die Anwendung neu.");
}

// Cuts off the program folder only, so the help folder's own name stays: "/opt/App/hilfe/Agb.htm"
// with the folder "/opt/App" gives "/hilfe/hilfe/agb.htm".
QString THelpPages::ExternalUrlPath(const QString& programFolder, const QString& path)
{
    QString folder = QDir::fromNativeSeparators(programFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString rest = QDir::fromNativeSeparators(path);
    rest.remove(folder, Qt::CaseInsensitive);
    return QStringLiteral("/hilfe/") + rest.toLower();
}

THelpPages::LinkKind THelpPages::ClassifyLink(const QUrl& url, const QString& helpFolder)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return LinkKind::External;
    if (!url.isLocalFile())
        return LinkKind::Refused;
    // canonicalFilePath resolves ".." and symbolic links, so a link is judged by where it really
    // leads. It is empty for a path that does not exist, which makes the link Refused.
    const QString folder = QFileInfo(helpFolder).canonicalFilePath();
    const QString target = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (folder.isEmpty() || target.isEmpty())
        return LinkKind::Refused;
    // The added slash keeps a neighbour such as "/opt/app/hilfe2/a.htm" from passing as a page
    // inside "/opt/app/hilfe".
    return target.startsWith(folder + QLatin1Char('/')) ? LinkKind::Local : LinkKind::Refused;
}

} // namespace kvr
