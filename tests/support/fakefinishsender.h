/*
 * Replaces the real upload with one a test drives by hand: the factory hands out senders that
 * transfer nothing, and factory and senders append their calls to one shared Journal. The code
 * under test creates a sender and calls Start, which stores its three callbacks. The test then
 * reaches the newest sender through `last` and calls Report, Progress or End, which change the
 * state and invoke those callbacks directly. Start has to come first, since the callbacks are
 * invoked without a check.
 */
#pragma once

// A scripted order transfer for the tests of the upload page and its logic.

#include <memory>

#include <QString>
#include <QStringList>

#include "business/transfer/auftragsender.h"
#include "gui/finish/finishsender.h"

namespace kvr::test {

/// What the factory and its transfers were asked, in order.
struct Journal
{
    // Entries read like "create Http 1", "start 1" or "free 1"; the number is the sender's id,
    // which keeps overlapping transfers apart.
    QStringList calls;
};

/// A transfer that reports what the test tells it.
class FakeSender : public IFinishSender
{
public:
    // The journal is held by reference and written to even in the destructor, so it must outlive
    // every sender.
    FakeSender(Journal& journal, QString className, int id, int count, QString orderNumber, int resumeIndex)
        : m_journal(journal), m_class(std::move(className)), m_id(id), m_count(count),
          m_orderNumber(std::move(orderNumber)), m_resumeIndex(resumeIndex)
    {
    }
    ~FakeSender() override { m_journal.calls << QStringLiteral("free %1").arg(m_id); }

    QString ClassName() const override { return m_class; }
    TAuftragSenderStatus Status() const override { return m_status; }
    QString StatusText() const override { return m_text; }
    int Percent() const override { return m_percent; }
    bool Failed() const override { return m_failed; }
    bool Done() const override { return m_done; }
    int ResumeIndex() const override { return m_resumeIndex; }
    int UploadPositionCount() const override { return m_count; }
    QString OrderNumber() const override { return m_orderNumber; }
    void Start(Event onStatus, Event onProgress, Event onTerminate) override
    {
        m_onStatus = std::move(onStatus);
        m_onProgress = std::move(onProgress);
        m_onTerminate = std::move(onTerminate);
        m_journal.calls << QStringLiteral("start %1").arg(m_id);
    }
    // Only logs: status and flags stay as they are and no callback runs until the test calls End.
    void Cancel() override { m_journal.calls << QStringLiteral("cancel %1").arg(m_id); }
    void RemoveOrderFromServer() override { m_journal.calls << QStringLiteral("withdraw %1").arg(m_id); }

    void Report(TAuftragSenderStatus status, const QString& text = {})
    {
        // The state is set before the callback because a handler reads it back through Status()
        // and StatusText().
        m_status = status;
        m_text = text;
        m_onStatus();
    }
    void Progress(int resumeIndex, int percent)
    {
        m_resumeIndex = resumeIndex;
        m_percent = percent;
        m_onProgress();
    }
    /// Ends with `status` (11 done, 12 cancelled, 13 failed) after `resumeIndex` complete files.
    void End(TAuftragSenderStatus status, int resumeIndex, const QString& text = {})
    {
        // Index and flags are set before Report, so the status handler already sees the final
        // state. The sender must survive that handler, as the terminate callback is still read
        // from it.
        m_resumeIndex = resumeIndex;
        m_done = status == TAuftragSenderStatus::Erfolgreich;
        // Every end other than Erfolgreich counts as failed, a cancelled one included.
        m_failed = !m_done;
        Report(status, text);
        m_onTerminate();
    }
    int Id() const { return m_id; }

private:
    Journal& m_journal;
    QString m_class;
    int m_id;
    int m_count;
    QString m_orderNumber;
    int m_resumeIndex;
    TAuftragSenderStatus m_status = TAuftragSenderStatus::Verbinden;
    QString m_text;
    int m_percent = 0;
    bool m_failed = false;
    bool m_done = false;
    Event m_onStatus;
    Event m_onProgress;
    Event m_onTerminate;
};

class FakeFactory : public IFinishSenderFactory
{
public:
    explicit FakeFactory(Journal& journal) : m_journal(journal) {}

    std::unique_ptr<IFinishSender> Create(TUploadProtocol protocol, TAuftrag&) override
    {
        m_journal.calls << QStringLiteral("create %1 %2").arg(Name(protocol)).arg(m_next);
        // Make increments m_next only later, so number and id agree: sender 1 gets order "4701".
        // The -1 marks a transfer that resumes nothing.
        return Make(protocol, QStringLiteral("%1").arg(4700 + m_next), -1);
    }
    std::unique_ptr<IFinishSender> CreateResumed(TUploadProtocol protocol, IFinishSender& previous) override
    {
        // The cast is unchecked, so `previous` must be a FakeSender.
        m_journal.calls << QStringLiteral("resume %1 %2 from %3")
                               .arg(Name(protocol))
                               .arg(m_next)
                               .arg(static_cast<FakeSender&>(previous).Id());
        return Make(protocol, previous.OrderNumber(), previous.ResumeIndex());
    }
    std::unique_ptr<IFinishSender> CreateResumed(TUploadProtocol protocol,
                                                 const TAuftragSender& registered) override
    {
        m_journal.calls << QStringLiteral("take over %1 %2").arg(Name(protocol)).arg(m_next);
        return Make(protocol, registered.OrderNumber(), registered.ResumeIndex());
    }

    // Not owning: it dangles once the owner frees the sender, and each creation overwrites it.
    FakeSender* last = nullptr;
    // Read at creation, so a change affects only later senders.
    int count = 4;

private:
    static QString Name(TUploadProtocol protocol)
    {
        return protocol == TUploadProtocol::Http ? "Http" : "Ftp";
    }
    std::unique_ptr<IFinishSender> Make(TUploadProtocol protocol, const QString& number, int resumeIndex)
    {
        auto sender = std::make_unique<FakeSender>(
            m_journal, protocol == TUploadProtocol::Http ? "TAuftragHttpSender" : "TAuftragFtpSender",
            m_next++, count, number, resumeIndex);
        last = sender.get();
        return sender;
    }
    Journal& m_journal;
    int m_next = 1;
};

} // namespace kvr::test
