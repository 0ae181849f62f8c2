/*
 * Runs the main window: a welcome page that stays for the whole run, and an order frame laid over
 * it that is created and deleted per order. The first activation triggers StartUp, which builds
 * the welcome page and then binds the program-wide commands, since binding registers that page.
 * Commands arrive through the controller and end in the handlers set here, which open dialogs
 * through m_dialogs or act on the order frame. An order is asked through CloseQuery before another
 * replaces it or the window closes. The window also filters the application's events for file
 * drops and Ctrl+A.
 */
#include "app/kvr/gui/workflow/frmmain.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>

#include "app/kvr/gui/workflow/fraauftrag.h"
#include "app/kvr/gui/workflow/fraauftragtaskofflinemodeindicator.h"
#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/artikelrepository.h"
#include "gui/dialogs/helppages.h"
#include "gui/skin/cursorsetter.h"
#include "gui/skincommands/skinfunctioncall.h"
#include "gui/skinloader/skinserver.h"
#include "gui/workflow/filedrop.h"
#include "gui/workflow/frawelcome.h"
#include "settings/application/ressourcelimitwarner.h"
#include "settings/lab/versionsettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

bool IsSelectAll(const QKeyEvent& key)
{
    // The keypad flag is masked out, while any further modifier such as Shift makes the comparison
    // fail.
    return key.key() == Qt::Key_A && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

TFrmMain::TFrmMain(std::unique_ptr<IMainWindowDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("FrmMain"));
    resize(1022, 736);
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    if (!m_dialogs)
        m_dialogs = std::make_unique<TMainWindowDialogs>(this);
    // The lambda shares ownership of the clock, which therefore lives as long as m_ticks. It
    // yields milliseconds, the unit ProgressChanged compares with.
    if (!m_ticks) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        m_ticks = [clock] { return clock->elapsed(); };
    }
    try {
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
        // With the application context F1 also works while another window of the program has the
        // focus.
        help->setContext(Qt::ApplicationShortcut);
        QObject::connect(help, &QShortcut::activated, this, [this] { GuardEntry([this] { ShowHelp(); }); });
        qApp->installEventFilter(this);
        m_controller = std::make_unique<TFraCommandControllerKvr>();
        TKvrApplicationSettings* settings = TKvrApplicationSettings::Current();
        // The indicator keeps a reference to the controller, so the controller has to exist first.
        // Without settings it gets no customer and leaves the buttons alone.
        m_indicator = std::make_unique<TFraAuftragTaskOfflineModeIndicator>(
            *m_controller, settings ? &settings->KvrUserSettings().Customer() : nullptr);
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("Fehler beim Anzeigen des Hauptfensters. ") + ExceptionMessage(e));
    }
}

TFrmMain::~TFrmMain()
{
    // The order of the teardown matters: the event filter goes first, so no event reaches a
    // half-dismantled window. The order frame goes while the controller and the indicator it
    // points to still exist.
    GuardEntry([this] {
        if (qApp)
            qApp->removeEventFilter(this);
        CloseAuftrag();
        if (m_welcome) {
            TSkinServer::Instance().UnregisterTask(*m_welcome);
            if (m_controller && m_controller->IsRegistered(*m_welcome))
                m_controller->UnregisterTask(*m_welcome);
        }
        // The progress callback captures this window and must not outlive it.
        if (TKvrApplicationSettings* settings = TKvrApplicationSettings::Current())
            settings->SetOnProgress({});
        m_indicator.reset();
    });
}

bool TFrmMain::event(QEvent* event)
{
    // m_welcome is set early in StartUp and m_started only at its end. Testing both keeps an
    // activation that arrives meanwhile, for instance when a start-up dialog closes, from starting
    // a second run.
    if (event->type() == QEvent::WindowActivate && !m_started && !m_welcome)
        GuardEntry([this] { StartUp(); });
    return QMainWindow::event(event);
}

