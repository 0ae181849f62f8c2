/*
 * Takes the program from its start to its exit code: it checks the machine, prepares log and
 * settings, adjusts the registry, looks for updates and then opens the main window and runs the
 * message loop. Run calls the steps in a fixed order, and a step that returns false ends the start
 * with code 1 before the main window exists. The steps build on each other, above all on
 * InitializeSettings, which creates the settings that the later ones read. Windows, the update and
 * the registry are reached through m_parts; log, settings and repositories are shared single
 * instances.
 */
#include "app/kvr/gui/startup/programmain.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QWidget>

#include "app/kvr/business/orderfiles/auftragdscwriterkvr.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrregistrypatcher.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/pricing/auftragstatistikrechner.h"
#include "platform/desktop/applicationsystemanalyzer.h"
#include "platform/desktop/singleinstancelock.h"
#include "settings/application/applicationsettingfilechecker.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationtempfolderchecker.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/inputdevicetools.h"
#include "system/logfile.h"
#include "system/prompter.h"
#include "system/saveleftovers.h"

namespace kvr {

namespace {

void LogInfo(const QString& text)
{
    TLogFile::Instance().Log(text, TLogLevel::Information);
}

// Pads to at least four digits and puts the sign in front of them: 42 gives "0042", -7 gives
// "-0007" and 12345 stays "12345".
QString FourDigits(int id)
{
    const QString digits = QStringLiteral("%1").arg(std::abs(id), 4, 10, QLatin1Char('0'));
    return id < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

TProgramMain::TProgramMain(IProgramMainParts& parts, QStringList arguments)
    : m_parts(parts), m_arguments(std::move(arguments))
{
}

TProgramMain::~TProgramMain()
{
    // The window goes before the settings it uses.
    m_mainWindow.reset();
    // The locks in m_locks are destroyed only after this body, so they outlast both the window and
    // the settings.
    m_settings.reset();
}

// To be used only once InitializeSettings has created m_settings; the steps that Run calls before
// it do without the settings.
TKvrApplicationSettings& TProgramMain::Settings() const
{
    return TKvrApplicationSettings::Instance();
}

int TProgramMain::Run()
{
    // Both checks come before the log and the settings are opened, so a second start leaves them
    // to the program already running.
    if (!CheckSingleInstance() || !CheckColorDepth())
        return 1;
    InitializeApplication();
    InitializeLog();
    ReadCommandLine();
    if (!InitializeSettings())
        return 1;
    // Comes after ReadCommandLine and InitializeSettings, because either the option or the stored
    // setting can switch the debug log on.
    ApplyDebugLog();
    if (!m_options.NoRegistryChange && !RunRegistryPatcher())
        return 1;
    if (!CheckForUpdates())
        return 1;
    ApplyFinishSimulation();
    LogStart();
    LogSystemAnalysis();
    if (TLogFile::Instance().DebugEnabled())
        LogInfo(QStringLiteral("DebugLogging activated"));
    if (!CheckWorkingDirectory())
        return 1;
    ApplyResolution();
    LoadIcon();
    CreateMainWindow();
    InstallExitHook();
    return RunMessageLoop();
}

bool TProgramMain::CheckSingleInstance()
{
    // The second lock is only tried when the first one was free.
    for (const QString& name : {QStringLiteral("Kalvaro"), QStringLiteral("BrevanoLumaro")}) {
        auto lock = std::make_unique<TSingleInstanceLock>(name, m_parts.LockFolder());
        if (!lock->TryLock()) {
            ShowWarning(InstanceRunningMessage());
            return false;
        }
        // Kept for the whole run; a lock held only by the local pointer would be destroyed at the
        // end of this loop pass.
        m_locks.push_back(std::move(lock));
    }
    return true;
}

bool TProgramMain::CheckColorDepth()
{
    if (m_parts.ColorDepth() >= 16)
        return true;
    ShowWarning(QStringLiteral("Für das Kalvaro benötigen Sie eine Farbtiefe von zumindest 16 Bit."));
    return false;
}

void TProgramMain::InitializeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kalvaro"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kalvaro"));
}

