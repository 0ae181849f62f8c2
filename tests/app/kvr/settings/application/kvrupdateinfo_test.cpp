// The update record: its file, the day rule of the up-to-date checks and the program-version reset.
#include <QDir>
#include <QFile>
#include <QTime>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "support/homearchivefixture.h"
#include "system/fixedformat.h"
#include "system/logfile.h"

namespace kvr {
namespace {

// Binds the fixture to update.zip. The records are created without a path, so this name has to
// match the file that TKvrUpdateInfo itself loads and saves; otherwise the archives prepared here
// would not be read.
class KvrUpdateInfoTest : public test::HomeArchiveTest
{
protected:
    KvrUpdateInfoTest() : HomeArchiveTest(QStringLiteral("update.zip")) {}

    // Builds a local time with zero seconds, which matches the whole seconds that the record's
    // text form can hold.
    static QDateTime At(const QDate& day, int hour, int minute)
    {
        return QDateTime(day, QTime(hour, minute));
    }
};

TEST_F(KvrUpdateInfoTest, MissingArchiveMeansEveryArchiveIsOutdated)
{
    test::LogCapture log;
    {
        const auto info = TSettings::Create<TKvrUpdateInfo>();
        EXPECT_EQ(info->Today(), QDate::currentDate());
        EXPECT_FALSE(info->SystemTime().isValid());
        EXPECT_FALSE(info->DealerTime().isValid());
        EXPECT_FALSE(info->ArtikelTime().isValid());
        EXPECT_FALSE(info->FilebaseTime().isValid());
        EXPECT_FALSE(info->IsSystemUpToDate());
        EXPECT_FALSE(info->IsDealerUpToDate());
        EXPECT_FALSE(info->IsFilebaseUpToDate());
        EXPECT_FALSE(info->IsArtikelUpToDate({}));
    }
    // A missing archive is the normal state of a first start and must not be logged as an error.
    EXPECT_FALSE(log.Lines().contains(QStringLiteral("Error"))) << log.Lines().toStdString();
    EXPECT_TRUE(QFile::exists(HomeArchive())) << "the record is saved when it ends";
}

TEST_F(KvrUpdateInfoTest, RecordIsWrittenAsANewDocumentAndReadBack)
{
    const QDateTime system = At(QDate(2024, 3, 1), 14, 5);
    // Midnight is the special case of the text form: it is written as the date alone, 02.03.2024,
    // and read back as 00:00.
    const QDateTime midnight = At(QDate(2024, 3, 2), 0, 0);
    {
        const auto info = TSettings::Create<TKvrUpdateInfo>();
        // Must come before the times: a version that differs from the stored one clears them, so
        // setting it last would leave all of them empty.
        info->SetProgramVersion(QStringLiteral("3.6.0.1"));
        info->SetMinVersion(QStringLiteral("3.5"));
        info->SetReleaseInformation(QStringLiteral("Neue Fotobücher & schnellere Übertragung"));
        info->SetSystemTime(system);
        info->SetArtikelTime(midnight);
        info->SetFilebaseTime(system);
    }
    // The block above has ended the record and so written the archive; this reads the saved
    // document, not values in memory.
    const QDomElement root = TSettings::ParseXml(UnzippedXml()).documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("settings"));
    EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("1"));
    QStringList names;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName() + QLatin1Char('=') + child.text();
    // The comparison covers order as well as content. The dealer time was never set, yet its
    // element is still written, empty, because a load treats a missing one as an error.
    EXPECT_EQ(names, (QStringList{"updateinfoversion=3.6.0.1", "minversion=3.5",
                                  "releaseinformation=Neue Fotobücher & schnellere Übertragung",
                                  "system=01.03.2024 14:05:00", "dealer=", "articles=02.03.2024",
                                  "filebase=01.03.2024 14:05:00"}));

    const auto again = TSettings::Create<TKvrUpdateInfo>();
    EXPECT_EQ(again->Version(), 1);
    EXPECT_EQ(again->UpdateInfoVersion(), QStringLiteral("3.6.0.1"));
    EXPECT_EQ(again->MinVersion(), QStringLiteral("3.5"));
    EXPECT_EQ(again->ReleaseInformation(), QStringLiteral("Neue Fotobücher & schnellere Übertragung"));
    EXPECT_EQ(again->SystemTime(), system);
    // An empty element reads as an invalid time without ending the load, so the articles and
    // filebase that follow it still arrive.
    EXPECT_FALSE(again->DealerTime().isValid());
    EXPECT_EQ(again->ArtikelTime(), midnight);
    EXPECT_EQ(again->FilebaseTime(), system);
}

