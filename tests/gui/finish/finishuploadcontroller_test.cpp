// The upload page's logic with a scripted transfer: the choice of sender for a new booking, the
// overview's booked order, a retry and a changed protocol; the buttons, the title percentage, the hint
// after a failure at the first request and the steps around a good transfer.
#include <QColor>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/transfer/auftraghttpsender.h"
#include "gui/finish/finishuploadcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "settings/user/usersettings.h"
#include "support/auftraghomefixture.h"
#include "support/fakefinishsender.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

using test::FakeFactory;
using test::FakeSender;
using test::Journal;

// The fixture runs a real controller and a real grid on a scripted sender factory. Creating,
// starting, resuming, withdrawing, cancelling and freeing a sender leave lines in m_journal, and a
// test plays the server's part through Report, Progress and End on m_factory.last. What the
// controller does in return is read from the grid's rows, the journal, the title updates and the
// counters fed by its callbacks. A test usually calls Show, ends or advances the transfer, clears
// the journal and then checks the next step alone.
class FinishUploadControllerTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        test::AuftragHomeTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        // Four pictures with one file each, so the title percentages below divide by 4. The hues
        // run from 60 to 240, which gives each picture its own colour.
        for (int i = 1; i <= 4; ++i)
            AddBild(QStringLiteral("bild%1.jpg").arg(i), QColor::fromHsv(i * 60, 180, 200));
        m_controller = std::make_unique<TFinishUploadController>(m_grid, m_factory);
        m_controller->SetAuftrag(&m_auftrag);
        // The wait is recorded and not slept, so a test checks the length of a pause without
        // taking that long.
        m_controller->SetWait([this](int ms) { m_waits << ms; });
        m_controller->OnNext = [this] { ++m_next; };
        m_controller->OnPrevious = [this] { ++m_previous; };
        m_controller->OnStateChanged = [this] { ++m_stateChanged; };
        TApplicationSettings::Instance().SetOnProgress(
            [this](TApplicationSettings&, int state, int percent) { m_title << QPoint(state, percent); });
        // The protocol lives in a settings object shared by the whole process, so it is set for
        // each test and does not depend on what an earlier test chose.
        UseProtocol(TInternetUserSettingsProtocol::ipFtp);
    }
    void TearDown() override
    {
        // The controller goes first, while the order, the grid and the factory it works on still
        // exist and before the base class takes down its part.
        m_controller.reset();
        test::AuftragHomeTest::TearDown();
    }

    // Writes a real JPEG and adds a position of quantity 1 that points to it, so the controller
    // finds a file for the position. The order takes ownership of the position.
    void AddBild(const QString& name, const QColor& colour)
    {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(m_work.path()).filePath(name), "JPG"));
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetAnzahl(1);
        bild->SetDirectory(m_work.path());
        bild->SetFilename(name);
        m_auftrag.Positionen().Add(std::move(bild));
    }
    // A test may call this between a failure and a retry: the new value then counts for the next
    // StartUpload.
    static void UseProtocol(TInternetUserSettingsProtocol protocol)
    {
        TApplicationSettings::Instance().UserSettings().Internet().Protocol = protocol;
    }
    // Gives the row texts from top to bottom, so the last entry is the newest row.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < m_grid.Model().Count(); ++i)
            rows << m_grid.Model().Row(i).Beschreibung;
        return rows;
    }

    QTemporaryDir m_work;
    TAuftrag m_auftrag;
    TFraStatusGrid m_grid{nullptr, TFinishUploadController::kDescriptionWidth};
    // Declared before m_factory, which is constructed with it.
    Journal m_journal;
    FakeFactory m_factory{m_journal};
    // Declared after the order, the grid and the factory, so member destruction would also remove
    // the controller before them.
    std::unique_ptr<TFinishUploadController> m_controller;
    QList<int> m_waits;
    // One title update per entry, with the state as x and the percentage as y: QPoint(1, 38) is
    // state 1 at 38 percent.
    QList<QPoint> m_title;
    int m_next = 0;
    int m_previous = 0;
    int m_stateChanged = 0;
};

