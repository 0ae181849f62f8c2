/*
 * Runs the cart step of the order workflow: it shows the order's positions, price and count, lets
 * a position be edited, and takes in the pictures plugins deliver. The controller and the position
 * editor are built late, on the first ShowTask with a skin, so methods that can run earlier test
 * for them. Changes of the order, the catalogue or a position each end in refreshed prices, while
 * AuftragChanged does the full synchronisation. RunPlugin has the strictest order: old disc order
 * out, plugin run, positions added, pending files imported, working folder cleared.
 */
#include "app/kvr/gui/cart/frawarenkorbkvr.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "app/kvr/gui/cart/pluginhostui.h"

#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "business/cart/imagecolorspaceconversion.h"
#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "business/plugins/pluginrunner.h"
#include "gui/articlechoice/fraartikelauspraegungauswahl.h"
#include "gui/articlechoice/fraartikelbrowser.h"
#include "gui/cart/frawarenkorbcontroller.h"
#include "gui/cart/frawarenkorbglobalimagecache.h"
#include "gui/cart/frawarenkorbpluginpanel.h"
#include "gui/cart/frawarenkorbpositioneditingcontroller.h"
#include "gui/cart/frmpluginupdatedlg.h"
#include "gui/cart/imagelistview.h"
#include "gui/cart/plugincommandcontroller.h"
#include "gui/editor/positionimageeditor.h"
#include "gui/fileselection/pendingfileimport.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skinloader/skincontroller.h"
#include "settings/application/applicationsettings.h"
#include "settings/plugins/plugininfo.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

// Empty while no application settings exist; ClearTempFolder depends on that to do nothing.
QString TempFolder()
{
    return TApplicationSettings::HasInstance() ? TApplicationSettings::Instance().GetTempDir() : QString();
}

/// "1.234,50": the German money format with thousands.
QString Money(double value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2);
}

} // namespace

TFraAuftragWarenkorbKvr::TFraAuftragWarenkorbKvr(QWidget* parent, const QString& name,
                                                 const QString& className, const QString& skinFile,
                                                 const QString& title, int buttons)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons),
      m_preview(new TImageListView(this)), m_anzahl(new QLineEdit(this)),
      m_browser(new TFraArtikelBrowser(this)), m_options(new TFraArtikelAuspraegungAuswahl(this)),
      m_pluginPanel(std::make_unique<TFraAuftragWarenKorbPluginPanel>()), m_pluginHideTimer(new QTimer(this)),
      m_ownImageEditor(std::make_unique<TPositionImageEditor>(this))
{
    // Only a borrowed pointer: it starts at the cart's own editor and SetImageEditor can point it
    // elsewhere, while the own one stays alive.
    m_imageEditor = m_ownImageEditor.get();
    // Started by RunPlugin alone. A plugin that finishes after 3 seconds stops the timer before it
    // fires and the window stays; one that takes 8 seconds has it hidden after 5, provided events
    // are processed meanwhile, and shown again at the end.
    m_pluginHideTimer->setSingleShot(true);
    m_pluginHideTimer->setInterval(5000);
    connect(m_pluginHideTimer, &QTimer::timeout, this, [this] { window()->hide(); });
    m_preview->setObjectName(QStringLiteral("sbPreview"));
    m_anzahl->setObjectName(QStringLiteral("edtPositionAktuellAnzahl"));
    m_browser->setObjectName(QStringLiteral("FraPositionAktuellArtikelBrowser"));
    m_options->setObjectName(QStringLiteral("FraPositionAktuellArtikelAuspraegung"));
    m_options->hide();
    m_pluginPanel->SetOnInternalPlugin(
        [this](TFraAuftragWarenKorbPluginPanel::TInternalPluginKind kind, const QString& data) {
            // Only the single-picture kind is handled here, by the same callback as the add-files
            // button but with the plugin's data; other kinds do nothing.
            if (kind == TFraAuftragWarenKorbPluginPanel::TInternalPluginKind::Einzelbild && OnAddFiles)
                OnAddFiles(*this, data);
        });
    m_pluginPanel->SetOnRunPlugin(
        [this](TPluginInfo& plugin, const QString& data) { RunPlugin(plugin, data); });
    m_pluginPanel->SetUpdateDialog([this](TPluginInfo& plugin) {
        TFrmPluginUpdateDlg dialog(this, plugin, TFrmPluginUpdateDlg::TEnvironment::FromApplication(plugin));
        return dialog.ShowForPlugin();
    });
    // Comes last, so the panel has its callbacks before the cart can send it anything.
    m_pluginPanel->Connect(*this);
}

TFraAuftragWarenkorbKvr::~TFraAuftragWarenkorbKvr()
{
    // The panel leaves the cart's dispatchers while the cart is whole.
    m_pluginPanel.reset();
}

