/*
 * Hosts the pages of an order and leads the user through them: cart, file selection, overview,
 * then upload, disc or directory export, the last three each with an end page. The pages report
 * through callbacks, which ConnectTaskEvents ties to Switch or, on an end page, to Initialize.
 * Initialize creates the order, fills in the customer, hands the order to the pages and restores a
 * saved cart. The pages live as long as the frame and only change visibility; the visible one
 * determines, through GetAuftragState and UpdateCommandStates, which commands are enabled.
 */
#include "app/kvr/gui/workflow/fraauftrag.h"

#include <QDir>

#include "app/kvr/gui/cart/frawarenkorbkvr.h"
#include "app/kvr/gui/fileselection/fraauftragcustomkvr.h"
#include "app/kvr/gui/finish/fraauftragfinishburncd2kvr.h"
#include "app/kvr/gui/finish/fraauftragfinishburncdkvr.h"
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexport2kvr.h"
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexportkvr.h"
#include "app/kvr/gui/finish/fraauftragfinishupload2kvr.h"
#include "app/kvr/gui/finish/fraauftragfinishuploadkvr.h"
#include "app/kvr/gui/overview/fraauftraguebersichtkvr.h"
#include "app/kvr/gui/overview/fraauftraguebersichtkvrcontroller.h"
#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "app/kvr/gui/workflow/fraauftragtaskofflinemodeindicator.h"
#include "app/kvr/gui/workflow/fracommandcontrollerkvr.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvruser.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/cart/auftragfilesystemfinishedimportcontroller.h"
#include "business/order/auftrag.h"
#include "business/order/kunde.h"
#include "gui/skincommands/skinfunctioncall.h"
#include "gui/skinloader/skinserver.h"
#include "settings/application/applicationtempfolderchecker.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// What the constructor needs to build one page. The title is read as UTF-8 because it can hold
// umlauts, the other texts as Latin-1; buttons is a bit mask of the page's button flags.
struct StepInfo
{
    const char* name;
    const char* className;
    const char* skinFile;
    const char* title;
    int buttons;
};

constexpr int kPrevious = TFraAuftragPlainStep::bPrevious;
constexpr int kNext = TFraAuftragPlainStep::bNext;
constexpr int kDone = TFraAuftragPlainStep::bDone;

// Indexed by TStep, so the rows must stand in the order of that enum. A missing row would still
// compile and leave null names at the end of the table.
const StepInfo kSteps[TFraAuftrag::stCount] = {
    {"FraAuftragWarenkorb", "TFraAuftragWarenkorbKvr", "layout_warenkorb.xml", "Warenkorb",
     kNext | TFraAuftragPlainStep::bAddFiles},
    {"FraAuftragCustom", "TFraAuftragCustomKvr", "layout_detail.xml", "Bilder auswählen", kDone},
    {"FraAuftragUebersicht", "TFraAuftragUebersichtKvr", "layout_uebersicht.xml", "Auftragsübersicht",
     kPrevious | kNext},
    {"FraAuftragFinishUpload", "TFraAuftragFinishUploadKvr", "layout_upload.xml", "Auftrag übertragen",
     kPrevious | kNext},
    {"FraAuftragFinishUpload2", "TFraAuftragFinishUpload2Kvr", "layout_upload2.xml", "Auftrag übertragen",
     kDone},
    {"FraAuftragFinishBurnCd", "TFraAuftragFinishBurnCdKvr", "layout_cdbrennen.xml", "Auftrag brennen",
     kPrevious | kNext},
    {"FraAuftragFinishBurnCd2", "TFraAuftragFinishBurnCd2Kvr", "layout_cdbrennen2.xml", "Auftrag brennen",
     kDone},
    {"FraAuftragFinishDirectoryExport", "TFraAuftragFinishDirectoryExportKvr", "layout_directoryexport.xml",
     "Auftrag exportieren", kPrevious | kNext},
    {"FraAuftragFinishDirectoryExport2", "TFraAuftragFinishDirectoryExport2Kvr",
     "layout_directoryexport2.xml", "Auftrag exportieren", kDone},
};

} // namespace

