#pragma once

// The help pages of the program and the rules that find them.

#include <optional>

#include <QString>
#include <QUrl>

namespace kvr {

/// The topics of the help; their value names are also the parameters of the skin command "help".
enum class THelpContext
{
    hcIndex,
    hcConfig,
    hcAgb,
    hcDrives,
    hcAuftragNew,
    hcAuftragWarenkorb,
    hcAuftragCustom,
    hcEditImage,
    hcAuftragGesamt,
    hcAuftragUebersicht,
    hcBildZuschnitt,
    hcAuftragFinishBurnCd,
    hcArtikelnummer,
    hcOfflineMode,
    hcSupport,
};

/// The fixed table of help pages in the program folder's "hilfe" folder, how a page is found and
/// which links a help page may follow.
class THelpPages
{
public:
    /// What a click on a link inside a help page does.
    enum class LinkKind
    {
        Local,    ///< a page or anchor inside the help folder: shown in the help window
        External, ///< http, https or mailto: handed to the desktop
        Refused,  ///< anything else: logged and ignored
    };

    static constexpr int Count = 15;

    /// The page file of `context` ("default.htm").
    static QString PageFile(THelpContext context);
    /// The value name of `context` ("hcIndex").
    static QString Name(THelpContext context);
    /// The context of a value name (case-insensitive); nothing for an unknown name.
    static std::optional<THelpContext> FromName(const QString& name);

    /// The program folder's help folder, with a trailing separator.
    static QString HelpFolder(const QString& programFolder);
    /// The page to show: `fileName` as given when it has a folder part, a bare name inside the help
    /// folder, and without a name the page of `context`.
    static QString ResolvePath(const QString& programFolder, THelpContext context, const QString& fileName);
    /// The information shown when the page is missing.
    static QString MissingPageMessage(THelpContext context);
    /// The URL path of a page on the lab's server: the program folder cut out (any case), "/" as
    /// separator, lower case, after "/hilfe/".
    static QString ExternalUrlPath(const QString& programFolder, const QString& path);
    /// Sorts a link of a page in `helpFolder`; `url` is already resolved against the page.
    static LinkKind ClassifyLink(const QUrl& url, const QString& helpFolder);
};

} // namespace kvr
