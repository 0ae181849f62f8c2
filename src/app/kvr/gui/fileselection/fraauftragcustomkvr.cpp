/*
 * Lets the customer choose pictures from folders or by dropping them and turns them into order
 * positions shown as tiles. The folder tree drives the file list; the add button or a drop hands
 * files to m_add, whose callbacks create the tiles, refresh the labels and import the files.
 * ShowTask ties the page to the current order and creates the tile controller as soon as a skin
 * exists. The order, the tiles and m_selectedFiles describe the same positions, so a change to one
 * has to be followed by the matching sync and repaint. Tiles are read during import and booklet
 * making, so both must run before HideTask clears them.
 */
#include "app/kvr/gui/fileselection/fraauftragcustomkvr.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "business/cart/auftragcustomfileimportcontroller.h"
#include "business/cart/auftragcustomsavegameexportcontroller.h"
#include "business/cart/imagecolorspaceconversion.h"
#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "gui/articlechoice/fraartikelauspraegungauswahl.h"
#include "gui/articlechoice/fraartikelbrowser.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/frawarenkorbcontroller.h"
#include "gui/cart/frawarenkorbglobalimagecache.h"
#include "gui/cart/frawarenkorbpositioneditingcontroller.h"
#include "gui/cart/imagelistview.h"
#include "gui/dialogs/helppages.h"
#include "gui/editor/positionimageeditor.h"
#include "gui/explorer/artikeldetailsexplorer.h"
#include "gui/explorer/auftragcustomexplorerselectedfiles.h"
#include "gui/explorer/explorerfilelist.h"
#include "gui/explorer/explorerfoldertree.h"
#include "gui/explorer/fraauftragcustomexplorercommandcontroller.h"
#include "gui/fileselection/auftragcustomartikelbookletcontroller.h"
#include "gui/fileselection/auftragcustomindexcontroller.h"
#include "gui/fileselection/pendingfileimport.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skinloader/skincontroller.h"
#include "gui/workflow/filedrop.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/lab/versionsettings.h"
#include "settings/plugins/pluginsusersettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

/// "1.234,50": the German money format with thousands.
QString Money(double value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2);
}

// Asks the lab's settings when they exist, otherwise a fixed suffix list. The suffix is lowered
// first, so "IMG.JPG" passes the fallback as "jpg". The file list and m_add share this test, so
// files reach the order by the same rule however they come in.
bool SupportedFile(const QString& fileName)
{
    if (TApplicationSettings::HasInstance())
        return TApplicationSettings::Instance().SystemSettings().IsSupportedFile(fileName);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("png") || suffix == QLatin1String("tif") ||
           suffix == QLatin1String("tiff");
}

/// The local files of a drop: paths only, never handed to a shell or a pattern.
std::shared_ptr<const TArtikelKatalog> CatalogueKatalog()
{
    return TArtikelRepository::Instance().Katalog();
}

} // namespace

