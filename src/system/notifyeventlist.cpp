/*
 * Keeps the listeners' events in a vector and calls them in the order of attachment. Attach and
 * Detach both look an event up through IndexOf, by object and handler code, which keeps each event
 * in the list at most once.
 */
#include "system/notifyeventlist.h"

#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

TNotifyEventList::~TNotifyEventList()
{
    if (m_events.empty())
        return;
    try {
        TLogFile::Instance().Log(StillConnectedMessage(Count()), TLogLevel::Error);
    } catch (...) {
        // A failing log must not turn a teardown into a crash.
    }
}

QString TNotifyEventList::StillConnectedMessage(int count)
{
    return QString::number(count) + QStringLiteral(" NotifyEvents are connected. ") +
           QStringLiteral("Object cannot be destroyed ");
}

int TNotifyEventList::Attach(const TNotifyEvent& event)
{
    if (IndexOf(event) >= 0)
        throw Exception(QStringLiteral("NotifyEvent already attached"));
    m_events.push_back(event);
    // The index holds only until a Detach moves later events forward.
    return Count() - 1;
}

void TNotifyEventList::Detach(const TNotifyEvent& event)
{
    const int index = IndexOf(event);
    if (index < 0)
        throw Exception(QStringLiteral("NotifyEvent not attached"));
    m_events.erase(m_events.begin() + index);
}

void TNotifyEventList::Notify()
{
    NotifySender(this);
}

void TNotifyEventList::NotifySender(void* sender)
{
    // A copy, so that a handler that detaches itself does not disturb the walk.
    const std::vector<TNotifyEvent> events = m_events;
    // An event detached by an earlier handler is still called in this round, and one attached
    // meanwhile waits for the next.
    for (const TNotifyEvent& event : events) {
        // Calling an empty std::function would throw.
        if (event.handler)
            event.handler(sender);
    }
}

int TNotifyEventList::IndexOf(const TNotifyEvent& event) const
{
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i].SameAs(event))
            return int(i);
    }
    return -1;
}

} // namespace kvr
