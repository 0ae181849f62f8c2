#pragma once

// Keeps a position list in line with the order and deletes positions with their files.

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QThreadPool>

namespace kvr {

class TArtikelRepository;
class TAuftragFilenameNummernkreis;
class TAuftrag;
class TAuftragPositionBild;
class TFraAuftragPosition;
class TFraAuftragWarenkorbGlobalImageCache;
class IPositionImageEditor;
class TImageListView;
class TSkinGuiControl;
class TSkinGuiPaintbox;

/// Drives one step's position list: tiles for the order's image positions with thumbnails made off
/// the GUI thread, deleting positions (pages with their cover, the program's own files inside the
/// temp folder only), the delete-all question, prices and the step's skin buttons.
class TFraAuftragWarenkorbController : public QObject
{
    Q_OBJECT

public:
    using FilesEvent = std::function<void(const QStringList& files)>;

    /// `list` is not owned and must outlive the controller. `tempFolder` is the only folder whose files
    /// deleting a position removes; `programFolder` holds "skin/preview_na.jpg".
    TFraAuftragWarenkorbController(TImageListView& list, QString tempFolder, QString programFolder,
                                   QObject* parent = nullptr);
    ~TFraAuftragWarenkorbController() override;

    QString ClassName() const { return QStringLiteral("TFraAuftragWarenkorbController"); }

    TAuftrag* Auftrag() const { return m_auftrag; }
    void SetAuftrag(TAuftrag* auftrag) { m_auftrag = auftrag; }
    void SetArtikelRepository(TArtikelRepository* repository) { m_repository = repository; }
    void SetGlobalImageCache(TFraAuftragWarenkorbGlobalImageCache* cache) { m_cache = cache; }
    /// The price check RefreshPrices runs; the order's own price check unless set.
    void SetPriceCheck(std::function<void(TAuftrag&)> check) { m_priceCheck = std::move(check); }
    void SetOnPositionsDeleted(FilesEvent handler) { m_onPositionsDeleted = std::move(handler); }
    /// Closes the step's position editor; called before a tile is edited, deleted or clicked.
    void SetOnCloseEditor(std::function<void()> handler) { m_onCloseEditor = std::move(handler); }
    /// Where a file above 30,000,000 bytes takes its thumbnail from (the file selection's explorer; a
    /// null picture when it has none). Without one such a file is decoded like any other.
    void SetLargeFileThumbnailSource(std::function<QImage(const QString& fileName)> source)
    {
        m_largeFileThumbnails = std::move(source);
    }
    /// The editor and viewer that "btnEdit" and a double-click on a tile open (not owned).
    void SetImageEditor(IPositionImageEditor* editor) { m_editor = editor; }
    /// The JPEG qualities per extension for edited pictures; those of the system settings unless set.
    void SetQualityFactors(const QList<QPair<QString, QString>>& factors) { m_qualityFactors = factors; }
    /// The file-name counter for copies of outside files; the application's unless set (not owned).
    void SetNummernkreis(TAuftragFilenameNummernkreis* counter) { m_counter = counter; }
    /// The skin buttons "btnDelete", "btnDeleteAll", "btnEdit" and "btnNext" of the paint box, each
    /// when present, with their clicks; the list's clicks and Delete key.
    void ConnectToUiElements(TSkinGuiPaintbox* paintBox);
    bool NextAlwaysEnabled() const { return m_nextAlwaysEnabled; }
    void SetNextAlwaysEnabled(bool enabled) { m_nextAlwaysEnabled = enabled; }