// The widgets are children of this page and are freed by Qt, while the helper objects are held by
// unique_ptr. m_add gets this page as its input interface and asks it for quantity, article and
// options when files are added. Whatever needs the skin waits for CreateSkinControls and
// EnsureController.
TFraAuftragCustomKvr::TFraAuftragCustomKvr(QWidget* parent, const QString& name, const QString& className,
                                           const QString& skinFile, const QString& title, int buttons)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons),
      m_preview(new TImageListView(this)), m_tree(new TExplorerFolderTree(this)),
      m_files(new TExplorerFileList(this)), m_edtAnzahl(new QLineEdit(this)),
      m_artikelBrowser(new TFraArtikelBrowser(this)), m_options(new TFraArtikelAuspraegungAuswahl(this)),
      m_edtPositionAnzahl(new QLineEdit(this)), m_positionBrowser(new TFraArtikelBrowser(this)),
      m_positionOptions(new TFraArtikelAuspraegungAuswahl(this)), m_tmAfterShow(new QTimer(this)),
      m_katalogSource(CatalogueKatalog),
      m_selectedFiles(std::make_unique<TAuftragCustomExplorerSelectedFiles>()),
      m_explorerCommands(std::make_unique<TFraAuftragCustomExplorerCommandController>()),
      m_details(std::make_unique<TArtikelDetailsExplorer>()),
      m_add(std::make_unique<TAuftragCustomAddController>(static_cast<IAuftragCustomAddInput&>(*this))),
      m_conversion(std::make_unique<TImageColorspaceConversion>())
{
    // m_imageEditor owns the default editor; m_editor is the one in use and may be pointed
    // elsewhere by SetImageEditor.
    m_imageEditor = std::make_unique<TPositionImageEditor>(this);
    m_editor = m_imageEditor.get();
    m_preview->setObjectName(QStringLiteral("sbPreview"));
    m_preview->setAcceptDrops(true);
    m_preview->installEventFilter(this);

    m_tree->setObjectName(QStringLiteral("lstDirectories"));
    // The folder comparison avoids loading the list again when the tree reports the folder it
    // already shows.
    m_tree->SetOnFolderChanged([this](const QString& path) {
        GuardEntry([&] {
            if (m_files->Folder() != path)
                m_files->SetFolder(path);
            SelectionChanged();
        });
    });

    m_files->setObjectName(QStringLiteral("lstFiles"));
    m_files->setToolTip(QStringLiteral("Vorschau"));
    m_files->SetFileFilter(SupportedFile);
    // The predicate looks into m_selectedFiles when it is called, so after a change there the
    // items must be repainted with InvalidateFileItems.
    m_files->SetInOrderPredicate([this](const QString& path) { return m_selectedFiles->Contains(path); });
    m_files->SetOnSelectionChanged([this] { GuardEntry([this] { SelectionChanged(); }); });
    // A double-click shows the first selected picture in the viewer.
    m_files->SetOnFileActivated([this](const QString&) {
        GuardEntry([this] {
            const QStringList selected = m_files->SelectedFiles();
            if (!selected.isEmpty() && m_editor)
                m_editor->View(selected.first());
        });
    });

    m_edtAnzahl->setObjectName(QStringLiteral("edtAnzahl"));
    // One to three digits: 999 can be typed, 1000 cannot. An empty field counts as unfinished
    // rather than wrong, so it can still occur and btnIndexPrintClick checks for it.
    m_edtAnzahl->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,3}")), m_edtAnzahl));
    m_edtAnzahl->setText(QStringLiteral("1"));
    m_edtAnzahl->setAlignment(Qt::AlignRight);

    m_artikelBrowser->setObjectName(QStringLiteral("FraArtikelBrowser1"));
    m_artikelBrowser->SetOnArtikelChanged([this] { GuardEntry([this] { ArtikelChanged(); }); });
    m_options->setObjectName(QStringLiteral("FraArtikelAuspraegung1"));
    m_options->hide();
    m_edtPositionAnzahl->setObjectName(QStringLiteral("edtPositionAktuellAnzahl"));
    m_edtPositionAnzahl->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,3}")), m_edtPositionAnzahl));
    m_positionBrowser->setObjectName(QStringLiteral("FraPositionAktuellArtikelBrowser"));
    m_positionOptions->setObjectName(QStringLiteral("FraPositionAktuellArtikelAuspraegung"));
    m_positionOptions->hide();

    m_tmAfterShow->setObjectName(QStringLiteral("tmAfterShow"));
    m_tmAfterShow->setSingleShot(true);
    m_tmAfterShow->setInterval(500);
    // BrowseDirectory is read when the timer fires, so a folder set during the 500 ms after
    // ShowTask still counts.
    connect(m_tmAfterShow, &QTimer::timeout, this,
            [this] { GuardEntry([this] { BrowseToFolder(BrowseDirectory); }); });

    // The destructor takes this registration back. The handlers below change the list first and
    // then the stored settings.
    AddCommandDispatcher(*m_explorerCommands);
    m_explorerCommands->OnSortByFilename = [this](TFraCommandDispatcher&) {
        SortBy(TExplorerSorting::FileName);
    };
    m_explorerCommands->OnSortByFiledate = [this](TFraCommandDispatcher&) {
        SortBy(TExplorerSorting::FileDate);
    };
    m_explorerCommands->OnSortByExifCaptureDate = [this](TFraCommandDispatcher&) {
        SortBy(TExplorerSorting::ExifCaptureDate);
    };
    m_explorerCommands->OnDisplayDetails = [this](TFraCommandDispatcher&) {
        Display(TExplorerDisplay::Details);
    };
    m_explorerCommands->OnDisplayThumbsSmall = [this](TFraCommandDispatcher&) {
        Display(TExplorerDisplay::ThumbsSmall);
    };
    m_explorerCommands->OnDisplayThumbsMedium = [this](TFraCommandDispatcher&) {
        Display(TExplorerDisplay::ThumbsMedium);
    };
    m_explorerCommands->OnDisplayThumbsLarge = [this](TFraCommandDispatcher&) {
        Display(TExplorerDisplay::ThumbsLarge);
    };

    m_add->SetSupportedFile(SupportedFile);
    // The order's articles are looked up in the catalogue the browser offers.
    m_add->SetArtikelLookup([this](const QString& number) -> std::shared_ptr<const TArtikel> {
        if (!m_katalog)
            return nullptr;
        const TArtikel* artikel = m_katalog->FindArtikel(number);
        // The returned pointer shares ownership of the whole catalogue while pointing at one
        // article, so the article stays valid even after ResetArtikelBrowsers has replaced
        // m_katalog.
        return artikel != nullptr ? std::shared_ptr<const TArtikel>(m_katalog, artikel) : nullptr;
    });
    // Called for a new position while adding is still running, so its tile exists before the
    // import below looks at the tiles.
    m_add->SetOnPositionAdded(
        [this](TAuftragPositionBild& position, const QString& source) { PositionAdded(position, source); });
    // The labels show the new count and total before the import starts, and the progress value
    // reported by m_add is where the import's progress goes on.
    m_add->SetOnFilesAdded([this](int progress) {
        UpdateAuftragLabels();
        ImportFiles(progress);
    });
}