void TFraAuftragWarenkorbKvr::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), QStringLiteral("Warenkorb"), true, taLeftJustify);
    AddSkinButton(QStringLiteral("btnNext"), [this] { NextClick(); });
    AddSkinButton(QStringLiteral("btnAddFiles"), [this] {
        if (OnAddFiles)
            OnAddFiles(*this, QString());
    });
    AddSkinButton(QStringLiteral("btnDelete"), {});
    AddSkinButton(QStringLiteral("btnDeleteAll"), [this] { DeleteAllClick(); });
    AddSkinButton(QStringLiteral("btnEdit"), {});
    AddSkinButton(QStringLiteral("btnPreisliste"),
                  [this] { GuardEntry([this] { TMainWindowDialogs(window()).ShowPreisliste(); }); });
    m_lblAnzahl =
        AddSkinLabel(QStringLiteral("lblAuftragBildAnzahl"), QStringLiteral("0"), false, taRightJustify);
    m_lblPreis = AddSkinLabel(QStringLiteral("lblAuftragPreis"), QString(), false, taRightJustify);
    for (const char* caption :
         {"lblPositionAktuell", "lblPositionAktuellArtikel", "lblPositionAktuellAnzahl"})
        AddSkinPlainButton(QString::fromLatin1(caption));
    AddSkinButton(QStringLiteral("btnPositionAktuellEdit"), {});
    AddSkinButton(QStringLiteral("btnPositionAktuellSave"), {});
}

// Builds the controller and the position editor once. Without a skin controller it returns with
// nothing built, and the next ShowTask tries again. Cache, editor and catalogue may have been set
// before this point, so the stored ones are handed over here.
void TFraAuftragWarenkorbKvr::EnsureController()
{
    if (m_controller || SkinController() == nullptr)
        return;
    // Takes the parent of the skin folder: "/opt/kvr/skin" gives "/opt/kvr".
    const QString programFolder = QFileInfo(SkinController()->SkinFolder()).dir().path();
    m_controller = std::make_unique<TFraAuftragWarenkorbController>(*m_preview, TempFolder(), programFolder);
    m_controller->SetNextAlwaysEnabled(false);
    m_controller->SetGlobalImageCache(m_cache);
    m_controller->SetTileProperties(SkinController()->GetControlProperties(m_preview));
    m_controller->SetOnPositionsDeleted([this](const QStringList&) {
        UpdateLabels();
        UpdateArtikelBrowser();
    });
    m_controller->SetImageEditor(m_imageEditor);
    try {
        TArtikelRepository& repository = TArtikelRepository::Instance();
        m_controller->SetArtikelRepository(&repository);
        // A catalogue handed in through SetKatalog takes precedence over the repository's.
        if (!m_katalog)
            m_katalog = repository.Katalog();
    } catch (const std::exception& e) {
        // A missing catalogue is no reason to refuse the cart: it opens with a warning in the log,
        // and only RunPlugin insists on having one.
        TLogFile::Instance().Log(QStringLiteral("No catalogue for the cart: ") + ExceptionMessage(e),
                                 TLogLevel::Warning);
    }
    m_browser->SetKatalog(m_katalog);
    m_options->SetProperties(SkinController()->GetControlProperties(m_options));
    m_positionEditor = std::make_unique<TFraAuftragWarenkorbPositionEditingController>(*this);
    if (PaintBox() != nullptr)
        m_positionEditor->ConnectToUiElements(*PaintBox());
    m_positionEditor->SetOnChanged([this] { PositionEdited(); });
    // The callback uses the position editor without a test, so it is set only after the editor
    // exists.
    m_controller->SetOnCloseEditor([this] {
        m_positionEditor->EndEdit();
        m_positionEditor->UpdateControls();
    });
    m_controller->ConnectToUiElements(PaintBox());
    if (m_cache != nullptr)
        m_cache->RegisterListView(m_preview);
}

void TFraAuftragWarenkorbKvr::SetImageEditor(IPositionImageEditor* editor)
{
    m_imageEditor = editor;
    if (m_controller)
        m_controller->SetImageEditor(editor);
}

// Pins the catalogue: from here on a change of the repository no longer replaces it, though
// articles and prices are still refreshed.
void TFraAuftragWarenkorbKvr::SetKatalog(std::shared_ptr<const TArtikelKatalog> katalog)
{
    m_katalog = std::move(katalog);
    m_katalogGiven = true;
    m_browser->SetKatalog(m_katalog);
}

// Before the controller exists there is nothing to refresh, as EnsureController fetches the
// catalogue itself. Afterwards the browser gets the new catalogue first, because the default
// article is then chosen from it.
void TFraAuftragWarenkorbKvr::ArtikelRepositoryChanged(void* sender)
{
    TFraAuftragPlainStep::ArtikelRepositoryChanged(sender);
    if (!m_controller)
        return;
    if (!m_katalogGiven) {
        m_katalog = TArtikelRepository::Instance().CurrentKatalog();
        m_browser->SetKatalog(m_katalog);
    }
    RefreshArtikelBrowser(true);
    m_controller->RefreshPrices();
}

