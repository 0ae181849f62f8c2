#pragma once

// One run of the online update: connect, check and the download tasks in their fixed order.

#include <functional>
#include <memory>

#include <QString>

#include "app/kvr/business/update/onlineupdatetasks.h"
#include "settings/lab/systemsettings.h"
#include "system/exception.h"

namespace kvr {

class IHttpClient;
class IOnlineUpdateUi;

/// The version service could not be reached.
class ConnectionFailedException : public Exception
{
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ConnectionFailedException"); }
};

/// The lab no longer accepts this program version, or a new setup has taken over.
class VersionExpiredException : public Exception
{
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("VersionExpiredException"); }
};

/// How a run ended.
struct TOnlineUpdateRunResult
{
    bool ok = false;
    /// The version service could not be reached (the error offers the internet settings).
    bool connectionFailed = false;
    /// The text the error panel shows; empty when the run ended OK.
    QString errorText;
};

/// Works through the requested tasks: fetches the lab's version information, decides what is newer,
/// installs the newer archives and the file base, and asks the user what the lab's answer needs (a
/// program update, changed terms, news). Runs on any thread: everything that touches the program's
/// settings or the user goes through the owner call, only the transfers run where Run is called.
class TOnlineUpdateRun
{
public:
    /// Runs a piece of work on the thread that owns the settings and the window, and waits for it.
    using OwnerCall = std::function<void(const std::function<void()>&)>;

    /// `requested` must hold the check task; raises std::logic_error "Task check has to be executed"
    /// otherwise. The update folder is created when missing.
    TOnlineUpdateRun(TOnlineUpdateTasks requested, IOnlineUpdateUi& ui);
    ~TOnlineUpdateRun();
    TOnlineUpdateRun(const TOnlineUpdateRun&) = delete;
    TOnlineUpdateRun& operator=(const TOnlineUpdateRun&) = delete;

    /// Where settings work and the UI calls run; unset, they run on the calling thread.
    void SetOwnerCall(OwnerCall call) { m_ownerCall = std::move(call); }
    /// The client of the following runs instead of one prepared from the settings (tests).
    void SetHttpClient(std::unique_ptr<IHttpClient> client);
    /// Where the file base is unpacked; the program folder unless set.
    void SetFilebaseTargetDir(const QString& folder) { m_filebaseTargetDir = folder; }

    /// The whole sequence; every error ends up in the result, none is raised. A second call (the
    /// retry) runs everything again, connect and check included; the done set only grows.
    TOnlineUpdateRunResult Run();
    /// Ends a running transfer (any thread); the run then fails.
    void Cancel();

    TOnlineUpdateTasks Requested() const { return m_requested; }
    TOnlineUpdateTasks ToDo() const { return m_toDo; }
    TOnlineUpdateTasks Done() const { return m_done; }
    const QString& VersionInfo() const { return m_versionInfo; }
    bool UpdateAvailable() const { return m_updateAvailable; }
    int NewsId() const { return m_newsId; }

    /// The version service's request for the first server of the system settings. Values that would
    /// change the query are percent-encoded; ordinary ones stay as they are.
    static QString BuildConnectUrl();

private:
    template <class Work> void OnOwner(Work&& work);
    void Status(TOnlineUpdateTasks task, TOnlineUpdateStatus status);
    void RunTask(TOnlineUpdateTasks task, const std::function<void()>& stamp,
                 const std::function<void()>& work);
    void Sequence();
    void Connect();
    void Checkversions();
    void RequireProgramUpdate(bool required);
    void ConfirmAgb(const QString& serverVersion);
    void ShowNews();
    void UpdateSettingFile(const QString& archiveName, const QString& url);
    void UpdateSystemSettings();
    void UpdateDealers();
    void UpdateArticles();
    void UpdateFilebase();
    void UpdateMail();
    void SkipArticlesWithoutDealer();

    TOnlineUpdateTasks m_requested;
    TOnlineUpdateTasks m_toDo = 0;
    TOnlineUpdateTasks m_done = 0;
    IOnlineUpdateUi& m_ui;
    OwnerCall m_ownerCall;
    std::unique_ptr<IHttpClient> m_client;
    bool m_ownClient = false;
    QString m_versionInfo;
    TSystemSettingsServer m_server;
    bool m_updateAvailable = false;
    int m_newsId = 0;
    QString m_remoteFilebase;
    QString m_updateDir;
    QString m_filebaseTargetDir;
};

} // namespace kvr
