// The online update against the lab simulator, with the window replaced by a recording one.
#include <map>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/business/update/ionlineupdateui.h"
#include "app/kvr/business/update/onlineupdatecontroller.h"
#include "app/kvr/business/update/onlineupdaterun.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/order/auftrag.h"
#include "business/order/auftragposition.h"
#include "business/order/auftragpositionbild.h"
#include "settings/application/applicationurlbuilder.h"
#include "support/labsimfixture.h"
#include "support/onlineupdatefixture.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

using namespace OnlineUpdateTask;

/// Records what the run shows; answers the questions as told.
class RecordingUi : public IOnlineUpdateUi
{
public:
    // Later calls overwrite earlier ones, so a row holds the last status shown for its task; the
    // text that comes with it is dropped.
    void SetTaskStatus(TOnlineUpdateTasks task, TOnlineUpdateStatus status, const QString&) override
    {
        rows[task] = status;
    }
    bool ShowProgramUpdate(bool required) override
    {
        programUpdates.append(required);
        return false;
    }
    // The answer is agbAccepted, true unless a test changes it; the counter tells whether the
    // question came up at all.
    bool ConfirmAgb() override
    {
        ++agbAsked;
        return agbAccepted;
    }
    void ShowNews() override { ++newsShown; }
    void TerminateApplication() override { terminated = true; }

    TOnlineUpdateStatus Row(TOnlineUpdateTasks task) const
    {
        // A task without an entry counts as Pending, so a test can ask for the row of a task that
        // the run left untouched.
        const auto it = rows.find(task);
        return it == rows.end() ? TOnlineUpdateStatus::Pending : it->second;
    }

    std::map<TOnlineUpdateTasks, TOnlineUpdateStatus> rows;
    QList<bool> programUpdates;
    int agbAsked = 0;
    bool agbAccepted = true;
    int newsShown = 0;
    bool terminated = false;
};

/// Runs each update window as a run on this thread, with the file base going to a folder of its own.
class RecordingHost : public IOnlineUpdateHost
{
public:
    // Works synchronously: the run has ended when this returns. `done` is filled after a failed
    // run too, and the error text is kept in lastError for the tests' failure messages.
    bool RunUpdateWindow(TOnlineUpdateTasks tasks, TOnlineUpdateTasks& done) override
    {
        windows.append(tasks);
        // One ui serves all windows of a host, so the rows are emptied first; the counters for
        // news and terms go on adding up from window to window.
        ui.rows.clear();
        TOnlineUpdateRun run(tasks, ui);
        run.SetFilebaseTargetDir(programDir.path());
        const TOnlineUpdateRunResult result = run.Run();
        lastError = result.errorText;
        done = run.Done();
        return result.ok;
    }
    bool ChooseDealer(TAuftrag*) override
    {
        ++dealerChoices;
        return false;
    }
    void ReloadSkins() override { ++skinReloads; }

    RecordingUi ui;
    QTemporaryDir programDir;
    QList<TOnlineUpdateTasks> windows;
    QString lastError;
    int dealerChoices = 0;
    int skinReloads = 0;
};