// With `selectDefault` the user's current article is given up for the default one; pass false when
// only the browser's content has to follow the order.
void TFraAuftragWarenkorbKvr::RefreshArtikelBrowser(bool selectDefault)
{
    if (Auftrag() == nullptr)
        return;
    m_browser->SetAuftrag(Auftrag());
    if (selectDefault)
        m_browser->SelectDefaultArtikel();
}

void TFraAuftragWarenkorbKvr::UpdateArtikelBrowser()
{
    // Refreshes only when the controller reports a changed product line, and keeps the chosen
    // article.
    if (m_controller && m_controller->SyncProduktLinie())
        RefreshArtikelBrowser(false);
}

void TFraAuftragWarenkorbKvr::PositionEdited()
{
    UpdateArtikelBrowser();
    m_controller->RefreshPrices();
    // The preview gives way only for an order that consists of a disc alone; with no order it
    // stays visible.
    m_preview->setVisible(Auftrag() == nullptr || !Auftrag()->CdOnly());
    m_controller->UpdateButtons();
    UpdateLabels();
}

// Works before and after the controller exists: the pointer is kept for EnsureController, and a
// controller already there gets it at once, null included. The cart does not own the cache.
void TFraAuftragWarenkorbKvr::SetThumbnailCache(TFraAuftragWarenkorbGlobalImageCache* cache)
{
    m_cache = cache;
    if (m_controller)
        m_controller->SetGlobalImageCache(cache);
    if (cache != nullptr)
        cache->RegisterListView(m_preview);
}

void TFraAuftragWarenkorbKvr::ShowTask()
{
    TFraAuftragPlainStep::ShowTask();
    // Has to precede AuftragChanged, which without a controller updates the labels and stops.
    EnsureController();
    RefreshArtikelBrowser(true);
    AuftragChanged(nullptr);
}

void TFraAuftragWarenkorbKvr::AuftragChanged(void* sender)
{
    TFraAuftragPlainStep::AuftragChanged(sender);
    UpdateLabels();
    if (!m_controller)
        return;
    // Controller and position editor both get the order before the positions are synchronised, so
    // neither works on the previous one.
    m_controller->SetAuftrag(Auftrag());
    m_positionEditor->SetAuftrag(Auftrag());
    m_controller->SyncPositions(true);
    m_controller->RefreshPrices();
    // Unlike after an edit, an open position editor also keeps the preview hidden here.
    m_preview->setVisible(!m_positionEditor->Editing() && (Auftrag() == nullptr || !Auftrag()->CdOnly()));
    m_controller->UpdateButtons();
    m_positionEditor->UpdateControls();
    m_pluginPanel->UpdatePluginCommands();
}

void TFraAuftragWarenkorbKvr::UpdateLabels()
{
    // An empty order totals nothing without asking the price summary.
    const bool empty = Auftrag() == nullptr || Auftrag()->Positionen().IsEmpty();
    // The labels are null until CreateSkinControls has run, and an order change can come earlier.
    if (m_lblAnzahl)
        m_lblAnzahl->SetCaption(QString::number(empty ? 0 : Auftrag()->GetGesamtAnzahl()));
    // An empty order shows "0,00".
    if (m_lblPreis)
        m_lblPreis->SetCaption(Money(empty ? 0 : Auftrag()->GetSumme(true, QString(), QString())));
}

void TFraAuftragWarenkorbKvr::PluginCommand(const QStringList& parameters)
{
    m_pluginPanel->PluginCommandClick(parameters);
}

void TFraAuftragWarenkorbKvr::NextClick()
{
    TGuiValidator::Check(Auftrag() != nullptr && Auftrag()->GetBildPositionCount() > 0, m_preview,
                         IPrompter::Kind::Information,
                         QStringLiteral("Bitte wählen Sie die gewünschten Produkte aus."));
    // Closes an edit in progress before the next step takes over the order; the editor is null
    // while the step has never been shown with a skin.
    if (m_positionEditor)
        m_positionEditor->EndEdit();
    if (OnNext)
        OnNext(*this);
}