void TProgramMain::InitializeLog()
{
    TLogFile::Instance().Initialize();
}

void TProgramMain::ReadCommandLine()
{
    m_options = TCommandLineOptions::Parse(m_arguments);
    // The option can only switch the debug log on. It acts before the settings are read, so
    // problems while reading them are already logged in detail.
    if (m_options.Debug)
        TLogFile::Instance().SetDebugEnabled(true);
}

// Prepares the home folder, has the configuration files checked, then creates the settings and
// repositories. The order matters: each part needs the one before, and every failure is shown to
// the customer before false is returned.
bool TProgramMain::InitializeSettings()
{
    const QString home = TApplicationSettings::HomeDir();
    std::error_code error;
    // With an error code the call reports a failure instead of throwing, and a folder that already
    // exists is no error. The isDir test below also covers a path that is there but is no folder.
    std::filesystem::create_directories(std::filesystem::path(home.toStdString()), error);
    if (error || !QFileInfo(home).isDir()) {
        const QString reason = error ? QString::fromLocal8Bit(error.message().c_str())
                                     : QStringLiteral("%1 is not a folder").arg(home);
        Prompter().Show(IPrompter::Kind::Error, QString(),
                        QStringLiteral("Fehler beim Anlegen des Home Verzeichnis.\r\n\r\n") + reason,
                        {IPrompter::Answer::Ok}, IPrompter::Answer::Ok);
        // Nothing below can work without the home folder.
        return false;
    }

    TApplicationSettingFileChecker checker(true);
    // Both failures end the start before the settings are read, so the customer sees which files
    // are concerned rather than a later read error. Any other result goes on.
    switch (checker.Execute()) {
    case TApplicationSettingFileChecker::SourceIncomplete:
        m_parts.ShowErrorDetails(
            QStringLiteral("Die Konfigurationsdateien sind nicht vollständig vorhanden. Bitte "
                           "installieren Sie die Anwendung erneut."),
            checker.Messages());
        return false;
    case TApplicationSettingFileChecker::InstallationIncomplete:
        m_parts.ShowErrorDetails(
            QStringLiteral("Die Konfigurationsdateien konnten nicht vollständig installiert "
                           "werden. Bitte installieren Sie die Anwendung erneut."),
            checker.Messages());
        return false;
    default:
        break;
    }

    try {
        // The hooks come first, so the dealer lookup is already in place while the settings are
        // being created.
        InstallBusinessServices();
        m_settings = std::make_unique<TApplicationSettingsOwner<TKvrApplicationSettings>>();
        // Called here for their first use only, so that whatever they throw ends in the handler
        // below and not somewhere later in the program.
        THaendlerRepository::Instance();
        TArtikelRepository::Instance();
    } catch (const std::exception& e) {
        m_parts.ShowException(QStringLiteral("Fehler beim Einlesen der Konfigurationsdateien."), e);
        return false;
    }
    Settings().SetExceptionReporter(m_parts.ExceptionReporter());

    // Archives that are not there count as never downloaded for the next update check.
    TKvrUpdateInfo& updateInfo = Settings().UpdateInfo();
    if (!QFileInfo::exists(home + QStringLiteral("/dealer.zip")))
        updateInfo.SetDealerTime(QDateTime());
    if (!QFileInfo::exists(home + QStringLiteral("/artikelstamm.zip")))
        updateInfo.SetArtikelTime(QDateTime());
    updateInfo.SetProgramVersion(TApplicationSettings::GetFileVersion());
    return true;
}

void TProgramMain::InstallBusinessServices()
{
    // A stored dealer id counts only while the dealer list knows it.
    TUserSettings::SetHaendlerLookup([](int haendlerId) {
        // Runs at each lookup, not when the hook is installed. CheckReload comes first, so the id
        // is searched in the list as it stands after that call.
        THaendlerRepository& dealers = THaendlerRepository::Instance();
        dealers.CheckReload();
        return dealers.FindHaendler(haendlerId) != nullptr;
    });
    // Orders ask the price summary for their totals; transfers write the edition's order description.
    TAuftragStatistikRechner::InstallAsDefault();
    TAuftragDscWriterKvr::InstallAsEditionWriter();
}

