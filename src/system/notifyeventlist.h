#pragma once

// A multicast list of change events.

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace kvr {

/// One handler bound to one object. Two events are the same when their object and their handler
/// code are the same; the callable itself is not compared.
struct TNotifyEvent
{
    using Handler = std::function<void(void* sender)>;

    const void* data = nullptr;
    QByteArray code;
    Handler handler;

    /// The event that calls `method` on `object`.
    template <class C> static TNotifyEvent Bind(C* object, void (C::*method)(void* sender))
    {
        TNotifyEvent event;
        event.data = object;
        event.code = QByteArray(reinterpret_cast<const char*>(&method), sizeof(method));
        event.handler = [object, method](void* sender) { (object->*method)(sender); };
        return event;
    }

    /// An event identified by `data` and a code of the caller's choosing.
    static TNotifyEvent Make(const void* data, QByteArray code, Handler handler)
    {
        return TNotifyEvent{data, std::move(code), std::move(handler)};
    }

    bool SameAs(const TNotifyEvent& other) const { return data == other.data && code == other.code; }
};

/// The events attached by the listeners of one owner, called in the order of attachment. Every
/// listener detaches itself before the list goes away.
class TNotifyEventList
{
public:
    TNotifyEventList() = default;
    TNotifyEventList(const TNotifyEventList&) = delete;
    TNotifyEventList& operator=(const TNotifyEventList&) = delete;
    /// Logs "<n> NotifyEvents are connected. Object cannot be destroyed " when listeners are still
    /// attached; it never raises.
    ~TNotifyEventList();

    /// Raises "NotifyEvent already attached" for an event that is in the list; else appends it.
    int Attach(const TNotifyEvent& event);
    /// Raises "NotifyEvent not attached" for an event that is not in the list.
    void Detach(const TNotifyEvent& event);
    /// Calls every event with this list as sender.
    void Notify();
    void NotifySender(void* sender);
    int IndexOf(const TNotifyEvent& event) const;
    int Count() const { return int(m_events.size()); }

    /// The text of the complaint about a list destroyed with `count` events still attached.
    static QString StillConnectedMessage(int count);

private:
    std::vector<TNotifyEvent> m_events;
};

} // namespace kvr
