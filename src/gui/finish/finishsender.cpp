/*
 * Adapts the order senders, which run as threads of their own, to the interface the upload page
 * drives. The factory picks the HTTP or FTP sender, either for a new booking or as the
 * continuation of an earlier one, and puts it into a transfer that owns it and answers each query
 * by asking it. Start connects the page's events before the thread runs. SenderOf leads back from
 * the interface to the wrapped sender, which resuming from an earlier transfer needs.
 */
#include "gui/finish/finishsender.h"

#include <QThread>

#include "business/transfer/auftragftpsender.h"
#include "business/transfer/auftraghttpsender.h"
#include "system/exception.h"

namespace kvr {

namespace {

/// An order sender on its own thread behind the page's view of a transfer.
class OrderSenderTransfer : public IFinishSender
{
public:
    explicit OrderSenderTransfer(std::unique_ptr<TAuftragSender> sender) : m_sender(std::move(sender)) {}

    QString ClassName() const override { return m_sender->ClassName(); }
    TAuftragSenderStatus Status() const override { return m_sender->Status(); }
    QString StatusText() const override { return m_sender->StatusText(); }
    int Percent() const override { return m_sender->Percent(); }
    bool Failed() const override { return m_sender->Failed(); }
    bool Done() const override { return m_sender->Done(); }
    int ResumeIndex() const override { return m_sender->ResumeIndex(); }
    int UploadPositionCount() const override { return int(m_sender->UploadPositions().size()); }
    QString OrderNumber() const override { return m_sender->OrderNumber(); }

    void Start(Event onStatus, Event onProgress, Event onTerminate) override
    {
        // The sender passed in is ignored because the page reads the state through this interface.
        // The event is captured by copy, since Start's parameters are gone by the time the sender
        // reports.
        m_sender->SetOnStatus([onStatus](TAuftragSender&) {
            if (onStatus)
                onStatus();
        });
        m_sender->SetOnProgress([onProgress](TAuftragSender&) {
            if (onProgress)
                onProgress();
        });
        // The sender object lives on this thread, so the end is delivered here.
        QObject::connect(m_sender.get(), &QThread::finished, m_sender.get(), [onTerminate] {
            if (onTerminate)
                GuardEntry(onTerminate);
        });
        // Started last: a running thread can report at once, so all three callbacks have to be in
        // place by now.
        m_sender->start();
    }
    void Cancel() override { m_sender->Cancel(); }
    void RemoveOrderFromServer() override { m_sender->RemoveOrderFromServer(); }

    TAuftragSender& Sender() const { return *m_sender; }

private:
    std::unique_ptr<TAuftragSender> m_sender;
};

} // namespace

std::unique_ptr<IFinishSender> TFinishSenderFactory::Create(TUploadProtocol protocol, TAuftrag& auftrag)
{
    // Http is the only value tested, so any other protocol gets the FTP sender.
    if (protocol == TUploadProtocol::Http)
        return std::make_unique<OrderSenderTransfer>(std::make_unique<TAuftragHttpSender>(auftrag, false));
    return std::make_unique<OrderSenderTransfer>(std::make_unique<TAuftragFtpSender>(auftrag, false));
}

std::unique_ptr<IFinishSender> TFinishSenderFactory::CreateResumed(TUploadProtocol protocol,
                                                                   IFinishSender& previous)
{
    // Unwraps the old transfer and leaves the rest to the overload below. A transfer of another
    // kind is refused before a new sender is made.
    TAuftragSender* sender = SenderOf(previous);
    if (!sender)
        throw Exception(QStringLiteral("TFinishSenderFactory.CreateResumed: not an order sender"));
    return CreateResumed(protocol, *sender);
}

// Ownership of the old sender stays with the caller, which has to keep it alive at least until
// this returns.
std::unique_ptr<IFinishSender> TFinishSenderFactory::CreateResumed(TUploadProtocol protocol,
                                                                   const TAuftragSender& registered)
{
    if (protocol == TUploadProtocol::Http)
        return std::make_unique<OrderSenderTransfer>(TAuftragHttpSender::CreateResumedFrom(registered));
    return std::make_unique<OrderSenderTransfer>(TAuftragFtpSender::CreateResumedFrom(registered));
}

TAuftragSender* TFinishSenderFactory::SenderOf(IFinishSender& transfer)
{
    // The cast works on a pointer, so a foreign transfer gives null here, where a cast to a
    // reference would throw.
    auto* own = dynamic_cast<OrderSenderTransfer*>(&transfer);
    return own ? &own->Sender() : nullptr;
}

} // namespace kvr