void TFrmMain::StartUp()
{
    // The destructor sets the flag on every way out, also when an exception leaves StartUp. A
    // failed start is thus not repeated at the next activation, and resizing begins to lay out the
    // pages.
    struct MarkStarted
    {
        TFrmMain& window;
        ~MarkStarted() { window.m_started = true; }
    } mark{*this};
    CreateWelcome();
    ConnectCommands();
    TKvrApplicationSettings* settings = TKvrApplicationSettings::Current();
    const QString title = settings && !settings->VersionSettings().AppName().isEmpty()
                              ? settings->VersionSettings().AppName()
                              : QStringLiteral("Kalvaro");
    // With an empty display name Qt has nothing to append to the window title set next.
    QApplication::setApplicationDisplayName(QString());
    setWindowTitle(title);
    if (settings) {
        settings->SetOnProgress(
            [this](TApplicationSettings&, int state, int percent) { ProgressChanged(state, percent); });
        if (settings->KvrVersionSettings().IsOmbralinkDistribution()) {
            if (!m_dialogs->LoginOmbralink()) {
                // quit only asks the event loop to end, so the exception is needed to skip the
                // remaining start-up steps.
                QCoreApplication::quit();
                throw SilentAbort(QStringLiteral("Ombralink Login failed"));
            }
            m_dialogs->RunOnlineUpdate(false, nullptr);
        }
        TUserSettingsWarningStore store(settings->UserSettings());
        TRessourceLimitWarner(store, settings->GetTempDir()).Execute(TRessourceWarningType::wtStartup);
        const TKvrUserSettings& user = settings->KvrUserSettings();
        // A first run or a missing dealer opens the settings right away, because NewAuftrag
        // refuses to open an order without a dealer.
        if (user.Customer().FirstRun || !user.HaendlerId())
            ShowSetup(0);
        if (!settings->IsWine()) {
            raise();
            activateWindow();
        }
    }
}

void TFrmMain::CreateWelcome()
{
    m_welcome = new TFraWelcome(m_client);
    if (!m_skinFolder.isEmpty())
        m_welcome->SetSkinFolder(m_skinFolder);
    m_welcome->setGeometry(m_client->rect());
    m_welcome->OnNewAuftrag = [this](TFraAuftragTask&) { WelcomeNext(); };
    m_welcome->ShowTask();
    TSkinServer::Instance().RegisterTask(*m_welcome);
}

void TFrmMain::ConnectCommands()
{
    TFraCommandControllerKvr& c = *m_controller;
    c.RegisterTask(*m_welcome);
    c.OnNewAuftrag = [this](TFraCommandDispatcher&, const QStringList& parameters) {
        NewAuftrag();
        // NewAuftrag can return without an order frame, when no dealer is chosen, so the frame is
        // tested before the command in the first parameter is passed on.
        if (!parameters.isEmpty() && m_auftrag) {
            const TSkinFunctionCall call = TSkinFunctionCall::Parse(parameters.first());
            m_auftrag->ExecuteCommand(call.Name(), call.Arguments());
        }
    };
    c.OnShowAuftragHistorie = [this](TFraCommandDispatcher&) {
        TCursorSetter wait(crHourGlass);
        m_dialogs->ShowAuftragHistorie();
    };
    c.OnImportAuftrag = [this](TFraCommandDispatcher&, const QStringList&) { ImportAuftrag(); };
    c.OnCancelAction = [this](TFraCommandDispatcher&) {
        if (m_auftrag)
            m_auftrag->CancelAction();
    };
    c.OnShowPreisliste = [this](TFraCommandDispatcher&) {
        TCursorSetter wait(crHourGlass);
        m_dialogs->ShowPreisliste();
    };
    c.OnShowConfig = [this](TFraCommandDispatcher&) {
        // State 1, a registered overview or an idle working page, opens the settings in mode 2;
        // otherwise mode 0 is used.
        ShowSetup(m_auftrag && m_auftrag->GetAuftragState() == 1 ? 2 : 0);
    };
    c.OnChangeDealer = [this](TFraCommandDispatcher&) { ShowSetup(1); };
    c.OnUpdate = [this](TFraCommandDispatcher&) {
        TKvrApplicationSettings* settings = TKvrApplicationSettings::Current();
        // Missing settings fail this check just as an empty customer does, and the check stands
        // before the update is started.
        TGuiValidator::Check(
            settings && !settings->KvrUserSettings().Customer().IsEmpty(), nullptr, IPrompter::Kind::Warning,
            QStringLiteral("Bitte vervollständigen Sie Ihre Emailadresse in den Einstellungen"));
        m_dialogs->RunOnlineUpdate(true, m_auftrag ? m_auftrag->Auftrag() : nullptr);
    };
    c.OnBrowseDownload = [this](TFraCommandDispatcher&) {
        m_dialogs->BrowseLabPage(QStringLiteral("download"));
    };
    c.OnBrowseNews = [this](TFraCommandDispatcher&) { m_dialogs->BrowseLabPage(QStringLiteral("news")); };
    c.OnBrowseHome = [this](TFraCommandDispatcher&) { m_dialogs->BrowseLabPage(QStringLiteral("homepage")); };
    c.OnBrowseFaq = [this](TFraCommandDispatcher&) { m_dialogs->BrowseLabPage(QStringLiteral("faq")); };
    c.OnShowLog = [this](TFraCommandDispatcher&) { m_dialogs->ShowLog(); };
    c.OnSupport = [this](TFraCommandDispatcher&) { m_dialogs->ShowSupport(); };
    c.OnAbout = [this](TFraCommandDispatcher&) { m_dialogs->ShowAbout(); };
    c.OnHelp = [this](TFraCommandDispatcher&, const QStringList& parameters) { HelpCommand(parameters); };
    c.OnHelpOmbralink = [this](TFraCommandDispatcher&) {
        m_dialogs->BrowseLabPage(QStringLiteral("ombralinkhelp"));
    };
    c.OnQuit = [this](TFraCommandDispatcher&) { Quit(); };
    // The indicator comes last because the welcome page is registered by now, and only registered
    // frames are switched.
    m_indicator->Update();
}