// Each test gets a running simulator, a home set up against it, and a host with no windows and
// zero counters. GoogleTest calls SetUp once per test, not per table row, so a test that needs a
// fresh simulator and home for each row calls Renew.
class OnlineUpdateControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home = std::make_unique<test::OnlineUpdateHome>(m_lab);
    }
    void TearDown() override { m_home.reset(); }
    /// A fresh simulator and home for the next case of a table.
    void Renew()
    {
        // The home goes before the simulator stops. m_host is not renewed, so its windows and
        // counters carry over to the next case.
        m_home.reset();
        m_lab.Stop();
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home = std::make_unique<test::OnlineUpdateHome>(m_lab);
    }

    static TKvrUpdateInfo& Info() { return TKvrApplicationSettings::Instance().UpdateInfo(); }
    static void StampEverythingToday()
    {
        // The clock is read once for all four stamps, so they cannot fall on two different days
        // around midnight.
        const QDateTime now = QDateTime::currentDateTime();
        Info().SetSystemTime(now);
        Info().SetDealerTime(now);
        Info().SetArtikelTime(now);
        Info().SetFilebaseTime(now);
    }
    int Downloads() const
    {
        // The version query is not counted, so a run that merely connects and checks gives 0.
        return int(m_lab.RequestsFor("system").size() + m_lab.RequestsFor("dealer").size() +
                   m_lab.RequestsFor("articles").size() + m_lab.RequestsFor("filebase").size());
    }
    /// An image position of the article `number` for the picture `file`.
    static TAuftragPositionBild& AddPicture(TAuftrag& auftrag, const QString& number, const QString& file)
    {
        auto position = std::make_unique<TAuftragPositionBild>();
        position->AssignArtikel(*TArtikelRepository::Instance().FindArtikel(number));
        position->SetDirectory(QStringLiteral("/home/anna/Bilder"));
        position->SetFilename(file);
        position->SetAnzahl(1);
        return auftrag.Positionen().Add(std::move(position));
    }

    LabSimFixture m_lab;
    std::unique_ptr<test::OnlineUpdateHome> m_home;
    RecordingHost m_host;
};

