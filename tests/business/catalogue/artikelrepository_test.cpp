/*
 * Runs TArtikelRepository against real archives in a temporary home folder and checks lookups,
 * rereading, notifications, failures and saving. Typically a test installs an archive dated some
 * time ago and creates a repository, which loads it at once. It may then install an archive with a
 * later date, which the next access notices and reads before it answers. Apart from the first
 * test, which uses the shared instance, each test creates its own repository. The zip and unzip
 * programs have to be available, and a QCoreApplication has to exist for the notifications.
 */
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "business/catalogue/artikelrepository.h"
#include "settings/core/settingsarchive.h"
#include "support/settingsfixture.h"
#include "system/exception.h"
#include "system/logfile.h"

using namespace kvr;

namespace {

QByteArray FixtureXml()
{
    return test::ReadAll(QStringLiteral(KVR_FIXTURES_DIR "/artikelstamm/every-element.xml"));
}

/// A home folder of its own with helpers that put catalogue archives into it the way the online
/// update does: packed by Info-ZIP, then moved over the old archive.
class ArtikelRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseStagedInstallationConfig();
        TSettings::DetectNoHomeDir();
        // Install and the copy of the staged archive put files into this folder, and neither a
        // rename nor a copy creates missing folders.
        ASSERT_TRUE(QDir().mkpath(TLogFile::GetHomeDir()));
    }

    QString Archive() const { return TLogFile::GetHomeDir() + QStringLiteral("/artikelstamm.zip"); }

    /// Installs `xml` as the catalogue archive, dated `secondsAgo` seconds before now.
    void Install(const QByteArray& xml, int secondsAgo)
    {
        // The archive is packed in a folder of its own, which disappears with its leftovers at the
        // end of the call. A failed assertion in here leaves this helper but not the test that
        // called it.
        QTemporaryDir work;
        ASSERT_TRUE(test::WriteAll(work.filePath(QStringLiteral("artikelstamm.xml")), xml));
        const auto result = test::RunProgram(
            QStringLiteral("zip"), {"-q", "-P", test::SettingsPasswordText(), "new.zip", "artikelstamm.xml"},
            work.path());
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // QFile::rename does not overwrite an existing file, so the old archive has to go first.
        QFile::remove(Archive());
        ASSERT_TRUE(QFile::rename(work.filePath(QStringLiteral("new.zip")), Archive()));
        // The date is set by hand because two archives installed in quick succession could
        // otherwise carry nearly the same time. Ages of 120 and 30 seconds make the second one
        // clearly newer.
        SetArchiveTime(QDateTime::currentDateTime().addSecs(-secondsAgo));
    }

    void SetArchiveTime(const QDateTime& when)
    {
        QFile file(Archive());
        // Setting the time needs an open file. Opening it for writing alone would truncate the
        // archive.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    // Takes the XML by value, so calls can be nested to change several places. Each occurrence is
    // replaced, and a text that does not occur leaves the XML as it was.
    static QByteArray Renamed(QByteArray xml, const char* from, const char* to)
    {
        return xml.replace(QByteArray(from), QByteArray(to));
    }

    // Being a member, it is constructed before SetUp runs and destroyed after the test. GoogleTest
    // builds a new fixture object for each test, so each one gets its own data home.
    test::ScopedDataHome m_home;
};

/// Counts the change notifications and the threads they arrive on.
struct ChangeCounter
{
    // The flag describes the latest notification, not all of them. The thread of the application
    // object serves as the GUI thread.
    void OnChanged(void*)
    {
        ++count;
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    int count = 0;
    bool onGuiThread = false;
};

/// Attaches a counter for the lifetime of a test and detaches it again.
class ScopedListener
{
public:
    // The event is bound to the counter in this object and kept in a member, because the
    // destructor has to detach the same event that was attached here.
    explicit ScopedListener(TArtikelRepository& repo)
        : m_repo(repo), m_event(TNotifyEvent::Bind(&counter, &ChangeCounter::OnChanged))
    {
        m_repo.Changed().Attach(m_event);
    }
    // Reaches into the repository, so a listener has to be declared after it and is then destroyed
    // before it.
    ~ScopedListener() { m_repo.Changed().Detach(m_event); }
    ChangeCounter counter;

private:
    TArtikelRepository& m_repo;
    TNotifyEvent m_event;
};

} // namespace

