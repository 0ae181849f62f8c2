/*
 * Keeps the tiles of an image list in step with the image positions of an order and carries out
 * what the user does with them: select, edit, delete. SyncPositions compares both sides and builds
 * missing tiles through AddPreviewPosition, which hands slow pictures to StartThumbnail; a pool
 * thread makes the picture and posts it back to the controller's own thread, where the tile
 * receives it. Edits and deletions change the order and its files first and the tiles afterwards.
 * Tiles hold bare pointers to positions, so tiles of removed positions have to go before
 * RefreshPrices reads them. The order, editor, cache and paint box are optional, and the methods
 * test for null before using them.
 */
#include "gui/cart/frawarenkorbcontroller.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>
#include <QUuid>

#include "business/catalogue/artikelrepository.h"
#include "business/image/imagethumbnailer.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/pricing/auftragpreispruefer.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/frawarenkorbglobalimagecache.h"
#include "gui/cart/imagelistview.h"
#include "gui/cart/positionimageeditor.h"
#include "gui/skin/skinguicontrol.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skinlayout/skincolor.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "settings/lab/systemsettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"
#include "system/safepath.h"

namespace kvr {

namespace {

// NextTileNumber cuts as many characters off a tile's name as this prefix has, so naming and
// counting must share the constant.
const QString TilePrefix = QStringLiteral("frmPreview");
/// Files above this size are not decoded for a thumbnail when the file selection has one.
constexpr qint64 LargeFileSize = 30'000'000;
// Fills the placeholder and is also passed to the thumbnail maker as background, so both show the
// same grey.
const QColor ThumbBackground(0x80, 0x80, 0x80);

// Gives null for a widget of another class. The double-click handler tests for that; the other
// callers use the result directly and rely on the list holding nothing but these tiles.
TFraAuftragPosition* Tile(QWidget* widget)
{
    return dynamic_cast<TFraAuftragPosition*>(widget);
}

} // namespace

TFraAuftragWarenkorbController::TFraAuftragWarenkorbController(TImageListView& list, QString tempFolder,
                                                               QString programFolder, QObject* parent)
    : QObject(parent), m_list(list), m_tempFolder(std::move(tempFolder)),
      m_programFolder(std::move(programFolder))
{
    m_list.SetOnPositionClick([this](QWidget&) {
        CloseEditor();
        UpdateButtons();
    });
    m_list.SetOnPositionDblClick([this](QWidget& widget) {
        GuardEntry([&] {
            if (TFraAuftragPosition* tile = Tile(&widget))
                EditOrView(*tile);
        });
    });
    m_list.SetOnKeyDown([this](int key) {
        if (key == Qt::Key_Delete)
            GuardEntry([this] {
                DeleteSelectedAndNotify();
                UpdateButtons();
            });
    });
}

TFraAuftragWarenkorbController::~TFraAuftragWarenkorbController()
{
    // Running jobs use this object as the target for their results, so they must end before it
    // goes. Results already posted but not yet delivered are dropped by Qt together with the
    // object.
    m_pool.waitForDone();
}

void TFraAuftragWarenkorbController::ConnectToUiElements(TSkinGuiPaintbox* paintBox)
{
    // Null is stored too: UpdateButtons then returns at once, while buttons found by an earlier
    // call keep their click handlers.
    m_paintBox = paintBox;
    if (paintBox == nullptr)
        return;
    m_btnDelete = paintBox->FindControl(QStringLiteral("btnDelete"));
    m_btnDeleteAll = paintBox->FindControl(QStringLiteral("btnDeleteAll"));
    m_btnEdit = paintBox->FindControl(QStringLiteral("btnEdit"));
    m_btnNext = paintBox->FindControl(QStringLiteral("btnNext"));
    if (m_btnDeleteAll) {
        // Must be read before the next line replaces it. DeleteAll calls it at its end, so
        // whatever was attached to the button before still runs.
        m_earlierDeleteAll = m_btnDeleteAll->OnClick;
        m_btnDeleteAll->OnClick = [this](TSkinGuiControl&) { DeleteAll(); };
    }
    if (m_btnEdit)
        m_btnEdit->OnClick = [this](TSkinGuiControl&) {
            CloseEditor();
            // With several tiles selected, only the first one is edited.
            const QList<QWidget*> selected = m_list.GetSelectedPositions();
            if (!selected.isEmpty())
                EditOrView(*Tile(selected.first()));
        };
    if (m_btnDelete)
        m_btnDelete->OnClick = [this](TSkinGuiControl&) {
            DeleteSelectedAndNotify();
            UpdateButtons();
        };
}

// Works in two passes: existing tiles are dropped or refreshed, then positions without a tile get
// one. Without an order the list stays as it is.
void TFraAuftragWarenkorbController::SyncPositions(bool includeSystem)
{
    if (m_auftrag == nullptr)
        return;
    QList<const TAuftragPositionBild*> shown;
    const QList<QWidget*> tiles = m_list.Positions();
    // Walks a copy of the list, so removing tiles on the way does not disturb the iteration.
    for (auto it = tiles.crbegin(); it != tiles.crend(); ++it) {
        TFraAuftragPosition* tile = Tile(*it);
        // This pointer may belong to a position that has left the order and been freed. The order
        // is therefore asked by address first, and the GUID is read only when it still holds the
        // position. The GUID comparison then catches a position that is no longer the one the tile
        // was made for.
        TAuftragPositionBild* position = tile->Position();
        if (position == nullptr || !m_auftrag->Positionen().Contains(position) ||
            position->Guid() != tile->Guid()) {
            m_list.RemovePosition(tile);
            continue;
        }
        tile->UpdateDisplay();
        shown.append(position);
    }
    // The shown list stops a second tile for the same position: with tiles for A and B and an
    // order of A, B and C, only C is added. Positions without an article number get no tile
    // either.
    for (const auto& position : m_auftrag->GetBildPositionen()) {
        if (position->HasParent() || shown.contains(position.get()) || position->ArtikelNr().isEmpty() ||
            (position->SystemPosition() && !includeSystem))
            continue;
        AddPreviewPosition(*position);
    }
    // One layout at the end covers all removals and additions.
    m_list.ArrangePositions(false);
}

// Looks for a picture in a fixed order: the file selection for large files, then the shared cache,
// and finally a background job. The tile is in the list at once in all three cases.
TFraAuftragPosition& TFraAuftragWarenkorbController::AddPreviewPosition(TAuftragPositionBild& position,
                                                                        const QString& fileName)
{
    return Guarded(ClassName() + QStringLiteral(".AddPreviewPosition"), [&]() -> TFraAuftragPosition& {
        const QString file = fileName.isEmpty() ? position.GetFullFileName() : fileName;
        QImage thumbnail;
        // A file of exactly 30,000,000 bytes still takes the normal way; one byte more goes to the
        // file selection if a source is set. A missing file has size 0 and also takes the normal
        // way.
        if (m_largeFileThumbnails && QFileInfo(file).size() > LargeFileSize) {
            const QImage source = m_largeFileThumbnails(file);
            // Thrown before a tile exists, so the list is unchanged when the file selection has no
            // picture.
            if (source.isNull())
                throw Exception(QStringLiteral(
                    "Thumbnail konnte aus der Dateiauswahl nicht in den Warenkorb übernommen werden."));
            // Fills the square without keeping proportions: a 160 x 120 source becomes 90 x 90 and
            // looks narrower.
            thumbnail = source.scaled(TFraAuftragPosition::ThumbSize, TFraAuftragPosition::ThumbSize,
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else if (m_cache != nullptr) {
            thumbnail = m_cache->FindThumbnail(position);
        }
        const bool ready = !thumbnail.isNull();
        auto tile = std::make_unique<TFraAuftragPosition>(ready ? thumbnail : PlaceholderThumbnail(),
                                                          &position, m_repository);
        tile->setObjectName(TilePrefix + QString::number(NextTileNumber()));
        // Marks the picture as provisional, so ThumbnailReady stays false until the job delivers.
        if (!ready)
            tile->SetThumbnail(PlaceholderThumbnail(), false);
        ApplyTileSkinProperties(*tile, m_tileProperties);
        // Taken before the move: the list receives ownership, but the tile stays at its address,
        // so the reference remains valid as long as the list keeps the tile.
        TFraAuftragPosition& added = *tile;
        m_list.AddPosition(std::move(tile));
        if (!ready)
            StartThumbnail(added, file);
        return added;
    });
}

// Makes the thumbnail in the pool and hands it to the tile on the controller's thread. The pending
// count is raised here and lowered in the posted call, both on that thread, so it needs no lock;
// call this method from there only.
void TFraAuftragWarenkorbController::StartThumbnail(TFraAuftragPosition& tile, const QString& fileName)
{
    ++m_pending;
    // The tile can be deleted while the job runs. The guard then turns null, and the result is
    // thrown away instead of reaching a dead widget.
    QPointer<TFraAuftragPosition> guard(&tile);
    // Path and class name are copied into the job, so the worker does not read the controller's
    // members.
    const QString notAvailable = m_programFolder + QStringLiteral("/skin/preview_na.jpg");
    const QString context = ClassName();
    m_pool.start(QRunnable::create([this, guard, fileName, notAvailable, context] {
        QImage thumbnail;
        try {
            int width = 0;
            int height = 0;
            if (!TImageThumbnailer().MakeThumbFromFile(fileName, &thumbnail, TFraAuftragPosition::ThumbSize,
                                                       TFraAuftragPosition::ThumbSize, true, ThumbBackground,
                                                       false, true, false, width, height))
                thumbnail = QImage();
        } catch (const std::exception& e) {
            // Caught here because an exception leaving a pool job would end the program. The
            // failure then takes the same path as a thumbnail maker that returns false.
            for (const QString& line : ExceptionDump(e))
                TLogFile::Instance().Log(line, TLogLevel::Error);
            thumbnail = QImage();
        }
        if (thumbnail.isNull()) {
            TLogFile::Instance().Log(QStringLiteral("%1.AddPreviewPosition: MakeThumbFromFile failed for %2")
                                         .arg(context, fileName),
                                     TLogLevel::Error);
            TLogFile::Instance().Log(QStringLiteral("Marking preview as not available"), TLogLevel::Warning);
            // The substitute picture is read at its own size, without scaling. If it cannot be
            // read either, the tile keeps its placeholder and stays not ready.
            QImageReader reader(notAvailable);
            thumbnail = reader.read();
            if (thumbnail.isNull())
                TLogFile::Instance().Log(
                    QStringLiteral("%1.AddPreviewPosition: %2 missing").arg(context, notAvailable),
                    TLogLevel::Error);
        }
        QMetaObject::invokeMethod(this, [this, guard, thumbnail] {
            // Lowered before the guard is tested, so that jobs whose tile is gone are counted as
            // done; otherwise WaitForThumbnails would not end.
            --m_pending;
            if (guard && !thumbnail.isNull())
                guard->SetThumbnail(thumbnail);
        });
    }));
}

// Needs two steps, because an idle pool only means that the results have been posted. Call it on
// the controller's thread, as it runs the event loop to deliver them; other waiting events are
// handled as well.
void TFraAuftragWarenkorbController::WaitForThumbnails()
{
    m_pool.waitForDone();
    while (m_pending > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QImage TFraAuftragWarenkorbController::PlaceholderThumbnail()
{
    // A new QImage has undefined pixels, so the fill is needed.
    QImage image(TFraAuftragPosition::ThumbSize, TFraAuftragPosition::ThumbSize, QImage::Format_RGB32);
    image.fill(ThumbBackground);
    return image;
}

// Deletes pages by recursion before their cover. The position's tile is not touched here:
// DeleteSelected removes it itself, and after a direct call the next SyncPositions drops it.
void TFraAuftragWarenkorbController::DeletePosition(TAuftragPositionBild& position)
{
    if (m_auftrag == nullptr)
        return;
    // The position may be freed by its removal, so it is held until the end.
    std::shared_ptr<TAuftragPositionBild> held;
    for (const auto& candidate : m_auftrag->GetBildPositionen())
        if (candidate.get() == &position)
            held = candidate;
    // Id 0 is left out because every other position with ParentId 0 would otherwise count as a
    // page and be deleted. A cover with id 5 takes the positions whose ParentId is 5 with it.
    if (position.PositionId() != 0)
        for (const auto& page : m_auftrag->GetBildPositionen())
            if (page.get() != &position && page->ParentId() == position.PositionId())
                DeletePosition(*page);
    // External files belong to the customer and stay on disk. The file goes before the position is
    // removed, since its path comes from the position; if it cannot be deleted, the position is
    // removed all the same.
    if (position.FileState() != TAuftragPositionFileState::fsExternal)
        DeleteOwnFile(position);
    m_auftrag->Positionen().Remove(&position);
}

// True only when a file was really removed. An empty temp folder setting means that nothing is
// deleted.
bool TFraAuftragWarenkorbController::DeleteOwnFile(const TAuftragPositionBild& position) const
{
    const QString file = position.GetFullFileName();
    const QFileInfo info(file);
    // The name comes from order files that may have been restored from anywhere.
    if (!info.exists() || m_tempFolder.isEmpty() || !TSafePath::LiesBelow(file, m_tempFolder)) {
        // A missing file is passed over silently; only one that exists and is kept leaves a
        // warning.
        if (info.exists())
            TLogFile::Instance().Log(
                QStringLiteral("%1.DeletePosition: %2 lies outside the temp folder and stays")
                    .arg(ClassName(), file),
                TLogLevel::Warning);
        return false;
    }
    return QFile::remove(info.canonicalFilePath());
}

void TFraAuftragWarenkorbController::DeleteSelected()
{
    for (QWidget* widget : m_list.GetSelectedPositions()) {
        TFraAuftragPosition* tile = Tile(widget);
        // A tile without a position has nothing to delete in the order, but is still taken out of
        // the list.
        if (TAuftragPositionBild* position = tile->Position(); position != nullptr)
            DeletePosition(*position);
        m_list.RemovePosition(tile);
    }
    m_list.ArrangePositions(false);
}

// The order of calls matters: the editor closes while its position still exists, and prices are
// checked once the deleted positions and their tiles are gone. The handler receives an empty file
// list.
void TFraAuftragWarenkorbController::DeleteSelectedAndNotify()
{
    CloseEditor();
    DeleteSelected();
    RefreshPrices();
    if (m_onPositionsDeleted)
        m_onPositionsDeleted({});
}

// Selects every tile and then uses the normal deletion of selected tiles. An empty list skips the
// question, but the buttons are still updated and the earlier click handler still runs.
void TFraAuftragWarenkorbController::DeleteAll()
{
    if (!m_list.Positions().isEmpty()) {
        // A "no" ends the whole action, so the earlier click handler is not called either.
        if (!AskYesNo(QStringLiteral("Wollen Sie den Inhalt des Warenkorbs wirklich entfernen?")))
            return;
        for (QWidget* widget : m_list.Positions())
            Tile(widget)->SetSelected(true);
        DeleteSelectedAndNotify();
    }
    UpdateButtons();
    if (m_earlierDeleteAll && m_btnDeleteAll)
        m_earlierDeleteAll(*m_btnDeleteAll);
}

// Changes the order in two cases only: it has no line and a position brings one, or it has one and
// no position does any more. An order with line A keeps it even when its first position with a
// line has B.
bool TFraAuftragWarenkorbController::SyncProduktLinie()
{
    if (m_auftrag == nullptr)
        return false;
    const TProduktLinie* found = nullptr;
    for (const auto& position : m_auftrag->GetBildPositionen()) {
        if (!position->ProduktLinie().IsEmpty()) {
            found = &position->ProduktLinie();
            break;
        }
    }
    const TProduktLinie* target = nullptr;
    if (m_auftrag->ProduktLinie().IsEmpty() && found != nullptr)
        target = found;
    else if (!m_auftrag->ProduktLinie().IsEmpty() && found == nullptr)
        target = &TProduktLinie::GetEmpty();
    // Comparing ids avoids reporting a change when the order would get the line it already has.
    if (target == nullptr || target->Id() == m_auftrag->ProduktLinie().Id())
        return false;
    m_auftrag->SetProduktLinie(*target);
    return true;
}

// Clears first, so without an order the remembered list ends up empty.
void TFraAuftragWarenkorbController::RememberPositionGuids()
{
    m_rememberedGuids.clear();
    if (m_auftrag != nullptr)
        for (const auto& position : m_auftrag->GetBildPositionen())
            m_rememberedGuids << position->Guid();
}

// The check works on the order itself; afterwards the tiles compare their remembered values with
// it. A check that was set replaces the default one and does not run in addition.
void TFraAuftragWarenkorbController::RefreshPrices()
{
    if (m_auftrag == nullptr)
        return;
    if (m_priceCheck)
        m_priceCheck(*m_auftrag);
    else
        TAuftragPreisPruefer().Check(*m_auftrag);
    // Positions are read without asking whether the order still holds them, so tiles of deleted
    // positions must be gone by now. Unchanged tiles are not redrawn.
    for (QWidget* widget : m_list.Positions()) {
        TFraAuftragPosition* tile = Tile(widget);
        if (tile->Position() != nullptr && tile->IsChanged(*tile->Position()))
            tile->UpdateDisplay();
    }
}

void TFraAuftragWarenkorbController::UpdateButtons()
{
    if (m_paintBox == nullptr)
        return;
    m_paintBox->BeginUpdate();
    // Deleting and editing need a selection, deleting everything needs at least one tile. The next
    // button is also enabled for an empty cart while m_nextAlwaysEnabled is set, which is the
    // default.
    const bool selected = !m_list.GetSelectedPositions().isEmpty();
    const bool tiles = !m_list.Positions().isEmpty();
    if (m_btnDelete)
        m_btnDelete->SetEnabled(selected);
    if (m_btnEdit)
        m_btnEdit->SetEnabled(selected);
    if (m_btnDeleteAll)
        m_btnDeleteAll->SetEnabled(tiles);
    if (m_btnNext)
        m_btnNext->SetEnabled(tiles || m_nextAlwaysEnabled);
    m_paintBox->EndUpdate();
}

void TFraAuftragWarenkorbController::CloseEditor()
{
    if (m_onCloseEditor)
        m_onCloseEditor();
}

void TFraAuftragWarenkorbController::EditOrView(TFraAuftragPosition& tile)
{
    const TAuftragPositionBild* position = tile.Position();
    if (position == nullptr || m_editor == nullptr)
        return;
    if (position->SystemPosition())
        m_editor->View(position->GetFullFileName());
    else
        EditPosition(tile);
}

void TFraAuftragWarenkorbController::EditPosition(TFraAuftragPosition& tile)
{
    TAuftragPositionBild* position = tile.Position();
    if (position == nullptr || m_editor == nullptr)
        return;
    // EditOrView already sends system positions to the viewer; this check covers direct calls.
    TGuiValidator::Check(!position->SystemPosition(), &m_list, IPrompter::Kind::Warning,
                         QStringLiteral("Systemartikel können nicht bearbeitet werden."));
    // The editor shows its own busy cursor while it loads the picture.
    std::shared_ptr<const TArtikel> artikel;
    if (m_repository != nullptr)
        artikel = m_repository->FindArtikel(position->ArtikelNr());
    const std::optional<IPositionImageEditor::TResult> result =
        m_editor->Edit(position->GetFullFileName(), artikel && !artikel->IsEmpty() ? artikel.get() : nullptr);
    // No result means the user cancelled; nothing has been changed up to here.
    if (!result)
        return;
    if (QWidget* step = m_list.parentWidget())
        step->update();
    // Qualities that were set win over the system settings; with neither, the lookup gets an empty
    // list.
    QList<QPair<QString, QString>> factors;
    if (m_qualityFactors)
        factors = *m_qualityFactors;
    else if (TApplicationSettings::HasInstance())
        factors = TApplicationSettings::Instance().SystemSettings().QualityFactors();
    // Last resort when no counter was set and there are no application settings. It must live in
    // this scope, as the reference below may point to it until the save is done.
    TAuftragFilenameNummernkreis own;
    TAuftragFilenameNummernkreis& counter = m_counter != nullptr ? *m_counter
                                            : TApplicationSettings::HasInstance()
                                                ? TApplicationSettings::Instance().Nummernkreis()
                                                : own;
    SaveEditedImage(tile, result->image, result->effectsApplied,
                    TSystemSettings::GetQualityFactor(factors, position->Filename()), counter);
}

// Writes the picture to a scratch file, frees and chooses the final name, renames, and only then
// updates the position and its tile. A failure before the rename is complete throws without having
// changed the position's fields.
void TFraAuftragWarenkorbController::SaveEditedImage(TFraAuftragPosition& tile, const QImage& image,
                                                     bool effectsApplied, int quality,
                                                     TAuftragFilenameNummernkreis& counter)
{
    TAuftragPositionBild* position = tile.Position();
    if (position == nullptr)
        return;
    // Read once at the start, because the state becomes fsCreated further down while folder,
    // deletion and naming depend on the old one.
    const bool external = position->FileState() == TAuftragPositionFileState::fsExternal;
    const QString directory = external ? m_tempFolder : position->Directory();
    if (directory.isEmpty() || !QDir().mkpath(directory))
        throw ApplicationException(
            QStringLiteral("%1.SaveEditedImage: folder %2 cannot be made").arg(ClassName(), directory));
    const QDir folder(directory);
    // Lies in the target folder so that the later rename stays on one drive, and carries a fresh
    // UUID so that it meets no existing file.
    const QString scratch =
        folder.filePath(QStringLiteral(".edit-%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128)));
    if (image.isNull() || !image.save(scratch, "JPG", quality)) {
        // A failed save can leave a partial file behind.
        QFile::remove(scratch);
        throw ApplicationException(QStringLiteral("%1.SaveEditedImage: %2 cannot be written")
                                       .arg(ClassName(), position->GetFullFileName()));
    }
    // The earlier copy goes first, so that editing again keeps its name.
    if (!external)
        DeleteOwnFile(*position);
    // The number is drawn only after the picture was written, so a failed write uses none up. If
    // the counter gives 17, "foto.jpg" becomes "17-foto.jpg" and is saved as "17-foto -
    // Ausschnitt.jpg"; later edits keep the 17.
    const QString base = external ? QStringLiteral("%1-%2").arg(counter.Next()).arg(position->Filename())
                                  : position->Filename();
    const QString name = MakeSavedName(base, QStringLiteral(" - Ausschnitt"), effectsApplied, directory);
    // QFile::rename does not overwrite, so a name taken in the meantime ends in the error branch.
    if (!QFile::rename(scratch, folder.filePath(name))) {
        QFile::remove(scratch);
        throw ApplicationException(QStringLiteral("%1.SaveEditedImage: %2 cannot be written")
                                       .arg(ClassName(), folder.filePath(name)));
    }
    // From here on the position counts as the program's own file: another edit stays in this
    // folder and takes no new number, and deleting the position may delete the file.
    position->SetDirectory(directory);
    position->SetFilename(name);
    position->SetFileState(TAuftragPositionFileState::fsCreated);
    position->CalcChecksum();
    // The old picture no longer matches the file, so the placeholder stands in until the new
    // thumbnail arrives.
    tile.SetThumbnail(PlaceholderThumbnail(), false);
    StartThumbnail(tile, position->GetFullFileName());
    tile.UpdateDisplay();
}

// Builds the name from its parts again, so repeated edits do not pile up suffixes: "foto -
// Ausschnitt (1)  NC.jpg" is cut to "foto.jpg" and becomes "foto - Ausschnitt NC.jpg" if that name
// is free.
QString TFraAuftragWarenkorbController::MakeSavedName(QString name, const QString& suffix,
                                                      bool effectsApplied, const QString& directory)
{
    // Must be read before the name is cut at the suffix, because the mark stands behind it and
    // would be lost.
    const QString nc =
        effectsApplied || name.contains(QStringLiteral(" NC")) ? QStringLiteral(" NC") : QString();
    // Returns the part from the last dot on, dot included: "a.b.jpg" gives ".jpg", a name without
    // a dot gives nothing.
    const auto extension = [](const QString& file) {
        const int dot = file.lastIndexOf('.');
        return dot < 0 ? QString() : file.mid(dot);
    };
    const QString ext = extension(name);
    // An empty suffix would be found at place 0 and erase the whole name, hence the extra test.
    if (const int at = name.indexOf(suffix); !suffix.isEmpty() && at >= 0)
        name = name.left(at) + ext;
    const QString base = name.left(name.size() - ext.size());
    const QDir folder(directory);
    QString result = base + suffix + nc + ext;
    // Counts up until a name is free: if "foto - Ausschnitt.jpg" exists, "foto - Ausschnitt (1)
    // .jpg" is tried next. The space after the bracket is part of the name.
    for (int n = 1; QFileInfo::exists(folder.filePath(result)); ++n)
        result = base + suffix + QStringLiteral(" (%1) ").arg(n) + nc + ext;
    return result;
}

// Lines are applied in order, so a later line for the same property wins.
void TFraAuftragWarenkorbController::ApplyTileSkinProperties(TFraAuftragPosition& tile,
                                                             const QStringList& properties)
{
    for (const QString& line : properties) {
        // Splits at the first equals sign; any further ones belong to the value.
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        // Put in lower case, so the names compared below must be written in lower case too.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        // A colour can be read successfully and still be invalid. The tile and selection colours
        // ignore such a value, while for the image panel it removes the panel's own colour.
        QColor colour;
        if (key == QStringLiteral("element.width")) {
            bool ok = false;
            const int width = value.toInt(&ok);
            // Only the width changes; zero, negative and non-numeric values leave the tile as it
            // is.
            if (ok && width > 0)
                tile.resize(width, tile.height());
        } else if (key == QStringLiteral("element.color") && TSkinColor::TryParse(value, colour) &&
                   colour.isValid()) {
            tile.SetColor(colour);
        } else if (key == QStringLiteral("element.colorselected") && TSkinColor::TryParse(value, colour) &&
                   colour.isValid()) {
            tile.SetSelectedColor(colour);
        } else if (key == QStringLiteral("element.image.color") && TSkinColor::TryParse(value, colour)) {
            // clNone gives an invalid colour: the panel follows the tile.
            tile.SetImageColor(colour.isValid() ? std::optional<QColor>(colour) : std::nullopt);
        }
    }
}

// Gaps are not filled: "frmPreview3" and "frmPreview7" give 8, and an empty list gives 1. Once the
// tile with the highest number is removed, its number can be given out again.
int TFraAuftragWarenkorbController::NextTileNumber() const
{
    int largest = 0;
    for (const QWidget* widget : m_list.Positions()) {
        bool ok = false;
        // A name without a readable number after the prefix length is skipped.
        const int number = widget->objectName().mid(TilePrefix.size()).toInt(&ok);
        if (ok)
            largest = std::max(largest, number);
    }
    return largest + 1;
}

} // namespace kvr