// Lets a plugin add positions to the order. Without an order it does nothing, without a catalogue
// it raises, and a plugin that is too old ends in a log entry and a warning. If the plugin run
// itself raises, the window is still restored, but no positions are added and BrowseDirectory
// keeps its old value.
void TFraAuftragWarenkorbKvr::RunPlugin(TPluginInfo& plugin, const QString& data)
{
    if (Auftrag() == nullptr)
        return;
    if (!m_katalog)
        throw Exception(QStringLiteral("No catalogue for the plugin's positions"));
    DiscardCdOrder();
    // Declared before the runner, which may refer to it, so it is destroyed after the runner.
    TPluginHostUi ownHost(this);
    TPluginRunner runner(m_pluginRunSettings ? m_pluginRunSettings(plugin)
                                             : TPluginRunSettings::FromApplication(plugin),
                         m_pluginHost ? *m_pluginHost : ownHost, *m_katalog);
    runner.SetBrowseFolder(BrowseDirectory);
    runner.SetOnPluginUnloaded([this] { ShowMainForm(); });
    QString minVersion;
    QString minBuild;
    if (runner.IsPluginTooOld(plugin, &minVersion, &minBuild)) {
        TLogFile::Instance().Log(
            QStringLiteral("Version of plugin %1 to old (%2, build %3). Minimum version is %4 (build %5).")
                .arg(plugin.Settings().Id, plugin.Settings().Version, plugin.DllBuild(), minVersion,
                     minBuild),
            TLogLevel::Error);
        ShowWarning(
            QStringLiteral(
                "Die installierte Version von %1 ist zu alt. Bitte installieren Sie eine aktuelle Version.")
                .arg(plugin.Settings().Name));
        return;
    }
    {
        // Does its work in the destructor, so the hide timer is stopped and the window brought
        // back when Execute raises as well. The timer has to stop first, or it could hide the
        // window again.
        struct Restore
        {
            TFraAuftragWarenkorbKvr& cart;
            ~Restore()
            {
                cart.m_pluginHideTimer->stop();
                cart.ShowMainForm();
            }
        } restore{*this};
        m_pluginHideTimer->start();
        runner.Execute(plugin, data, *Auftrag());
    }
    // Each position is moved into the order, so from then on only the returned reference is used.
    // Positions with a parent get no preview tile of their own.
    for (TPluginPosition& result : runner.Positions()) {
        TAuftragPositionBild& added = Auftrag()->Positionen().Add(std::move(result.position));
        if (!added.HasParent() && m_controller)
            m_controller->AddPreviewPosition(added, result.thumbnailFileName);
    }
    if (m_controller) {
        m_controller->RefreshPrices();
        m_controller->UpdateButtons();
    }
    UpdateLabels();
    // Imported before the working folder is cleared, so files still lying there can be taken over.
    ImportPendingFiles();
    runner.ClearWorkingDirectory();
    // Keeps the folder the user last browsed to as the starting point of the next plugin run.
    BrowseDirectory = runner.BrowseFolder();
}

// One run can call this twice, on the plugin's unload and from the restore; the second call finds
// the window visible and only repaints.
void TFraAuftragWarenkorbKvr::ShowMainForm()
{
    if (window()->isHidden())
        window()->show();
    update();
}

// Expects an order, which RunPlugin has checked.
void TFraAuftragWarenkorbKvr::ImportPendingFiles()
{
    const TImageColorspaceConversion conversion;
    TPendingFileImport::Execute(*Auftrag(), TempFolder(), &conversion, window());
    update();
}

// One picture position without an article number is enough to make the order count as a disc
// order. The user then has to agree to lose it: a refusal raises before anything is changed, so
// the order stays as it was and the plugin does not start. Without such a position nothing is
// asked and only the disc-only mark is taken off.
void TFraAuftragWarenkorbKvr::DiscardCdOrder()
{
    bool discOnly = false;
    for (const auto& position : Auftrag()->GetBildPositionen())
        discOnly = discOnly || position->ArtikelNr().isEmpty();
    if (discOnly) {
        if (!AskYesNo(QStringLiteral("Wollen Sie fortfahren und ihre CD ROM Bestellung verwerfen?")))
            throw SilentAbort(QStringLiteral("Cancelled"));
        Auftrag()->Positionen().Clear();
        ClearTempFolder();
        // The positions were cleared directly in the order, so the controller has to catch up
        // before new ones are added.
        if (m_controller)
            m_controller->SyncPositions(true);
    }
    Auftrag()->SetCdOnly(false);
}

void TFraAuftragWarenkorbKvr::DeleteAllClick()
{
    if (Auftrag() == nullptr)
        return;
    Auftrag()->Positionen().Clear();
    ClearTempFolder();
    Auftrag()->SetCdOnly(false);
    UpdateLabels();
}

void TFraAuftragWarenkorbKvr::ClearTempFolder()
{
    // An empty path has to be caught, because QDir reads it as the current folder, whose content
    // would then be deleted.
    if (const QString temp = TempFolder(); !temp.isEmpty()) {
        QDir folder(temp);
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            // isDir is also true for a link to a folder; such a link is removed by itself, and the
            // folder it points to keeps its files.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
}

} // namespace kvr