TEST_F(ArtikelRepositoryTest, WithoutArchiveTheCatalogueIsEmptyButAnswers)
{
    TArtikelRepository& repo = TArtikelRepository::Instance();
    EXPECT_EQ(&repo, &TArtikelRepository::Instance());
    EXPECT_EQ(repo.FileName(), "artikelstamm.zip");
    EXPECT_TRUE(repo.InHomeDir());
    // A missing archive is no error. Articles are answered with an empty article, so callers ask
    // IsEmpty, whereas product lines and booklets come back as null and have to be checked.
    EXPECT_EQ(repo.GetArtikelList()->Count(), 0);
    EXPECT_TRUE(repo.GetDefaultArtikel()->IsEmpty());
    EXPECT_TRUE(repo.GetCdArtikel()->IsEmpty());
    EXPECT_TRUE(repo.GetBaseFeeArtikel()->IsEmpty());
    EXPECT_TRUE(repo.GetDeliveryArtikel()->IsEmpty());
    EXPECT_TRUE(repo.FindArtikel("2020")->IsEmpty());
    EXPECT_EQ(repo.FindProduktLinie("FOTO"), nullptr);
    EXPECT_EQ(repo.FindBooklet("2710"), nullptr);
    // Both numbers come from static functions and do not depend on a loaded catalogue.
    EXPECT_EQ(TArtikelRepository::GetWertbonArtikelNr(), "999");
    EXPECT_EQ(TArtikelRepository::GetAktionArtikelNr(), "1003");
    EXPECT_FALSE(repo.FileDate().isValid());
}