TEST_F(FinishUploadControllerTest, ShowingThePageEstimatesAndBooksANewOrderWithTheUsersProtocol)
{
    m_controller->Show();

    // The number in a journal line tells the senders apart: the first one made is 1, and the retry
    // tests below get a 2.
    EXPECT_EQ(m_journal.calls, (QStringList{"create Ftp 1", "start 1"}));
    ASSERT_EQ(Rows().size(), 2);
    // The estimate depends on the size of the JPEG files, so only the text around the number is
    // compared.
    EXPECT_TRUE(Rows()[0].startsWith(QStringLiteral("Geschätzte Datenmenge "))) << Rows()[0].toStdString();
    EXPECT_TRUE(Rows()[0].endsWith(QStringLiteral(" MB")));
    EXPECT_EQ(Rows()[1], QStringLiteral("Übertragung mit Ftp starten"));
    EXPECT_TRUE(m_controller->IsUploadActive());
    EXPECT_EQ(m_title.value(0), QPoint(0, 0));
}

TEST_F(FinishUploadControllerTest, TheOverviewsBookedOrderIsTakenOverOnceAndThenLeftToTheOverview)
{
    UseProtocol(TInternetUserSettingsProtocol::ipHttp);
    // The sender is a local object of the test: the controller borrows it through the pointer and
    // must not delete it.
    TAuftragHttpSender booked(m_auftrag, true);
    m_controller->SetRegisteredSender(&booked);
    m_controller->Show();

    // The line says "take over" and not "create", so the order the overview has booked goes on and
    // no second one is made.
    EXPECT_EQ(m_journal.calls, (QStringList{"take over Http 1", "start 1"}));
    // The pointer is gone after its first use, so a later upload cannot take over the same sender
    // again.
    EXPECT_EQ(m_controller->RegisteredSender(), nullptr);
    EXPECT_EQ(Rows().last(), QStringLiteral("Übertragung mit Http starten"));
}

TEST_F(FinishUploadControllerTest, ARetryContinuesTheFailedOrderAfterItsLastCompleteFile)
{
    m_controller->Show();
    // The 1 is the zero-based index of the last complete file, so two of the four files have
    // arrived.
    m_factory.last->End(TAuftragSenderStatus::Fehler, 1, QStringLiteral("Verbindung verloren"));
    EXPECT_TRUE(m_controller->Buttons().NextVisible);

    m_journal.calls.clear();
    m_controller->StartUpload();

    // The new sender is made from the failed one before that is freed, because it takes over its
    // order number and file index. Freeing first would lose both.
    EXPECT_EQ(m_journal.calls, (QStringList{"resume Ftp 2 from 1", "free 1", "start 2"}));
    // Still the number of the first order; a newly booked one would be 4702, as in the next test.
    EXPECT_EQ(m_controller->Sender()->OrderNumber(), QStringLiteral("4701"));
    EXPECT_EQ(m_controller->Sender()->ResumeIndex(), 1);
}

TEST_F(FinishUploadControllerTest, AChangedProtocolWithdrawsTheFailedOrderAndBooksANewOne)
{
    m_controller->Show();
    m_factory.last->End(TAuftragSenderStatus::Fehler, 1);
    UseProtocol(TInternetUserSettingsProtocol::ipHttp);
    // The capture has to exist before StartUpload, as the message is logged during that call.
    test::LogCapture log;

    m_journal.calls.clear();
    m_controller->StartUpload();

    // The order of steps differs from a resume: nothing is carried over, so the old order is
    // withdrawn and its sender freed before the new one is booked.
    EXPECT_EQ(m_journal.calls, (QStringList{"withdraw 1", "free 1", "create Http 2", "start 2"}));
    EXPECT_TRUE(log.Lines().contains(
        QStringLiteral("Upload class changed from TAuftragFtpSender to TAuftragHttpSender")));
    EXPECT_EQ(m_controller->Sender()->OrderNumber(), QStringLiteral("4702"));
}