// The members are destroyed right after this body, so the command controller is unregistered while
// it still exists. The filters go too, as eventFilter of this class must not be reached once its
// members are gone.
TFraAuftragCustomKvr::~TFraAuftragCustomKvr()
{
    RemoveCommandDispatcher(*m_explorerCommands);
    m_preview->removeEventFilter(this);
    removeEventFilter(this);
}

// Without application settings the folder of m_add is used, so that files added, index prints and
// booklets still share one place.
QString TFraAuftragCustomKvr::TempFolder() const
{
    return TApplicationSettings::HasInstance() ? TApplicationSettings::Instance().GetTempDir()
                                               : m_add->TempFolder();
}

void TFraAuftragCustomKvr::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), QStringLiteral("Bilder auswählen"), true, taLeftJustify);
    AddSkinButton(QStringLiteral("btnNext"), [this] { btnNextClick(); });
    // Buttons with an empty handler get no action here; EnsureController later passes the paint
    // box to the two cart controllers to connect to the controls.
    AddSkinButton(QStringLiteral("btnDelete"), {});
    AddSkinButton(QStringLiteral("btnDeleteAll"), {});
    AddSkinButton(QStringLiteral("btnEdit"), {});
    AddSkinButton(QStringLiteral("btnPreisliste"),
                  [this] { GuardEntry([this] { TMainWindowDialogs(window()).ShowPreisliste(); }); });
    AddSkinButton(QStringLiteral("btnAddAll"), [this] { btnAddAllClick(); });
    AddSkinButton(QStringLiteral("btnAdd"), [this] { btnAddClick(); });
    // This button and the index print button are kept as members because their visibility changes
    // later with the article and the platform.
    m_btnArtikelDetails =
        AddSkinButton(QStringLiteral("btnArtikelDetails"), [this] { btnArtikelDetailsClick(); });
    m_btnIndexPrint = AddSkinButton(QStringLiteral("btnIndexPrint"), [this] { btnIndexPrintClick(); });
    m_lblAnzahl =
        AddSkinLabel(QStringLiteral("lblAuftragBildAnzahl"), QStringLiteral("0"), false, taRightJustify);
    m_lblPreis = AddSkinLabel(QStringLiteral("lblAuftragPreis"), QString(), false, taRightJustify);
    for (const char* caption :
         {"lblPositionAktuell", "lblPositionAktuellArtikel", "lblPositionAktuellAnzahl"})
        AddSkinPlainButton(QString::fromLatin1(caption));
    AddSkinButton(QStringLiteral("btnPositionAktuellEdit"), {});
    AddSkinButton(QStringLiteral("btnPositionAktuellSave"), {});
    m_lblFilesSelected =
        AddSkinLabel(QStringLiteral("lblFilesSelected"), FilesSelectedText(), true, taLeftJustify);
}

// Creates the tile controller and the position editor once. Without a skin it does nothing and a
// later ShowTask tries again, which is why the other methods test m_controller and
// m_positionEditor before using them.
void TFraAuftragCustomKvr::EnsureController()
{
    if (m_controller || SkinController() == nullptr)
        return;
    // The program folder is the parent of the skin folder: "/opt/app/skin" gives "/opt/app". This
    // holds for a path without a trailing slash, since with one QFileInfo would return the skin
    // folder itself.
    const QString programFolder = QFileInfo(SkinController()->SkinFolder()).dir().path();
    m_controller = std::make_unique<TFraAuftragWarenkorbController>(*m_preview, TempFolder(), programFolder);
    m_controller->SetGlobalImageCache(m_cache);
    m_controller->SetImageEditor(m_editor);
    m_controller->SetTileProperties(SkinController()->GetControlProperties(m_preview));
    // The list of deleted positions is not needed, because PositionsDeleted reads the remaining
    // ones from the order.
    m_controller->SetOnPositionsDeleted([this](const QStringList&) { PositionsDeleted(); });
    // Both option choices take the messages the skin declares for the one of new positions.
    const QStringList optionProperties = SkinController()->GetControlProperties(m_options);
    m_options->SetProperties(optionProperties);
    m_positionOptions->SetProperties(optionProperties);
    m_positionBrowser->SetKatalog(m_katalog);
    // The editor has to exist before the tile controller is connected below, because the close
    // callback uses it without a null test.
    m_positionEditor = std::make_unique<TFraAuftragWarenkorbPositionEditingController>(*this);
    if (PaintBox() != nullptr)
        m_positionEditor->ConnectToUiElements(*PaintBox());
    m_positionEditor->SetOnChanged([this] { PositionEdited(); });
    m_controller->SetOnCloseEditor([this] {
        m_positionEditor->EndEdit();
        m_positionEditor->UpdateControls();
    });
    m_controller->ConnectToUiElements(PaintBox());
    if (m_cache != nullptr)
        m_cache->RegisterListView(m_preview);
}