TEST_F(ArtikelRepositoryTest, DefaultCatalogueLoadsFromItsArchive)
{
    // An archive already staged by the build is preferred; without one, the XML from the source
    // tree is packed on the spot.
    const QString staged = QStringLiteral(KVR_PROGRAM_DIR "/artikelstamm.zip");
    if (QFileInfo::exists(staged))
        ASSERT_TRUE(QFile::copy(staged, Archive()));
    else
        Install(test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/artikelstamm.xml")), 60);

    auto repo = TSettings::Create<TArtikelRepository>();
    EXPECT_GT(repo->GetArtikelList()->Count(), 20);
    EXPECT_EQ(repo->GetDefaultArtikel()->Number(), "2020");
    EXPECT_TRUE(repo->GetBaseFeeArtikel()->System());
    EXPECT_TRUE(repo->GetDeliveryArtikel()->System());
    EXPECT_TRUE(repo->GetCdArtikel()->System());
    EXPECT_EQ(repo->FindBooklet("2710")->TargetArticle(), "2700");
    EXPECT_EQ(repo->FindProduktLinie("EXPRESS")->DefaultArtikel(), "2110");
    EXPECT_EQ(repo->Version().size(), 14);
    // The repository keeps the modification time of the archive it has read, which is the date
    // that Install controls in the other tests.
    EXPECT_EQ(repo->FileDate(), QFileInfo(Archive()).lastModified());
}

TEST_F(ArtikelRepositoryTest, LookupsByNumberKeepCaseAndOptionCodesIgnoreIt)
{
    Install(FixtureXml(), 60);
    auto repo = TSettings::Create<TArtikelRepository>();

    EXPECT_EQ(repo->FindArtikel("A1")->Name(), "Abzug 10x15");
    EXPECT_EQ(repo->FindArtikel("a1")->Name(), "kleines a1");
    // Blanks inside a number count, so this is not A1.
    EXPECT_TRUE(repo->FindArtikel("A 1")->IsEmpty());
    EXPECT_EQ(repo->FindArtikel("nix").get(), repo->FindArtikel("auch nix").get())
        << "one shared empty article";
    EXPECT_EQ(repo->FindGruppe("PRINT")->Name(), "Abzüge (zweite)");
    EXPECT_EQ(repo->FindGruppe("print"), nullptr);
    EXPECT_EQ(repo->FindProduktLinie("SHOP")->Name(), "Sofort im Laden");
    EXPECT_EQ(repo->FindBooklet("A1")->Id(), "BK");
    EXPECT_EQ(repo->FindBooklet("a1"), nullptr);

    const auto a1 = repo->FindArtikel("A1");
    // Passing true makes a missing option throw instead of returning null, so the chained call
    // cannot run on a null option.
    EXPECT_EQ(a1->FindAuspraegung("rAnD", true)->FindValue("rw")->Text(), "weißer Rand");
    EXPECT_EQ(a1->GetAuspraegungText("r0 ak"), "ohne Rand, Autokorrektur");

    EXPECT_EQ(repo->GetCdArtikel()->Number(), "CD1");
    EXPECT_EQ(repo->GetBaseFeeArtikel()->Number(), "GEB");
    EXPECT_EQ(repo->GetDeliveryArtikel()->Number(), "VERS");
    // Both lookups lead to the same object, not to two equal copies.
    EXPECT_EQ(repo->GetDefaultArtikel().get(), a1.get());
    EXPECT_TRUE(repo->Postal());
    EXPECT_EQ(repo->HaendlerNr(), 4711);
}

TEST_F(ArtikelRepositoryTest, NewerArchiveReplacesTheCatalogueWhileOldArticlesStayUsable)
{
    Install(FixtureXml(), 120);
    auto repo = TSettings::Create<TArtikelRepository>();
    ScopedListener listener(*repo);

    // These results are taken before the archive changes and are used again after the reload.
    const auto old = repo->FindArtikel("A1");
    const auto oldList = repo->GetArtikelList();
    const auto oldLine = repo->FindProduktLinie("FOTO");
    repo->FindArtikel("A2");
    EXPECT_EQ(listener.counter.count, 0) << "an untouched archive is not read again";

    // Installing alone changes nothing in the repository. The lookup that follows finds the later
    // date, rereads the archive and then answers from the new catalogue.
    Install(Renamed(Renamed(FixtureXml(), "name=\"Abzug 10x15\"", "name=\"Abzug neu\""),
                    "version=\"20240115093000\"", "version=\"20240116093000\""),
            30);
    EXPECT_EQ(repo->FindArtikel("A1")->Name(), "Abzug neu");
    EXPECT_EQ(repo->Version(), "20240116093000");
    // The reload ran on the GUI thread, so the notification has arrived without any event
    // processing. Compare the worker thread test below.
    EXPECT_EQ(listener.counter.count, 1);
    EXPECT_TRUE(listener.counter.onGuiThread);

    // What was handed out before the reload is the old catalogue, whole and unchanged.
    EXPECT_EQ(old->Name(), "Abzug 10x15");
    EXPECT_EQ(old->Staffel().size(), 3u);
    EXPECT_EQ(oldList->Count(), 7);
    // The old article is still the first element of the old list, so both belong to the same
    // earlier catalogue.
    EXPECT_EQ(&oldList->GetItem(0), old.get());
    EXPECT_EQ(oldLine->Name(), "Fotos (zweite)");
    EXPECT_NE(repo->FindArtikel("A1").get(), old.get());

    repo->GetArtikelList();
    EXPECT_EQ(listener.counter.count, 1);
}

TEST_F(ArtikelRepositoryTest, DealerIsCopiedFromTheDealerListAndAnUnknownNumberKeepsThePreviousOne)
{
    // The dealer list has to be in place before the repository is created, because loading the
    // catalogue looks up the dealer number in it.
    TSettingsArchive::WriteEntry(TLogFile::GetHomeDir() + QStringLiteral("/dealer.zip"),
                                 QStringLiteral("dealer.xml"), R"(<dealer version="1"><dealers>
        <d id="4711"><name>Foto Schäfer</name><street>Zeil 57</street><zip>60313</zip><city>Frankfurt am Main</city><type>SP</type></d>
        </dealers></dealer>)",
                                 TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                 TSettingsArchive::WriteMode::NewArchive);
    Install(FixtureXml(), 120);
    auto repo = TSettings::Create<TArtikelRepository>();
    EXPECT_EQ(repo->Haendler().Id(), 4711);
    EXPECT_EQ(repo->Haendler().Name(), "Foto Schäfer");
    EXPECT_TRUE(repo->Haendler().DeliveryChoice());

    // After this reload the two sources differ: the catalogue reports 815, while the copied dealer
    // is still 4711.
    Install(Renamed(FixtureXml(), ">4711</dealer>", ">815</dealer>"), 60);
    EXPECT_EQ(repo->Katalog()->HaendlerNr(), 815);
    EXPECT_EQ(repo->Haendler().Id(), 4711) << "a number the dealer list does not hold keeps the dealer";
    EXPECT_EQ(repo->Haendler().City(), "Frankfurt am Main");

    // Removing the whole element is different from an unknown number, because it clears the
    // dealer. The ages 120, 60 and 30 seconds make each archive newer than the one before, so the
    // next access rereads it.
    Install(Renamed(FixtureXml(), "<dealer delivery=\"POSTAL\">4711</dealer>", ""), 30);
    EXPECT_TRUE(repo->Katalog()->Haendler().IsEmpty()) << "a catalogue naming no dealer has none";
    EXPECT_FALSE(repo->Postal());
}

TEST_F(ArtikelRepositoryTest, DeletedArchiveKeepsTheCatalogueInMemory)
{
    Install(FixtureXml(), 60);
    auto repo = TSettings::Create<TArtikelRepository>();
    // With the file gone there is nothing newer to read, so both lookups are answered from memory.
    // The catalogue is not replaced by an empty one.
    ASSERT_TRUE(QFile::remove(Archive()));
    EXPECT_EQ(repo->FindArtikel("A1")->Name(), "Abzug 10x15");
    EXPECT_EQ(repo->GetArtikelList()->Count(), 7);
}