void TProgramMain::ApplyDebugLog()
{
    TLogFile& log = TLogFile::Instance();
    // Only ever switches on: a log enabled by the command line stays on even if the stored setting
    // is off.
    if (!log.DebugEnabled() && Settings().UserSettings().DebugLog)
        log.SetDebugEnabled(true);
}

// Returns true only when the patcher ran without error and changed nothing. After a change the
// customer is asked to start again, so success with changes ends the start just as an error does.
bool TProgramMain::RunRegistryPatcher()
{
    try {
        TKvrRegistryPatcher patcher(m_parts.Registry(), m_parts.ImageCoders(),
                                    QDir::cleanPath(TApplicationSettings::GetAppDir()));
        patcher.Execute();
        if (patcher.Changed()) {
            ShowWarning(QStringLiteral(
                "Für eine verbesserte Integration in den Desktop wurden Systemeinstellungen "
                "vorgenommen.\r\nDas Programm wird deshalb beendet. Bitte starten Sie es erneut."));
            return false;
        }
    } catch (const std::exception& e) {
        ShowWarning(ExceptionMessage(e));
        return false;
    }
    return true;
}

// The requirement is asked again after the online update, so its outcome counts. No update
// required: the start goes on. Required and not updated: the notice is shown and the start ends.
// Updated but still required: it ends without the notice.
bool TProgramMain::CheckForUpdates()
{
    const bool updated = m_parts.RunOnlineUpdate();
    if (!updated && Settings().IsUpdateRequired())
        m_parts.ShowUpdateRequired();
    return !Settings().IsUpdateRequired();
}

void TProgramMain::ApplyFinishSimulation()
{
    Settings().SetFinishSimulation(m_options.FinishSimulation);
}

void TProgramMain::LogStart()
{
    // This is the modification time of the executable file, so copying or replacing the file can
    // change the date in the log.
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    LogInfo(QStringLiteral("Starting Kalvaro ") + TApplicationSettings::GetFileVersion() + QLatin1Char('(') +
            QLocale().toString(built, QLocale::ShortFormat) + QLatin1Char(')'));
    LogInfo(QStringLiteral("Current Dir: ") + QDir::currentPath());
    LogInfo(QStringLiteral("Working Dir: ") + Settings().UserSettings().WorkingDirectory().GetDirectory());
    LogInfo(QStringLiteral("User HomeDir: ") + TApplicationSettings::HomeDir());
}

void TProgramMain::LogSystemAnalysis()
{
    const TUserSettings& user = Settings().UserSettings();
    TApplicationSystemAnalyzer analyzer(user.WorkingDirectory().GetDirectory());
    analyzer.Analyze();
    LogInfo(QStringLiteral("Betriebssystem: ") + analyzer.GetOsName(true));
    LogInfo(QStringLiteral("Auflösung: %1, Ram: %2").arg(analyzer.ScreenText()).arg(analyzer.RamMB()));
    LogInfo(QStringLiteral("Festplatte: %1/%2 MB verfügbar")
                .arg(analyzer.CurrentDriveFreeMB())
                .arg(analyzer.CurrentDriveTotalMB()));
    // A second line is written only when the working folder lies on another drive; "c:" and "C:"
    // count as the same.
    if (analyzer.WorkingDrive().compare(analyzer.CurrentDrive(), Qt::CaseInsensitive) != 0)
        LogInfo(QStringLiteral("Festplatte WorkingDir: %1/%2 MB verfügbar")
                    .arg(analyzer.WorkingDriveFreeMB())
                    .arg(analyzer.WorkingDriveTotalMB()));
    LogInfo(QStringLiteral("Gdi Objects Max: ") + QString::number(analyzer.GetGdiQuota()));
    LogInfo(QStringLiteral("Screensaver aktiv: ") + TFixedFormat::BoolToText(analyzer.ScreenSaverActive()));
    const QStringList products = analyzer.GetSecurityProducts();
    if (!products.isEmpty()) {
        LogInfo(QStringLiteral("AV / Security Software"));
        for (const QString& product : products)
            LogInfo(product);
    }
    // The two ids follow each other without a separator: head office 12 and dealer 345 appear as
    // "00120345".
    LogInfo(QStringLiteral("Haendler: %1%2")
                .arg(FourDigits(THaendlerRepository::Instance().Zentrale().Id()),
                     FourDigits(Settings().HaendlerId())));
    const TAdobeRgbUserSettings& adobe = user.AdobeRgb();
    LogInfo(QStringLiteral("Adobe RGB Konvertierung - Tested %1 - Passed %2 - Deaktiviert %3")
                .arg(TFixedFormat::BoolToText(adobe.HasTested), TFixedFormat::BoolToText(adobe.Passed),
                     TFixedFormat::BoolToText(adobe.Deactivated)));
    // Not just logging: under Wine this switches off the input desktop check for the rest of the
    // start, so the call must stay even if the log lines go.
    if (Settings().IsWine()) {
        LogInfo(QStringLiteral("Deactivating InputDesktopCheck"));
        TInputDeviceTools::SetInputDesktopCheck(false);
    }
}