// Tells how far the order blocks other commands: 0 not at all, 1 partly, 2 while a job runs. An
// overview with an order number gives 1 and is tested first; a visible upload with cancel enabled
// gives 2, without it 1. The cart, the file selection and the end pages give 0.
int AuftragState(const TAuftragStepStates& s)
{
    if (s.uebersichtVisible && s.hasOrderNumber)
        return 1;
    if (s.uploadVisible)
        return s.uploadCancelEnabled ? 2 : 1;
    if (s.burnVisible)
        return s.burnNextEnabled ? 1 : 2;
    if (s.exportVisible)
        return s.exportCancelEnabled ? 2 : 1;
    return 0;
}

TFraAuftrag::TFraAuftrag(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FraAuftrag"));
    // The pages are children of this widget, which deletes them. The second disc page takes the
    // address of the first one's burner, so stFinishBurnCd must have the lower index and exist by
    // then.
    for (int i = 0; i < stCount; ++i) {
        const StepInfo& info = kSteps[i];
        const QString name = QString::fromLatin1(info.name);
        const QString className = QString::fromLatin1(info.className);
        const QString skinFile = QString::fromLatin1(info.skinFile);
        const QString title = QString::fromUtf8(info.title);
        if (i == stWarenkorb)
            m_steps[i] = new TFraAuftragWarenkorbKvr(this, name, className, skinFile, title, info.buttons);
        else if (i == stCustom)
            m_steps[i] = new TFraAuftragCustomKvr(this, name, className, skinFile, title, info.buttons);
        else if (i == stUebersicht)
            m_steps[i] = new TFraAuftragUebersichtKvr(this, name, className, skinFile, title, info.buttons);
        else if (i == stFinishUpload)
            m_steps[i] = new TFraAuftragFinishUploadKvr(this, name, className, skinFile, title, info.buttons);
        else if (i == stFinishUpload2)
            m_steps[i] =
                new TFraAuftragFinishUpload2Kvr(this, name, className, skinFile, title, info.buttons);
        else if (i == stFinishDirectoryExport)
            m_steps[i] =
                new TFraAuftragFinishDirectoryExportKvr(this, name, className, skinFile, title, info.buttons);
        else if (i == stFinishDirectoryExport2)
            m_steps[i] = new TFraAuftragFinishDirectoryExport2Kvr(this, name, className, skinFile, title,
                                                                  info.buttons);
        else if (i == stFinishBurnCd)
            m_steps[i] = new TFraAuftragFinishBurnCdKvr(this, name, className, skinFile, title, info.buttons);
        else if (i == stFinishBurnCd2)
            m_steps[i] = new TFraAuftragFinishBurnCd2Kvr(
                this, name, className, skinFile, title, info.buttons,
                &static_cast<TFraAuftragFinishBurnCdKvr*>(m_steps[stFinishBurnCd])->Burner());
        else
            m_steps[i] = new TFraAuftragPlainStep(this, name, className, skinFile, title, info.buttons);
    }
    Step(stWarenkorb).SetSavesCartOnClose(true);
    ConnectTaskEvents();
    RegisterTasksWithSkinServer();
    QString browse;
    if (TKvrApplicationSettings* settings = TKvrApplicationSettings::Current())
        browse = settings->KvrUserSettings().BrowseDirectory;
    // Without settings or without a stored folder, browsing starts in the home directory.
    Step(stWarenkorb).BrowseDirectory = browse.isEmpty() ? QDir::homePath() : browse;
}

TFraAuftrag::~TFraAuftrag()
{
    GuardEntry([this] {
        // The pages are deleted by the QWidget base class, after m_auftrag is gone, so they have
        // to let go of the order first. Then they are taken out of the controller and the skin
        // server, before they are destroyed themselves.
        SetAuftrag(nullptr);
        UnregisterTasksFromCommandController();
        UnregisterTasksFromSkinServer();
    });
}

void TFraAuftrag::SetSkinFolder(const QString& folder)
{
    for (TFraAuftragPlainStep* step : m_steps)
        step->SetSkinFolder(folder);
}