// Follows a change made in the position editor. RefreshArtikel comes first and does nothing unless
// the product line changed; tile prices, buttons and totals are refreshed in either case.
void TFraAuftragCustomKvr::PositionEdited()
{
    RefreshArtikel();
    if (m_controller) {
        m_controller->RefreshPrices();
        m_controller->UpdateButtons();
    }
    UpdateAuftragLabels();
}

// Works before and after EnsureController: the pointer is kept for a controller made later and
// handed at once to an existing one. The cache is not owned and has to outlive its use here.
void TFraAuftragCustomKvr::SetThumbnailCache(TFraAuftragWarenkorbGlobalImageCache* cache)
{
    m_cache = cache;
    if (m_controller)
        m_controller->SetGlobalImageCache(cache);
    if (cache != nullptr)
        cache->RegisterListView(m_preview);
}

void TFraAuftragCustomKvr::InitializeTask()
{
    TFraAuftragPlainStep::InitializeTask();
    // ArtikelChanged and the help call ask m_details for the files found by this scan.
    m_details->ScanDetailFiles();
    // Resets the shared numbering that btnIndexPrintClick and OfferBooklets pass on for their
    // files.
    if (TApplicationSettings::HasInstance())
        TApplicationSettings::Instance().Nummernkreis().Reset();
}

// The order of steps matters: catalogue and article first, then the controllers, then the order
// into m_add and the tiles, and only then the marks, the editor and the buttons that depend on
// them.
void TFraAuftragCustomKvr::ShowTask()
{
    ResetArtikelBrowsers(true);
    TFraAuftragPlainStep::ShowTask();
    // The skin shows its buttons when it is built; the choice decides about the details button.
    ArtikelChanged();
    ApplyExplorerSettings();
    EnsureController();
    m_add->SetAuftrag(Auftrag());
    UpdateAuftragLabels();
    if (m_controller) {
        m_controller->SetAuftrag(Auftrag());
        // HideTask has cleared the tiles, so they are built again from the order here. The GUIDs
        // are remembered after that and go to OfferBooklets when the customer moves on.
        m_controller->SyncPositions(false);
        m_controller->RememberPositionGuids();
    }
    // The order may have changed while this page was hidden, when AuftragChanged skips the
    // display, so the marks are taken from it afresh.
    SynchronizeSelectedFiles();
    if (m_positionEditor) {
        m_positionEditor->SetAuftrag(Auftrag());
        m_positionEditor->EndEdit();
        m_positionEditor->UpdateControls();
    }
    if (m_controller)
        m_controller->UpdateButtons();
    // Hidden when the settings report Wine; without settings the button is shown.
    if (m_btnIndexPrint)
        m_btnIndexPrint->SetVisible(!TApplicationSettings::HasInstance() ||
                                    !TApplicationSettings::Instance().IsWine());
    // Installed on every show so that this page sees drops before the main window's filter.
    if (m_filterInstalled)
        removeEventFilter(this);
    // Qt calls the filter installed last first, so removing and installing it again moves it back
    // to the front.
    installEventFilter(this);
    m_filterInstalled = true;
    setAcceptDrops(true);
    // The folder is opened after the page is up; HideTask stops the timer if the customer leaves
    // sooner.
    m_tmAfterShow->start();
}

// Returns a reference, so SortBy and Display write straight into the user settings. Without
// application settings the values live in a member and last as long as this page.
TPluginsUserSettingsExplorer& TFraAuftragCustomKvr::ExplorerSettings()
{
    return TApplicationSettings::HasInstance()
               ? TApplicationSettings::Instance().UserSettings().Plugins().Explorer()
               : m_ownExplorerSettings;
}

QStringList TFraAuftragCustomKvr::FileListProperties() const
{
    return SkinController() != nullptr ? SkinController()->GetControlProperties(m_files) : QStringList();
}

void TFraAuftragCustomKvr::ApplyExplorerSettings()
{
    // The list is set up first, because the command states are taken from its sort directions.
    m_files->ApplyExplorerSettings(ExplorerSettings(), FileListProperties());
    m_explorerCommands->UpdateCommandStates(ExplorerSettings(), m_files->SortDirections());
}

void TFraAuftragCustomKvr::SortBy(TExplorerSorting sorting)
{
    TPluginsUserSettingsExplorer& settings = ExplorerSettings();
    // The list returns the direction it settled on, and that value is stored, so that
    // ApplyExplorerSettings finds it again on the next show.
    settings.SortDirection = m_files->SetSortOrder(sorting, true);
    settings.Sorting = sorting;
    m_explorerCommands->UpdateCommandStates(settings, m_files->SortDirections());
}

