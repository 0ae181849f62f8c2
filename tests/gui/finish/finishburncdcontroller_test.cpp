// The burn page's work over a scripted drive: the free space and the split with its question, the
// discs one after another with their folders and contents, the refusals before writing, and the real
// writer on a stdio: pseudo-drive whose description equals the directory export's.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/export/auftragdirectoryexporter.h"
#include "business/order/auftragpositioncdfile.h"
#include "gui/finish/finishburncdcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "platform/disc/isodiscburner.h"
#include "settings/core/installationconfig.h"
#include "settings/user/usersettings.h"
#include "support/auftragsenderfixture.h"
#include "support/fakediscburner.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

using Answer = IPrompter::Answer;

// Puts the controller over a fake drive that records writes instead of burning. The tests call the
// timer ticks themselves and merely count OnNext, so a burn can be taken from Start to its end
// without waiting for real time.
class FinishBurnCdTest : public test::AuftragSenderLabTest
{
protected:
    void SetUp() override
    {
        AuftragSenderLabTest::SetUp();
        // The drive is looked up by this settings name. If no device bears it, nothing is ejected
        // and the start is refused, as the test with another burner name shows.
        TApplicationSettings::Instance().UserSettings().Recorder().Name = m_burner.devices.front().Name;
        m_controller = std::make_unique<TFinishBurnCdController>(m_grid, m_burner);
        // An empty wait function keeps the controller's pauses from slowing the tests down.
        m_controller->SetWait([](int) {});
        m_controller->OnNext = [this] { ++m_nexts; };
    }

    void TearDown() override
    {
        // The controller was given a raw pointer to the order, so it is destroyed before the base
        // fixture is taken down.
        m_controller.reset();
        AuftragSenderLabTest::TearDown();
    }

    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < m_grid.Model().Count(); ++i)
            rows << m_grid.Model().Row(i).Beschreibung;
        return rows;
    }
    // Picks the rows with status 1, the mark for errors, in grid order. Progress and information
    // rows drop out, so a test can compare the complete list of complaints.
    QStringList ErrorRows() const
    {
        QStringList rows;
        for (int i = 0; i < m_grid.Model().Count(); ++i) {
            if (m_grid.Model().Row(i).Status == 1)
                rows << m_grid.Model().Row(i).Beschreibung;
        }
        return rows;
    }

    /// Adds an image position of `megabytes` whose file holds nothing (a sparse file).
    void AddLargeBild(const QString& name, qint64 megabytes)
    {
        const QString path = QDir(m_work.path()).filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The split works from file sizes, so length alone is enough: 250 megabytes become
        // 262,144,000 bytes without data being written. A failing ASSERT here leaves only this
        // helper; the calling test would go on with a picture missing.
        ASSERT_TRUE(file.resize(megabytes * 1024 * 1024));
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetAnzahl(1);
        bild->SetDirectory(m_work.path());
        bild->SetFilename(name);
        m_auftrag->Positionen().Add(std::move(bild));
    }

    /// Shows the page, starts, and polls the writes to their end.
    void ShowAndBurn()
    {
        m_controller->SetAuftrag(m_auftrag.get());
        m_controller->Show();
        StartAndPoll();
    }
    // Stands in for the two timers. Each pass fires at most one tick, progress before the change
    // to the next disc. The restart test shows that one disc needs two progress ticks, so 20
    // passes are ample for two discs, and a burn that stays busy ends the loop instead of hanging
    // it. It can also be called without Show to restart a failed burn.
    void StartAndPoll()
    {
        m_controller->Start();
        for (int guard = 0; guard < 20 && m_controller->IsBusy(); ++guard) {
            if (m_controller->ProgressTimerActive())
                m_controller->ProgressTick();
            else if (m_controller->BurnNextTimerActive())
                m_controller->BurnNextTick();
        }
    }

    // Joins folder and file name into one string, so that a single list comparison covers content,
    // order and target folder of a disc.
    static QStringList Names(const QList<test::FakeDiscBurner::Inserted>& files)
    {
        QStringList names;
        for (const auto& file : files)
            names << file.folder + QLatin1Char('/') + file.name;
        return names;
    }

    // Grid and burner are declared before the controller because it is constructed from both and
    // must not outlive them.
    TFraStatusGrid m_grid{nullptr, TFinishBurnCdController::kDescriptionWidth};
    test::FakeDiscBurner m_burner;
    std::unique_ptr<TFinishBurnCdController> m_controller;
    int m_nexts = 0;
};