void TFrmMain::ShowSetup(int mode)
{
    TAuftrag* auftrag = m_auftrag ? m_auftrag->Auftrag() : nullptr;
    // A true result from the settings dialog starts an online update, which gets the open order or
    // null.
    if (m_dialogs->ShowSetup(mode, auftrag))
        m_dialogs->RunOnlineUpdate(false, auftrag);
}

void TFrmMain::HelpCommand(const QStringList& parameters)
{
    THelpContext context = THelpContext::hcIndex;
    QString file;
    // value(0) gives an empty string for an empty list, which ends in the index page with no file.
    // An unknown name such as "hcXyz" is logged and also opens the index, while "page.html" is
    // passed on as the file.
    const QString first = parameters.value(0);
    if (first.startsWith(QStringLiteral("hc"), Qt::CaseInsensitive)) {
        if (const auto found = THelpPages::FromName(first))
            context = *found;
        else
            TLogFile::Instance().Log(QStringLiteral("Error parsing helpcontext %1").arg(first),
                                     TLogLevel::Warning);
    } else {
        file = first;
    }
    m_dialogs->ShowHelp(static_cast<int>(context), file);
}

void TFrmMain::ShowHelp()
{
    if (m_auftrag)
        m_auftrag->ShowHelp();
    else if (m_welcome)
        m_controller->ShowHelp(*m_welcome);
}

void TFrmMain::WelcomeNext()
{
    // The page's button takes the same way as the skin command and respects its disabled state, so
    // a click while NewAuftrag is running does not start a second one.
    if (m_controller->IsNewAuftragEnabled() && m_controller->OnNewAuftrag)
        m_controller->OnNewAuftrag(*m_controller, {});
}

void TFrmMain::NewAuftrag(const QString& importFile)
{
    m_controller->SetNewAuftragEnabled(false);
    // Re-enables the command on every way out, including the exceptions thrown below.
    struct Enable
    {
        TFraCommandControllerKvr& controller;
        ~Enable() { controller.SetNewAuftragEnabled(true); }
    } enable{*m_controller};
    if (m_auftrag) {
        bool canClose = true;
        // The false argument says that the program stays open, so a plain step does not save its
        // cart here. A refusal throws before CloseAuftrag, and the current order stays as it was.
        m_auftrag->CloseQuery(false, canClose);
        if (!canClose)
            throw SilentAbort(QStringLiteral("Cancelled"));
    }
    TCursorSetter wait(crHourGlass);
    // The old order is gone before the checks that follow, so when one of them fails the welcome
    // page remains.
    CloseAuftrag();
    m_welcome->update();
    TGuiValidator::Check(
        TArtikelRepository::Instance().GetArtikelList()->Count() > 0, nullptr, IPrompter::Kind::Warning,
        QStringLiteral("Es sind keine Artikel vorhanden. Bitte führen Sie zuerst ein Update durch."));
    TKvrApplicationSettings* settings = TKvrApplicationSettings::Current();
    if (settings && !settings->UserSettings().HaendlerId()) {
        ShowInformation(QStringLiteral("Sie haben noch keinen Händler ausgewählt. Bitte wählen Sie in den "
                                       "Einstellungen einen Händler aus."));
        return;
    }
    OpenAuftragFrame(importFile);
}

