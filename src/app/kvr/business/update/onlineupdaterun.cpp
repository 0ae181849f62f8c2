/*
 * Carries out the requested update tasks one after the other and reports their progress to the
 * window interface. Run wraps Sequence, which connects, lets Checkversions compare local versions
 * with the server's version information, and then works through system, user data, dealers,
 * articles and file base. `m_requested` holds what was asked for, `m_toDo` what the comparison
 * found necessary and `m_done` what finished. Settings and window are reached through OnOwner,
 * while the connection request and the installs run on the calling thread. Exceptions end the
 * sequence, and Run turns them into the result.
 */
#include "app/kvr/business/update/onlineupdaterun.h"

#include <stdexcept>

#include <QDateTime>
#include <QDir>
#include <QDomDocument>

#include "app/kvr/business/update/ionlineupdateui.h"
#include "app/kvr/business/update/userserviceregistration.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendler.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/update/onlineupdatefilebaseinstaller.h"
#include "business/update/settingfileonlineupdater.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationurlbuilder.h"
#include "system/logfile.h"
#include "system/stringtools.h"

namespace kvr {

namespace {

using namespace OnlineUpdateTask;

TKvrApplicationSettings& Settings()
{
    return TKvrApplicationSettings::Instance();
}

void Log(const QString& text, TLogLevel level = TLogLevel::Information)
{
    TLogFile::Instance().Log(text, level);
}

/// The text of the child `name` of the version information; raises when a required one is missing.
QString Element(const QDomElement& root, const QString& name, bool required, bool* present = nullptr)
{
    const QDomElement child = root.firstChildElement(name);
    // `present` lets the caller tell a missing element from an empty one, since both give an empty
    // text.
    if (present)
        *present = !child.isNull();
    if (child.isNull() && required)
        throw Exception(QStringLiteral("Element %1 missing in versioninfo.xml").arg(name));
    return child.text();
}

/// Whether the user's dealer is a shop that lets the customer choose postal delivery.
bool DealerOffersChoice(const std::shared_ptr<const THaendler>& haendler)
{
    // The null check lets callers pass the result of FindHaendler directly, also for an unknown
    // dealer.
    return haendler && haendler->Typ() == THaendler::TypShop && haendler->DeliveryChoice();
}

} // namespace

TOnlineUpdateRun::TOnlineUpdateRun(TOnlineUpdateTasks requested, IOnlineUpdateUi& ui)
    : m_requested(requested), m_ui(ui)
{
    // Checkversions is what fills `m_toDo`, so without the check no later task would have anything
    // to go by.
    if (!(requested & Check))
        throw std::logic_error("Task check has to be executed");
    m_updateDir = Settings().GetUpdateDir();
    QDir().mkpath(m_updateDir);
}

TOnlineUpdateRun::~TOnlineUpdateRun() = default;

void TOnlineUpdateRun::SetHttpClient(std::unique_ptr<IHttpClient> client)
{
    m_client = std::move(client);
    // Marks a client set from outside, so that Sequence keeps it; passing null makes Sequence
    // prepare its own again.
    m_ownClient = m_client != nullptr;
}

// Runs `work` directly when no owner call is set, otherwise through `m_ownerCall`. The call has to
// finish the work before it returns, because the lambda refers to local variables here. An
// exception is caught on the owner's side, carried over and thrown again for the caller, so error
// handling is the same in both cases.
template <class Work> void TOnlineUpdateRun::OnOwner(Work&& work)
{
    if (!m_ownerCall) {
        work();
        return;
    }
    std::exception_ptr error;
    m_ownerCall([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error)
        std::rethrow_exception(error);
}

void TOnlineUpdateRun::Status(TOnlineUpdateTasks task, TOnlineUpdateStatus status)
{
    OnOwner([&] { m_ui.SetTaskStatus(task, status, QString()); });
}

void TOnlineUpdateRun::Cancel()
{
    // Before Sequence has prepared a client, or one was set, there is nothing to cancel.
    if (m_client)
        m_client->Cancel();
}

QString TOnlineUpdateRun::BuildConnectUrl()
{
    const TKvrApplicationSettings& settings = Settings();
    const TKvrSystemSettings& system = settings.KvrSystemSettings();
    QString url = QStringLiteral("http://") + system.DefaultServer().Host + system.KvrUrls().Version;
    url = TApplicationUrlBuilder::AddRawParam(url, QStringLiteral("mail"),
                                              settings.KvrUserSettings().GetEmail());
    return TApplicationUrlBuilder(settings).AddRawStandardParams(
        url, TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist | TApplicationUrlBuilder::Znr |
                 TApplicationUrlBuilder::Os);
}

// Maps the outcome of Sequence to a result and lets no std::exception through. The two special
// cases stand before the general handler: an expired version is logged but counts as ok, because
// the program update takes over, and a failed connection gets its own flag and text.
TOnlineUpdateRunResult TOnlineUpdateRun::Run()
{
    TOnlineUpdateRunResult result;
    try {
        Sequence();
        result.ok = true;
    } catch (const VersionExpiredException& e) {
        Log(e.Message(), TLogLevel::Error);
        result.ok = true;
    } catch (const ConnectionFailedException&) {
        result.connectionFailed = true;
        result.errorText = QStringLiteral(
            "Es kann keine Verbindung mit dem Server hergestellt werden. \nBitte stellen Sie sicher dass Sie "
            "mit dem Internet verbunden sind und überprüfen die Interneteinstellungen.");
    } catch (const std::exception& e) {
        Log(ExceptionMessage(e), TLogLevel::Error);
        result.errorText =
            QStringLiteral("Beim Aktualisieren ist ein Fehler aufgetreten.\n\n") + ExceptionMessage(e);
        // An ApplicationException carries context lines, which are added below the message.
        if (const auto* app = dynamic_cast<const ApplicationException*>(&e))
            for (const auto& line : app->Context())
                result.errorText += QLatin1Char('\n') + line.text;
    }
    // Saved after failures too, so the times of tasks that finished before the error are kept. A
    // failure to save is only logged and leaves the result as it is.
    try {
        OnOwner([] { Settings().UpdateInfo().Save(); });
    } catch (const std::exception& e) {
        Log(ExceptionMessage(e), TLogLevel::Error);
    }
    return result;
}

void TOnlineUpdateRun::Sequence()
{
    // Both are set again by Checkversions; clearing them keeps a repeated run from acting on old
    // findings.
    m_updateAvailable = false;
    m_newsId = 0;
    OnOwner([&] {
        if (!m_ownClient)
            m_client = Settings().PrepareHttpClient();
        Log(QStringLiteral("Using http timeout of %1").arg(m_client->Timeouts().connectMs));
    });

    // The qualified name is needed because the member function Connect hides the task constant of
    // the same name.
    Status(OnlineUpdateTask::Connect, TOnlineUpdateStatus::Running);
    Connect();
    Status(OnlineUpdateTask::Connect, TOnlineUpdateStatus::Done);
    Status(Check, TOnlineUpdateStatus::Running);
    // The whole comparison runs on the owner, since it changes settings and may open dialogs.
    OnOwner([&] { Checkversions(); });
    Status(Check, TOnlineUpdateStatus::Done);

    auto& info = Settings().UpdateInfo();
    const auto now = [] { return QDateTime::currentDateTime(); };
    RunTask(
        System, [&] { info.SetSystemTime(now()); }, [&] { UpdateSystemSettings(); });
    // Loaded again before the next tasks, because their addresses come from the system settings
    // that the step above may have replaced.
    OnOwner([] { Settings().SystemSettings().Load(); });
    // User data have no time in the update info, hence the empty stamp.
    RunTask(
        UserData, [] {}, [&] { UpdateMail(); });
    RunTask(
        Dealers, [&] { info.SetDealerTime(now()); }, [&] { UpdateDealers(); });
    // Has to come after the dealer update and before the articles: only the new list shows whether
    // the user's dealer still exists.
    OnOwner([&] { SkipArticlesWithoutDealer(); });
    RunTask(
        Articles, [&] { info.SetArtikelTime(now()); }, [&] { UpdateArticles(); });
    RunTask(
        Filebase, [&] { info.SetFilebaseTime(now()); }, [&] { UpdateFilebase(); });

    // The optional program update waits until the data are installed. If the user starts it, an
    // exception leaves Sequence and the news is not shown.
    if (m_updateAvailable)
        OnOwner([&] { RequireProgramUpdate(false); });
    if (m_newsId != 0)
        OnOwner([&] { ShowNews(); });
}

void TOnlineUpdateRun::RunTask(TOnlineUpdateTasks task, const std::function<void()>& stamp,
                               const std::function<void()>& work)
{
    // With System and Dealers requested and only Dealers in `m_toDo`, System is shown as up to
    // date and stamped, Dealers does its work and is stamped, and a task in neither mask keeps its
    // row untouched. A failing task is marked, gets no stamp, and its exception stops the tasks
    // after it.
    if (m_toDo & task) {
        Status(task, TOnlineUpdateStatus::Running);
        try {
            work();
        } catch (...) {
            Status(task, TOnlineUpdateStatus::Failed);
            throw;
        }
        Status(task, TOnlineUpdateStatus::Done);
        m_done |= task;
        OnOwner(stamp);
    } else if (m_requested & task) {
        Status(task, TOnlineUpdateStatus::UpToDate);
        OnOwner(stamp);
    }
}

void TOnlineUpdateRun::Connect()
{
    QString url;
    OnOwner([&] {
        // Kept for the later requests: mail, system, dealer and article addresses use this host
        // even after the system settings are loaded again.
        m_server = Settings().SystemSettings().DefaultServer();
        url = BuildConnectUrl();
    });
    try {
        // The request runs outside OnOwner, so waiting for the server does not occupy the owner.
        m_versionInfo = QString::fromUtf8(m_client->Get(url).body);
    } catch (const std::exception& e) {
        OnOwner([&] { Log(ExceptionMessage(e), TLogLevel::Error); });
        // The cause is already logged; the new type lets Run show its connection message for
        // whatever went wrong here.
        throw ConnectionFailedException(QStringLiteral("connection failed"));
    }
}

// Reads the version information in two parts: first what concerns the program itself (required
// version, terms, optional update, news, plugin versions), then one comparison per requested task
// that may set its bit in `m_toDo`. A missing required element raises and ends the run, but
// elements of tasks that were not requested are not looked at.
void TOnlineUpdateRun::Checkversions()
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(m_versionInfo, &error, &line, &column))
        throw ApplicationException(
            QStringLiteral("TFrmOnlineUpdate.Checkversions: Error activating versioninfo.xml: \"%1\"")
                .arg(m_versionInfo),
            Exception(QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column)));
    const QDomElement root = document.documentElement();
    TKvrApplicationSettings& settings = Settings();
    TKvrUpdateInfo& info = settings.UpdateInfo();
    TKvrUserSettings& user = settings.KvrUserSettings();

    info.SetMinVersion(Element(root, QStringLiteral("minver"), true));
    info.SetReleaseInformation(Element(root, QStringLiteral("releaseinformation"), false));
    // RequireProgramUpdate(true) throws whatever the user answers, so nothing below is reached
    // while an update is required.
    if (settings.IsUpdateRequired())
        RequireProgramUpdate(true);

    const QString agb = Element(root, QStringLiteral("agb"), true);
    if (user.AgbVersion < agb)
        ConfirmAgb(agb);
    // Only noted here; Sequence offers the update after the other tasks.
    if (TStringTools::CompareVersion(TApplicationSettings::GetFileVersion(),
                                     Element(root, QStringLiteral("version"), true)) < 0)
        m_updateAvailable = true;
    bool isNumber = false;
    const QString newsText = Element(root, QStringLiteral("news"), true);
    // A text such as " 12 " gives 12, while an empty or non-numeric one raises. With 10 stored as
    // the last news, 12 is remembered for ShowNews; with 12 stored, `m_newsId` stays 0.
    const int news = newsText.trimmed().toInt(&isNumber);
    if (!isNumber)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(newsText));
    if (news > user.News)
        m_newsId = news;

    bool present = false;
    const QString directsmile = Element(root, QStringLiteral("directsmile"), false, &present);
    // A missing element leaves the stored version alone; one that is present but empty replaces
    // it.
    if (present && directsmile != user.DirectsmileVersion) {
        user.DirectsmileVersion = directsmile;
        user.Save();
    }
    const QString templates = Element(root, QStringLiteral("pluginprojecttemplate"), false, &present);
    if (present && templates != user.PluginProjectTemplateVersion) {
        user.PluginProjectTemplateVersion = templates;
        user.Save();
    }

    if (m_requested & System) {
        const QString local = settings.SystemSettings().Version();
        const QString remote = Element(root, QStringLiteral("config"), true);
        Log(QStringLiteral("Checking System -> local %1, remote %2").arg(local, remote));
        if (local < remote)
            m_toDo |= System;
    }
    // There is no version to compare, so a request alone makes this task necessary.
    if (m_requested & UserData)
        m_toDo |= UserData;
    if (m_requested & Dealers) {
        THaendlerRepository& haendler = THaendlerRepository::Instance();
        haendler.CheckReload();
        const QString local = haendler.Version();
        const QString remote = Element(root, QStringLiteral("dealers"), true);
        Log(QStringLiteral("Checking Dealers -> local %1, remote %2").arg(local, remote));
        // A list of another Zentrale is replaced even when its version is not older.
        if (local < remote || haendler.Zentrale().Id() != settings.VersionSettings().Zentrale().Id())
            m_toDo |= Dealers;
    }
    if (m_requested & Articles) {
        TArtikelRepository& artikel = TArtikelRepository::Instance();
        artikel.CheckReload();
        const QString local = artikel.Version();
        const QString remote = Element(root, QStringLiteral("articles"), true);
        Log(QStringLiteral("Checking Articles -> local %1, remote %2").arg(local, remote));
        const int userHaendler = user.HaendlerId().value_or(0);
        // The catalogue depends on dealer and delivery as well as on its version. If it was made
        // for dealer 5 and the user now has dealer 7, it is fetched although the versions match.
        // The delivery kind counts only where the dealer offers the choice.
        if (local < remote || artikel.HaendlerNr() != userHaendler ||
            (DealerOffersChoice(THaendlerRepository::Instance().FindHaendler(userHaendler)) &&
             artikel.Postal() != user.ShopWithPostal))
            m_toDo |= Articles;
    }
    if (m_requested & Filebase) {
        const QString remote = Element(root, QStringLiteral("filebase"), false);
        Log(QStringLiteral("Checking filebase -> local %1, remote %2").arg(user.Filebase, remote));
        // An empty or missing element means the server offers no file base. The remote version is
        // kept because UpdateFilebase stores it after the install.
        if (!remote.isEmpty() && user.Filebase < remote) {
            m_toDo |= Filebase;
            m_remoteFilebase = remote;
        }
    }
}