TEST_F(ArtikelRepositoryTest, ReloadCausedByAWorkerIsAnnouncedOnTheGuiThread)
{
    Install(FixtureXml(), 120);
    auto repo = TSettings::Create<TArtikelRepository>();
    ScopedListener listener(*repo);
    // The new archive is in place before the worker starts, so it is the lookup on the worker
    // thread that triggers the reload.
    Install(Renamed(FixtureXml(), "name=\"Laden\"", "name=\"Laden neu\""), 30);

    QString seen;
    std::thread worker([&] { seen = repo->FindArtikel("A2")->Name(); });
    // Waiting for the worker makes it sound to read its result here. This thread runs no event
    // loop meanwhile, so the notification is still queued.
    worker.join();
    EXPECT_EQ(seen, "Laden neu");
    EXPECT_EQ(listener.counter.count, 0) << "queued for the GUI thread";
    // Delivers the queued notification. Without this call the count would stay at 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.counter.count, 1);
    EXPECT_TRUE(listener.counter.onGuiThread);
}

TEST_F(ArtikelRepositoryTest, ReadFailuresReachTheCallerWithTheirContext)
{
    Install(Renamed(FixtureXml(), "<height>10</height>", ""), 60);
    try {
        // Loading is part of the creation, so a broken archive throws here and no repository is
        // returned.
        TSettings::Create<TArtikelRepository>();
        FAIL() << "the load must fail";
    } catch (const ApplicationException& e) {
        // The dump runs from the inside out: first the cause, then the context added by Load, then
        // the one added during construction.
        EXPECT_EQ(ExceptionDump(e),
                  QStringList({"Exception: Zu Artikel A1 wurde zwar eine Breite, aber keine Höhe eingegeben",
                               "ApplicationException: error in TArtikelRepository.Load@3",
                               "ApplicationException: TArtikelRepository.AfterConstruction"}));
    }
}

TEST_F(ArtikelRepositoryTest, FailedReloadKeepsWhatWasReadAndIsNotRepeated)
{
    Install(FixtureXml(), 120);
    auto repo = TSettings::Create<TArtikelRepository>();
    ScopedListener listener(*repo);
    // Only A2 gets an unknown surface, so A1 and a1 are read before the failure. The message
    // quotes the value in small letters, as seide.
    Install(Renamed(FixtureXml(), "<oberflaeche>matt</oberflaeche>", "<oberflaeche>Seide</oberflaeche>"), 30);

    try {
        repo->FindArtikel("A1");
        FAIL() << "the reload must fail";
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.Message(), "error in TArtikelRepository.Load@3");
        EXPECT_EQ(ExceptionDump(e).first(), "Exception: seide is no valid value for the TOberflaeche Enum");
    }
    // A failed reload is not announced to listeners.
    EXPECT_EQ(listener.counter.count, 0);
    // This access does not throw: the archive that failed is not read a second time. The catalogue
    // holds the two articles read before the error, so A2 is answered with the empty article.
    EXPECT_EQ(repo->GetArtikelList()->Count(), 2);
    EXPECT_TRUE(repo->FindArtikel("A2")->IsEmpty());
}

TEST_F(ArtikelRepositoryTest, OwnSaveWritesBackWithoutCausingAReload)
{
    Install(FixtureXml(), 60);
    auto repo = TSettings::Create<TArtikelRepository>();
    ScopedListener listener(*repo);
    repo->Save();
    // Saving gives the archive a new date, and the repository has to take it over. Otherwise the
    // next lookup would see its own save as a newer archive and reread it.
    EXPECT_EQ(repo->FileDate(), QFileInfo(Archive()).lastModified());
    repo->FindArtikel("A1");
    EXPECT_EQ(listener.counter.count, 0);

    // The -p option writes the entry to standard output. Using a separate program checks the
    // archive without relying on the repository's own reader.
    const auto unzipped =
        test::RunProgram(QStringLiteral("unzip"), {"-p", "-P", test::SettingsPasswordText(), Archive()});
    ASSERT_EQ(unzipped.exitCode, 0);
    const QString xml = QString::fromUtf8(unzipped.out);
    EXPECT_TRUE(xml.contains(QStringLiteral("<dealer delivery=\"POSTAL\">4711</dealer>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("sourceArticle=\"A1\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("default=\"R0\"")));

    // A second repository has to read from disk, so this shows what was stored and not what the
    // first one holds in memory.
    auto again = TSettings::Create<TArtikelRepository>();
    EXPECT_EQ(again->GetArtikelList()->Count(), 7);
    EXPECT_EQ(again->FindArtikel("A1")->Options()[0].Default(), "R0");
}