void TFrmMain::OpenAuftragFrame(const QString& importFile)
{
    // Does nothing when NewAuftrag has already closed the order; it keeps a direct call from
    // leaving two frames.
    CloseAuftrag();
    m_auftrag = new TFraAuftrag(m_client);
    if (!m_skinFolder.isEmpty())
        m_auftrag->SetSkinFolder(m_skinFolder);
    // Bounds, controller, indicator and import file are all set before Initialize, which starts
    // the order with them. If Initialize throws, m_auftrag already points to the frame, and
    // CloseAuftrag can remove it.
    m_auftrag->setGeometry(OrderFrameBounds());
    m_auftrag->SetCommandController(m_controller.get());
    m_auftrag->SetOfflineIndicator(m_indicator.get());
    m_auftrag->SetImportFile(importFile);
    m_auftrag->Initialize();
    m_auftrag->show();
    m_auftrag->raise();
    m_dropTarget = m_auftrag->GetDropTargetControl();
    // Qt delivers drag and drop events only to widgets that accept drops; the filter then passes
    // them to DropTargetEvent.
    m_dropTarget->setAcceptDrops(true);
    m_dropTarget->installEventFilter(this);
}

QRect TFrmMain::OrderFrameBounds() const
{
    const QSize own = m_client->size();
    const QSize welcome = m_welcome ? m_welcome->size() : own;
    // Takes the larger value per dimension, so the frame covers the welcome page even where that
    // is larger than the client area: a client of 800 x 700 and a page of 1022 x 600 give 1022 x
    // 700.
    return QRect(0, 0, std::max(own.width(), welcome.width()), std::max(own.height(), welcome.height()));
}

void TFrmMain::CloseAuftrag()
{
    if (!m_auftrag)
        return;
    // The drop target belongs to the order frame, so its filter is removed and the pointer cleared
    // before the frame is deleted.
    if (m_dropTarget)
        m_dropTarget->removeEventFilter(this);
    m_dropTarget = nullptr;
    m_auftrag->hide();
    delete m_auftrag;
    m_auftrag = nullptr;
}

void TFrmMain::ImportAuftrag()
{
    try {
        QString folder;
        {
            // The inner block ends the hourglass cursor before the import starts; NewAuftrag sets
            // its own.
            TCursorSetter wait(crHourGlass);
            if (!m_dialogs->SelectFinishedOrder(folder))
                return;
        }
        setEnabled(false);
        // The window takes no input during the import, and the destructor enables it again whether
        // the import succeeds or throws.
        struct Unblock
        {
            QWidget& window;
            ~Unblock() { window.setEnabled(true); }
        } unblock{*this};
        NewAuftrag(folder);
    } catch (const SilentAbort&) {
        // A cancel passes on to the caller without a message and without closing the order, which
        // may be the old one the user chose to keep.
        throw;
    } catch (const std::exception& e) {
        if (TKvrApplicationSettings* settings = TKvrApplicationSettings::Current())
            settings->HandleException(
                QStringLiteral("Beim Importieren des Auftrags ist ein Fehler aufgetreten."), e, false,
                TExceptionKind::Error);
        // Removes an order frame that was only partly set up when the import failed.
        CloseAuftrag();
    }
}

void TFrmMain::ProgressChanged(int state, int percent)
{
    // State 0 begins a run, 2 ends it and other values report progress. The saved title doubles as
    // the mark of a running job: once it is cleared, reports change nothing until the next start.
    if (state == 0) {
        m_progressStart = m_ticks();
        m_savedTitle = windowTitle();
    } else if (state == 2) {
        if (!m_savedTitle.isEmpty() && windowTitle() != m_savedTitle)
            setWindowTitle(m_savedTitle);
        // Reports within the first three seconds leave the title alone, so short jobs do not make
        // it flicker. With a start at 10000, a report at 12500 does nothing, while one at 13001
        // with 40 percent gives "40 % - Kalvaro" if that was the title.
        m_savedTitle.clear();
    } else if (!m_savedTitle.isEmpty() && m_ticks() - m_progressStart > 3000) {
        setWindowTitle(QStringLiteral("%1 % - %2").arg(percent).arg(m_savedTitle));
    }
}