void TOnlineUpdateRun::RequireProgramUpdate(bool required)
{
    // Returns normally only when an optional update was not started. In the other cases the
    // exception ends the sequence, after the program's end was requested if the setup is running.
    const bool started = m_ui.ShowProgramUpdate(required);
    if (started)
        m_ui.TerminateApplication();
    if (required || started)
        throw VersionExpiredException(QStringLiteral("Version expired"));
}

void TOnlineUpdateRun::ConfirmAgb(const QString& serverVersion)
{
    TKvrUserSettings& user = Settings().KvrUserSettings();
    // Without a stored version no question is asked and the terms count as confirmed. A refusal is
    // recorded in AgbConfirmed, but the version is stored either way, so the question returns only
    // with a greater version.
    const bool refused = !user.AgbVersion.isEmpty() && !m_ui.ConfirmAgb();
    user.AgbConfirmed = !refused;
    user.AgbVersion = serverVersion;
    user.Save();
}

void TOnlineUpdateRun::ShowNews()
{
    TKvrUserSettings& user = Settings().KvrUserSettings();
    // 0 means no news number was stored yet: the window stays closed, and the current number is
    // stored as the starting point.
    if (user.News != 0)
        m_ui.ShowNews();
    user.News = m_newsId;
    user.Save();
}