TEST_F(KvrUpdateInfoTest, LoadForgetsThreeTimesButKeepsTheFileBase)
{
    const auto info = TSettings::Create<TKvrUpdateInfo>();
    const QDateTime now = QDateTime::currentDateTime();
    info->SetSystemTime(now);
    info->SetDealerTime(now);
    info->SetArtikelTime(now);
    info->SetFilebaseTime(now);
    // None of the times set above has been saved, so the load cannot bring them back. What is gone
    // afterwards was cleared by Load itself, and the file base time is simply left in memory.
    info->Load();
    EXPECT_FALSE(info->SystemTime().isValid());
    EXPECT_FALSE(info->DealerTime().isValid());
    EXPECT_FALSE(info->ArtikelTime().isValid());
    EXPECT_EQ(info->FilebaseTime(), now);
}

TEST_F(KvrUpdateInfoTest, UpToDateMeansInstalledToday)
{
    const auto info = TSettings::Create<TKvrUpdateInfo>();
    const QDate today = info->Today();
    // The day begins just after midnight: today at 00:00 is not current, 00:01 is. A value stored
    // as a date alone reads back as 00:00, so it does not count as current even if the date is
    // today's. An invalid time and the zero time are not current either.
    const std::vector<std::pair<QDateTime, bool>> cases = {
        {At(today.addDays(-1), 23, 59), false},
        {At(today, 0, 0), false},
        {At(today, 0, 1), true},
        {At(today, 23, 59), true},
        {QDateTime(), false},
        {TFixedFormat::ZeroDateTime(), false},
    };
    for (const auto& [when, current] : cases) {
        info->SetSystemTime(when);
        info->SetDealerTime(when);
        info->SetFilebaseTime(when);
        info->SetArtikelTime(when);
        // An invalid time gives an empty string here, so a failure without a name belongs to the
        // QDateTime() case.
        const std::string name = when.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(info->IsSystemUpToDate(), current) << name;
        EXPECT_EQ(info->IsDealerUpToDate(), current) << name;
        EXPECT_EQ(info->IsFilebaseUpToDate(), current) << name;
        // A value-initialised stand passes the dealer and delivery rules, which leaves the day
        // rule alone to decide.
        EXPECT_EQ(info->IsArtikelUpToDate({}), current) << name;
    }
}

TEST_F(KvrUpdateInfoTest, CatalogueMustBelongToTheUsersDealerAndDelivery)
{
    const auto info = TSettings::Create<TKvrUpdateInfo>();
    // Installed now, so that in the table below only dealer and delivery can make the catalogue
    // outdated.
    info->SetArtikelTime(QDateTime::currentDateTime());
    // The stand lists a dealer number, whether the catalogue is the postal one, the dealer number
    // to match, whether the customer has a choice of delivery, and whether postal delivery is
    // chosen. The two delivery flags are compared only if there is a choice: {1001, true, 1001,
    // false, false} is current although they differ.
    struct Case
    {
        TKvrArtikelStand stand;
        bool current;
        const char* what;
    };
    const Case cases[] = {
        {{1001, false, 1001, false, false}, true, "the user's shop"},
        {{1001, false, 1002, false, false}, false, "another dealer's catalogue"},
        {{1001, true, 1001, false, false}, true, "no choice: the delivery does not matter"},
        {{1001, true, 1001, true, true}, true, "choice: postal catalogue for postal delivery"},
        {{1001, false, 1001, true, false}, true, "choice: shop catalogue for pick-up"},
        {{1001, false, 1001, true, true}, false, "choice: shop catalogue but postal delivery chosen"},
        {{1001, true, 1001, true, false}, false, "choice: postal catalogue but pick-up chosen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info->IsArtikelUpToDate(c.stand), c.current) << c.what;

    // The first stand passed above, so the older date alone turns the answer to false.
    info->SetArtikelTime(QDateTime::currentDateTime().addDays(-1));
    EXPECT_FALSE(info->IsArtikelUpToDate(cases[0].stand)) << "installed before today";
}

TEST_F(KvrUpdateInfoTest, AnotherProgramVersionClearsEveryTime)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Case
    {
        const char* stored;
        const char* running;
        bool cleared;
    };
    const Case cases[] = {
        {"3.6.0.1", "3.6.0.2", true},
        {"", "3.6.0.1", true},
        {"3.6.0.1", "3.6.0.1", false},
    };
    for (const Case& c : cases) {
        // The record of the pass before has saved itself, so this one starts from that file. The
        // setters below therefore overwrite each value that is checked later.
        const auto info = TSettings::Create<TKvrUpdateInfo>();
        info->SetProgramVersion(QString::fromLatin1(c.stored));
        info->SetSystemTime(now);
        info->SetDealerTime(now);
        info->SetArtikelTime(now);
        info->SetFilebaseTime(now);
        info->SetMinVersion(QStringLiteral("3.0"));
        // The step under test: moving from the stored to the running version clears the times only
        // if the two differ. An empty stored version counts as different.
        info->SetProgramVersion(QString::fromLatin1(c.running));
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.running);
        EXPECT_EQ(info->UpdateInfoVersion(), QString::fromLatin1(c.running));
        // The file base time is included on purpose: Load keeps it, but a new program version
        // clears it too. The pointers refer into the record and are valid only while info lives.
        for (const QDateTime* time :
             {&info->SystemTime(), &info->DealerTime(), &info->ArtikelTime(), &info->FilebaseTime()})
            EXPECT_EQ(time->isValid(), !c.cleared);
        EXPECT_EQ(info->MinVersion(), QStringLiteral("3.0"));
    }
}