TEST_F(FinishBurnCdTest, FreeBlocksGiveTheMegabytesTheCapacityAndTheQuestionForMoreDiscs)
{
    // No generated pictures, so the four large files alone decide how the order is split.
    MakeAuftrag(0);
    for (int i = 1; i <= 4; ++i)
        AddLargeBild(QStringLiteral("%1-gross.jpg").arg(i), 250);
    // The prompter is never handed to the controller: creating it is enough to catch the
    // questions, so it has to exist before ShowAndBurn and stay alive throughout.
    test::ScriptedPrompter prompter({Answer::No});
    ShowAndBurn();

    // 300,000 blocks are 586 MB; at 97 % the discs take 568 MB, so 1,000 MB need two.
    EXPECT_TRUE(Rows().contains(QStringLiteral("586 MB auf dem Datenträger verfügbar")))
        << Rows().join('\n').toStdString();
    EXPECT_TRUE(Rows().contains(QStringLiteral("Anzahl der benötigten Datenträger: 2")));
    // Two pictures make 500 MB and fit below the 568 MB limit; a third would make 750 MB. The four
    // therefore split into two and two.
    ASSERT_EQ(m_controller->DiscOrders().size(), 2u);
    EXPECT_EQ(m_controller->DiscOrders()[0]->GetBildPositionCount(), 2);
    // The question names the full 586 MB of the disc, not the reduced size the split works with.
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral(
                                    "Es werden 2 Datenträger à 586 MB benötigt. Wollen Sie fortfahren?")});
    EXPECT_EQ(Rows().last(), QStringLiteral("Der Vorgang wurde abgebrochen."));
    // Declining ends the job before the drive is asked to write anything.
    EXPECT_EQ(m_burner.writes, 0);
    EXPECT_FALSE(m_controller->IsBusy());
}

TEST_F(FinishBurnCdTest, TwoDiscsAreWrittenOneAfterTheOtherEachIntoAFolderOfItsOwn)
{
    MakeAuftrag(0);
    for (int i = 1; i <= 4; ++i)
        AddLargeBild(QStringLiteral("%1-gross.jpg").arg(i), 250);
    test::ScriptedPrompter prompter({Answer::Yes});
    bool busyBetweenDiscs = false;
    // Samples the busy state while exactly one disc is written. The page must stay busy in this
    // gap, or its buttons would be released halfway through the job.
    m_controller->OnButtonsChanged = [&] {
        if (m_burner.written.size() == 1)
            busyBetweenDiscs = m_controller->IsBusy();
    };
    ShowAndBurn();

    ASSERT_EQ(m_burner.written.size(), 2) << Rows().join('\n').toStdString();
    // Picture numbers start again at 1 on each disc. The second disc's 1-gross.jpg is the order's
    // third picture, which only the source path checked below can tell.
    EXPECT_EQ(Names(m_burner.written[0]), (QStringList{"123456/1-gross.jpg", "123456/2-gross.jpg",
                                                       "123456/auftrag.zip", "123456/auftrag.kvr"}));
    EXPECT_EQ(Names(m_burner.written[1]), (QStringList{"123456.01/1-gross.jpg", "123456.01/2-gross.jpg",
                                                       "123456.01/auftrag.zip", "123456.01/auftrag.kvr"}));
    EXPECT_EQ(m_burner.written[1][0].source, QDir(m_work.path()).filePath(QStringLiteral("3-gross.jpg")));
    // The disc is left open so that a later session can be added, which the test with the real
    // writer relies on.
    EXPECT_FALSE(m_burner.lastOptions.Finalize);
    EXPECT_TRUE(m_burner.lastOptions.Joliet);
    EXPECT_TRUE(m_burner.lastOptions.ReplaceExistingFiles);

    const QStringList expected{
        QStringLiteral("Datenträger 1 von 2 - Vorbereiten"), QStringLiteral("Datenträger 1 von 2 - Brennen"),
        QStringLiteral("Datenträger 1 von 2 - Abschließen"), QStringLiteral("Brennvorgang erfolgreich"),
        QStringLiteral("Datenträger 2 von 2 - Vorbereiten"), QStringLiteral("Datenträger 2 von 2 - Brennen"),
        QStringLiteral("Datenträger 2 von 2 - Abschließen"), QStringLiteral("Brennvorgang erfolgreich")};
    // Compares just the last eight rows, four per disc, and so ignores what Show wrote about free
    // space and disc count.
    EXPECT_EQ(Rows().mid(Rows().size() - expected.size()), expected);
    EXPECT_EQ(prompter.Texts().last(), QStringLiteral("Bitte legen Sie den nächsten Datenträger ein."));
    // One entry per disc, each with a leading slash, joined by commas in burning order.
    EXPECT_EQ(m_auftrag->ExportMediumDir(), QStringLiteral("/123456,/123456.01"));
    EXPECT_TRUE(busyBetweenDiscs);
    // The page moves on once for the whole job, not once per disc.
    EXPECT_EQ(m_nexts, 1);
    EXPECT_FALSE(m_controller->IsBusy());
    // Opened when shown and after each disc.
    EXPECT_EQ(m_burner.ejects, 3);
}

