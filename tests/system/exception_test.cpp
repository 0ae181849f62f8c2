/*
 * Checks the two wrappers around throwing code. Guarded turns an ordinary exception into an
 * ApplicationException that carries its own text and collects the causes in Context, while
 * SilentAbort and objects that are no exceptions go through as they are. GuardEntry ends the
 * propagation: it returns false and hands errors to the handler set by SetExceptionHandler, so the
 * tests that install one clear it at the end.
 */
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "system/exception.h"

using namespace kvr;

TEST(ApplicationExceptionTest, WrapOfAWrapHasTheDirectCauseFirst)
{
    try {
        Guarded("TOuter.Run",
                [] { Guarded("TInner.Execute", [] { throw std::runtime_error("disk full"); }); });
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.Message(), "TOuter.Run");
        ASSERT_EQ(e.Context().size(), 2u);
        EXPECT_EQ(e.Context()[0].text, "TInner.Execute");
        EXPECT_EQ(e.Context()[0].className, "ApplicationException");
        EXPECT_EQ(e.Context()[1].text, "disk full");
        EXPECT_EQ(e.Context()[1].className, "std::runtime_error");
        // The dump runs from the root cause outwards, the reverse of Context, and ends with the
        // caught exception itself.
        EXPECT_EQ(ExceptionDump(e),
                  QStringList({"std::runtime_error: disk full", "ApplicationException: TInner.Execute",
                               "ApplicationException: TOuter.Run"}));
    }
}

TEST(ApplicationExceptionTest, SilentAbortAndForeignObjectsPassUnwrapped)
{
    EXPECT_THROW(Guarded("T.X", [] { throw SilentAbort("Aborted"); }), SilentAbort);
    EXPECT_THROW(Guarded("T.X", [] { throw 42; }), int);
}

TEST(GuardEntryTest, SwallowsSilentAbortQuietlyAndReportsOthers)
{
    int reported = 0;
    SetExceptionHandler([&](const std::exception&) { ++reported; });
    EXPECT_FALSE(GuardEntry([] { throw SilentAbort(); }));
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(GuardEntry([] { throw Exception("bad"); }));
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(GuardEntry([] {}));
    SetExceptionHandler({});
}

TEST(GuardEntryTest, AReportThatFailsItselfNeverLeavesAWorkerThread)
{
    // The report of an error may fail too, as a log that cannot be written does.
    SetExceptionHandler(
        [](const std::exception&) { throw Exception("Logging failed (DebugStep 3): disk full"); });
    // Starts as true so that the false below can only come from the worker; an exception that left
    // the thread function would call std::terminate.
    bool result = true;
    std::thread worker([&] { result = GuardEntry([] { throw Exception("bad"); }); });
    worker.join();
    EXPECT_FALSE(result);
    SetExceptionHandler({});
}