void TOnlineUpdateRun::SkipArticlesWithoutDealer()
{
    const std::optional<int> dealer = Settings().UserSettings().HaendlerId();
    THaendlerRepository& haendler = THaendlerRepository::Instance();
    haendler.CheckReload();
    if (!dealer || !haendler.FindHaendler(*dealer)) {
        // Both masks must lose the bit: left in `m_toDo` the articles would be fetched, left in
        // `m_requested` RunTask would stamp them as up to date.
        m_requested &= ~Articles;
        m_toDo &= ~Articles;
    }
}

void TOnlineUpdateRun::UpdateSettingFile(const QString& archiveName, const QString& url)
{
    std::unique_ptr<TSettingFileOnlineUpdater> updater;
    // Only the construction happens on the owner; Execute runs on the calling thread, so a
    // download does not hold up the window.
    OnOwner([&] { updater = std::make_unique<TSettingFileOnlineUpdater>(); });
    updater->Execute(archiveName, url);
}

void TOnlineUpdateRun::UpdateSystemSettings()
{
    QString url;
    OnOwner([&] {
        url = TApplicationUrlBuilder().Build(m_server.Host, Settings().KvrSystemSettings().KvrUrls().System,
                                             TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist |
                                                 TApplicationUrlBuilder::Znr);
    });
    UpdateSettingFile(QStringLiteral("system.zip"), url);
}