void TFraAuftrag::ConnectTaskEvents()
{
    // Builds the handler for a plain change of page; from and next are captured by value because
    // the handler outlives this call.
    const auto to = [this](TStep from, TStep next) {
        return [this, from, next](TFraAuftragTask&) { Switch(from, next); };
    };
    const auto update = [this](TFraAuftragTask&) { UpdateCommandStates(); };
    // An end page's done starts the next order, whose cart Initialize shows over the end page.
    const auto restart = [this](TFraAuftragTask&) { Initialize(); };
    Step(stWarenkorb).OnNext = to(stWarenkorb, stUebersicht);
    Step(stWarenkorb).OnAddFiles = [this](TFraAuftragTask&, const QString& parameter) {
        WarenkorbAddFiles(parameter);
    };
    Step(stCustom).OnDone = [this](TFraAuftragTask&) {
        // The folder chosen in the file selection goes back to the cart, which hands it over again
        // the next time files are added.
        Step(stWarenkorb).BrowseDirectory = Step(stCustom).BrowseDirectory;
        Switch(stCustom, stWarenkorb);
    };
    // The one change of page made with painting switched off, so the steps in between don't show.
    Step(stUebersicht).OnPrevious = [this](TFraAuftragTask&) { Switch(stUebersicht, stWarenkorb, true); };
    Step(stUebersicht).OnNext = [this](TFraAuftragTask&) { UebersichtNext(); };
    Step(stUebersicht).OnStateChanged = update;
    Step(stFinishUpload).OnStateChanged = update;
    Step(stFinishUpload).OnPrevious = to(stFinishUpload, stUebersicht);
    Step(stFinishUpload).OnNext = to(stFinishUpload, stFinishUpload2);
    Step(stFinishUpload2).OnDone = restart;
    Step(stFinishBurnCd).OnStateChanged = update;
    Step(stFinishBurnCd).OnPrevious = to(stFinishBurnCd, stUebersicht);
    Step(stFinishBurnCd).OnNext = to(stFinishBurnCd, stFinishBurnCd2);
    Step(stFinishBurnCd2).OnDone = restart;
    Step(stFinishDirectoryExport).OnStateChanged = update;
    Step(stFinishDirectoryExport).OnPrevious = to(stFinishDirectoryExport, stUebersicht);
    Step(stFinishDirectoryExport).OnNext = to(stFinishDirectoryExport, stFinishDirectoryExport2);
    Step(stFinishDirectoryExport2).OnDone = restart;
}

// Shows the next page before hiding the previous one, so there is no moment without an active
// page. The command states come last: while both are visible, an overview with an order number
// would still give state 1 and hide a job running on the next page.
void TFraAuftrag::Switch(TStep previous, TStep next, bool lockUpdates)
{
    if (lockUpdates)
        setUpdatesEnabled(false);
    // Switches painting on again when the method is left, also by an exception; otherwise the
    // frame would stay frozen.
    struct Unlock
    {
        QWidget* widget;
        bool locked;
        ~Unlock()
        {
            if (locked)
                widget->setUpdatesEnabled(true);
        }
    } unlock{this, lockUpdates};
    Step(next).ShowTask();
    Step(previous).HideTask();
    UpdateCommandStates();
}

void TFraAuftrag::WarenkorbAddFiles(const QString& parameter)
{
    // A parameter that starts with a quote is an argument list and is wrapped as a call "f(...)"
    // so that the skin parser can split it. Any other text is one single argument: a,b gives the
    // group filter "a" and "b" and no article.
    const QStringList items =
        parameter.startsWith(QLatin1Char('\''))
            ? TSkinFunctionCall::Parse(QStringLiteral("f(") + parameter + ')').Arguments()
            : QStringList{parameter};
    TFraAuftragPlainStep& custom = Step(stCustom);
    custom.GroupFilter = items.value(0).isEmpty() ? QStringList() : items.value(0).split(QLatin1Char(','));
    custom.PreselectedArtikel = items.value(1);
    // The preselected article holds for this one opening of the page. It is cleared on the way
    // out, even if Switch throws, so a later opening does not meet an old value; the page has to
    // use it while it is being shown.
    struct ClearPreselection
    {
        QString& artikel;
        ~ClearPreselection() { artikel.clear(); }
    } clear{custom.PreselectedArtikel};
    custom.BrowseDirectory = Step(stWarenkorb).BrowseDirectory;
    Switch(stWarenkorb, stCustom);
}

