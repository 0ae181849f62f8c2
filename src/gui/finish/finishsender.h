#pragma once

// The order transfer as the upload page drives it, and the seam that makes it.

#include <functional>
#include <memory>

#include <QString>

#include "business/transfer/auftragsenderstatus.h"

namespace kvr {

class TAuftrag;
class TAuftragSender;

/// The protocol of the user's internet settings.
enum class TUploadProtocol
{
    Ftp,
    Http,
};

/// One transfer of an order: its state while or after it ran, and the three things the page does to
/// it. The events run on the page's thread; the fields are read only inside them and in the page's
/// button handlers.
class IFinishSender
{
public:
    using Event = std::function<void()>;

    virtual ~IFinishSender() = default;

    /// "TAuftragFtpSender" or "TAuftragHttpSender": a retry with the same class continues the order.
    virtual QString ClassName() const = 0;
    virtual TAuftragSenderStatus Status() const = 0;
    virtual QString StatusText() const = 0;
    /// The progress of the file in transfer, 0..100.
    virtual int Percent() const = 0;
    virtual bool Failed() const = 0;
    virtual bool Done() const = 0;
    /// The last upload position sent completely; -1 when none.
    virtual int ResumeIndex() const = 0;
    virtual int UploadPositionCount() const = 0;
    virtual QString OrderNumber() const = 0;

    /// Wires the events, then starts the transfer.
    virtual void Start(Event onStatus, Event onProgress, Event onTerminate) = 0;
    virtual void Cancel() = 0;
    /// Withdraws the booked, not completed order at the lab; failures are only logged.
    virtual void RemoveOrderFromServer() = 0;
};

/// Makes the transfers of the upload page; the program's makes order senders, a test's scripts.
class IFinishSenderFactory
{
public:
    virtual ~IFinishSenderFactory() = default;
    /// A new booking of `auftrag` (not owned; it outlives the sender).
    virtual std::unique_ptr<IFinishSender> Create(TUploadProtocol protocol, TAuftrag& auftrag) = 0;
    /// Continues `previous`, a sender of this factory with the class of `protocol`, under its order
    /// number after its last complete file.
    virtual std::unique_ptr<IFinishSender> CreateResumed(TUploadProtocol protocol,
                                                         IFinishSender& previous) = 0;
    /// Continues the order the overview booked with `registered` (not owned; the overview keeps it).
    virtual std::unique_ptr<IFinishSender> CreateResumed(TUploadProtocol protocol,
                                                         const TAuftragSender& registered) = 0;
};

/// The program's factory: FTP and HTTP order senders, each on its own thread.
class TFinishSenderFactory : public IFinishSenderFactory
{
public:
    std::unique_ptr<IFinishSender> Create(TUploadProtocol protocol, TAuftrag& auftrag) override;
    std::unique_ptr<IFinishSender> CreateResumed(TUploadProtocol protocol, IFinishSender& previous) override;
    std::unique_ptr<IFinishSender> CreateResumed(TUploadProtocol protocol,
                                                 const TAuftragSender& registered) override;

    /// The order sender inside one of this factory's transfers; null for another kind.
    static TAuftragSender* SenderOf(IFinishSender& transfer);
};

} // namespace kvr
