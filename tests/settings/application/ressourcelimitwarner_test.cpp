// The free-space warning: required space, the once-a-day rule and what is remembered.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/application/ressourcelimitwarner.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"
#include "support/thrownmessage.h"
#include "system/fixedformat.h"

using namespace kvr;

namespace {

// Keeps the remembered warning in plain members that a test can read and set. The save counter
// shows whether anything was stored at all, which equal values alone could not tell.
class MemoryStore : public IRessourceLimitWarningStore
{
public:
    QDateTime LastWarning() const override { return last; }
    qint64 DiscspaceRequired() const override { return required; }
    void RememberWarning(const QDateTime& when, qint64 need) override
    {
        last = when;
        required = need;
        ++saves;
    }

    // The zero date stands for "never warned", so the first shortage in a test is free to warn.
    QDateTime last = TFixedFormat::ZeroDateTime();
    qint64 required = 0;
    int saves = 0;
};

constexpr qint64 kMB = 1024 * 1024;

class RessourceLimitWarnerTest : public ::testing::Test
{
protected:
    /// Runs the warner with `freeMB` free on the temp folder's drive at `now`; true when it did not warn.
    bool Run(TRessourceWarningType type, qint64 freeMB, const QDateTime& now,
             const QVariantList& parameters = {})
    {
        // Each run builds a new warner, so whatever carries over from one run to the next has to
        // pass through the store.
        TRessourceLimitWarner warner(store, QStringLiteral("/work/temp"));
        warner.SetFreeSpaceQuery([=](const QString& path) {
            EXPECT_EQ(path, QStringLiteral("/work/temp"));
            return freeMB * kMB;
        });
        warner.SetDriveNameQuery([](const QString&) { return QStringLiteral("/work"); });
        // The clock is fixed to the given moment, which makes the once-a-day rule independent of
        // the real date.
        warner.SetClock([=] { return now; });
        return warner.Execute(type, parameters);
    }

    test::ScopedLog log;
    test::ScriptedPrompter prompter;
    MemoryStore store;
    // At 9:30 there is room for a run twelve hours later, at 21:30, that still falls on the same
    // date.
    const QDateTime day1 = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
};

} // namespace

TEST(RessourceLimitWarner, RequiredSpacePerAction)
{
    using T = TRessourceWarningType;
    EXPECT_EQ(TRessourceLimitWarner::CalcRequiredSpaceInMB(T::wtStartup, {}), 1000);
    struct Case
    {
        qint64 filesMB;
        qint64 required;
    };
    // The need is the file size plus a fifth, rounded to whole megabytes: 1 gives 1.2 and so 1, 3
    // gives 3.6 and so 4, 201 gives 241.2 and so 241.
    const Case cases[] = {{100, 120}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {201, 241}, {1000000, 1200000}};
    for (const Case& c : cases)
        EXPECT_EQ(TRessourceLimitWarner::CalcRequiredSpaceInMB(T::wtAddFiles, {c.filesMB}), c.required)
            << c.filesMB;
    // A value outside the enumeration must raise an error that carries its number instead of
    // yielding some default need.
    EXPECT_EQ(
        test::ThrownMessage([] { TRessourceLimitWarner::CalcRequiredSpaceInMB(static_cast<T>(7), {}); }),
        QStringLiteral("TRessourceLimitWarner.CalcRequiredSpaceInMB(AType 7)"));
}