void TFraAuftrag::UebersichtNext()
{
    // Disc is the fallback without settings. A function in m_transportMedia takes precedence over
    // the user's setting.
    TTransportMedia media = TTransportMedia::Disc;
    if (m_transportMedia)
        media = m_transportMedia();
    else if (TApplicationSettings::HasInstance())
        media = TApplicationSettings::Instance().UserSettings().TransportMedia;
    switch (media) {
    case TTransportMedia::Disc:
        Switch(stUebersicht, stFinishBurnCd);
        break;
    case TTransportMedia::Internet:
        // A card payment booked the order on the overview; the upload goes on with that booking.
        if (auto* overview = dynamic_cast<TFraAuftragUebersichtKvr*>(&Step(stUebersicht))) {
            if (auto* upload = dynamic_cast<TFraAuftragFinishUpload*>(&Step(stFinishUpload)))
                upload->SetRegisteredSender(overview->Controller().RegistrationSender());
        }
        Switch(stUebersicht, stFinishUpload);
        break;
    case TTransportMedia::Directory:
        Switch(stUebersicht, stFinishDirectoryExport);
        break;
    }
}

void TFraAuftrag::Initialize()
{
    Guarded(ClassName() + QStringLiteral(".Initialize"), [this] {
        TLogFile::Instance().Log(QStringLiteral("Initializing Auftrag"), TLogLevel::Information);
        // The pages must drop the old order before the next line destroys it.
        SetAuftrag(nullptr);
        m_auftrag = std::make_unique<TAuftrag>();
        // The constructor does not register the pages with the controller; it happens here, for
        // every new order. Unregistering first keeps a second run from registering them twice.
        UnregisterTasksFromCommandController();
        RegisterTasksWithCommandController();
        // Without settings the order keeps empty customer data. The delivery address is copied
        // even if it is not active, so it is there when the user switches it on.
        if (TKvrApplicationSettings* settings = TKvrApplicationSettings::Current()) {
            const TKvrUser& customer = settings->KvrUserSettings().Customer();
            TKunde& kunde = m_auftrag->Kunde();
            kunde.SetName(customer.Name);
            kunde.SetStrasse(customer.Street);
            kunde.SetPlz(customer.Zip);
            kunde.SetOrt(customer.City);
            kunde.SetLand(customer.Country);
            m_auftrag->SetLieferKundeActive(customer.DeliveryActive);
            TKunde& liefer = m_auftrag->LieferKunde();
            liefer.SetName(customer.DeliveryName);
            liefer.SetStrasse(customer.DeliveryStreet);
            liefer.SetPlz(customer.DeliveryZip);
            liefer.SetOrt(customer.DeliveryCity);
            liefer.SetLand(customer.DeliveryCountry);
        }
        // Handed out only now, so the pages see an order whose customer is already filled in.
        SetAuftrag(m_auftrag.get());
        for (TStep step : {stWarenkorb, stCustom, stUebersicht})
            Step(step).InitializeTask();
        RestoreCart();
        UpdateCommandStates();
    });
}

// Fills the new order from an import file if one is set, otherwise from the saved cart, and then
// brings the cart page to the front. A failed restore is reported and leaves the user on the cart
// page.
void TFraAuftrag::RestoreCart()
{
    bool restored = false;
    if (TKvrApplicationSettings* settings = TKvrApplicationSettings::Current()) {
        try {
            std::unique_ptr<TAuftragSaveGameImportController> restore;
            if (!m_importFile.isEmpty()) {
                auto finished = std::make_unique<TAuftragFileSystemFinishedImportController>();
                finished->SetDirectory(m_importFile);
                // Cleared before Execute, so an import that fails is not tried again with the next
                // order.
                m_importFile.clear();
                restore = std::move(finished);
            } else {
                restore = std::make_unique<TAuftragSaveGameImportController>();
            }
            restore->Execute(*m_auftrag);
            restored = restore->Done();
        } catch (const std::exception& e) {
            settings->HandleException(QStringLiteral("Fehler beim Wiederherstellen des Warenkorbs."), e,
                                      false, TExceptionKind::Error);
        }
        if (restored) {
            // Only a saved cart that came back is cleared; a failed one stays for the next start.
            const QString saveDir = settings->GetSaveDir();
            if (QDir(saveDir).exists())
                TFileTools::DeleteDirectoryContent(saveDir);
        } else {
            // This empties the temp folder, so it runs only when no cart was restored.
            CreateTempFolder();
        }
    }
    // The cart is shown before the others are hidden. After an end page's done this is what takes
    // that page away.
    Step(stWarenkorb).ShowTask();
    for (TFraAuftragPlainStep* step : m_steps) {
        if (step != &Step(stWarenkorb) && step->IsTaskVisible())
            step->HideTask();
    }
}

