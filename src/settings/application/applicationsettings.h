#pragma once

// The process-wide object through which the program reaches its settings and its environment.

#include <functional>
#include <memory>
#include <type_traits>

#include <QString>

#include "platform/net/ihttpclient.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "settings/application/exceptionreporter.h"
#include "settings/application/screenresolution.h"

namespace kvr {

class IScreenSaverControl;
class TFixedFormat;
class TInputBlocker;
class TSystemSettings;
class TUserSettings;
class TVersionSettings;

/// The application singleton: owns the user, system and version settings, the screen resolution and the
/// file-name counter, answers folders and version, prepares HTTP clients, reports unexpected errors and
/// carries the progress event of the window title. The edition class adds its own settings.
///
/// main creates it once with CreateInstance<TKvrApplicationSettings>() after the log is up and
/// destroys it with DestroyInstance() before the log goes (TApplicationSettingsOwner does both),
/// so everything the settings write on their way out still reaches the log.
class TApplicationSettings : public IUrlStandardValues
{
public:
    /// Called with the singleton, the state (0 started, 1 running, 2 finished) and a percent 0-100.
    using ProgressEvent = std::function<void(TApplicationSettings& sender, int state, int percent)>;

    /// Builds a T, runs its initialisation (loads the settings) and makes it the singleton. Raises
    /// when there is one already; a failed initialisation leaves none.
    template <class T> static T& CreateInstance()
    {
        static_assert(std::is_base_of_v<TApplicationSettings, T>);
        auto instance = std::unique_ptr<T>(new T());
        T& ref = *instance;
        Install(std::move(instance));
        return ref;
    }
    /// Frees the singleton (and with it the settings it owns); nothing when there is none.
    static void DestroyInstance();
    /// Raises "TApplicationSettings.Instance: Not yet initialized" before CreateInstance.
    static TApplicationSettings& Instance();
    static bool HasInstance();

    ~TApplicationSettings() override;
    TApplicationSettings(const TApplicationSettings&) = delete;
    TApplicationSettings& operator=(const TApplicationSettings&) = delete;

    /// The user settings of the edition, loaded. The base raises
    /// "Unsupported method: TApplicationSettings.UserSettingsClass".
    virtual std::unique_ptr<TUserSettings> CreateUserSettings() const;
    /// The system settings of the edition, loaded. The base raises
    /// "Unsupported method: TApplicationSettings.SystemSettingsClass".
    virtual std::unique_ptr<TSystemSettings> CreateSystemSettings() const;
    /// The version settings of the edition, loaded. The base raises
    /// "Unsupported method: TApplicationSettings.VersionSettingsClass".
    virtual std::unique_ptr<TVersionSettings> CreateVersionSettings() const;

    /// The per-user home folder (creates the user's data folder when needed, not the home folder).
    static QString HomeDir();
    /// The folder of the program file.
    static QString GetAppDir();
    /// The program folder's "artikel" folder.
    static QString GetArtikelDir();
    /// The working folder's "temp" folder (with a trailing separator).
    QString GetTempDir() const;
    /// The working folder's "update" folder (with a trailing separator).
    QString GetUpdateDir() const;
    /// The program's version ("3.6.0.12").
    static QString GetFileVersion();
    /// The fixed text form of numbers and dates in the program's files.
    static const TFixedFormat& GetFormatSettings();
    /// The password of order archives and order containers. Never log it.
    static QByteArray GetAuftragZipPassword();

    /// A new HTTP client configured like every client of the program (the caller owns it).
    std::unique_ptr<IHttpClient> PrepareHttpClient() const;
    /// Configures `client`: connect and stall time-out from the system setting httptimeout (5000 ms
    /// when it is 0), the user's HTTP proxy when it is active, else a direct connection.
    IHttpClient& PrepareHttpClient(IHttpClient& client) const;
    /// The rule of PrepareHttpClient on given values; an unset `proxy` means a direct connection.
    static void ConfigureHttpClient(IHttpClient& client, int httpTimeoutMs, const TProxySettings& proxy);