TEST_F(KvrUpdateInfoTest, ReadErrorsAreLoggedAndKeepWhatWasRead)
{
    // The elements are taken one after another: minversion and system are read, "gestern" stops
    // the load at dealer, and the valid articles date behind it is not reached.
    WriteHomeArchive(
        R"(<settings version="1"><updateinfoversion>3.6</updateinfoversion><minversion>3.1</minversion>
        <system>02.05.2024 10:00:00</system><dealer>gestern</dealer><articles>03.05.2024</articles></settings>)");
    test::LogCapture log;
    const auto info = TSettings::Create<TKvrUpdateInfo>();
    EXPECT_EQ(info->MinVersion(), QStringLiteral("3.1"));
    EXPECT_EQ(info->SystemTime(), At(QDate(2024, 5, 2), 10, 0));
    EXPECT_FALSE(info->DealerTime().isValid());
    EXPECT_FALSE(info->ArtikelTime().isValid()) << "reading ended at the bad date";
    EXPECT_TRUE(log.Lines().contains(
        QStringLiteral("Error reading update infos: 'gestern' is not a valid date and time")))
        << log.Lines().toStdString();

    // An empty system element is accepted, while the absent dealer element ends the load with an
    // error.
    WriteHomeArchive(R"(<settings version="1"><minversion></minversion><system/></settings>)");
    test::LogCapture missing;
    info->SetMinVersion(QStringLiteral("2.0"));
    info->Load();
    EXPECT_EQ(info->MinVersion(), QStringLiteral("2.0")) << "an empty minversion is not taken";
    EXPECT_TRUE(
        missing.Lines().contains(QStringLiteral("Error reading update infos: Child dealer not found")))
        << missing.Lines().toStdString();
}

TEST_F(KvrUpdateInfoTest, DamagedArchiveIsLoggedNotRaised)
{
    ASSERT_TRUE(test::WriteAll(HomeArchive(), "this is no zip archive"));
    test::LogCapture log;
    // Creating a record loads it, so an exception from the damaged archive would come out here and
    // fail the test.
    const auto info = TSettings::Create<TKvrUpdateInfo>();
    EXPECT_FALSE(info->DealerTime().isValid());
    EXPECT_TRUE(
        log.Lines().contains(QStringLiteral("Error reading update infos: error in TKvrUpdateInfo.Load@0")))
        << log.Lines().toStdString();
}

TEST_F(KvrUpdateInfoTest, SaveErrorsAreLoggedNotRaised)
{
    // Created before the folder exists, so that its own load meets a missing archive and logs
    // nothing.
    auto info = TSettings::Create<TKvrUpdateInfo>();
    // A folder where the archive belongs cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(HomeArchive()));
    test::LogCapture log;
    EXPECT_NO_THROW(info->Save());
    // Destroying the record saves once more. An exception leaving a destructor would normally end
    // the whole test program, so the error has to be caught and logged inside.
    EXPECT_NO_THROW(info.reset());
    const QString lines = log.Lines();
    // One line comes from the explicit Save and one from the save at destruction.
    EXPECT_EQ(lines.count(QStringLiteral("Error saving UpdateInfo: Error zipping stream to ")), 2)
        << lines.toStdString();
    QDir(HomeArchive()).removeRecursively();
}

} // namespace
} // namespace kvr