TEST_F(FinishUploadControllerTest, ButtonsFollowTheTransfer)
{
    struct Case
    {
        const char* name;
        TAuftragSenderStatus end; // Verbinden: still running
        bool next;
        bool cancel;
        bool previous;
    };
    const Case cases[] = {
        {"running", TAuftragSenderStatus::Verbinden, false, true, false},
        {"failed", TAuftragSenderStatus::Fehler, true, false, true},
        {"cancelled", TAuftragSenderStatus::Abgebrochen, true, false, true},
        {"done", TAuftragSenderStatus::Erfolgreich, false, false, false},
    };
    // The cases share one controller, and each Show begins a new run. The first case leaves its
    // transfer open, so the second Show also covers a start over a sender that never ended.
    for (const Case& c : cases) {
        m_controller->Show();
        // Verbinden is not passed to End: the sender just stays as Show left it.
        if (c.end != TAuftragSenderStatus::Verbinden)
            m_factory.last->End(c.end, 0);
        const TFinishUploadController::TButtons buttons = m_controller->Buttons();
        EXPECT_EQ(buttons.NextVisible, c.next) << c.name;
        EXPECT_EQ(buttons.CancelVisible, c.cancel) << c.name;
        EXPECT_EQ(m_controller->IsCancelEnabled(), c.cancel) << c.name;
        EXPECT_EQ(buttons.PreviousEnabled, c.previous) << c.name;
    }
}

TEST_F(FinishUploadControllerTest, TheTitleShowsTheShareOfTheWholeOrder)
{
    // The first argument is the index of the last complete file, so 0 means one file is done: (1 +
    // 0.5) / 4 is 37.5 percent, which rounds to the even 38. With -1 no file is done and 0.5 / 4
    // gives 12.5, rounded to 12.
    EXPECT_EQ(TFinishUploadController::TitlePercent(0, 4, 50), 38);  // file 2 of 4 at 50 %: 37.5
    EXPECT_EQ(TFinishUploadController::TitlePercent(-1, 4, 50), 12); // 12.5 rounds to even
    EXPECT_EQ(TFinishUploadController::TitlePercent(1, 4, 0), 50);

    m_controller->Show();
    m_factory.last->Progress(0, 50);
    EXPECT_EQ(m_title.last(), QPoint(1, 38));
    // The grid row shows the share of the single file, 50, while the title shows the share of the
    // order, 38.
    EXPECT_EQ(m_grid.Model().Row(m_grid.Model().Count() - 1).Fortschritt, 50);
    // By the formula index 3 at 20 percent would give (4 + 0.2) / 4, that is 105 percent. Such an
    // update must not reach the title.
    const qsizetype before = m_title.size();
    m_factory.last->Progress(3, 20); // the last file: the title is left alone
    EXPECT_EQ(m_title.size(), before);
}

TEST_F(FinishUploadControllerTest, AFailureAtTheFirstRequestAddsTheInternetSettingsHint)
{
    const QString hint =
        QStringLiteral("Bitte überprüfen Sie Ihre Interneteinstellungen (Menü Konfiguration - Internet).");
    m_controller->Show();
    // Index -1 means that no file was completed. The hint needs both this index and the status
    // Fehler, and the two runs below each change one of them.
    m_factory.last->End(TAuftragSenderStatus::Fehler, -1, QStringLiteral("Connection refused"));
    EXPECT_EQ(Rows().last(), hint);
    // Status 1 is the grid's error mark.
    EXPECT_EQ(m_grid.Model().Row(m_grid.Model().Count() - 1).Status, 1);
    EXPECT_EQ(m_title.last(), QPoint(2, 0));
    EXPECT_EQ(m_next, 0);

    m_controller->Show();
    m_factory.last->End(TAuftragSenderStatus::Fehler, 2, QStringLiteral("Connection reset"));
    // The hint of the first run is gone too, so Show starts with an emptied grid.
    EXPECT_FALSE(Rows().contains(hint));
    m_controller->Show();
    // A cancelled transfer gets no hint even at index -1, since the settings did not cause it.
    m_factory.last->End(TAuftragSenderStatus::Abgebrochen, -1);
    EXPECT_FALSE(Rows().contains(hint));
}