// Changes the view, then stores the choice and updates the commands from the stored value, so the
// commands must come last.
void TFraAuftragCustomKvr::Display(TExplorerDisplay display)
{
    m_files->ApplyViewSettings(display, FileListProperties());
    ExplorerSettings().Display = display;
    m_explorerCommands->UpdateCommandStates(ExplorerSettings(), m_files->SortDirections());
}

// Stopping the timer keeps BrowseToFolder from running on a hidden page. After the tiles are
// cleared, ImportFiles and OfferBooklets would find none, so they have to run before this.
void TFraAuftragCustomKvr::HideTask()
{
    m_tmAfterShow->stop();
    TFraAuftragPlainStep::HideTask();
    m_preview->ClearPositions();
}

void TFraAuftragCustomKvr::AuftragChanged(void* sender)
{
    TFraAuftragPlainStep::AuftragChanged(sender);
    // m_add follows the order even while the page is hidden; tiles and labels wait for ShowTask.
    m_add->SetAuftrag(Auftrag());
    if (!IsTaskVisible())
        return;
    UpdateAuftragLabels();
    if (m_controller) {
        m_controller->SetAuftrag(Auftrag());
        m_controller->SyncPositions(true);
    }
}

void TFraAuftragCustomKvr::ArtikelRepositoryChanged(void* sender)
{
    TFraAuftragPlainStep::ArtikelRepositoryChanged(sender);
    // Articles of the old catalogue are replaced, so a selection is made again from the new one
    // and the quantity returns to 1.
    ResetArtikelBrowsers(true);
}

// Leaves through the same event as btnNextClick, but without importing files or offering booklets.
void TFraAuftragCustomKvr::CancelAction()
{
    Fire(OnDone);
}

// The current folder is remembered on each query. The cart is saved only when the program is
// really closing, this page is visible and there is an order.
void TFraAuftragCustomKvr::CloseQuery(bool closing, bool& canClose)
{
    TFraAuftragTask::CloseQuery(closing, canClose);
    BrowseDirectory = GetCurrentFolder();
    if (!closing || !IsTaskVisible() || Auftrag() == nullptr)
        return;
    try {
        TAuftragCustomSaveGameExportController save;
        // Hands the import to the save controller, so that pending files can be brought in as part
        // of saving.
        save.SetBeforeSaving([this] { ImportFiles(0); });
        save.Execute(*Auftrag(), false);
    } catch (const SilentAbort&) {
        // Only an abort of the saving stops the closing here. Any other error is reported below
        // and leaves canClose as it was, so a failed save does not hold the customer in the
        // program.
        canClose = false;
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Fehler beim Speichern des Warenkorbs.");
        if (TApplicationSettings::HasInstance())
            TApplicationSettings::Instance().HandleException(text, e, false, TExceptionKind::Error);
        else
            TLogFile::Instance().Log(text + ' ' + ExceptionMessage(e), TLogLevel::Error);
    }
}

// Gives bare file names, because AddSelected takes the folder separately: "/photos/a.jpg" becomes
// "a.jpg".
QStringList TFraAuftragCustomKvr::SelectedNames() const
{
    QStringList names;
    for (const QString& path : m_files->SelectedFiles())
        names << QFileInfo(path).fileName();
    return names;
}

QString TFraAuftragCustomKvr::FilesSelectedText() const
{
    return QStringLiteral("%1 Bilder ausgewählt").arg(SelectedNames().size());
}

void TFraAuftragCustomKvr::SelectionChanged()
{
    if (m_lblFilesSelected)
        m_lblFilesSelected->SetCaption(FilesSelectedText());
}

// Adds the selected files of the current folder. PositionAdded creates the tiles during
// AddSelected; afterwards the articles on offer are checked against the changed order and the file
// items repainted to show their new marks.
void TFraAuftragCustomKvr::btnAddClick()
{
    GuardEntry([this] {
        const QStringList names = SelectedNames();
        if (names.isEmpty())
            return;
        m_add->SetAuftrag(Auftrag());
        m_add->AddSelected(GetCurrentFolder(), names);
        RefreshArtikel();
        InvalidateFileItems();
    });
}

// Only selects the files; they enter the order when btnAddClick runs.
void TFraAuftragCustomKvr::btnAddAllClick()
{
    m_files->SelectAll();
}

// Takes full paths, which may come from several folders, so it does not depend on the current
// folder as btnAddClick does.
void TFraAuftragCustomKvr::AddDroppedFiles(const QStringList& paths)
{
    GuardEntry([&] {
        m_add->SetAuftrag(Auftrag());
        m_add->AddDropped(paths);
        InvalidateFileItems();
        RefreshArtikel();
    });
}

