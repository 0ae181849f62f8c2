/*
 * Manages the one application-wide settings object and the services built on its user, system and
 * version settings. Install publishes the object before Initialize creates those three parts, so
 * code running during their creation can already reach Instance. Once that has succeeded, a global
 * exception handler passes errors to HandleException, which writes them to the log and then, on
 * the GUI thread, to a reporter if one is set. DestroyInstance reverses this, after which Install
 * may be called again.
 */
#include "settings/application/applicationsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include "platform/desktop/applicationsystemanalyzer.h"
#include "platform/desktop/inputblocker.h"
#include "platform/desktop/screensavercontrol.h"
#include "platform/net/httpclient.h"
#include "settings/core/installationconfig.h"
#include "settings/lab/systemsettings.h"
#include "settings/lab/versionsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/fixedformat.h"
#include "system/logfile.h"

namespace kvr {

namespace {

constexpr int kDefaultHttpTimeoutMs = 5000;

// Created on the first call, so its use does not depend on the order in which static objects of
// different source files are initialised.
std::unique_ptr<TApplicationSettings>& Slot()
{
    static std::unique_ptr<TApplicationSettings> slot;
    return slot;
}

// Stays valid while the singleton is being destroyed, so that what its settings do on their way
// out can still reach it.
TApplicationSettings* g_current = nullptr;

QString UnsupportedMethod(const char* method)
{
    return QStringLiteral("Unsupported method: TApplicationSettings.%1").arg(QLatin1String(method));
}

// Without an application object there is no GUI thread, and the answer is false.
bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

TApplicationSettings::TApplicationSettings() : m_screenSaver(std::make_unique<TScreenSaverControl>()) {}

TApplicationSettings::~TApplicationSettings() = default;

void TApplicationSettings::Install(std::unique_ptr<TApplicationSettings> instance)
{
    if (g_current != nullptr)
        throw Exception(QStringLiteral("TApplicationSettings.CreateInstance: already initialized"));
    Slot() = std::move(instance);
    g_current = Slot().get();
    try {
        g_current->Initialize();
    } catch (...) {
        // Undoes a failed start; otherwise a half-initialised object would stay reachable and a
        // second Install would be refused as already initialized.
        Slot().reset();
        g_current = nullptr;
        throw;
    }
    SetExceptionHandler([](const std::exception& e) {
        if (g_current != nullptr)
            g_current->HandleException(QString(), e, true, TExceptionKind::Error);
        else
            DumpException(QString(), e);
    });
}

void TApplicationSettings::DestroyInstance()
{
    if (g_current == nullptr)
        return;
    // The handler goes first, so an error during destruction is not reported through an object
    // that is being torn down. g_current is cleared last, because unique_ptr::reset empties the
    // slot before it runs the destructor, and Slot() could no longer supply the object.
    SetExceptionHandler({});
    Slot().reset();
    g_current = nullptr;
}

TApplicationSettings& TApplicationSettings::Instance()
{
    if (g_current == nullptr)
        throw Exception(QStringLiteral("TApplicationSettings.Instance: Not yet initialized"));
    return *g_current;
}

bool TApplicationSettings::HasInstance()
{
    return g_current != nullptr;
}

void TApplicationSettings::Initialize()
{
    m_userSettings = CreateUserSettings();
    m_systemSettings = CreateSystemSettings();
    m_versionSettings = CreateVersionSettings();

    // The cast gives null when there is no application object or it is not a GUI one, and a GUI
    // program may have no screen. In these cases m_resolution stays as it was.
    if (const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                    ? QGuiApplication::primaryScreen()
                                    : nullptr)
        m_resolution = TScreenResolution::CreateSize(screen->size().width(), screen->size().height());

    const TApplicationSystemAnalyzer analyzer;
    m_osKind = analyzer.GetOsKind();
    m_osCode = analyzer.GetSystemKey().left(2);
}

// A derived class has to supply this and the two factories below. If one is left out, the
// exception leaves Initialize and Install withdraws the object.
std::unique_ptr<TUserSettings> TApplicationSettings::CreateUserSettings() const
{
    throw Exception(UnsupportedMethod("UserSettingsClass"));
}

std::unique_ptr<TSystemSettings> TApplicationSettings::CreateSystemSettings() const
{
    throw Exception(UnsupportedMethod("SystemSettingsClass"));
}

std::unique_ptr<TVersionSettings> TApplicationSettings::CreateVersionSettings() const
{
    throw Exception(UnsupportedMethod("VersionSettingsClass"));
}

QString TApplicationSettings::HomeDir()
{
    return TLogFile::GetHomeDir();
}

QString TApplicationSettings::GetAppDir()
{
    return QCoreApplication::applicationDirPath();
}

QString TApplicationSettings::GetArtikelDir()
{
    return GetAppDir() + QStringLiteral("/artikel");
}

// Valid only after Initialize has set m_userSettings; the same goes for the other methods that
// read the three settings parts.
QString TApplicationSettings::GetTempDir() const
{
    return m_userSettings->WorkingDirectory().GetTempDir();
}

QString TApplicationSettings::GetUpdateDir() const
{
    return m_userSettings->WorkingDirectory().GetUpdateDir();
}

QString TApplicationSettings::GetFileVersion()
{
    return TFileTools::GetFileVersion(QCoreApplication::applicationFilePath());
}

const TFixedFormat& TApplicationSettings::GetFormatSettings()
{
    static const TFixedFormat format;
    return format;
}

QByteArray TApplicationSettings::GetAuftragZipPassword()
{
    return TInstallationConfig::Instance().OrderPassword();
}

std::unique_ptr<IHttpClient> TApplicationSettings::PrepareHttpClient() const
{
    auto client = std::make_unique<THttpClient>();
    PrepareHttpClient(*client);
    return client;
}

IHttpClient& TApplicationSettings::PrepareHttpClient(IHttpClient& client) const
{
    ConfigureHttpClient(client, m_systemSettings->HttpTimeout(), HttpProxy());
    return client;
}

void TApplicationSettings::ConfigureHttpClient(IHttpClient& client, int httpTimeoutMs,
                                               const TProxySettings& proxy)
{
    // Zero and negative values fall back to the default: 0 becomes 5000 ms, while 3000 stays 3000.
    const int timeout = httpTimeoutMs > 0 ? httpTimeoutMs : kDefaultHttpTimeoutMs;
    client.SetTimeouts(TNetTimeouts{timeout, timeout, 1});
    // An unset proxy is passed on as an empty one, so that a client used before does not keep its
    // former proxy.
    client.SetProxy(proxy.IsSet() ? proxy : TProxySettings{});
}

// The active flag decides: a proxy that is stored but switched off is not used.
TProxySettings TApplicationSettings::HttpProxy() const
{
    const TInternetUserSettings& internet = m_userSettings->Internet();
    return internet.HttpProxyActive ? internet.HttpProxy : TProxySettings{};
}

void TApplicationSettings::DumpException(const QString& extra, const std::exception& e) noexcept
{
    try {
        TLogFile& log = TLogFile::Instance();
        log.Log(QStringLiteral("Exception dump begin"), TLogLevel::Error);
        for (const QString& line : ExceptionDump(e))
            log.Log(line, TLogLevel::Error);
        log.Log(extra, TLogLevel::Error);
        log.Log(QStringLiteral("Exception dump end"), TLogLevel::Error);
    } catch (...) {
        // The dump is the last report there is; a failing log cannot be reported anywhere.
    }
}

void TApplicationSettings::HandleException(const QString& extra, const std::exception& e, bool showDetails,
                                           TExceptionKind kind) noexcept
{
    // Logged before any dialog, so the record exists even if showing the report fails or is not
    // possible on this thread.
    DumpException(extra, e);
    // A dialog can only be shown on the GUI thread; errors of workers stay in the log.
    if (m_reporter == nullptr || !OnGuiThread())
        return;
    try {
        m_reporter->ShowExceptionDialog(extra, e, showDetails, kind);
    } catch (...) {
        // The method is noexcept, so an exception escaping from here would end the program through
        // std::terminate; a failing log therefore needs its own catch.
        try {
            TLogFile::Instance().Log(QStringLiteral("Showing the error report failed"), TLogLevel::Error);
        } catch (...) {
        }
    }
}

void TApplicationSettings::DoProgress(int state, int percent)
{
    if (m_onProgress)
        m_onProgress(*this, state, percent);
}

// The blocker is created on first use and then kept. UnblockInput without an earlier BlockInput
// finds none and does nothing.
void TApplicationSettings::BlockInput()
{
    if (!m_inputBlocker)
        m_inputBlocker = std::make_unique<TInputBlocker>();
    m_inputBlocker->Block();
}

void TApplicationSettings::UnblockInput()
{
    if (m_inputBlocker)
        m_inputBlocker->Unblock();
}

// The flag is set only when this call really switched the screen saver off. One that was already
// inactive is thus not turned on by RestoreScreenSaver.
void TApplicationSettings::DisableScreenSaver()
{
    if (!m_screenSaver->IsActive())
        return;
    if (m_screenSaver->SetActive(false)) {
        m_screenSaverDisabled = true;
        TLogFile::Instance().Log(QStringLiteral("Disabled screen saver"), TLogLevel::Debug);
    } else {
        TLogFile::Instance().Log(QStringLiteral("Disabling screen saver failed"), TLogLevel::Debug);
    }
}

void TApplicationSettings::RestoreScreenSaver()
{
    // If switching on fails, the flag stays set and a later call tries again.
    if (m_screenSaverDisabled && m_screenSaver->SetActive(true)) {
        m_screenSaverDisabled = false;
        TLogFile::Instance().Log(QStringLiteral("Restored screen saver"), TLogLevel::Debug);
    }
}

// Null selects the standard control, so m_screenSaver is never null and its users need no check.
void TApplicationSettings::SetScreenSaverControl(std::unique_ptr<IScreenSaverControl> control)
{
    m_screenSaver = control ? std::move(control) : std::make_unique<TScreenSaverControl>();
}

QString TApplicationSettings::Distribution() const
{
    return m_versionSettings->Distribution();
}

int TApplicationSettings::ZentraleId() const
{
    return m_versionSettings->Zentrale().Id();
}

// A missing id becomes 0, which callers cannot tell from a stored 0.
int TApplicationSettings::HaendlerId() const
{
    return m_userSettings->HaendlerId().value_or(0);
}

} // namespace kvr