// Creates the temp folder and empties it. A failure is thrown, and as the call stands outside the
// try block of RestoreCart, it ends Initialize before the cart is shown.
void TFraAuftrag::CreateTempFolder()
{
    const QString folder = TApplicationSettings::Instance().GetTempDir();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        TLogFile::Instance().Log(QStringLiteral("Error creating temp dir ") + folder, TLogLevel::Error);
        throw Exception(QStringLiteral("Fehler beim Anlegen des Temp Vezeichnis %1.\r\nÜberprüfen Sie Ihre "
                                       "Verzeichnis Einstellungen.")
                            .arg(folder));
    }
    // Runs before the deletion, so if the check throws, nothing in the folder is removed.
    TApplicationTempFolderChecker().Execute(folder);
    TFileTools::DeleteDirectoryContent(folder);
}

// Returns the first visible page in the order of TStep, or null if none is visible, as before the
// first Initialize.
TFraAuftragTask* TFraAuftrag::GetActiveTask() const
{
    for (TFraAuftragPlainStep* step : m_steps) {
        if (step->IsTaskVisible())
            return step;
    }
    return nullptr;
}

int TFraAuftrag::GetAuftragState() const
{
    TAuftragStepStates states;
    states.uebersichtVisible = Step(stUebersicht).IsTaskVisible();
    states.hasOrderNumber = Step(stUebersicht).HasOrderNumber();
    states.uploadVisible = Step(stFinishUpload).IsTaskVisible();
    states.uploadCancelEnabled = Step(stFinishUpload).JobRunning();
    states.burnVisible = Step(stFinishBurnCd).IsTaskVisible();
    // The disc page is asked the other way round: a running job means that next is disabled, so
    // burnNextEnabled is false and the state becomes 2, as with a running upload or export.
    states.burnNextEnabled = !Step(stFinishBurnCd).JobRunning();
    states.exportVisible = Step(stFinishDirectoryExport).IsTaskVisible();
    states.exportCancelEnabled = Step(stFinishDirectoryExport).JobRunning();
    return AuftragState(states);
}

// State 0 enables all seven commands set here, state 1 all but changing the dealer and the update,
// state 2 none of them. On the file selection page the cancel command takes the place of quit.
// Without a controller nothing is done, not even for the indicator.
void TFraAuftrag::UpdateCommandStates()
{
    if (!m_controller)
        return;
    const int state = GetAuftragState();
    m_controller->SetNewAuftragEnabled(state < 2);
    m_controller->SetImportAuftragEnabled(state < 2);
    m_controller->SetShowPreislisteEnabled(state < 2);
    m_controller->SetShowConfigEnabled(state < 2);
    m_controller->SetChangeDealerEnabled(state == 0);
    m_controller->SetQuitEnabled(state < 2);
    m_controller->SetUpdateEnabled(state == 0);
    const bool custom = IsCustomTaskActive();
    m_controller->SetCancelActionVisible(custom);
    // Last for quit: a state call sets enabled and visible at once.
    m_controller->SetQuitVisible(!custom);
    if (m_indicator)
        m_indicator->Update();
}

void TFraAuftrag::CloseQuery(bool closing, bool& canClose)
{
    // Each page is asked, even after one has refused, and they share canClose. The end pages are
    // left out. The folder is stored last because that depends on the final answer.
    for (TStep step :
         {stWarenkorb, stCustom, stUebersicht, stFinishUpload, stFinishBurnCd, stFinishDirectoryExport})
        Step(step).CloseQuery(closing, canClose);
    StoreBrowseDirectory(canClose);
}

