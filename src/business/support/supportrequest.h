#pragma once

// Sending one support request to the lab.

#include <memory>

#include <QString>
#include <QStringList>

#include "business/support/supportlargefilesftpsender.h"
#include "platform/net/netoptions.h"

namespace kvr {

class IHttpClient;
class THttpForm;
class TSupportMessageBuilder;
class TTransferCancel;

/// What the customer wrote and chose.
struct TSupportInput
{
    QString Name;
    QString Email;
    QString Title;
    QString Description;
    bool IncludeLogs = true;
    /// Paths, in the order they were added.
    QStringList Attachments;
};

/// How the large attachments travel.
enum class TLargeFilesPlan
{
    None,   ///< there are none
    InPost, ///< in the request itself
    Ftp,    ///< by FTP first, linked in the description
};

/// One attempt at sending a support request, without a window: the choice for the large attachments
/// (on the caller's thread, as it may show the refusal), their FTP transfer and the request itself
/// (both fit for a worker thread, with progress and cancel). The files the attempt made are deleted
/// when it ends.
class TSupportRequest
{
public:
    /// Large files over HTTP must stay below this many bytes in total.
    static constexpr qint64 HttpLargeFilesLimit = 24000000;

    explicit TSupportRequest(TSupportInput input);
    ~TSupportRequest();
    TSupportRequest(const TSupportRequest&) = delete;
    TSupportRequest& operator=(const TSupportRequest&) = delete;

    /// Decides the way of the large attachments. Over HTTP, large files of HttpLargeFilesLimit bytes
    /// or more are refused with the validator's message (SilentAbort).
    TLargeFilesPlan PlanLargeFiles();
    /// The FTP transfer of the plan Ftp; raises "TSupportRequest.UploadLargeFiles" around a failure.
    void UploadLargeFiles(const TSupportLargeFilesFtpSender::ProgressEvent& progress);
    /// Whether a failed FTP transfer ends the attempt (the files are too large for the request).
    bool LargeFilesFailureIsFatal() const;
    /// After a failed FTP transfer: every attachment goes into the request.
    void DropLargeFilesTransfer();

    /// Builds the request and posts it; `progress` gets the sent bytes.
    void Send(const TTransferProgress& progress);
    /// A filled builder for the input, without the attachments that went by FTP.
    std::unique_ptr<TSupportMessageBuilder> BuildMessage() const;
    /// Posts the form; raises "TSupportRequest.SendReport" around a failure, "Response was failed"
    /// inside when the lab's answer does not report success.
    void SendReport(const THttpForm& form, IHttpClient& client) const;
    /// The support service's URL at the first server.
    static QString ReportUrl();

    /// Ends a running transfer from any thread.
    void Cancel();
    bool Cancelled() const;

    const TSupportInput& Input() const { return m_input; }
    const TSupportLargeFilesFtpSender* LargeFilesSender() const { return m_sender.get(); }
    /// The folders the listings show (tests).
    void SetFolders(const QString& programFolder, const QString& homeFolder);
    /// Replaces the random choice among the servers (tests).
    void SetRandomIndex(TServerChoice::RandomIndex random) { m_random = std::move(random); }

private:
    TSupportInput m_input;
    std::shared_ptr<TTransferCancel> m_cancel;
    std::unique_ptr<TSupportLargeFilesFtpSender> m_sender;
    bool m_transferred = false;
    QString m_programFolder;
    QString m_homeFolder;
    TServerChoice::RandomIndex m_random;
};

} // namespace kvr