    /// Drops the tiles of positions that left the order or changed their GUID, refreshes the others
    /// and adds tiles for the order's image positions without one (pages and, unless asked, system
    /// positions left out).
    void SyncPositions(bool includeSystem);
    /// A tile for `position`: its thumbnail from another list, else made from `fileName` (the
    /// position's file when empty) off the GUI thread, with a placeholder until it is ready.
    TFraAuftragPosition& AddPreviewPosition(TAuftragPositionBild& position, const QString& fileName = {});
    /// Removes the position (its pages first) from the order, with its file when that is the program's
    /// own copy inside the temp folder.
    void DeletePosition(TAuftragPositionBild& position);
    void DeleteSelected();
    void DeleteSelectedAndNotify();
    /// Asks "Wollen Sie den Inhalt des Warenkorbs wirklich entfernen?" when there are tiles, then
    /// deletes them all.
    void DeleteAll();
    /// Gives the order the product line of its first image position that has one, or the empty line
    /// when none has one any more; true when the order's line changed.
    bool SyncProduktLinie();
    /// Keeps the GUIDs of the order's image positions, in order.
    void RememberPositionGuids();
    const QStringList& RememberedGuids() const { return m_rememberedGuids; }
    /// Runs the price check and refreshes the tiles whose price, quantity or promotion changed.
    void RefreshPrices();
    void UpdateButtons();
    /// The "name=value" lines the skin declared for the list; every new tile takes them.
    void SetTileProperties(const QStringList& properties) { m_tileProperties = properties; }
    /// Width and colours of a tile from "element.width", "element.color", "element.colorSelected" and
    /// "element.image.color"; other lines and unreadable values are left alone.
    static void ApplyTileSkinProperties(TFraAuftragPosition& tile, const QStringList& properties);
    /// 1 + the largest number after "frmPreview" in the tiles' names.
    int NextTileNumber() const;
    /// Waits until every thumbnail in the making has reached its tile.
    void WaitForThumbnails();

    /// Views a system position's picture, edits any other's.
    void EditOrView(TFraAuftragPosition& tile);
    /// Opens the tile's picture in the editor and stores what the customer saved (SaveEditedImage with
    /// the quality for its extension); a cancel changes nothing. A system position is refused.
    void EditPosition(TFraAuftragPosition& tile);

    /// Stores the edited picture of the tile's position as a JPEG of that quality under the saved name
    /// (an outside file's copy goes to the temp folder with the next file number in front), then points
    /// the position at it as the program's own file and remakes the thumbnail. The picture is written
    /// to a scratch name first, so that a failed save leaves the position and its file as they were.
    void SaveEditedImage(TFraAuftragPosition& tile, const QImage& image, bool effectsApplied, int quality,
                         TAuftragFilenameNummernkreis& counter);
    /// The name an edited picture is saved under in `directory`: the name without an earlier suffix, then
    /// `suffix`, " NC" when effects were applied now or before, and the extension; a name that is taken
    /// gets a counter " (n) " after the suffix.
    static QString MakeSavedName(QString name, const QString& suffix, bool effectsApplied,
                                 const QString& directory);
    /// The placeholder drawn while a thumbnail is made.
    static QImage PlaceholderThumbnail();

private:
    void CloseEditor();
    void StartThumbnail(TFraAuftragPosition& tile, const QString& fileName);
    bool DeleteOwnFile(const TAuftragPositionBild& position) const;

    TImageListView& m_list;
    QString m_tempFolder;
    QString m_programFolder;
    TAuftrag* m_auftrag = nullptr;
    TArtikelRepository* m_repository = nullptr;
    TFraAuftragWarenkorbGlobalImageCache* m_cache = nullptr;
    TSkinGuiPaintbox* m_paintBox = nullptr;
    std::shared_ptr<TSkinGuiControl> m_btnDelete;
    std::shared_ptr<TSkinGuiControl> m_btnDeleteAll;
    std::shared_ptr<TSkinGuiControl> m_btnEdit;
    std::shared_ptr<TSkinGuiControl> m_btnNext;
    std::function<void(TSkinGuiControl&)> m_earlierDeleteAll;
    std::function<void(TAuftrag&)> m_priceCheck;
    FilesEvent m_onPositionsDeleted;
    std::function<void()> m_onCloseEditor;
    std::function<QImage(const QString&)> m_largeFileThumbnails;
    IPositionImageEditor* m_editor = nullptr;
    std::optional<QList<QPair<QString, QString>>> m_qualityFactors;
    TAuftragFilenameNummernkreis* m_counter = nullptr;
    QStringList m_tileProperties;
    QStringList m_rememberedGuids;
    bool m_nextAlwaysEnabled = true;
    QThreadPool m_pool;
    int m_pending = 0;
};

} // namespace kvr
