/*
 * Rebuilds a cart from the saved folder with the greatest name. Execute drives the run: Prepare
 * picks the folder, Import reads its archive into a scratch order, and then the product line, the
 * delivery data and the usable image positions go into the cart. The cart is not touched until
 * Import has returned. Positions left out are collected and shown in one warning at the end, after
 * the number counter has been set. Derived classes may replace Prepare and Import, but Prepare has
 * to run first because Import builds its path from m_saveGame.
 */
#include "business/cart/auftragsavegameimportcontroller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "business/cart/auftragcustomsavegameexportcontroller.h"
#include "business/cart/istatuswindow.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragimporter.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

/// `name` with its extension (from the last point on) replaced by `extension`.
QString WithExtension(const QString& name, const QString& extension)
{
    // Only the last point counts: "12-a.b.tif" becomes "12-a.b.jpg", and a name without a point
    // just gets the extension appended.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + extension;
}

/// Ends the title-bar progress however the walk ends.
class TitleProgress
{
public:
    TitleProgress() { TApplicationSettings::Instance().DoProgress(0, 0); }
    // Runs during stack unwinding as well, so an exception inside the walk still sends this
    // closing call after the last DoProgress(1, percent).
    ~TitleProgress() { TApplicationSettings::Instance().DoProgress(2, 100); }
    TitleProgress(const TitleProgress&) = delete;
    TitleProgress& operator=(const TitleProgress&) = delete;
};

} // namespace

TAuftragSaveGameImportController::TAuftragSaveGameImportController() : m_status(CreateStatusWindow()) {}

TAuftragSaveGameImportController::TAuftragSaveGameImportController(
    std::shared_ptr<const TArtikelKatalog> katalog)
    : m_katalog(std::move(katalog)), m_status(CreateStatusWindow())
{
}

TAuftragSaveGameImportController::~TAuftragSaveGameImportController() = default;

const std::shared_ptr<const TArtikelKatalog>& TAuftragSaveGameImportController::Katalog()
{
    // Fetched on first use and then kept, so later lookups of this controller use the same
    // catalogue. One given to the constructor is never replaced.
    if (!m_katalog)
        m_katalog = TArtikelRepository::Instance().Katalog();
    return m_katalog;
}

QString TAuftragSaveGameImportController::GetNewestSaveGame() const
{
    const QDir folder(TAuftragCustomSaveGameExportController::SaveDir());
    if (!folder.exists())
        return {};
    QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Plain string order, not the folder's date: "2024-10" follows "2024-09", but "9" follows
    // "10". The names need a fixed width for the last one to be the newest.
    std::sort(names.begin(), names.end());
    return names.isEmpty() ? QString() : names.last();
}

bool TAuftragSaveGameImportController::HasSaveGame() const
{
    return !GetNewestSaveGame().isEmpty();
}

bool TAuftragSaveGameImportController::Prepare()
{
    const QString newest = GetNewestSaveGame();
    // An earlier choice stays in m_saveGame when nothing is found; the return value alone tells
    // whether there is something to restore.
    if (!newest.isEmpty())
        m_saveGame = newest;
    return !newest.isEmpty();
}

void TAuftragSaveGameImportController::Import(TAuftrag& auftrag)
{
    // The archive bears the name of its folder: for "A1" the path is A1/A1.zip below the save
    // folder.
    const QDir folder(QDir(TAuftragCustomSaveGameExportController::SaveDir()).filePath(m_saveGame));
    TAuftragImporter(Katalog()).Execute(folder.filePath(m_saveGame + QStringLiteral(".zip")), auftrag);
}

void TAuftragSaveGameImportController::Execute(TAuftrag& cart, const TileCallback& tile)
{
    Guarded(ClassName() + QStringLiteral(".Execute"), [&] {
        // Cleared first and set again only as the last step, so an early return or an exception
        // leaves Done() false. Skipped positions do not prevent it from becoming true.
        m_done = false;
        // Import fills this order rather than the cart, so an exception while reading leaves the
        // cart as it was.
        TAuftrag scratch;
        // Leaves before the popup is shown, so there is nothing to hide on this path.
        if (!Prepare())
            return;
        TLogFile& log = TLogFile::Instance();
        log.Log(QStringLiteral("Importing saved order using %1").arg(ClassName()), TLogLevel::Information);
        m_status->SetTitle(QStringLiteral("Auftrag importieren"));
        m_status->Show();

        log.Log(QStringLiteral("Import to temp dir"), TLogLevel::Debug);
        Import(scratch);

        log.Log(QStringLiteral("Initializing ..."), TLogLevel::Debug);
        cart.SetProduktLinie(scratch.ProduktLinie());
        cart.SetLieferKundeActive(scratch.LieferKundeActive());
        TKunde& liefer = cart.LieferKunde();
        liefer.SetName(scratch.LieferKunde().Name());
        liefer.SetStrasse(scratch.LieferKunde().Strasse());
        liefer.SetLand(scratch.LieferKunde().Land());
        liefer.SetPlz(scratch.LieferKunde().Plz());
        liefer.SetOrt(scratch.LieferKunde().Ort());

        log.Log(QStringLiteral("CreateOrderPositions ..."), TLogLevel::Debug);
        std::vector<TPositionImportError> errors;
        CreateOrderPositions(scratch, cart, errors, tile);
        // Has to follow CreateOrderPositions, because the number is taken from the file names now
        // in the cart. If they begin with 3 and 17, the counter is set to 17.
        TApplicationSettings::Instance().Nummernkreis().SetValue(GetMaxFileNumber(cart));
        // Hidden before the warning, so that the popup and the message are not open together.
        m_status->Hide();
        ShowImportErrors(errors);
        m_done = true;
    });
}

