#pragma once

// Support attachments too large for the support request, sent by FTP into a session of their own.

#include <functional>
#include <memory>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "settings/lab/serverchoice.h"

namespace kvr {

class IFtpClient;
class TTransferCancel;
struct TSystemSettingsServer;

/// Books an FTP session under a fresh support id at one of the lab's servers (up to three tries),
/// stores the large attachments there as "00_name", "01_name", ..., ends the session and keeps one
/// download link per file for the request's description.
class TSupportLargeFilesFtpSender
{
public:
    /// A file of more bytes than this is large.
    static constexpr qint64 LargeFileLimit = 1000000;
    /// Fired while a file is stored: its name and 0..100.
    using ProgressEvent = std::function<void(const QString& fileName, int percent)>;
    /// The session requests: open, end after success, end after an error.
    enum class SessionMode
    {
        Prepare = 0,
        Finish = 2,
        Cancel = 3,
    };

    /// `cancel` (may be null) stops a running transfer.
    explicit TSupportLargeFilesFtpSender(std::shared_ptr<TTransferCancel> cancel = {});
    ~TSupportLargeFilesFtpSender();
    TSupportLargeFilesFtpSender(const TSupportLargeFilesFtpSender&) = delete;
    TSupportLargeFilesFtpSender& operator=(const TSupportLargeFilesFtpSender&) = delete;

    void AddFile(const QString& path);
    /// The attachments that are existing files (not folders) of more than LargeFileLimit bytes.
    void CollectLargeFiles();
    bool HasLargeFiles() const { return !m_largeFiles.isEmpty(); }
    qint64 LargeFilesSize() const;
    const QStringList& LargeFiles() const { return m_largeFiles; }
    /// One per stored file, in upload order.
    const QStringList& DownloadLinks() const { return m_links; }

    /// The transfer; raises "TSupportLargeFilesFtpSender.Execute" around a failure.
    void Execute();

    QString BuildSessionUrl(SessionMode mode, const QString& supportId,
                            const TSystemSettingsServer& server) const;
    /// The session password; raises around "TSupportLargeFilesFtpSender.PrepareFtp".
    QString PrepareFtp(const TSystemSettingsServer& server, const QString& supportId);
    std::unique_ptr<IFtpClient> ConnectFtp(const QString& supportId, const QString& sessionPassword,
                                           const TSystemSettingsServer& server);
    /// Ends the session; failures are only logged.
    void TerminateSession(SessionMode mode, const QString& supportId, const TSystemSettingsServer& server);
    /// The link under which the lab offers a stored file.
    static QString BuildDownloadUrl(const QString& host, const QString& supportId, const QString& remoteName);

    /// "S" and the time to the millisecond.
    static QString SupportId(const QDateTime& when);
    /// The k-th large file's remote name: k with at least two digits, "_", the file's name.
    static QString RemoteFileName(int k, const QString& path);

    void SetOnProgress(ProgressEvent progress) { m_onProgress = std::move(progress); }
    /// Replaces the random choice among the servers (tests).
    void SetRandomIndex(TServerChoice::RandomIndex random) { m_random = std::move(random); }
    /// Replaces the FTP client (tests).
    void SetFtpClientFactory(std::function<std::unique_ptr<IFtpClient>()> factory)
    {
        m_ftpFactory = std::move(factory);
    }

private:
    void OnTransferProgress(qint64 done, qint64 total);

    std::shared_ptr<TTransferCancel> m_cancel;
    QStringList m_files;
    QStringList m_largeFiles;
    QStringList m_links;
    QString m_currentFile;
    ProgressEvent m_onProgress;
    TServerChoice::RandomIndex m_random;
    std::function<std::unique_ptr<IFtpClient>()> m_ftpFactory;
};

} // namespace kvr