TEST_F(FinishBurnCdTest, VoucherIsReportedOnceWhileTheFirstDiscIsPreparedEvenAcrossARestart)
{
    MakeAuftrag(0);
    for (int i = 1; i <= 4; ++i)
        AddLargeBild(QStringLiteral("%1-gross.jpg").arg(i), 250);
    m_auftrag->Gutschein().SetNr(QStringLiteral("KVR10P"));
    test::ScriptedPrompter prompter({Answer::Yes, Answer::Yes});
    // Lets the first write fail after the voucher has been reported, which is the state a restart
    // has to cope with.
    m_burner.writeError = QStringLiteral("Medium defekt");
    ShowAndBurn();
    // The voucher counts as used although the burn failed, because it is reported before the write
    // begins.
    EXPECT_TRUE(m_auftrag->Gutschein().Used());
    EXPECT_EQ(LabRequestsFor(QStringLiteral("bon.use")).size(), 1);
    const QString row = QStringLiteral("Gutschein an Server übermitteln");
    // The voucher row must stand directly before the first burn row. If both were missing, the sum
    // would be 0 against -1, so the check cannot pass by absence.
    EXPECT_EQ(Rows().indexOf(row) + 1, Rows().indexOf(QStringLiteral("Datenträger 1 von 2 - Brennen")));

    m_burner.writeError.clear();
    // Restarts without SetAuftrag and Show. The order still has its voucher marked as used, so no
    // second request and no second row may appear.
    StartAndPoll();
    EXPECT_EQ(m_burner.written.size(), 2);
    EXPECT_EQ(LabRequestsFor(QStringLiteral("bon.use")).size(), 1);
    EXPECT_EQ(Rows().count(row), 1);
}

TEST_F(FinishBurnCdTest, NextDiscMissingAsksToInsertOneAndItsCancelEndsTheBurning)
{
    MakeAuftrag(0);
    for (int i = 1; i <= 4; ++i)
        AddLargeBild(QStringLiteral("%1-gross.jpg").arg(i), 250);
    // Answers in the order they are asked for: yes to two discs, OK to inserting the next one,
    // cancel once the drive reports none.
    test::ScriptedPrompter prompter({Answer::Yes, Answer::Ok, Answer::Cancel});
    // Takes the disc away as soon as the first one is written, so the drive is empty exactly when
    // the second is due.
    m_controller->OnStateChanged = [this] {
        if (m_burner.written.size() == 1)
            m_burner.ready = false;
    };
    ShowAndBurn();

    EXPECT_EQ(m_burner.written.size(), 1);
    ASSERT_EQ(prompter.shown.size(), 3);
    EXPECT_EQ(prompter.shown[2].text, QStringLiteral("Bitte legen Sie einen Datenträger ein."));
    // Between discs an empty drive leads to a question with a retry. Before the first disc the
    // same text is just an error row, as the drive problem test shows.
    EXPECT_EQ(prompter.shown[2].buttons, (QList<Answer>{Answer::Retry, Answer::Cancel}));
    EXPECT_EQ(Rows().last(), QStringLiteral("Der Vorgang wurde abgebrochen."));
    EXPECT_FALSE(m_controller->IsBusy());
    // One finished disc out of two is not enough to move on.
    EXPECT_EQ(m_nexts, 0);
}