void TAuftragSaveGameImportController::CreateOrderPositions(const TAuftrag& source, TAuftrag& target,
                                                            std::vector<TPositionImportError>& errors,
                                                            const TileCallback& tile)
{
    Guarded(ClassName() + QStringLiteral(".CreateOrderPositions"), [&] {
        TitleProgress progress;
        const QDir thumbs(TApplicationSettings::Instance().GetTempDir() + QStringLiteral("thumbs"));
        const auto bilder = source.GetBildPositionen();
        int added = 0;
        for (const auto& bild : bilder) {
            // Counts the positions added so far, not those visited: after 1 of 3 it is 33. An
            // empty list never gets here, so the division by its size is harmless.
            const int percent = int(std::nearbyint(double(added) / double(bilder.size()) * 100.0));
            m_status->SetProgress(percent);
            TApplicationSettings::Instance().DoProgress(1, percent);

            // The article is tested before the file, so a position lacking both is reported once,
            // as a missing article. This error carries the position's name, the next one the file
            // name.
            if (!Katalog()->FindArtikel(bild->ArtikelNr())) {
                errors.push_back({bild->Bezeichnung(), TPositionImportError::ArticleMissing});
                continue;
            }
            if (!QFileInfo(bild->GetFullFileName()).isFile()) {
                errors.push_back({bild->Filename(), TPositionImportError::FileMissing});
                continue;
            }

            // Thumbnails are looked up by the position's file name: "12-a.tif" is expected as
            // "12-a.jpg" in the thumbs folder.
            QString thumbnail = thumbs.filePath(WithExtension(bild->Filename(), QStringLiteral(".jpg")));
            if (!QFileInfo(thumbnail).isFile()) {
                // Second chance for a position whose own file name ends in "msk": if the thumbs
                // folder holds a file of exactly that name, it is renamed to the .jpg name and
                // serves as the thumbnail.
                const QString mask = thumbs.filePath(bild->Filename());
                if (QFileInfo(mask).isFile() &&
                    QFileInfo(mask).suffix().compare(QStringLiteral("msk"), Qt::CaseInsensitive) == 0) {
                    TLogFile::Instance().Log(QStringLiteral("Patching thumbnail ") + mask +
                                                 QStringLiteral(" to ") + thumbnail,
                                             TLogLevel::Information);
                    // A failed rename ends the whole walk, unlike a missing article or file, which
                    // only skips its position.
                    if (!QFile::rename(mask, thumbnail))
                        throw ApplicationException(QStringLiteral("Error patching thumbnail"));
                } else {
                    // The position is still restored; the empty name tells the tile callback that
                    // there is no thumbnail.
                    thumbnail.clear();
                }
            }

            // The target gets a clone, so the source order stays intact. The callback receives the
            // element inside the target, not the one from the source.
            TAuftragPositionBild& copy = target.Positionen().Add(CloneItem(*bild));
            ++added;
            // Positions with a parent are added like the others but get no tile of their own.
            if (tile && copy.ParentId() == 0)
                tile(copy, thumbnail);
        }
    });
}

int TAuftragSaveGameImportController::GetMaxFileNumber(const TAuftrag& auftrag)
{
    int highest = 0;
    for (const auto& bild : auftrag.GetBildPositionen()) {
        const qsizetype dash = bild->Filename().indexOf(QLatin1Char('-'));
        // Skips names without a dash (-1) and names that start with one (0), as neither has
        // anything in front to convert.
        if (dash <= 0)
            continue;
        bool ok = false;
        // "17-a.jpg" gives 17. For "abc-1.jpg" the conversion fails and the name is ignored, so
        // foreign names do not disturb the maximum.
        const int number = bild->Filename().left(dash).toInt(&ok);
        if (ok)
            highest = std::max(highest, number);
    }
    return highest;
}

void TAuftragSaveGameImportController::ShowImportErrors(const std::vector<TPositionImportError>& errors)
{
    if (errors.empty())
        return;
    QStringList messages;
    for (const TPositionImportError& error : errors) {
        // Every kind other than ArticleMissing gets the text about the missing image file.
        const QString message = error.kind == TPositionImportError::ArticleMissing
                                    ? QStringLiteral("Positionen mit dem Artikel %1 wurden aus dem Auftrag "
                                                     "entfernt, da dieser nicht mehr existiert.")
                                          .arg(error.name)
                                    : QStringLiteral("Die Bilddatei %1 ist nicht mehr vorhanden. Die "
                                                     "Position wurde daher aus dem Auftrag entfernt.")
                                          .arg(error.name);
        // Several positions with the same missing article yield the same sentence, which is listed
        // once, at the place where it first occurred.
        if (!messages.contains(message))
            messages << message;
    }
    QString text = QStringLiteral("Beim Import sind folgende Probleme aufgetreten:");
    for (const QString& message : messages)
        text += QStringLiteral("\n\n") + message;
    Prompter().Show(IPrompter::Kind::Warning, QString(), text, {IPrompter::Answer::Ok},
                    IPrompter::Answer::Ok);
}

} // namespace kvr