TEST_F(FinishUploadControllerTest, AGoodTransferBacksUpAndWritesTheHistoryThenMovesOnAfterASecond)
{
    QStringList steps;
    m_controller->SaveCartBackup = [&steps] { steps << "backup"; };
    m_controller->RemoveCartBackup = [&steps] { steps << "remove backup"; };
    m_controller->UpdateHistory = [&steps] { steps << "history"; };
    m_controller->Show();
    // The backup is made during Show, before the transfer has ended, so a failed upload leaves it
    // in place.
    EXPECT_EQ(steps, QStringList{"backup"});
    m_factory.last->Report(TAuftragSenderStatus::Anlegen, QStringLiteral("4701"));
    m_factory.last->End(TAuftragSenderStatus::Erfolgreich, 3);

    // Only success removes the backup, and the history is written after that.
    EXPECT_EQ(steps, (QStringList{"backup", "remove backup", "history"}));
    EXPECT_EQ(m_waits, QList<int>{1000});
    EXPECT_EQ(m_next, 1);
}

TEST_F(FinishUploadControllerTest, BackAfterAFailureAsksWithdrawsAndGoesBack)
{
    const QString question =
        QStringLiteral("Wenn Sie fortfahren wird der aktuelle Upload abgebrochen. Wollen Sie fortfahren?");
    // The answers are used up in order: the first Previous gets No, the second Yes.
    test::ScriptedPrompter prompter({IPrompter::Answer::No, IPrompter::Answer::Yes});
    m_controller->Show();
    m_factory.last->End(TAuftragSenderStatus::Fehler, 0);
    m_journal.calls.clear();

    m_controller->Previous();
    EXPECT_EQ(m_previous, 0);
    // After No the failed order is still booked, so a retry stays possible.
    EXPECT_TRUE(m_journal.calls.isEmpty());
    m_controller->Previous();
    EXPECT_EQ(prompter.Texts(), (QStringList{question, question}));
    EXPECT_EQ(m_journal.calls, (QStringList{"withdraw 1", "free 1"}));
    EXPECT_EQ(m_previous, 1);
}

TEST_F(FinishUploadControllerTest, ClosingIsRefusedWhileTheUploadRunsAndWithdrawsAFailedOrder)
{
    test::ScriptedPrompter prompter;
    m_controller->Show();
    // CloseQuery reports through this flag. It starts as true, so a refusal shows as a change.
    bool canClose = true;
    m_controller->CloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral(
                                    "Die Applikation kann nicht beendet werden wenn ein Upload aktiv ist.")});

    m_factory.last->End(TAuftragSenderStatus::Fehler, 0);
    m_journal.calls.clear();
    canClose = true;
    m_controller->CloseQuery(canClose);
    EXPECT_TRUE(canClose);
    // Closing withdraws the order but does not free the sender, unlike Previous, which logs "free
    // 1" as well.
    EXPECT_EQ(m_journal.calls, QStringList{"withdraw 1"});
}

TEST_F(FinishUploadControllerTest, CancelStopsTheTransfer)
{
    m_controller->Show();
    m_controller->Cancel();
    EXPECT_EQ(m_journal.calls.last(), QStringLiteral("cancel 1"));
}

TEST_F(FinishUploadControllerTest, TheSimulationAddsTenRowsAndMovesOnWithoutATransfer)
{
    // The flag has to be set before Show, which decides there between the simulation and a real
    // sender.
    TApplicationSettings::Instance().SetFinishSimulation(true);
    m_controller->Show();
    EXPECT_TRUE(m_journal.calls.isEmpty());
    EXPECT_EQ(Rows()[1], QStringLiteral("FinishSimulation aktiv"));
    EXPECT_EQ(Rows().last(), QStringLiteral("Simulating Uploading 10"));
    // The estimate, the notice that the simulation is active and ten simulated files make 12 rows.
    EXPECT_EQ(Rows().size(), 12);
    // With parentheses this is a list of ten entries of 300, one pause per simulated file. Braces
    // would make a list of the two values 10 and 300.
    EXPECT_EQ(m_waits, QList<int>(10, 300));
    EXPECT_EQ(m_next, 1);
}

} // namespace
} // namespace kvr