    /// Writes the error's dump at level Error: "Exception dump begin", its context lines from the last
    /// to the first, its message, `extra`, "Exception dump end". Never raises.
    static void DumpException(const QString& extra, const std::exception& e) noexcept;
    /// The dump, then the error report to the user (on the GUI thread, when a reporter is set).
    /// Never raises.
    virtual void HandleException(const QString& extra, const std::exception& e, bool showDetails,
                                 TExceptionKind kind) noexcept;
    /// The error dialog (not owned; null for none, then errors only reach the log).
    void SetExceptionReporter(IExceptionReporter* reporter) { m_reporter = reporter; }

    void SetOnProgress(ProgressEvent handler) { m_onProgress = std::move(handler); }
    /// Fires OnProgress with this object as sender, when one is set.
    void DoProgress(int state, int percent);

    /// Keyboard and mouse input of the whole application is swallowed until UnblockInput.
    void BlockInput();
    void UnblockInput();

    /// Switches an active screen saver off for the rest of the order.
    void DisableScreenSaver();
    /// Switches a screen saver that DisableScreenSaver switched off back on.
    void RestoreScreenSaver();
    bool ScreenSaverDisabled() const { return m_screenSaverDisabled; }
    /// Replaces the desktop's screen-saver switch (tests).
    void SetScreenSaverControl(std::unique_ptr<IScreenSaverControl> control);

    bool FinishSimulation() const { return m_finishSimulation; }
    void SetFinishSimulation(bool on) { m_finishSimulation = on; }
    TScreenResolution& Resolution() { return m_resolution; }
    TAuftragFilenameNummernkreis& Nummernkreis() { return m_nummernkreis; }
    /// 0 other, 1 Windows 2000, 2 Windows Vista, 3 Windows 7, 4 Wine.
    int OsKind() const { return m_osKind; }
    /// Replaces the kind the analyser found, so that the branches for other systems can be tried.
    void SetOsKind(int kind) { m_osKind = kind; }
    bool IsWine() const { return m_osKind == 4; }

    TUserSettings& UserSettings() const { return *m_userSettings; }
    TSystemSettings& SystemSettings() const { return *m_systemSettings; }
    TVersionSettings& VersionSettings() const { return *m_versionSettings; }

    // IUrlStandardValues
    QString FileVersion() const override { return GetFileVersion(); }
    QString Distribution() const override;
    int ZentraleId() const override;
    int HaendlerId() const override;
    QString OsCode() const override { return m_osCode; }

protected:
    TApplicationSettings();
    /// The user's HTTP proxy when it is active, else an empty one.
    virtual TProxySettings HttpProxy() const;
    /// Loads the settings and gathers the start-up facts; editions call the base first.
    virtual void Initialize();

private:
    static void Install(std::unique_ptr<TApplicationSettings> instance);

    bool m_finishSimulation = false;
    TScreenResolution m_resolution;
    TAuftragFilenameNummernkreis m_nummernkreis;
    ProgressEvent m_onProgress;
    int m_osKind = 0;
    QString m_osCode;
    bool m_screenSaverDisabled = false;
    std::unique_ptr<IScreenSaverControl> m_screenSaver;
    std::unique_ptr<TInputBlocker> m_inputBlocker;
    IExceptionReporter* m_reporter = nullptr;
    std::unique_ptr<TUserSettings> m_userSettings;
    std::unique_ptr<TSystemSettings> m_systemSettings;
    std::unique_ptr<TVersionSettings> m_versionSettings;
};

/// Holds the application singleton for the life of main.
template <class T> class TApplicationSettingsOwner
{
public:
    TApplicationSettingsOwner() : m_instance(TApplicationSettings::CreateInstance<T>()) {}
    ~TApplicationSettingsOwner() { TApplicationSettings::DestroyInstance(); }
    TApplicationSettingsOwner(const TApplicationSettingsOwner&) = delete;
    TApplicationSettingsOwner& operator=(const TApplicationSettingsOwner&) = delete;

    T& Get() const { return m_instance; }

private:
    T& m_instance;
};

} // namespace kvr