TEST_F(FinishBurnCdTest, DiscFolderTakesTheFirstFreeSuffix)
{
    // The plain name wins whenever it is free, even if a suffixed one exists: with "andere" and
    // "123456.01" on the disc the result is "123456". Otherwise the suffix counts up from .01 to
    // the first gap.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{}, "123456"},
        {{"123456"}, "123456.01"},
        {{"123456", "123456.01"}, "123456.02"},
        {{"andere", "123456.01"}, "123456"},
    };
    for (const auto& [existing, folder] : cases)
        EXPECT_EQ(TFinishBurnCdController::DiscFolder(existing), folder) << existing.join(',').toStdString();

    MakeAuftrag(2);
    // The same rule through a whole burn: two folders are already on the disc, so both the written
    // files and the order's medium directory must carry .02.
    m_burner.rootFolders = QStringList{QStringLiteral("123456"), QStringLiteral("123456.01")};
    ShowAndBurn();
    ASSERT_EQ(m_burner.written.size(), 1) << Rows().join('\n').toStdString();
    EXPECT_EQ(m_burner.written[0].first().folder, QStringLiteral("123456.02"));
    EXPECT_EQ(m_auftrag->ExportMediumDir(), QStringLiteral("/123456.02"));
}

TEST_F(FinishBurnCdTest, DiscOnlyOrderHoldsItsPicturesAndExtraFilesWithoutDescriptionAndContainer)
{
    MakeAuftrag(2);
    m_auftrag->SetCdOnly(true);
    const QString extra = QDir(m_work.path()).filePath(QStringLiteral("Vertrag-2026.pdf"));
    ASSERT_TRUE(test::WriteAll(extra, QByteArray(3000, 'p')));
    auto file = std::make_unique<TAuftragPositionCdFile>();
    file->SetDirectory(m_work.path());
    file->SetFilename(QStringLiteral("Vertrag-2026.pdf"));
    m_auftrag->Positionen().Add(std::move(file));
    ShowAndBurn();

    ASSERT_EQ(m_burner.written.size(), 1) << Rows().join('\n').toStdString();
    // The part of a file name before the dash gives way to the position number, so
    // Vertrag-2026.pdf in third place becomes 3-2026.pdf. Neither auftrag.zip nor auftrag.kvr is
    // added for such an order.
    EXPECT_EQ(Names(m_burner.written[0]),
              (QStringList{"123456/1-bild1.jpg", "123456/2-bild2.jpg", "123456/3-2026.pdf"}));
}

TEST_F(FinishBurnCdTest, DiscTooSmallForTheImageIsRefusedBeforeWriting)
{
    MakeAuftrag(2);
    // One block too many is enough for the refusal. At 2,048 bytes per block both values are about
    // 1.95 MB, which is why the message shows 2 MB on either side: the comparison is made in
    // blocks, not in rounded megabytes.
    m_burner.freeBlocks = 1000;
    m_burner.imageBlocks = 1001;
    ShowAndBurn();

    // The image has to be prepared before its size is known, so the refusal comes after that step
    // and must cancel the prepared image again.
    EXPECT_EQ(m_burner.prepared, 1);
    EXPECT_EQ(m_burner.cancelledImages, 1);
    EXPECT_EQ(m_burner.writes, 0);
    EXPECT_EQ(ErrorRows(),
              (QStringList{QStringLiteral("Es ist zu wenig Platz auf dem Datenträger vorhanden. Es werden "
                                          "2 MB benötigt. Es sind nur 2 MB vorhanden."),
                           QStringLiteral("Der Vorgang wurde abgebrochen.")}));
    EXPECT_FALSE(m_controller->IsBusy());
    EXPECT_EQ(m_nexts, 0);
}

TEST_F(FinishBurnCdTest, DriveAndDiscProblemsEndWithTheirRowAndTheAbort)
{
    // Each case alters a fresh burner through its script. An empty row means that the abort row is
    // the only one expected.
    struct Case
    {
        const char* what;
        std::function<void(test::FakeDiscBurner&)> script;
        QString row;
    };
    const std::vector<Case> cases = {
        {"no disc", [](auto& b) { b.ready = false; },
         QStringLiteral("Bitte legen Sie einen Datenträger ein.")},
        {"full disc", [](auto& b) { b.freeBlocks = 0; },
         QStringLiteral("Der Datenträger ist nicht beschreibbar bzw. ist kein Platz verfügbar.")},
        {"reader", [](auto& b) { b.devices.front().Writer = false; },
         QStringLiteral("Das Gerät KVR Writer erlaubt keinen Schreibzugriff")},
        {"refused start", [](auto& b) { b.startsWrite = false; }, QString()},
    };
    MakeAuftrag(1);
    for (const Case& c : cases) {
        // Burner and controller are new for each case, but the grid is shared, so rows of the
        // previous case must be gone when the errors are compared.
        test::FakeDiscBurner burner;
        c.script(burner);
        TFinishBurnCdController controller(m_grid, burner);
        controller.SetAuftrag(m_auftrag.get());
        controller.Show();
        // No ticks follow: in these cases the job has to be over when Start returns.
        controller.Start();
        QStringList expected;
        if (!c.row.isEmpty())
            expected << c.row;
        expected << QStringLiteral("Der Vorgang wurde abgebrochen.");
        EXPECT_EQ(ErrorRows(), expected) << c.what;
        EXPECT_FALSE(controller.IsBusy()) << c.what;
        EXPECT_TRUE(burner.written.isEmpty()) << c.what;
    }
}