bool TProgramMain::CheckWorkingDirectory()
{
    const QString folder = Settings().UserSettings().WorkingDirectory().GetDirectory();
    // A missing folder is first created silently; the customer is asked only when that fails. Ok
    // continues the start with the folder still missing, so the settings can be opened to choose
    // another, while Cancel ends it.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        using A = IPrompter::Answer;
        const A answer = Prompter().Show(
            IPrompter::Kind::Warning, QString(),
            QStringLiteral(
                "Das Arbeitsverzeichnis %1 ist nicht mehr vorhanden.\r\nDrücken Sie OK um die Verzeichnis "
                "Einstellungen zu ändern oder Abbrechen \r\num die Fehlerursache zu beheben.")
                .arg(folder),
            {A::Ok, A::Cancel}, A::Ok);
        if (answer == A::Cancel)
            return false;
    }
    // The clean-up runs after the locks were taken, so a second start cannot clear folders under a
    // running program.
    TApplicationTempFolderChecker().Execute(folder);
    TSaveLeftovers::RemoveIn(TLogFile::GetHomeDir());
    TSaveLeftovers::RemoveIn(folder);
    return true;
}

void TProgramMain::ApplyResolution()
{
    if (m_options.Resolution.isEmpty())
        return;
    TScreenResolution& resolution = Settings().Resolution();
    resolution.Parse(m_options.Resolution);
    // Logs the resolution as it was understood, not the text from the command line, which shows
    // how Parse read the option.
    LogInfo(QStringLiteral("Overriding Screen Resolution %1").arg(resolution.AsString()));
}

void TProgramMain::LoadIcon()
{
    // Looked up in the current folder, not beside the executable. The icon is optional: without
    // the file the window keeps its default.
    const QString icon = QDir::current().filePath(QStringLiteral("kvr.ico"));
    if (!QFileInfo::exists(icon))
        return;
    TLogFile::Instance().Log(QStringLiteral("Loading Icon"), TLogLevel::Debug);
    QApplication::setWindowIcon(QIcon(icon));
}

void TProgramMain::CreateMainWindow()
{
    // Settings, resolution and icon are in place by now, so the window can use them while it is
    // being built.
    m_mainWindow = m_parts.CreateMainWindow();
}

void TProgramMain::InstallExitHook()
{
    // Takes the setting as it stands at the start; changing it later in the settings does not
    // update this member here.
    m_forceTermination = Settings().UserSettings().ForceTermination;
}

int TProgramMain::RunMessageLoop()
{
    // Needs the window from CreateMainWindow. The value returned becomes the result of Run.
    return m_parts.RunMessageLoop(*m_mainWindow);
}

} // namespace kvr
