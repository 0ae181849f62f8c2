/*
 * Drives a list of callbacks through small listeners that write each call into a shared string
 * list, so that a single comparison shows who was called, in which order and whether a sender was
 * passed. The tests attach events, notify and detach again. They build a fresh, equal event for
 * most lookups, since an event is found by equality and not by the instance that was attached.
 * Refused calls are checked through the text of the exception they throw.
 */
#include <gtest/gtest.h>

#include "support/scopedlog.h"
#include "support/thrownmessage.h"
#include "system/notifyeventlist.h"

using namespace kvr;

namespace {

struct Listener
{
    QStringList* calls;
    QString name;
    // The sender is reduced to a plus or a minus, so "b+" means that b was called with a non-null
    // sender.
    void Changed(void* sender) { *calls << name + (sender ? QStringLiteral("+") : QStringLiteral("-")); }
    void Other(void*) { *calls << name + QStringLiteral(" other"); }
};

} // namespace

TEST(NotifyEventListTest, NotifiesInAttachmentOrder)
{
    QStringList calls;
    Listener a{&calls, "a"};
    Listener b{&calls, "b"};
    TNotifyEventList list;
    EXPECT_EQ(list.Attach(TNotifyEvent::Bind(&b, &Listener::Changed)), 0);
    EXPECT_EQ(list.Attach(TNotifyEvent::Bind(&a, &Listener::Changed)), 1);
    EXPECT_EQ(list.Attach(TNotifyEvent::Bind(&a, &Listener::Other)), 2)
        << "another handler of the same object";

    void* seen = nullptr;
    // The spy stores the pointer itself, because the plus sign cannot tell the list from another
    // sender.
    list.Attach(TNotifyEvent::Make(&seen, "spy", [&seen](void* sender) { seen = sender; }));
    list.Notify();
    EXPECT_EQ(calls, QStringList({"b+", "a+", "a other"}));
    EXPECT_EQ(seen, &list) << "the list itself is the sender";

    int sender = 0;
    list.NotifySender(&sender);
    EXPECT_EQ(seen, &sender);

    EXPECT_EQ(list.IndexOf(TNotifyEvent::Bind(&a, &Listener::Other)), 2);
    list.Detach(TNotifyEvent::Bind(&b, &Listener::Changed));
    list.Detach(TNotifyEvent::Bind(&a, &Listener::Changed));
    list.Detach(TNotifyEvent::Bind(&a, &Listener::Other));
    // The empty callable is enough here: object pointer and name identify the event, not the
    // function.
    list.Detach(TNotifyEvent::Make(&seen, "spy", {}));
    EXPECT_EQ(list.Count(), 0);
}

TEST(NotifyEventListTest, DuplicateAndMissingEventsRaise)
{
    QStringList calls;
    Listener a{&calls, "a"};
    Listener b{&calls, "b"};
    TNotifyEventList list;
    list.Attach(TNotifyEvent::Bind(&a, &Listener::Changed));
    EXPECT_EQ(test::ThrownMessage([&] { list.Attach(TNotifyEvent::Bind(&a, &Listener::Changed)); }),
              "NotifyEvent already attached");
    EXPECT_EQ(test::ThrownMessage([&] { list.Detach(TNotifyEvent::Bind(&b, &Listener::Changed)); }),
              "NotifyEvent not attached");
    // The object a is attached, but with Changed; its method Other makes a different event.
    EXPECT_EQ(test::ThrownMessage([&] { list.Detach(TNotifyEvent::Bind(&a, &Listener::Other)); }),
              "NotifyEvent not attached");
    EXPECT_EQ(list.IndexOf(TNotifyEvent::Bind(&b, &Listener::Changed)), -1);
    EXPECT_EQ(list.Count(), 1);
    list.Detach(TNotifyEvent::Bind(&a, &Listener::Changed));
    EXPECT_EQ(test::ThrownMessage([&] { list.Detach(TNotifyEvent::Bind(&a, &Listener::Changed)); }),
              "NotifyEvent not attached");
}

TEST(NotifyEventListTest, AHandlerMayDetachItselfWhileNotified)
{
    TNotifyEventList list;
    int calls = 0;
    const TNotifyEvent self = TNotifyEvent::Make(&calls, "once", [&](void*) {
        ++calls;
        // Removes the running event from inside its own call. The first Notify raises calls to 1,
        // and the second finds nothing left to call.
        list.Detach(TNotifyEvent::Make(&calls, "once", {}));
    });
    list.Attach(self);
    list.Notify();
    list.Notify();
    EXPECT_EQ(calls, 1);
}

TEST(NotifyEventListTest, DestroyedWhileConnectedLogsInsteadOfRaising)
{
    const test::ScopedLog log;
    int listener = 0;
    // The list dies at the end of this block with two events attached. An exception leaving a
    // destructor would normally end the program, so the complaint has to go to the log.
    EXPECT_NO_THROW({
        TNotifyEventList list;
        list.Attach(TNotifyEvent::Make(&listener, "a", {}));
        list.Attach(TNotifyEvent::Make(&listener, "b", {}));
    });
    EXPECT_TRUE(log.Text().contains("2 NotifyEvents are connected. Object cannot be destroyed "));
}
