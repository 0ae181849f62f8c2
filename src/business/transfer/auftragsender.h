#pragma once

// The worker that books an order at the lab and hands its files over.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QString>
#include <QThread>

#include "business/order/auftraguploadpositionlist.h"
#include "business/transfer/auftragsenderimageoptimizerthread.h"
#include "business/transfer/auftragsenderstatus.h"
#include "business/transfer/ownerthreadcall.h"
#include "platform/net/netoptions.h"

namespace kvr {

class IHttpClient;
class TAuftrag;
class TSystemSettingsUrls;
class TTransferCancel;
struct TSystemSettingsServer;

/// Books an order at the lab's order service (order number and upload server), has a card payment
/// checked, leaves the transfer of the files to a protocol subclass, spends the voucher and tells
/// the order service that the order is complete. Runs on its own thread, created suspended: the
/// owner wires OnStatus, OnProgress and finished() before start(). Every status change and progress
/// step reaches the owner's thread as a queued call that the worker waits for; the owner's thread
/// never waits for the worker while it may be inside such a call (the destructor abandons pending
/// calls first). A prepare-only sender may also run Execute directly on the owner's thread.
class TAuftragSender : public QThread
{
    Q_OBJECT

public:
    /// Called on the owner's thread with the sender.
    using Event = std::function<void(TAuftragSender& sender)>;
    /// Draws an index 0..bound-1 (bound >= 1) for the random server fallback.
    using RandomIndex = std::function<int(int bound)>;
    using PositionView = std::vector<TAuftragUploadPosition*>;

    /// A sender for `auftrag` (not owned; it must outlive the sender and stay unchanged while it runs):
    /// takes the URL set of the system settings and builds the upload positions; resume index -1.
    TAuftragSender(TAuftrag& auftrag, bool prepareOnly);
    /// Cancels a running transfer and waits for its end; deletes the order description it wrote.
    ~TAuftragSender() override;

    /// A new suspended sender of the same class that continues this one: the order, order number,
    /// FTP session password, resume index, both servers and a copy of every upload position. Not
    /// prepare-only. The order files this sender wrote pass to the new one, which deletes them when
    /// it goes (so freeing this sender later never removes a file the new one is sending).
    virtual std::unique_ptr<TAuftragSender> CreateResumed() const;

    /// The transfer (also callable directly, on the calling thread, for a prepare-only sender).
    /// Never raises: errors end in status 13 (or 12 after a cancel) with the failed flag.
    void Execute();
    /// Sends the completion (Finish) or the withdrawal (Cancel) of the booked order.
    virtual void Finish(TAuftragFinishMode mode);
    /// Transfers the upload positions and the order description; the base cannot.
    virtual void Upload();
    /// Ends a running transfer: the terminate flag plus closing every connection of the sender.
    virtual void Cancel();
    /// Withdraws a booked, not completed order at the server; failures there are only logged.
    void RemoveOrderFromServer();

    void SetOnStatus(Event event) { m_onStatus = std::move(event); }
    void SetOnProgress(Event event) { m_onProgress = std::move(event); }
    /// Replaces the random generator of the server fallback (tests).
    void SetRandomIndex(RandomIndex random) { m_random = std::move(random); }

    bool PrepareOnly() const { return m_prepareOnly; }
    TAuftragSenderStatus Status() const { return m_status; }
    QString StatusText() const;
    int Percent() const { return m_percent.load(); }
    bool Failed() const { return m_failed; }
    bool Done() const { return m_done; }
    const QString& OrderNumber() const { return m_orderNumber; }
    /// Index of the last upload position transferred completely; -1 when none.
    int ResumeIndex() const { return m_resumeIndex; }
    const TAuftragUploadPositionList& UploadPositions() const { return m_uploadPositions; }
    TAuftrag& Auftrag() const { return m_auftrag; }
    const TSystemSettingsServer* UploadServer() const { return m_uploadServer; }
    const TSystemSettingsServer* RequestServer() const { return m_requestServer; }
    const QString& OrderDescriptionPath() const { return m_dscPath; }
    bool IsTerminated() const { return m_terminated.load(); }
    /// The class name in log lines and error contexts.
    virtual QString ClassName() const { return QStringLiteral("TAuftragSender"); }

    /// One upload position per distinct image file of `auftrag`, in the order of its image positions
    /// (a system position always gets one of its own), named "1-name", "2-name", ...
    static TAuftragUploadPositionList BuildUploadPositions(const TAuftrag& auftrag);
    /// The order-service request of `mode`.
    QString BuildUrl(TAuftragFinishMode mode) const;
    /// Whether the load check of `host` says the server takes work (load <= 90).
    bool ConnectToServer(const QString& host) const;

protected:
    struct ResumeTag
    {
    };
    /// The continuation of `previous` (see CreateResumed).
    TAuftragSender(const TAuftragSender& previous, ResumeTag);

    void run() override;
    /// Abandons pending calls to the owner, cancels a running transfer and waits for its end. Every
    /// subclass calls it in its destructor, before its own parts go.
    void Shutdown();

