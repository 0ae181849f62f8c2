#pragma once

// The program's main routine: every start-up step in its fixed order, then the message loop.

#include <exception>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "settings/application/commandlineoptions.h"

class QWidget;

namespace kvr {

class IExceptionReporter;
class IImageCoderProbe;
class TKvrApplicationSettings;
class TRegistryStore;
class TSingleInstanceLock;
template <class T> class TApplicationSettingsOwner;

/// What the start-up needs from the screen, the user interface and the online services. The program
/// uses TProgramMainParts; tests give their own.
class IProgramMainParts
{
public:
    virtual ~IProgramMainParts() = default;

    /// Bits per pixel of the screen.
    virtual int ColorDepth() = 0;
    /// The folder of the single-instance locks.
    virtual QString LockFolder() = 0;
    virtual TRegistryStore& Registry() = 0;
    virtual IImageCoderProbe& ImageCoders() = 0;
    /// The online update of the start (not forced, no order): true when its dialog was shown and
    /// closed with OK.
    virtual bool RunOnlineUpdate() = 0;
    /// The program-update dialog in its mode for a required update.
    virtual void ShowUpdateRequired() = 0;
    /// The error dialog with the given lines as its details.
    virtual void ShowErrorDetails(const QString& message, const QStringList& details) = 0;
    /// The error dialog for an error, with `message` in place of the error's own text.
    virtual void ShowException(const QString& message, const std::exception& e) = 0;
    /// The main window; not shown yet.
    virtual std::unique_ptr<QWidget> CreateMainWindow() = 0;
    /// Brings the window to the front and runs the message loop until it closes; the exit code.
    virtual int RunMessageLoop(QWidget& mainWindow) = 0;
    /// The report of unexpected errors once the application settings exist; null for the log only.
    virtual IExceptionReporter* ExceptionReporter() { return nullptr; }
};

/// The start of the program. Run() takes the steps in their order; a step that fails ends the start
/// (Run answers 1). Errors that no step handles leave Run for the caller to report. Everything the
/// start created (locks, main window, application settings) lives until the object goes.
class TProgramMain
{
public:
    TProgramMain(IProgramMainParts& parts, QStringList arguments);
    ~TProgramMain();
    TProgramMain(const TProgramMain&) = delete;
    TProgramMain& operator=(const TProgramMain&) = delete;

    /// The whole start-up, then the message loop; the exit code.
    int Run();

    /// Set when the user settings ask that stray copies of the program end with it.
    bool ForceTermination() const { return m_forceTermination; }
    const TCommandLineOptions& Options() const { return m_options; }
    QWidget* MainWindow() const { return m_mainWindow.get(); }

    // The steps, each true when the start goes on.
    bool CheckSingleInstance();
    bool CheckColorDepth();
    void InitializeApplication();
    void InitializeLog();
    void ReadCommandLine();
    /// Wires the business services that the settings and orders ask through seams.
    static void InstallBusinessServices();
    bool InitializeSettings();
    void ApplyDebugLog();
    bool RunRegistryPatcher();
    bool CheckForUpdates();
    void ApplyFinishSimulation();
    void LogStart();
    void LogSystemAnalysis();
    bool CheckWorkingDirectory();
    void ApplyResolution();
    void LoadIcon();
    void CreateMainWindow();
    void InstallExitHook();
    int RunMessageLoop();

    static QString InstanceRunningMessage() { return QStringLiteral("Das Programm läuft bereits."); }

private:
    TKvrApplicationSettings& Settings() const;

    IProgramMainParts& m_parts;
    QStringList m_arguments;
    TCommandLineOptions m_options;
    bool m_forceTermination = false;
    std::vector<std::unique_ptr<TSingleInstanceLock>> m_locks;
    std::unique_ptr<TApplicationSettingsOwner<TKvrApplicationSettings>> m_settings;
    std::unique_ptr<QWidget> m_mainWindow;
};

} // namespace kvr