TEST_F(FinishBurnCdTest, FailedWriteShowsTheReasonAndARestartListsTheFolderOnce)
{
    MakeAuftrag(1);
    m_burner.writeError = QStringLiteral("Medium defekt");
    ShowAndBurn();
    // A write that fails midway leaves its reason as the sole error row; the abort row seen in the
    // refusals is not added.
    EXPECT_EQ(ErrorRows(), QStringList{QStringLiteral("Brennvorgang fehlgeschlagen: Medium defekt")});
    EXPECT_FALSE(m_controller->IsBusy());
    EXPECT_EQ(m_nexts, 0);

    m_burner.writeError.clear();
    // Pretends the folder was noted by an earlier run. The disc has no folder yet, so the restart
    // picks /123456 again and must not list it twice.
    m_auftrag->SetExportMediumDir(QStringLiteral("/123456"));
    m_controller->Start();
    m_controller->ProgressTick();
    m_controller->ProgressTick();
    // The failed attempt counts here too, whereas the fake's written list holds successful discs
    // only.
    EXPECT_EQ(m_burner.writes, 2);
    EXPECT_EQ(m_auftrag->ExportMediumDir(), QStringLiteral("/123456"));
    EXPECT_EQ(m_nexts, 1);
}

TEST_F(FinishBurnCdTest, WithoutADriveNothingIsEjectedAndAMissingBurnerEndsTheStart)
{
    MakeAuftrag(1);
    TApplicationSettings::Instance().UserSettings().Recorder().Name = QStringLiteral("Anderer Brenner");
    m_controller->SetAuftrag(m_auftrag.get());
    m_controller->Show();
    EXPECT_EQ(m_burner.ejects, 0);
    m_controller->Start();
    // The two blanks in a row are the place of the device name, which is empty because no drive
    // matched the settings.
    EXPECT_EQ(ErrorRows(), (QStringList{QStringLiteral("Das Gerät  erlaubt keinen Schreibzugriff"),
                                        QStringLiteral("Der Vorgang wurde abgebrochen.")}));
    EXPECT_EQ(m_burner.ejects, 0);

    const std::vector<std::pair<std::function<void(test::FakeDiscBurner&)>, QString>> cases = {
        {[](auto& b) { b.initializes = false; }, QStringLiteral("ASPI konnte nicht initialisiert werden.")},
        {[](auto& b) { b.devices.clear(); },
         QStringLiteral("Es konnte kein CD/DVD-Brenner gefunden werden.")},
    };
    for (const auto& [script, row] : cases) {
        test::FakeDiscBurner burner;
        script(burner);
        TFinishBurnCdController controller(m_grid, burner);
        // Both failures surface in Show, before an order is needed, so none is set. They leave one
        // row and end with a SilentAbort, without the abort row that a failed Start adds.
        EXPECT_THROW(controller.Show(), SilentAbort);
        EXPECT_EQ(ErrorRows(), QStringList{row});
        EXPECT_EQ(burner.ejects, 0);
    }
}