// Execute is called unforced here. In each case it must answer false without opening a window or
// sending even the version query.
TEST_F(OnlineUpdateControllerTest, NoWindowAndNoRequestWhenNothingIsDueOrTheCustomerIsNotSetUp)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"everything installed today", [] { StampEverythingToday(); }},
        {"first start", [] { test::OnlineUpdateHome::User().Customer().FirstRun = true; }},
        {"no e-mail address", [] { test::OnlineUpdateHome::User().Customer().SetEmail(QString()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        TOnlineUpdateController controller(m_host);
        EXPECT_FALSE(controller.Execute(false, nullptr));
        EXPECT_TRUE(m_host.windows.isEmpty());
        EXPECT_TRUE(m_lab.Requests().isEmpty());
        // The stamps or customer data arranged for this case would otherwise stay in force and
        // could by themselves keep the next case from running.
        Renew();
    }
}

// The first argument, true, forces the check. One version query goes out, the four download tasks
// end as UpToDate, and the system, dealer and file base data count as up to date afterwards
// although nothing was fetched.
TEST_F(OnlineUpdateControllerTest, ForcedWithEqualVersionsShowsUpToDateDownloadsNothingAndStamps)
{
    TOnlineUpdateController controller(m_host);
    EXPECT_TRUE(controller.Execute(true, nullptr));
    ASSERT_EQ(1, m_host.windows.size());
    EXPECT_EQ(Connect | Check | System | Dealers | Articles | Filebase, m_host.windows[0]);
    EXPECT_EQ(TOnlineUpdateStatus::Done, m_host.ui.Row(Connect));
    EXPECT_EQ(TOnlineUpdateStatus::Done, m_host.ui.Row(Check));
    for (const TOnlineUpdateTasks task : {System, Dealers, Articles, Filebase})
        EXPECT_EQ(TOnlineUpdateStatus::UpToDate, m_host.ui.Row(task)) << task;
    EXPECT_EQ(0, Downloads());
    EXPECT_EQ(1, m_lab.RequestsFor("version").size());
    EXPECT_TRUE(Info().IsSystemUpToDate());
    EXPECT_TRUE(Info().IsDealerUpToDate());
    EXPECT_TRUE(Info().IsFilebaseUpToDate());
    EXPECT_EQ(0, m_host.skinReloads);
    // The first news number is only remembered; the terms of a customer without any count as accepted.
    EXPECT_EQ(0, m_host.ui.newsShown);
    EXPECT_EQ(1, test::OnlineUpdateHome::User().News);
    EXPECT_EQ(0, m_host.ui.agbAsked);
    EXPECT_TRUE(test::OnlineUpdateHome::User().AgbConfirmed);
}

// Each archive gets a version far in the future and the file base a new number, so all four tasks
// have work. The result is checked twice: in the window's rows, then in the settings, repositories
// and files that must hold the new data.
TEST_F(OnlineUpdateControllerTest, NewerArchivesAndFileBaseAreInstalledAndThenRead)
{
    QByteArray system = test::WithVersion(test::OnlineUpdateHome::HomeSystemXml(), "20990101");
    m_home->Serve("system.xml", system);
    m_home->Serve("dealer.xml", test::WithVersion(test::ShippedXml("dealer.xml"), "20990101"));
    // The catalogue has a version of 14 digits, 20990101000000, where the system file and the
    // dealer list have the 8 digits 20990101.
    m_home->Serve("artikelstamm.xml",
                  test::WithVersion(test::CatalogueFor(test::kOnlineUpdateDealer), "20990101000000"));
    QDir().mkpath(m_lab.StateDir() + "/filebase/skin");
    // The path below the server's filebase folder, skin/neu.txt, must turn up unchanged below the
    // host's programDir.
    ASSERT_TRUE(test::WriteAll(m_lab.StateDir() + "/filebase/skin/neu.txt", "neu"));
    m_home->VersionInfo({{"filebase", "7"}});
    int catalogueChanges = 0;
    // The listener refers to the local counter, while the repository is a shared instance that
    // lives on after the test; hence the Detach at the end.
    const TNotifyEvent listener =
        TNotifyEvent::Make(&catalogueChanges, "count", [&](void*) { ++catalogueChanges; });
    TArtikelRepository::Instance().Changed().Attach(listener);

    TOnlineUpdateController controller(m_host);
    EXPECT_TRUE(controller.Execute(false, nullptr)) << m_host.lastError.toStdString();
    for (const TOnlineUpdateTasks task : {System, Dealers, Articles, Filebase})
        EXPECT_EQ(TOnlineUpdateStatus::Done, m_host.ui.Row(task)) << task;
    EXPECT_EQ("20990101", TKvrApplicationSettings::Instance().SystemSettings().Version());
    THaendlerRepository::Instance().CheckReload();
    EXPECT_EQ("20990101", THaendlerRepository::Instance().Version());
    TArtikelRepository::Instance().CheckReload();
    EXPECT_EQ("20990101000000", TArtikelRepository::Instance().Version());
    EXPECT_EQ(QByteArray("neu"), test::ReadAll(m_host.programDir.path() + "/skin/neu.txt"));
    EXPECT_EQ("7", test::OnlineUpdateHome::User().Filebase);
    EXPECT_EQ(1, m_host.skinReloads);
    EXPECT_GE(catalogueChanges, 1);
    TArtikelRepository::Instance().Changed().Detach(listener);
}

// Execute still answers true, though the run stops at the check: the program update is shown once,
// as required, and no download follows.
TEST_F(OnlineUpdateControllerTest, AMinimumVersionAboveTheProgramsDemandsTheUpdateAndRunsNoTask)
{
    m_home->VersionInfo({{"minver", "99.0.0.0"}});
    // A newer dealer list is on offer too, so zero downloads and a Pending dealer row show that
    // the task was held back, not that it had nothing to do.
    m_home->Serve("dealer.xml", test::WithVersion(test::ShippedXml("dealer.xml"), "20990101"));
    TOnlineUpdateController controller(m_host);
    EXPECT_TRUE(controller.Execute(false, nullptr));
    EXPECT_EQ(QList<bool>{true}, m_host.ui.programUpdates);
    EXPECT_EQ(0, Downloads());
    EXPECT_EQ(TOnlineUpdateStatus::Pending, m_host.ui.Row(Dealers));
    EXPECT_TRUE(TKvrApplicationSettings::Instance().IsUpdateRequired());
    EXPECT_FALSE(m_host.ui.terminated);
}

// The new list lacks the user's dealer. With 1001 and 1003 left, the choice is cleared and
// ChooseDealer is called once; with 1003 alone, that dealer is taken without asking and a second
// window fetches its catalogue.
TEST_F(OnlineUpdateControllerTest, AVanishedDealerIsClearedAndTheCatalogueSkipped)
{
    struct Case
    {
        const char* name;
        QList<int> dealersLeft;
        std::optional<int> chosen;
        int windows;
        int dealerChoices;
    };
    const Case cases[] = {
        {"several dealers left: the user chooses", {1001, 1003}, std::nullopt, 1, 1},
        {"one dealer left: it is taken and the update runs again", {1003}, 1003, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedPrompter prompter;
        m_home->Serve("dealer.xml", test::DealersOnly(c.dealersLeft, "20990101"));
        m_home->VersionInfo({{"filebase", "7"}});
        // Each case has a host of its own, because the windows and counters of m_host would add up
        // over the cases.
        RecordingHost host;
        TOnlineUpdateController controller(host);
        controller.Execute(false, nullptr);
        EXPECT_EQ(c.chosen, test::OnlineUpdateHome::User().HaendlerId());
        EXPECT_EQ(
            QStringList{QStringLiteral("Der von Ihnen ausgewählte Händler ist nicht länger verfügbar. Bitte "
                                       "wählen Sie einen neuen Händler.")},
            prompter.Texts());
        ASSERT_EQ(c.windows, host.windows.size());
        // Articles was among the tasks of the first window, so a Pending row for it below means
        // that the run passed it over.
        EXPECT_TRUE(host.windows[0] & Articles);
        EXPECT_EQ(c.dealerChoices, host.dealerChoices);
        // The file base came with the first run; the skins are reloaded all the same.
        EXPECT_EQ(1, host.skinReloads);
        if (c.windows == 1) {
            EXPECT_EQ(TOnlineUpdateStatus::Pending, host.ui.Row(Articles));
            EXPECT_TRUE(m_lab.RequestsFor("articles").isEmpty());
        } else {
            // The second window repeats Connect and Check but adds the articles alone; the dealer
            // list and the file base belonged to the first.
            EXPECT_EQ(Connect | Check | Articles, host.windows[1]);
            ASSERT_EQ(1, m_lab.RequestsFor("articles").size());
            // Compares the last four characters of the number sent, so whatever stands before
            // "1003" does not matter here.
            EXPECT_EQ(
                "1003",
                m_lab.RequestsFor("articles")[0].value("query").toObject().value("hnr").toString().right(4));
        }
        Renew();
    }
}

// Three of the four positions must go: both pictures of 2010, which the new catalogue lacks, and
// the delivery 9001. The picture of 2020 stays and takes the article's new name.
TEST_F(OnlineUpdateControllerTest, ACatalogueWithoutAnArticleRemovesItsPositionsWithOneWarning)
{
    TAuftrag auftrag;
    AddPicture(auftrag, "2010", "a.jpg");
    AddPicture(auftrag, "2010", "b.jpg");
    TAuftragPositionBild& kept = AddPicture(auftrag, "2020", "c.jpg");
    kept.SetBezeichnung(QStringLiteral("alter Name"));
    auto delivery = std::make_unique<TAuftragPosition>();
    delivery->SetArtikelNr(QStringLiteral("9001"));
    auftrag.Positionen().Add(std::move(delivery));
    QByteArray catalogue = test::WithoutArticle(test::CatalogueFor(test::kOnlineUpdateDealer), "2010");
    // Replacing just the start of the name turns "Fotoabzug 10x15 glänzend" into "Neu 10x15
    // glänzend", the text expected for `kept` below.
    catalogue.replace("name=\"Fotoabzug 10x15", "name=\"Neu 10x15");
    // The lab now charges the delivery under another article: the old delivery position goes.
    catalogue.replace("<delivery>9001</delivery>", "<delivery>9000</delivery>");
    m_home->Serve("artikelstamm.xml", test::WithVersion(catalogue, "20990101000000"));
    int orderChanges = 0;
    const TNotifyEvent listener = TNotifyEvent::Make(&orderChanges, "count", [&](void*) { ++orderChanges; });
    auftrag.Changed().Attach(listener);

    test::ScriptedPrompter prompter;
    TOnlineUpdateController controller(m_host);
    EXPECT_TRUE(controller.Execute(false, &auftrag)) << m_host.lastError.toStdString();
    EXPECT_EQ(TOnlineUpdateStatus::Done, m_host.ui.Row(Articles));
    ASSERT_EQ(1, auftrag.GetBildPositionCount());
    // Compares addresses: the surviving position must be the same object, updated in place, and
    // not a new one.
    EXPECT_EQ(&kept, auftrag.GetBildPositionen()[0].get());
    EXPECT_EQ(QStringLiteral("Neu 10x15 glänzend"), kept.Bezeichnung());
    EXPECT_EQ(nullptr, auftrag.FindPosition(QStringLiteral("9001")));
    // The two pictures share one warning with a line each; the delivery position goes without
    // being mentioned in it.
    ASSERT_EQ(1, prompter.shown.size());
    EXPECT_EQ(IPrompter::Kind::Warning, prompter.shown[0].kind);
    EXPECT_EQ(
        QStringLiteral("Die Aktualisierung der Artikel hat ergeben das folgende Positionen leider nicht mehr "
                       "bestellbar  sind und daher aus dem Auftrag entfernt werden mussten: \n\n"
                       "2010, Fotoabzug 9x13 glänzend, /home/anna/Bilder/a.jpg\n"
                       "2010, Fotoabzug 9x13 glänzend, /home/anna/Bilder/b.jpg\n"),
        prompter.shown[0].text);
    // Removing three positions and renaming a fourth reaches the order's listeners as a single
    // change.
    EXPECT_EQ(1, orderChanges);
    // `auftrag` is declared before orderChanges and so destroyed after it; a listener still
    // attached then would refer to a counter that is gone.
    auftrag.Changed().Detach(listener);
}

TEST_F(OnlineUpdateControllerTest, RebindKeepsTheNameOfAPositionWithoutDescriptionAndASystemPositionsPrices)
{
    const TArtikel& artikel = *TArtikelRepository::Instance().FindArtikel("2010");
    struct Case
    {
        const char* name;
        QString dsc;
        bool system;
        QString expectedName;
        double expectedPreis;
    };
    // Each position starts as "eigener Name" at 4.5. The plain one takes name, description and
    // prices from the article; one with an empty description keeps its own name and stays without
    // description; a system position takes the name but keeps 4.5.
    const Case cases[] = {
        {"plain", "alt", false, artikel.Name(), artikel.Preis()},
        {"without description", "", false, "eigener Name", artikel.Preis()},
        {"system position", "alt", true, artikel.Name(), 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAuftragPositionBild position;
        position.SetBezeichnung(QStringLiteral("eigener Name"));
        position.SetDsc(c.dsc);
        position.SetSystemPosition(c.system);
        position.SetPreis(4.5);
        position.SetPreisBasis(4.5);
        TOnlineUpdateController::RebindPosition(position, artikel);
        EXPECT_EQ("2010", position.ArtikelNr());
        EXPECT_EQ(c.expectedName, position.Bezeichnung());
        EXPECT_EQ(c.dsc.isEmpty() ? QString() : artikel.Dsc(), position.Dsc());
        EXPECT_EQ(c.system, position.SystemPosition());
        EXPECT_DOUBLE_EQ(c.expectedPreis, position.Preis());
        EXPECT_DOUBLE_EQ(c.expectedPreis, position.PreisBasis());
    }
}

// Drives one run object twice, without controller or host. The first pass loses the version query;
// the second must begin again at Connect instead of carrying on from the state left behind.
TEST_F(OnlineUpdateControllerTest, ARetryAfterAFailedConnectionRunsEverythingAgain)
{
    m_home->Serve("dealer.xml", test::WithVersion(test::ShippedXml("dealer.xml"), "20990101"));
    m_lab.SetFaults({{"drop", QJsonArray{"version"}}});
    RecordingUi ui;
    TOnlineUpdateRun run(Connect | Check | Dealers, ui);
    const TOnlineUpdateRunResult failed = run.Run();
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.connectionFailed);
    EXPECT_TRUE(
        failed.errorText.startsWith(QStringLiteral("Es kann keine Verbindung mit dem Server hergestellt")));
    EXPECT_EQ(TOnlineUpdateStatus::Running, ui.Row(Connect));
    EXPECT_EQ(TOnlineUpdateStatus::Pending, ui.Row(Dealers));
    EXPECT_EQ(0u, run.Done());

    m_lab.ClearFaults();
    const TOnlineUpdateRunResult retried = run.Run();
    EXPECT_TRUE(retried.ok) << retried.errorText.toStdString();
    EXPECT_EQ(TOnlineUpdateStatus::Done, ui.Row(Connect));
    EXPECT_EQ(TOnlineUpdateStatus::Done, ui.Row(Dealers));
    // Done holds Dealers alone: Connect and Check were carried out as well but are not reported in
    // it.
    EXPECT_EQ(Dealers, run.Done());
    // The dropped request is recorded too, so the two passes give 1 + 1 = 2.
    EXPECT_EQ(2, m_lab.RequestsFor("version").size());
}

// In a query, "+" can be read as a space, "&" starts a new parameter and "=" separates name from
// value, so they go out as %2B, %26 and %3D. "@" has no such role and stays as it is.
TEST_F(OnlineUpdateControllerTest, TheConnectRequestEncodesOnlyWhatWouldChangeTheQuery)
{
    struct Case
    {
        QString mail;
        QString sent;
    };
    const Case cases[] = {
        {"anna@example.com", "anna@example.com"},
        {"anna+foto&x=1@example.com", "anna%2Bfoto%26x%3D1@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mail.toStdString());
        test::OnlineUpdateHome::User().Customer().SetEmail(c.mail);
        RecordingUi ui;
        TOnlineUpdateRun run(Connect | Check, ui);
        EXPECT_TRUE(run.Run().ok);
        const auto& settings = TKvrApplicationSettings::Instance();
        const QString expected =
            QStringLiteral("mail=%1&version=%2&dist=%3&znr=%4&os=%5")
                .arg(c.sent, TApplicationSettings::GetFileVersion(),
                     settings.VersionSettings().Distribution(),
                     TApplicationUrlBuilder::FormatId(settings.VersionSettings().Zentrale().Id()),
                     settings.OsCode());
        const auto requests = m_lab.RequestsFor("version");
        ASSERT_FALSE(requests.isEmpty());
        // There is no Renew between these cases, so earlier requests may still be listed; the last
        // one belongs to this case.
        EXPECT_EQ(expected, requests.last().value("rawquery").toString());
        EXPECT_EQ(settings.KvrSystemSettings().KvrUrls().Version, requests.last().value("path").toString());
        // Once decoded by the simulator, the address must equal the one entered, which shows that
        // the escaping loses nothing.
        EXPECT_EQ(c.mail, requests.last().value("query").toObject().value("mail").toString());
    }
}

// The exception comes from the constructor, so a task set without Check fails before Run can be
// called.
TEST_F(OnlineUpdateControllerTest, ARunWithoutTheCheckIsAProgrammingError)
{
    RecordingUi ui;
    EXPECT_THROW(TOnlineUpdateRun(Connect | System, ui), std::logic_error);
}

} // namespace
} // namespace kvr