void TOnlineUpdateRun::UpdateDealers()
{
    QString url;
    OnOwner([&] {
        url = TApplicationUrlBuilder().Build(m_server.Host, Settings().KvrSystemSettings().KvrUrls().Dealer,
                                             TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist |
                                                 TApplicationUrlBuilder::Znr);
    });
    UpdateSettingFile(QStringLiteral("dealer.zip"), url);
}

void TOnlineUpdateRun::UpdateArticles()
{
    QString url;
    OnOwner([&] {
        TKvrUserSettings& user = Settings().KvrUserSettings();
        QStringList extra;
        // Asked for only if the user wants postal delivery and the dealer offers it, the same
        // condition by which Checkversions judges the catalogue. The dealer list may have been
        // renewed since then.
        if (user.ShopWithPostal &&
            DealerOffersChoice(THaendlerRepository::Instance().FindHaendler(user.HaendlerId().value_or(0))))
            extra << QStringLiteral("delivery=postal");
        url = TApplicationUrlBuilder().Build(m_server.Host, Settings().KvrSystemSettings().KvrUrls().Articles,
                                             TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist |
                                                 TApplicationUrlBuilder::Znr | TApplicationUrlBuilder::Hnr,
                                             extra);
    });
    UpdateSettingFile(QStringLiteral("artikelstamm.zip"), url);
}