TEST_F(RessourceLimitWarnerTest, WarnsAtStartOnceADay)
{
    // 999 MB is one short of the 1000 needed at startup, so this is the smallest whole shortage
    // that warns.
    EXPECT_FALSE(Run(TRessourceWarningType::wtStartup, 999, day1));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, IPrompter::Kind::Warning);
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral(
                  "Der verfügbare Festplattenplatz (Laufwerk /work) wird knapp.\r\nEs sind nur noch 999 MB "
                  "verfügbar.\r\nBeim Start der Anwendung sollten zumindest 1000 MB verfügbar sein."));
    // Both the moment and the need are remembered, as the next run compares its own against them.
    EXPECT_EQ(store.last, day1);
    EXPECT_EQ(store.required, 1000);
    EXPECT_EQ(store.saves, 1);

    // Later the same day with the same need: silent, and nothing is saved.
    EXPECT_TRUE(Run(TRessourceWarningType::wtStartup, 999, day1.addSecs(3600 * 12)));
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(store.saves, 1);

    // Just after midnight it warns again.
    EXPECT_FALSE(
        Run(TRessourceWarningType::wtStartup, 999, QDateTime(day1.date().addDays(1), QTime(0, 0, 1))));
    // Only about fourteen and a half hours have passed since the first warning, so it is the
    // calendar date that counts and not a span of 24 hours.
    EXPECT_EQ(prompter.shown.size(), 2);

    // Enough space: no warning, whatever the day.
    EXPECT_TRUE(Run(TRessourceWarningType::wtStartup, 1000, day1.addDays(5)));
    // Exactly 1000 MB free meets a need of 1000 MB, so the limit itself does not warn.
    EXPECT_EQ(prompter.shown.size(), 2);

    // The log receives the figures of the check as well as the text of the warning.
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Discspace 999 avail, 1000 assumed for action wtStartup")));
    EXPECT_TRUE(text.contains(QStringLiteral("RessourceLimitWarner: Der verfügbare Festplattenplatz")));
}

TEST_F(RessourceLimitWarnerTest, WarnsAgainTheSameDayOnlyWhenTheNeedMoreThanDoubles)
{
    // Adding 100 MB of files needs 120 MB, and that figure becomes the base for the doubling rule
    // below.
    EXPECT_FALSE(Run(TRessourceWarningType::wtAddFiles, 50, day1, {100}));
    EXPECT_EQ(store.required, 120);
    EXPECT_TRUE(prompter.shown.last().text.endsWith(
        QStringLiteral("Für das Einfügen der Dateien sind zumindest 120 MB erforderlich.")));

    EXPECT_TRUE(
        Run(TRessourceWarningType::wtAddFiles, 50, day1.addSecs(60), {200})); // 240: not more than double
    EXPECT_EQ(prompter.shown.size(), 1);
    // The comparison is still with 120, the need of the last warning shown. Had the silent run
    // stored its 240, a need of 241 would not be more than double and this run would stay silent.
    EXPECT_FALSE(Run(TRessourceWarningType::wtAddFiles, 50, day1.addSecs(120), {201})); // 241
    EXPECT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(store.required, 241);

    // Files under a megabyte need nothing and never warn.
    store.last = TFixedFormat::ZeroDateTime();
    // The remembered date was reset, so the once-a-day rule cannot be the cause of the silence; a
    // need of 0 is met even with 0 MB free.
    EXPECT_TRUE(Run(TRessourceWarningType::wtAddFiles, 0, day1, {0}));
    EXPECT_EQ(prompter.shown.size(), 2);
}

TEST_F(RessourceLimitWarnerTest, FreeSpaceIsRoundedToWholeMegabytes)
{
    TRessourceLimitWarner warner(store, QStringLiteral("/t"));
    // Half a megabyte is a whole number of bytes, so the ties tested here are exact.
    const qint64 half = kMB / 2;
    warner.SetFreeSpaceQuery([&](const QString&) { return 999 * kMB + half; }); // 999.5 rounds to even: 1000
    EXPECT_EQ(warner.GetFreeSpaceMB(QStringLiteral("/t")), 1000);
    warner.SetFreeSpaceQuery([&](const QString&) { return 998 * kMB + half; }); // 998.5: 998
    EXPECT_EQ(warner.GetFreeSpaceMB(QStringLiteral("/t")), 998);
    // A single byte above the half is no longer a tie, so 998.5 MB and one byte goes up to 999.
    warner.SetFreeSpaceQuery([&](const QString&) { return 998 * kMB + half + 1; });
    EXPECT_EQ(warner.GetFreeSpaceMB(QStringLiteral("/t")), 999);
}