    /// Books the order: prepare at the first configured server, a server of the answer that passes
    /// the load check (or a random one after a network error), then the start request.
    void BookOrder();
    /// The upload type of the booking: "F" for FTP, "H" otherwise.
    virtual QString UploadType() const { return QStringLiteral("H"); }

    // For the protocol variants.
    void SetStatus(TAuftragSenderStatus status, const QString& text = QString());
    void SetProgressMax(qint64 bytes) { m_progressMax = bytes; }
    void SetProgress(qint64 done);
    /// Writes the order description of the order, its upload positions and its order number as
    /// "<temp folder>/auftrag.dsc" (through the edition's writer), remembers it as the sender's order
    /// description and returns its path.
    QString WriteOrderDescription();
    /// Writes "<temp folder>/filedata.xml", the list of the uploaded files, and returns its path.
    QString WriteFileList();
    /// Forwards a client's transfer progress to SetProgressMax and SetProgress.
    TTransferProgress ProgressHandler();
    /// Runs `attempt` (one transfer of `localPath`) up to four times until it succeeds, with the
    /// retry and failure statuses (6 only unless `quiet`) and `afterFailure` after each failed one. A
    /// terminated sender ends it with an abort; when every attempt failed it raises "Upload failed"
    /// with the last error (unless quiet).
    void UploadWithRetries(const QString& localPath, bool quiet, const std::function<void()>& attempt,
                           const std::function<void()>& afterFailure);
    /// A new HTTP client prepared by the application settings that the sender's cancel closes.
    std::unique_ptr<IHttpClient> NewHttpClient() const;
    const std::shared_ptr<TTransferCancel>& CancelToken() const { return m_cancel; }
    /// Raises an abort with `text` when the sender was terminated.
    void CheckTerminated(const QString& text) const;

    /// Sends the positions after `index`, counting `index` up after each complete file, with the
    /// optimiser one file ahead. `abortText` is the abort a terminated sender raises.
    void UploadPositionList(const PositionView& positions, int& index, const QString& abortText);
    /// Sends one file of the list (the variants' transfer, not quiet).
    virtual void UploadPosition(TAuftragUploadPosition& position);
    /// Sends the positions after the resume index, has the server confirm them and sends what is
    /// missing once more; raises when files are still missing then.
    void TransferWithVerification(const QString& abortText);
    /// The positions the server does not hold as they are here; empty without verification.
    virtual PositionView CheckUploadedFiles();
    /// The user wants the server to confirm the uploaded files.
    bool VerificationActive() const;
    /// The positions that `serverFiles` (name, size) lacks, by the user's verification rule.
    PositionView FindMissingFiles(const std::vector<std::pair<QString, qint64>>& serverFiles) const;
    PositionView AllPositions() const;

    QString& OrderNumberRef() { return m_orderNumber; }
    int& ResumeIndexRef() { return m_resumeIndex; }
    QString& FtpSessionPassword() { return m_ftpSessionPassword; }
    const TSystemSettingsUrls& Urls() const { return *m_urls; }

private:
    /// A network error that lets the booking fall back to a random server.
    static bool IsNetworkError(const std::exception& e);
    void SelectServer(const QString& answer);
    const TSystemSettingsServer* FindServerRandom();
    /// GETs `url` with a new client and returns the answer's text.
    QString HttpGet(const QString& url) const;
    void ReportException(const std::exception& e, const QString& method, int step);
    /// Runs `call` on the owner's thread and waits until it ran or the owner abandoned the sender.
    void Synchronize(const std::function<void()>& call);

    TAuftrag& m_auftrag;
    bool m_prepareOnly = false;
    Event m_onStatus;
    Event m_onProgress;
    qint64 m_progressMax = 0;
    // Handed on to a resumed sender, which then owns (and deletes) the files.
    mutable QString m_dscPath;
    mutable QString m_fileListPath;
    mutable std::mutex m_statusMutex;
    QString m_statusText;
    TAuftragSenderStatus m_status = TAuftragSenderStatus::Verbinden;
    std::atomic<int> m_percent{0};
    bool m_failed = false;
    bool m_done = false;
    QString m_orderNumber;
    int m_resumeIndex = -1;
    QString m_ftpSessionPassword;
    const TSystemSettingsServer* m_uploadServer = nullptr;
    const TSystemSettingsServer* m_requestServer = nullptr;
    const TSystemSettingsUrls* m_urls = nullptr;
    TAuftragUploadPositionList m_uploadPositions;
    RandomIndex m_random;
    /// Taken on the owner's thread, so that the optimisers never read the shared settings.
    TImageOptimizerSettings m_optimizerSettings;
    mutable std::optional<std::int64_t> m_predictedKb;

    std::atomic<bool> m_terminated{false};
    std::shared_ptr<TTransferCancel> m_cancel;
    TOwnerThreadCall m_ownerCall{*this};
};

} // namespace kvr