void TOnlineUpdateRun::UpdateFilebase()
{
    QString url;
    std::unique_ptr<TOnlineUpdateFileBaseInstaller> installer;
    OnOwner([&] {
        const TKvrSystemSettings& system = Settings().KvrSystemSettings();
        // This leaves only the lambda; the null `installer` then tells the outer function that
        // there is no address to install from.
        if (system.KvrUrls().Filebase.isEmpty())
            return;
        // Unlike the other archives, this one takes the host from the current system settings and
        // tells the server which file base is installed.
        url = TApplicationUrlBuilder().Build(
            system.DefaultServer().Host, system.KvrUrls().Filebase,
            TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist | TApplicationUrlBuilder::Znr |
                TApplicationUrlBuilder::Os,
            {QStringLiteral("filebase=") + Settings().KvrUserSettings().Filebase});
        installer = std::make_unique<TOnlineUpdateFileBaseInstaller>();
        installer->SetDownloadDir(m_updateDir);
        if (!m_filebaseTargetDir.isEmpty())
            installer->SetTargetDir(m_filebaseTargetDir);
    });
    if (!installer)
        return;
    installer->Install(url);
    OnOwner([&] {
        TKvrUserSettings& user = Settings().KvrUserSettings();
        // Stored only after Install returned without an exception, so a failed install leaves the
        // old version and the next check finds the file base due again.
        user.Filebase = m_remoteFilebase;
        user.Save();
    });
}

void TOnlineUpdateRun::UpdateMail()
{
    // The whole registration runs on the owner, using the run's client and the server noted in
    // Connect.
    OnOwner([&] { TUserServiceRegistration(*m_client).UpdateMail(m_server.Host); });
}

} // namespace kvr