void TFraAuftragCustomKvr::btnNextClick()
{
    GuardEntry([this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on every way out of the block, including an exception from the
        // import or the booklets.
        struct Restore
        {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        if (Auftrag() != nullptr)
            Auftrag()->SetCdOnly(false);
        BrowseDirectory = GetCurrentFolder();
        // An open edit is closed before the import and the booklets work on the positions.
        if (m_positionEditor)
            m_positionEditor->EndEdit();
        ImportFiles(0);
        OfferBooklets(false);
        // Fired last, since whoever handles it may hide this page and so clear the tiles the steps
        // above read.
        Fire(OnDone);
    });
}

// Makes index prints from the folder's files or from the cart. Quantity, article and options are
// checked in that order before anything is collected, and the made images become positions through
// m_add.
void TFraAuftragCustomKvr::btnIndexPrintClick()
{
    GuardEntry([this] {
        if (m_positionEditor)
            m_positionEditor->EndEdit();
        TGuiValidator::Check(!m_edtAnzahl->text().isEmpty(), m_edtAnzahl, IPrompter::Kind::Warning,
                             QStringLiteral("Bitte geben Sie die gewünschte Anzahl ein."));
        m_artikelBrowser->ValidateArtikel(QStringLiteral("Bitte wählen Sie den gewünschten Artikel aus."));
        m_options->ValidateOptions();
        if (Auftrag() == nullptr || !m_artikel)
            return;
        // True when the widget or one of its children has the focus, and false when nothing has
        // it. The focus decides what is meant: in the tiles the source is the cart, anywhere else
        // the folder.
        const auto focused = [](const QWidget* widget) {
            const QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
        };
        TIndexPrintSelection selection;
        selection.folderAll = m_files->Files();
        // Marked files count only with the focus in the file list. With 5 files, 2 of them
        // selected, folderAll holds 5 and folderMarked 2; with the focus elsewhere folderMarked
        // stays empty.
        if (focused(m_files))
            selection.folderMarked = m_files->SelectedFiles();
        for (QWidget* frame : m_preview->Positions()) {
            const auto* tile = qobject_cast<TFraAuftragPosition*>(frame);
            // System positions are left out, so the index shows just the customer's pictures from
            // the cart.
            if (tile == nullptr || tile->Position() == nullptr || tile->Position()->SystemPosition())
                continue;
            selection.cartAll << tile->Position()->GetFullFileName();
            if (tile->GetSelected())
                selection.cartMarked << tile->Position()->GetFullFileName();
        }
        const bool settings = TApplicationSettings::HasInstance();
        // Without settings the sheets are made with 300 dpi and quality 90.
        TAuftragCustomIndexController index(
            TempFolder(), settings ? TApplicationSettings::Instance().SystemSettings().Dpi() : 300,
            settings ? TApplicationSettings::Instance().SystemSettings().GetQualityFactor(
                           QStringLiteral("Index.jpg"))
                     : 90);
        index.SetBlockedWindow(window());
        // Numbering for this one call, used when there are no settings; it is passed by reference
        // and lives until Execute returns.
        TAuftragFilenameNummernkreis own;
        index.Execute(
            selection,
            focused(m_preview) ? TIndexPrintSelection::Source::Cart : TIndexPrintSelection::Source::Folder,
            *m_artikel, *Auftrag(), settings ? TApplicationSettings::Instance().Nummernkreis() : own,
            [this](const QString& directory, const QString& name) { m_add->AddImageFile(directory, name); });
        UpdateAuftragLabels();
    });
}

void TFraAuftragCustomKvr::btnArtikelDetailsClick()
{
    GuardEntry([this] {
        // An empty article has no details to show, so the click is ignored then.
        if (m_artikel && !m_artikel->IsEmpty())
            TMainWindowDialogs(window()).ShowHelp(int(THelpContext::hcArtikelnummer),
                                                  m_details->GetDetailsFileName(m_artikel->Number()));
    });
}

// Brings the order's pending files into the temp folder. Called with 0 when moving on or saving,
// and with the progress reached so far after files were added. Without an order there is nothing
// to do.
void TFraAuftragCustomKvr::ImportFiles(int progressStart)
{
    if (Auftrag() == nullptr)
        return;
    // Thumbnails already shown for system positions are passed along by file name; they come from
    // the tiles, so the list is empty once these are cleared.
    std::vector<TAuftragCustomFileImportController::TThumbnail> thumbnails;
    for (QWidget* frame : m_preview->Positions())
        if (const auto* tile = qobject_cast<TFraAuftragPosition*>(frame))
            if (tile->Position() != nullptr && tile->Position()->SystemPosition())
                thumbnails.push_back({tile->Position()->Filename(), tile->Thumbnail()});
    TPendingFileImport::Execute(*Auftrag(), TempFolder(), m_conversion.get(), window(), progressStart,
                                thumbnails);
    update();
}

// Offers booklets for the positions shown as tiles. It needs the order, the catalogue and the tile
// controller, which holds the GUIDs remembered in ShowTask, and returns quietly if one of them is
// missing.
void TFraAuftragCustomKvr::OfferBooklets(bool force)
{
    static_cast<void>(force);
    if (Auftrag() == nullptr || !m_katalog || !m_controller)
        return;
    std::vector<TAuftragCustomArtikelBookletController::TTile> tiles;
    for (QWidget* frame : m_preview->Positions())
        if (const auto* tile = qobject_cast<TFraAuftragPosition*>(frame))
            tiles.push_back({tile->Position(), tile->GetSelected()});
    const bool settings = TApplicationSettings::HasInstance();
    // Declared before the booklet controller, which may be given a reference to it, so it is
    // destroyed after that controller.
    TAuftragFilenameNummernkreis own;
    TAuftragCustomArtikelBookletController booklets(
        m_katalog, TempFolder(), settings ? TApplicationSettings::GetArtikelDir() : QString(),
        settings ? TApplicationSettings::Instance().Nummernkreis() : own);
    booklets.SetBlockedWindow(window());
    if (settings)
        booklets.SetCurrency(TApplicationSettings::Instance().VersionSettings().Currency());
    booklets.SetOnDetails([this](const QString& cover) {
        TMainWindowDialogs(window()).ShowHelp(int(THelpContext::hcArtikelnummer),
                                              m_details->GetDetailsFileName(cover));
    });
    booklets.Execute(tiles, *Auftrag(), m_controller->RememberedGuids());
    // Booklets change the order without going through PositionAdded, so tiles and labels are
    // brought in line here, and only if some were made.
    if (booklets.BookletsMade()) {
        m_controller->SyncPositions(false);
        UpdateAuftragLabels();
    }
}

void TFraAuftragCustomKvr::UpdateAuftragLabels()
{
    // An empty order totals nothing without asking the price summary.
    const bool empty = Auftrag() == nullptr || Auftrag()->Positionen().IsEmpty();
    if (m_lblAnzahl)
        m_lblAnzahl->SetCaption(QString::number(empty ? 0 : Auftrag()->GetGesamtAnzahl()));
    // With no order or an empty one the labels read "0" and "0,00".
    if (m_lblPreis)
        m_lblPreis->SetCaption(Money(empty ? 0 : Auftrag()->GetGesamtpreis()));
}

// Gives both article choosers the current catalogue and order and sets the quantity to 1. With
// select it also picks an article; without it the caller has to, as RefreshArtikel does. Without
// an order nothing is changed.
void TFraAuftragCustomKvr::ResetArtikelBrowsers(bool select)
{
    if (Auftrag() == nullptr)
        return;
    // Without a source the catalogue already held is kept, and the position chooser below still
    // receives it.
    if (m_katalogSource) {
        m_katalog = m_katalogSource();
        m_artikelBrowser->SetKatalog(m_katalog);
    }
    m_artikelBrowser->SetAuftrag(Auftrag(), GroupFilter);
    m_positionBrowser->SetKatalog(m_katalog);
    m_positionBrowser->SetAuftrag(Auftrag(), GroupFilter);
    if (m_btnArtikelDetails)
        m_btnArtikelDetails->SetVisible(false);
    m_edtAnzahl->setText(QStringLiteral("1"));
    if (select) {
        // The default article is taken when no article is preselected or when this chooser does
        // not offer it. The two choosers are handled separately, so one may find the preselected
        // article while the other falls back.
        for (TFraArtikelBrowser* browser : {m_artikelBrowser, m_positionBrowser})
            if (PreselectedArtikel.isEmpty() || !browser->SelectArtikel(PreselectedArtikel))
                browser->SelectDefaultArtikel();
    }
    // Takes m_artikel, the options and the details button from the new selection, so none of them
    // keeps showing the article chosen before.
    ArtikelChanged();
}

// Reloads the choosers when SyncProduktLinie reports a change, keeping the customer's article if
// it is still offered. The number is read before the reset, which replaces the selection; if it
// can't be selected again, a second reset picks the preselected or default article.
void TFraAuftragCustomKvr::RefreshArtikel()
{
    if (!m_controller || !m_controller->SyncProduktLinie())
        return;
    const QString chosen = m_artikelBrowser->ArtikelNr();
    ResetArtikelBrowsers(false);
    if (!m_artikelBrowser->SelectArtikel(chosen))
        ResetArtikelBrowsers(true);
}

// Makes the chooser's article the current one. The details button shows only if a details file is
// known for its number, and the options only if the article has some; otherwise they are cleared
// as well as hidden, so that no old choice is left behind.
void TFraAuftragCustomKvr::ArtikelChanged()
{
    m_artikel = m_artikelBrowser->GetArtikel();
    const bool chosen = m_artikel && !m_artikel->IsEmpty();
    if (m_btnArtikelDetails)
        m_btnArtikelDetails->SetVisible(chosen && m_details->HasDetails(m_artikel->Number()));
    if (chosen && !m_artikel->Options().empty()) {
        m_options->SetArtikel(m_artikel);
        m_options->show();
    } else {
        m_options->ClearArtikel();
        m_options->hide();
    }
}

// Null for no article as well as for an empty one, so callers need one test. The page keeps the
// ownership, and the pointer should not be held beyond the next ArtikelChanged.
const TArtikel* TFraAuftragCustomKvr::Artikel() const
{
    return m_artikel && !m_artikel->IsEmpty() ? m_artikel.get() : nullptr;
}

bool TFraAuftragCustomKvr::OptionsHaveArtikel() const
{
    return m_options->HasArtikel();
}

void TFraAuftragCustomKvr::ValidateOptions() const
{
    m_options->ValidateOptions();
}

// Checks the options before reading them, so callers need no ValidateOptions of their own first.
QString TFraAuftragCustomKvr::OptionText() const
{
    m_options->ValidateOptions();
    return m_options->GetOptionText();
}

QString TFraAuftragCustomKvr::AnzahlText() const
{
    return m_edtAnzahl->text();
}

QWidget* TFraAuftragCustomKvr::AnzahlControl() const
{
    return m_edtAnzahl;
}

QWidget* TFraAuftragCustomKvr::ArtikelControl() const
{
    return m_artikelBrowser;
}

// The source file is recorded even before the tile controller exists, as the marks in the file
// list depend on it. With a controller the tile is added first, then arranged, and prices and
// buttons follow from the complete set of tiles.
void TFraAuftragCustomKvr::PositionAdded(TAuftragPositionBild& position, const QString& sourceFile)
{
    m_selectedFiles->Add(sourceFile, position);
    if (!m_controller)
        return;
    m_controller->AddPreviewPosition(position, sourceFile);
    m_preview->ArrangePositions(true);
    m_controller->RefreshPrices();
    m_controller->UpdateButtons();
}

// The marks are rebuilt from the order before the repaint, because painting asks m_selectedFiles
// whether a file is in the order.
void TFraAuftragCustomKvr::PositionsDeleted()
{
    UpdateAuftragLabels();
    RefreshArtikel();
    SynchronizeSelectedFiles();
    InvalidateFileItems();
}

// Rebuilds the file marks from the order's image positions. Without an order an empty list is
// handed over.
void TFraAuftragCustomKvr::SynchronizeSelectedFiles()
{
    std::vector<const TAuftragPositionBild*> positions;
    if (Auftrag() != nullptr)
        for (const auto& position : Auftrag()->GetBildPositionen())
            positions.push_back(position.get());
    m_selectedFiles->Synchronize(positions);
}

// The repaint goes to the viewport, since a Qt scroll area draws its items there and not on the
// view itself.
void TFraAuftragCustomKvr::InvalidateFileItems()
{
    m_files->ThumbnailView().viewport()->update();
}

// Prefers the tree's folder, then the list's, then the root, so callers get a path even before a
// folder was opened.
QString TFraAuftragCustomKvr::GetCurrentFolder() const
{
    const QString folder = m_tree->CurrentFolder();
    if (!folder.isEmpty())
        return folder;
    return m_files->Folder().isEmpty() ? QDir::rootPath() : m_files->Folder();
}

// Opens a folder in tree and list; an empty path or one that is not an existing folder leaves both
// as they are.
void TFraAuftragCustomKvr::BrowseToFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    m_tree->BrowseToFolder(folder);
    const QString clean = QDir::cleanPath(folder);
    // The tree's callback may have loaded the folder already. Both paths are cleaned before
    // comparing, so "/photos/" and "/photos" count as the same and the list is not loaded twice.
    if (QDir::cleanPath(m_files->Folder()) != clean)
        m_files->SetFolder(clean);
    SelectionChanged();
}

// Sees the events of this page and of the tile list, so files can be dropped on either. Drags are
// accepted first, as Qt delivers a drop only after that.
bool TFraAuftragCustomKvr::eventFilter(QObject* watched, QEvent* event)
{
    if (TFileDrop::AcceptDrag(event))
        return true;
    if (event->type() == QEvent::Drop) {
        const QStringList files = TFileDrop::TakeDrop(event);
        // A drop without usable files is passed on, so another receiver can still handle it.
        if (files.isEmpty())
            return false;
        AddDroppedFiles(files);
        return true;
    }
    return TFraAuftragPlainStep::eventFilter(watched, event);
}

} // namespace kvr

namespace kvr {

// Replaces the editor for double-clicks and tiles without taking ownership. It is kept for a
// controller made later, and with null a double-click shows nothing.
void TFraAuftragCustomKvr::SetImageEditor(IPositionImageEditor* editor)
{
    m_editor = editor;
    if (m_controller)
        m_controller->SetImageEditor(editor);
}

} // namespace kvr