void TFraAuftrag::StoreBrowseDirectory(bool& canClose)
{
    TKvrApplicationSettings* settings = TKvrApplicationSettings::Current();
    if (!canClose || !settings)
        return;
    // While the file selection is open, its folder is the newer one, as it reaches the cart only
    // with done. The settings are written only if the folder has changed.
    const QString browse =
        Step(stCustom).IsTaskVisible() ? Step(stCustom).BrowseDirectory : Step(stWarenkorb).BrowseDirectory;
    TKvrUserSettings& user = settings->KvrUserSettings();
    if (browse != user.BrowseDirectory) {
        user.BrowseDirectory = browse;
        user.Save();
    }
}

void TFraAuftrag::CancelAction()
{
    if (TFraAuftragTask* task = GetActiveTask())
        task->CancelAction();
}

// Without an active page handled keeps the value the caller gave it.
void TFraAuftrag::HandleShortCut(const QKeySequence& shortCut, bool& handled)
{
    if (TFraAuftragTask* task = GetActiveTask())
        task->HandleShortCut(shortCut, handled);
}

void TFraAuftrag::ShowHelp()
{
    if (TFraAuftragTask* task = GetActiveTask(); task && m_controller)
        m_controller->ShowHelp(*task);
}

bool TFraAuftrag::IsCustomTaskActive() const
{
    return GetActiveTask() == &Step(stCustom);
}

void TFraAuftrag::ExecuteCommand(const QString& name, const QStringList&)
{
    if (GetActiveTask() == &Step(stWarenkorb))
        TLogFile::Instance().Log(QStringLiteral("Cart command %1 has no plugin to run").arg(name),
                                 TLogLevel::Warning);
}

// Files go to the file selection page whichever page is visible. GetDropTargetControl returns the
// same page, so the two must be changed together.
void TFraAuftrag::DropFiles(const QStringList& files)
{
    Step(stCustom).DropFiles(files);
}

QWidget* TFraAuftrag::GetDropTargetControl() const
{
    return &Step(stCustom);
}

// Hidden pages are resized as well, so Switch can show them without a new layout. The geometry is
// set first, so that ResizeSkin finds the new size.
void TFraAuftrag::ResizeTasks()
{
    for (TFraAuftragPlainStep* step : m_steps) {
        step->setGeometry(rect());
        step->ResizeSkin();
    }
}

void TFraAuftrag::RegisterTasksWithCommandController()
{
    if (!m_controller)
        return;
    for (TFraAuftragPlainStep* step : m_steps)
        m_controller->RegisterTask(*step);
}

void TFraAuftrag::UnregisterTasksFromCommandController()
{
    if (!m_controller)
        return;
    for (TFraAuftragPlainStep* step : m_steps) {
        // The first Initialize gets here before any page was registered, hence the test.
        if (m_controller->IsRegistered(*step))
            m_controller->UnregisterTask(*step);
    }
}

void TFraAuftrag::RegisterTasksWithSkinServer()
{
    for (TFraAuftragPlainStep* step : m_steps)
        TSkinServer::Instance().RegisterTask(*step);
    // The listener is bound to this object, so it has to be detached before the frame is
    // destroyed; the flag records that there is something to undo.
    TSkinServer::Instance().ChangeListeners().Attach(
        TNotifyEvent::Bind(this, &TFraAuftrag::SkinServerChanged));
    m_skinServerRegistered = true;
}

void TFraAuftrag::UnregisterTasksFromSkinServer()
{
    if (!m_skinServerRegistered)
        return;
    for (TFraAuftragPlainStep* step : m_steps)
        TSkinServer::Instance().UnregisterTask(*step);
    // Detach has to name the same object and method as Attach, because the binding is built anew
    // here.
    TSkinServer::Instance().ChangeListeners().Detach(
        TNotifyEvent::Bind(this, &TFraAuftrag::SkinServerChanged));
    m_skinServerRegistered = false;
}

// Sets the command states again from the visible page after a change in the skin server.
void TFraAuftrag::SkinServerChanged(void*)
{
    UpdateCommandStates();
}

// Passes a bare pointer to every page while m_auftrag keeps the ownership; null has to be passed
// before the order is replaced or destroyed.
void TFraAuftrag::SetAuftrag(TAuftrag* auftrag)
{
    for (TFraAuftragPlainStep* step : m_steps)
        step->SetAuftrag(auftrag);
}

} // namespace kvr