/// The real writer on a file in a temp folder.
class FinishBurnCdStdioTest : public test::AuftragSenderLabTest
{
protected:
    // Runs the xorriso program, which must be installed, and returns its standard output. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value; its error output is
    // printed on failure.
    static QString Xorriso(const QStringList& arguments)
    {
        const test::ProcessResult result = test::RunProgram(QStringLiteral("xorriso"), arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QString::fromUtf8(result.out);
    }
};

TEST_F(FinishBurnCdStdioTest, TwoOrdersBecomeTwoSessionsWithTheDescriptionOfTheDirectoryExport)
{
    QTemporaryDir disc;
    ASSERT_TRUE(disc.isValid());
    const QString image = disc.filePath(QStringLiteral("disc.iso"));
    // The stdio: prefix makes libburn treat an ordinary file as a drive. The same string serves as
    // device address and as recorder name, so the controller finds it.
    const QString address = QStringLiteral("stdio:") + image;
    TApplicationSettings::Instance().UserSettings().Recorder().Name = address;
    TIsoDiscBurner burner({address});
    TFraStatusGrid grid(nullptr, TFinishBurnCdController::kDescriptionWidth);
    TFinishBurnCdController controller(grid, burner);
    int nexts = 0;
    controller.OnNext = [&] { ++nexts; };

    TAuftrag& first = MakeAuftrag(2);
    first.Kunde().SetName(QStringLiteral("Jörg Übermuth"));
    for (int order = 0; order < 2; ++order) {
        // The second order is made only after the first is burnt, and m_auftrag is therefore read
        // anew in each pass.
        if (order == 1)
            MakeAuftrag(3);
        controller.SetAuftrag(m_auftrag.get());
        controller.Show();
        controller.Start();
        // The writer works in real time here. 6,000 passes of 10 ms allow at least a minute per
        // order before the check on nexts fails.
        for (int guard = 0; guard < 6000 && controller.ProgressTimerActive(); ++guard) {
            QThread::msleep(10);
            controller.ProgressTick();
        }
        ASSERT_EQ(nexts, order + 1);
    }
    // The folder of the first session was read back from the image, so the second order had to
    // take the suffix.
    EXPECT_EQ(m_auftrag->ExportMediumDir(), QStringLiteral("/123456.01"));

    const QString indev = QStringLiteral("stdio:") + image;
    const QString root = Xorriso({"-indev", indev, "-ls", "/"});
    EXPECT_TRUE(root.contains(QStringLiteral("'123456'")) && root.contains(QStringLiteral("'123456.01'")))
        << root.toStdString();
    // With Rock Ridge switched off, the names come from the Joliet tree, which is checked
    // separately this way.
    const QString joliet =
        Xorriso({"-rockridge", "off", "-joliet", "on", "-indev", indev, "-ls", "/123456.01"});
    for (const QString& name :
         QStringList{"1-bild1.jpg", "2-bild2.jpg", "3-bild3.jpg", "auftrag.zip", "auftrag.kvr"})
        EXPECT_TRUE(joliet.contains(QLatin1Char('\'') + name + QLatin1Char('\''))) << joliet.toStdString();
    // Two sessions prove that the second burn was appended and did not replace the first.
    EXPECT_EQ(Xorriso({"-indev", indev, "-toc"}).count(QStringLiteral("ISO session")), 2);

    // The same order exported into a folder writes the same description.
    QTemporaryDir out;
    // Without -osirrox on, xorriso refuses to copy files from the image to the disk.
    Xorriso({"-osirrox", "on", "-indev", indev, "-extract", "/123456.01/auftrag.zip",
             out.filePath("auftrag.zip")});
    // unzip -p sends the unpacked bytes straight to standard output, so the description can be
    // compared without a temporary file.
    const QByteArray burnt =
        test::RunProgram(QStringLiteral("unzip"),
                         {QStringLiteral("-p"), QStringLiteral("-P"),
                          QString::fromLatin1(TInstallationConfig::Instance().DescriptionPassword()),
                          out.filePath("auftrag.zip"), QStringLiteral("auftrag.dsc")})
            .out;
    // The exit code of unzip is not looked at; a wrong password or a missing entry shows up here
    // as empty output.
    ASSERT_FALSE(burnt.isEmpty());
    // Without encryption the exporter leaves auftrag.dsc as a plain file that can be read and
    // compared directly.
    TApplicationSettings::Instance().UserSettings().DirectoryExport().Encryption = false;
    TApplicationSettings::Instance().UserSettings().DirectoryExport().ImageUploadOptimization = false;
    TAuftragDirectoryExporter exporter(*m_auftrag, out.filePath("export"), 0, 0);
    // Execute does the whole export in this call, so its result can be checked on the next line
    // without an event loop.
    exporter.Execute();
    ASSERT_TRUE(exporter.Done()) << exporter.StatusText().toStdString();
    EXPECT_EQ(burnt, test::ReadAll(QDir(exporter.ExportFolder()).filePath(QStringLiteral("auftrag.dsc"))));
}

} // namespace
} // namespace kvr