bool TFrmMain::QueryClose()
{
    // Once closing is granted, a further close event passes without asking the order or saving the
    // cart again.
    if (m_closeGranted)
        return true;
    bool canClose = true;
    if (m_auftrag)
        m_auftrag->CloseQuery(true, canClose);
    if (canClose) {
        TLogFile::Instance().Log(QStringLiteral("Closing application"), TLogLevel::Information);
        if (TApplicationSettings::HasInstance())
            TApplicationSettings::Instance().RestoreScreenSaver();
        // From here on resizeEvent no longer lays out the pages.
        m_closing = true;
        m_closeGranted = true;
    }
    return canClose;
}

void TFrmMain::Quit()
{
    // close returns false when closeEvent ignored the event, so a refused closing keeps the
    // program running.
    if (close())
        QCoreApplication::quit();
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // Starts as false, so the window stays open unless QueryClose ran to its end and agreed.
    bool granted = false;
    GuardEntry([&] { granted = QueryClose(); });
    if (granted)
        event->accept();
    else
        event->ignore();
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Before the end of StartUp and after a granted closing there is no layout work to do.
    if (!m_started || m_closing)
        return;
    GuardEntry([this] {
        TCursorSetter wait(crHourGlass);
        setUpdatesEnabled(false);
        // Painting stays off while the pages are resized and comes back on even if one of them
        // throws.
        struct Unlock
        {
            QWidget& window;
            ~Unlock() { window.setUpdatesEnabled(true); }
        } unlock{*this};
        TLogFile::Instance().Log(
            QStringLiteral("Resizing main form %1, %2").arg(m_client->width()).arg(m_client->height()),
            TLogLevel::Debug);
        ResizePages();
    });
}

void TFrmMain::ResizePages()
{
    // The welcome page is resized first because OrderFrameBounds reads its size for the order
    // frame.
    if (m_welcome) {
        m_welcome->setGeometry(m_client->rect());
        m_welcome->ResizeSkin();
    }
    if (m_auftrag) {
        m_auftrag->setGeometry(OrderFrameBounds());
        m_auftrag->ResizeTasks();
    }
}

void TFrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !screen())
        return;
    // Going from maximised to minimised or full screen is not a restore; only the change to a
    // normal window counts.
    const bool restored =
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if (restored && !m_centred) {
        // The first restore from maximised centres the window once per run, halves rounded to even.
        const QSize area = screen()->size();
        // On a screen 1920 wide, a window 1023 wide gives 448.5 and moves to 448, while one 1021
        // wide gives 449.5 and moves to 450.
        move(int(std::nearbyint(area.width() / 2.0 - width() / 2.0)),
             int(std::nearbyint(area.height() / 2.0 - height() / 2.0)));
        m_centred = true;
    }
    if (!isMaximized())
        return;
    GuardEntry([this] {
        if (!TApplicationSettings::HasInstance())
            return;
        const QSize size = screen()->size();
        TScreenResolution& resolution = TApplicationSettings::Instance().Resolution();
        // SetSize tells whether the size was a new one, so maximising again on the same screen
        // logs nothing.
        if (resolution.SetSize(size.width(), size.height()))
            TLogFile::Instance().Log(
                QStringLiteral("Changed lumaro resolution to %1").arg(resolution.AsString()),
                TLogLevel::Debug);
    });
}

bool TFrmMain::DropTargetEvent(QEvent* event)
{
    if (TFileDrop::AcceptDrag(event))
        return true;
    if (event->type() != QEvent::Drop || !m_auftrag)
        return false;
    const QStringList files = TFileDrop::TakeDrop(event);
    // A drop that holds no files is left to the widget itself.
    if (files.isEmpty())
        return false;
    GuardEntry([&] { m_auftrag->DropFiles(files); });
    return true;
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the whole application, so the watched object has to be compared before an
    // event counts as a drop.
    if (watched == m_dropTarget && DropTargetEvent(event))
        return true;
    // Qt offers a key as ShortcutOverride before it sends the KeyPress, so HandleShortCut must
    // bear being asked twice for one press. The type tests stand before IsSelectAll because the
    // cast is valid only for key events.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && m_auftrag &&
        IsSelectAll(*static_cast<QKeyEvent*>(event))) {
        bool handled = false;
        GuardEntry([&] { m_auftrag->HandleShortCut(QKeySequence(Qt::CTRL | Qt::Key_A), handled); });
        // An unhandled Ctrl+A goes on to the focused widget, where a text field can still select
        // its own text.
        if (handled) {
            event->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kvr
