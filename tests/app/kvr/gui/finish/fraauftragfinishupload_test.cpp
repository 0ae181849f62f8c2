// The upload pages on the default skin: a scripted transfer with its rows, buttons and thumbnail (kept
// as the screenshot), the edition's cart backup and history around a good transfer, the end page with
// the order number, and a real upload from the page to the lab simulator.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/kvr/gui/finish/fraauftragfinishupload2kvr.h"
#include "app/kvr/gui/finish/fraauftragfinishuploadkvr.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/transfer/auftragsender.h"
#include "gui/finish/finishuploadcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "gui/skin/skinguibitmap.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguipaintbox.h"
#include "settings/user/usersettings.h"
#include "support/auftraghomefixture.h"
#include "support/auftragsenderfixture.h"
#include "support/fakefinishsender.h"
#include "support/recordingconfirmationpreview.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

using S = TAuftragSenderStatus;

// Lives in an unnamed namespace, so helpers of the same name in other test sources do not clash
// with it.
QString Screenshots()
{
    const QString folder = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    return folder;
}

// A template because the transfer page and the end page are different types. It does not call
// ShowTask, so callers can still set handlers and the wait function before anything starts. The
// page keeps pointing to the order until SetAuftrag(nullptr).
template <class Page> void PreparePage(Page& page, TAuftrag& auftrag)
{
    page.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
    page.resize(1024, 700);
    page.SetAuftrag(&auftrag);
}

std::shared_ptr<TSkinGuiButton> Button(const TFraAuftragTask& page, const QString& name)
{
    return std::dynamic_pointer_cast<TSkinGuiButton>(page.PaintBox()->FindControl(name));
}

QStringList Rows(const TFraStatusGrid& grid)
{
    QStringList rows;
    for (int i = 0; i < grid.Model().Count(); ++i)
        rows << grid.Model().Row(i).Beschreibung;
    return rows;
}

// Runs the page against a fake sender. Nothing is transferred: a test plays the sender's part
// through m_factory->last and reads the resulting calls from m_journal.
class UploadPageTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        test::AuftragHomeTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        const QColor colours[] = {QColor(200, 80, 60), QColor(60, 140, 90), QColor(70, 90, 180),
                                  QColor(220, 180, 40)};
        for (int i = 0; i < 4; ++i)
            AddBild(QStringLiteral("urlaub_%1.jpg").arg(i + 1), colours[i]);
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. It
        // stays usable while the page keeps the factory.
        auto factory = std::make_unique<test::FakeFactory>(m_journal);
        m_factory = factory.get();
        // Has to happen before ShowTask, which asks the factory for a sender.
        m_page.SetSenderFactory(std::move(factory));
        m_page.Controller().SetWait([](int) {});
        PreparePage(m_page, m_auftrag);
        m_page.OnNext = [this](TFraAuftragTask&) { ++m_next; };
    }
    void TearDown() override
    {
        m_page.SetAuftrag(nullptr);
        test::AuftragHomeTest::TearDown();
    }
    void AddBild(const QString& name, const QColor& colour)
    {
        QImage image(480, 320, QImage::Format_RGB32);
        QPainter painter(&image);
        QRadialGradient gradient(160, 120, 360);
        gradient.setColorAt(0, colour.lighter(160));
        gradient.setColorAt(1, colour.darker(220));
        painter.fillRect(image.rect(), gradient);
        // Painting must be finished before the image is saved.
        painter.end();
        const QString path = QDir(m_work.path()).filePath(name);
        ASSERT_TRUE(image.save(path, "JPG"));
        // Full paths in the order of the positions, so m_files[i] can be reported as the file now
        // being sent.
        m_files << path;
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetBezeichnung(QStringLiteral("Abzug 10x15"));
        bild->SetAnzahl(1);
        bild->SetPreis(0.19);
        bild->SetDirectory(m_work.path());
        bild->SetFilename(name);
        m_auftrag.Positionen().Add(std::move(bild));
    }

    QTemporaryDir m_work;
    QStringList m_files;
    TAuftrag m_auftrag;
    // Declared before m_page, so the journal outlives the factory and senders that write into it.
    test::Journal m_journal;
    // Not owned: the factory belongs to the page.
    test::FakeFactory* m_factory = nullptr;
    TFraAuftragFinishUploadKvr m_page{nullptr,
                                      QStringLiteral("FraAuftragFinishUpload"),
                                      QStringLiteral("TFraAuftragFinishUploadKvr"),
                                      QStringLiteral("layout_upload.xml"),
                                      QStringLiteral("Auftrag übertragen"),
                                      0};
    int m_next = 0;
};

TEST_F(UploadPageTest, ShowsTheTransferWithItsButtonsAndThePictureBeingSent)
{
    m_page.ShowTask();
    // Valid only until the retry below, which frees this first sender. It is not used after that
    // click.
    test::FakeSender& sender = *m_factory->last;
    EXPECT_TRUE(m_page.JobRunning());
    EXPECT_TRUE(Button(m_page, "btnCancel")->Visible());
    EXPECT_FALSE(Button(m_page, "btnNext")->Visible());
    EXPECT_FALSE(Button(m_page, "btnPrevious")->Enabled());

    sender.Report(S::Anlegen, QStringLiteral("4711"));
    for (int i = 0; i < 3; ++i) {
        // The calls are Progress(-1, 100), Progress(0, 100) and Progress(1, 100), followed by
        // Progress(2, 60) after the loop. The index thus stays one behind that of the file just
        // reported.
        sender.Report(S::Uebertragen, m_files[i]);
        sender.Progress(i - 1, 100);
    }
    sender.Report(S::Uebertragen, m_files[3]);
    sender.Progress(2, 60);
    EXPECT_TRUE(m_page.Thumbnail()->Visible());
    EXPECT_FALSE(m_page.Thumbnail()->Bitmap().isNull());
    EXPECT_FALSE(m_page.Grid().ErrorImage().isNull()) << "the skin's error image";
    // These two rows are put straight into the grid, so that the screenshot also shows a long
    // message and a repeated attempt.
    m_page.Grid().AddStatus(
        QStringLiteral("Übertragungsfehler: Die Verbindung wurde unerwartet vom Server beendet. "
                       "Die Datei wird erneut übertragen."),
        0);
    m_page.Grid().AddStatus(QStringLiteral("Neuer Versuch 2"), 2, 30);
    // Must be taken before End, which hides the thumbnail.
    EXPECT_TRUE(m_page.grab().save(Screenshots() + QStringLiteral("upload.png")));

    sender.End(S::Fehler, 2, QStringLiteral("Upload failed"));
    EXPECT_FALSE(m_page.JobRunning());
    EXPECT_FALSE(Button(m_page, "btnCancel")->Visible());
    // After a failure btnNext is back and now serves as the retry button, as the click below
    // shows.
    EXPECT_TRUE(Button(m_page, "btnNext")->Visible());
    EXPECT_TRUE(Button(m_page, "btnPrevious")->Enabled());
    EXPECT_FALSE(m_page.Thumbnail()->Visible());

    // Drops the calls of the first transfer, so the comparison covers the retry alone.
    m_journal.calls.clear();
    Button(m_page, "btnNext")->OnClick(*Button(m_page, "btnNext"));
    // The order matters: the second sender takes over the state of the first before that one is
    // freed, and starts only then.
    EXPECT_EQ(m_journal.calls, (QStringList{"resume Ftp 2 from 1", "free 1", "start 2"}));
    EXPECT_TRUE(m_page.JobRunning());
}

// Follows the backup through its life: there after ShowTask, gone after the successful end, with
// the history written in its place.
TEST_F(UploadPageTest, TheEditionKeepsTheCartUntilTheOrderIsAtTheLabAndWritesTheHistory)
{
    const QDir saves(SaveDir());
    m_page.ShowTask();
    EXPECT_TRUE(Rows(m_page.Grid()).contains(QStringLiteral("Warenkorb speichern")));
    EXPECT_FALSE(saves.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << SaveDir().toStdString();

    // The order gets its number by hand before success is reported, as the fake sender is only
    // told the result.
    m_auftrag.SetId(QStringLiteral("4711"));
    // End calls back into the page before it returns, so rows, files and m_next can be checked
    // without an event loop.
    m_factory->last->End(S::Erfolgreich, 3);
    EXPECT_TRUE(Rows(m_page.Grid()).contains(QStringLiteral("History aktualisieren")));
    // The removal of the backup reports only its failure as a row, so the missing row and the
    // empty folder together show that it worked.
    EXPECT_FALSE(
        Rows(m_page.Grid()).contains(QStringLiteral("Fehler beim Entfernen der Warenkorbsicherung")));
    EXPECT_TRUE(saves.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(TLogFile::GetHomeDir()).filePath(QStringLiteral("history.txt"))))
        << Rows(m_page.Grid()).join('|').toStdString();
    EXPECT_EQ(m_next, 1);
}

TEST_F(UploadPageTest, AnOrderFromTheArchiveIsNotSavedAgain)
{
    // An order that already has an ArchivId counts as saved. It must be set before ShowTask, where
    // the backup is made.
    m_auftrag.SetArchivId(QStringLiteral("20260101120000"));
    m_page.ShowTask();
    EXPECT_FALSE(Rows(m_page.Grid()).contains(QStringLiteral("Warenkorb speichern")));
}

TEST_F(UploadPageTest, ClosingIsRefusedDuringTheUploadAndAfterAFailureWithdrawsTheOrderWhoseCartIsSaved)
{
    m_page.ShowTask();
    {
        // The inner block ends this prompter before the second one is created, so each closing
        // attempt has its own answers and texts.
        test::ScriptedPrompter prompter;
        // Starts as true, so the refusal has to come from the page.
        bool canClose = true;
        m_page.CloseQuery(true, canClose);
        EXPECT_FALSE(canClose);
        // Compares the whole list, so a second message would fail the test as well.
        EXPECT_EQ(prompter.Texts(),
                  QStringList{QStringLiteral(
                      "Die Applikation kann nicht beendet werden wenn ein Upload aktiv ist.")});
    }
    m_factory->last->End(S::Fehler, 1);
    m_journal.calls.clear();
    // The backup before the transfer saved the cart, so closing does not ask about it.
    ASSERT_FALSE(m_auftrag.ArchivId().isEmpty());
    // Cancel would stop the closing if the page asked. canClose staying true and the empty list of
    // texts show that it did not.
    test::ScriptedPrompter prompter({IPrompter::Answer::Cancel});
    bool canClose = true;
    m_page.CloseQuery(true, canClose);
    // Closing after a failure gives up the order at the sender, and does nothing else there.
    EXPECT_EQ(m_journal.calls, QStringList{"withdraw 1"});
    EXPECT_TRUE(prompter.Texts().isEmpty());
    EXPECT_TRUE(canClose);
}

TEST_F(UploadPageTest, ClosingOnAFailedUploadWithAnUnsavedCartOffersToSaveIt)
{
    m_page.ShowTask();
    m_factory->last->End(S::Fehler, -1);
    // Takes away the id that the backup in ShowTask gave the order, so the cart counts as unsaved
    // again.
    m_auftrag.SetArchivId(QString());
    test::ScriptedPrompter prompter({IPrompter::Answer::Cancel});
    bool canClose = true;
    m_page.CloseQuery(true, canClose);
    EXPECT_EQ(prompter.Texts(),
              QStringList{QStringLiteral("Wollen Sie den Inhalt des Warenkorbs speichern?")});
    // Cancel at the save question means the application stays open.
    EXPECT_FALSE(canClose);
}

// The end page needs no sender: the order gets its number in SetUp, as if a transfer had just
// finished.
class UploadEndPageTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        test::AuftragHomeTest::SetUp();
        PreparePage(m_page, m_auftrag);
        m_page.OnDone = [this](TFraAuftragTask&) { ++m_done; };
        m_auftrag.SetId(QStringLiteral("20481234"));
    }
    void TearDown() override
    {
        m_page.SetAuftrag(nullptr);
        test::AuftragHomeTest::TearDown();
    }
    TAuftrag m_auftrag;
    TFraAuftragFinishUpload2Kvr m_page{nullptr,
                                       QStringLiteral("FraAuftragFinishUpload2"),
                                       QStringLiteral("TFraAuftragFinishUpload2Kvr"),
                                       QStringLiteral("layout_upload2.xml"),
                                       QStringLiteral("Auftrag übertragen"),
                                       0};
    int m_done = 0;
};

TEST_F(UploadEndPageTest, ShowsTheOrderNumberAndAsksOnceWhenLeftUnprinted)
{
    m_page.ShowTask();
    EXPECT_EQ(m_page.AuftragsNrLabel()->Caption(), QStringLiteral("20481234"));
    EXPECT_TRUE(m_page.grab().save(Screenshots() + QStringLiteral("upload2.png")));

    const test::RecordingConfirmationPreview preview;
    // One answer for each click: No keeps the page, Yes leaves it, so m_done goes from 0 to 1 only
    // at the second.
    test::ScriptedPrompter prompter({IPrompter::Answer::No, IPrompter::Answer::Yes});
    auto next = Button(m_page, "btnNext");
    next->OnClick(*next);
    EXPECT_EQ(m_done, 0);
    // value(0) gives an empty string when no question was asked, so the check fails cleanly
    // instead of reading past the list.
    EXPECT_EQ(prompter.Texts().value(0),
              QStringLiteral("Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?"));
    next->OnClick(*next);
    EXPECT_EQ(m_done, 1);
    EXPECT_EQ(prompter.shown.size(), 2);
}

TEST_F(UploadEndPageTest, PrintsTheConfirmationOfItsOrderAndThenLeavesWithoutAsking)
{
    m_page.ShowTask();
    const test::RecordingConfirmationPreview preview;
    // No answers are prepared, because a printed confirmation must let the page be left without a
    // question.
    test::ScriptedPrompter prompter;
    auto print = Button(m_page, "btnPrint");
    print->OnClick(*print);
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(preview.shown[0].auftragsNr, m_page.Auftrag()->Id());
    EXPECT_TRUE(m_page.Printed());
    auto next = Button(m_page, "btnNext");
    next->OnClick(*next);
    EXPECT_EQ(m_done, 1);
    EXPECT_TRUE(prompter.shown.empty());
    // The page shown again for an order starts unprinted.
    m_page.ShowTask();
    EXPECT_FALSE(m_page.Printed());
}

/// The edition's upload page against the lab simulator.
class UploadPageLabTest : public test::AuftragSenderLabTest
{
protected:
    /// Shows a new upload page for `auftrag` and runs the events until it moved on or the transfer
    /// failed; true when it moved on.
    bool RunPage(TAuftrag& auftrag, QStringList& rows)
    {
        TFraAuftragFinishUploadKvr page(
            nullptr, QStringLiteral("FraAuftragFinishUpload"), QStringLiteral("TFraAuftragFinishUploadKvr"),
            QStringLiteral("layout_upload.xml"), QStringLiteral("Auftrag übertragen"), 0);
        PreparePage(page, auftrag);
        page.Controller().SetWait([](int) {});
        QEventLoop loop;
        // Besides being the result, this flag tells whether the page moved on before the loop was
        // entered.
        bool next = false;
        page.OnNext = [&](TFraAuftragTask&) {
            next = true;
            loop.quit();
        };
        // The callback also fires when the transfer starts, so only a sender that has failed ends
        // the loop.
        page.OnStateChanged = [&](TFraAuftragTask&) {
            if (page.Controller().Sender() && page.Controller().Sender()->Failed())
                loop.quit();
        };
        // Only a guard against a hanging transfer, never a measure of time.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        page.ShowTask();
        // quit() has no effect on a loop that is not running yet. If the page had moved on inside
        // ShowTask, exec() would sit until the two-minute guard.
        if (!next)
            loop.exec();
        // Copied for the caller, because the page and its grid end with this call.
        rows = Rows(page.Grid());
        EXPECT_FALSE(page.JobRunning());
        page.SetAuftrag(nullptr);
        return next;
    }
};

TEST_F(UploadPageLabTest, ThePageSendsTheWholeOrderByHttpAndMovesOnToTheEndPage)
{
    // The protocol is an application setting, so it is chosen before the page creates its sender.
    Internet().Protocol = TInternetUserSettingsProtocol::ipHttp;
    TAuftrag& auftrag = MakeAuftrag(3);
    QStringList rows;
    ASSERT_TRUE(RunPage(auftrag, rows)) << rows.join('\n').toStdString();

    const QString number = auftrag.Id();
    ASSERT_FALSE(number.isEmpty());
    QStringList services;
    QStringList posted;
    // The simulator's log is walked in order: every service name is kept, but a file name only for
    // uploads.
    for (const QJsonObject& request : Requests(QStringLiteral("http"))) {
        services << request.value("service").toString();
        if (request.value("service").toString() == QLatin1String("upload"))
            posted << request.value("form").toObject().value("filename").toString();
    }
    EXPECT_EQ(services.first(), QStringLiteral("order.prepare")) << services.join(',').toStdString();
    EXPECT_TRUE(services.contains(QStringLiteral("order.start")));
    EXPECT_EQ(services.last(), QStringLiteral("order.finish"));
    // The list is built again from the order, giving the same upload names that the page's sender
    // used.
    const TAuftragUploadPositionList positions = TAuftragSender::BuildUploadPositions(auftrag);
    QStringList expected;
    for (const auto& position : positions)
        expected << position->UploadName();
    // After the pictures come filedata.xml and the description named after the order number.
    // Comparing whole lists fixes the order and rules out a file sent twice.
    expected << QStringLiteral("filedata.xml") << number + QStringLiteral(".dsc");
    EXPECT_EQ(posted, expected);

    // Checks what arrived as well as what was requested: each received file must match its source
    // byte for byte.
    const QDir received(m_lab.OrderDir(number));
    for (const auto& position : positions)
        EXPECT_EQ(test::ReadAll(received.filePath(position->UploadName())),
                  test::ReadAll(position->GetFullFileName()))
            << position->UploadName().toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Übertragung mit Http starten")));
    EXPECT_TRUE(rows.contains(QStringLiteral("History aktualisieren")));
}

TEST_F(UploadPageLabTest, ThePageSendsTheWholeOrderByFtpWithTheDescriptionLast)
{
    Internet().Protocol = TInternetUserSettingsProtocol::ipFtp;
    TAuftrag& auftrag = MakeAuftrag(2);
    QStringList rows;
    ASSERT_TRUE(RunPage(auftrag, rows)) << rows.join('\n').toStdString();

    const QString number = auftrag.Id();
    // The order number is still fetched by HTTP, even though the files go by FTP.
    const QStringList services = HttpServices();
    EXPECT_EQ(services.value(0), QStringLiteral("order.prepare")) << services.join(',').toStdString();
    // Keeps only the storing and renaming commands, in their order, and leaves out logins, folder
    // changes and the like.
    const QStringList stores = FtpCommands().filter(QRegularExpression("^(STOR|RNFR|RNTO)"));
    const TAuftragUploadPositionList positions = TAuftragSender::BuildUploadPositions(auftrag);
    QStringList expected;
    for (const auto& position : positions)
        expected << "STOR " + position->UploadName();
    // The description is stored under a .tmp name and renamed at the end, so a file called .dsc
    // appears only once it is complete.
    expected << "STOR filedata.xml"
             << "STOR " + number + ".tmp"
             << "RNFR " + number + ".tmp"
             << "RNTO " + number + ".dsc";
    EXPECT_EQ(stores, expected);
    const QDir received(m_lab.OrderDir(number));
    for (const auto& position : positions)
        EXPECT_EQ(test::ReadAll(received.filePath(position->UploadName())),
                  test::ReadAll(position->GetFullFileName()))
            << position->UploadName().toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Übertragung mit Ftp starten")));
}

TEST_F(UploadPageLabTest, CancelAtTheThirdFileThenRetryContinuesWithItUnderTheSameOrderNumber)
{
    Internet().Protocol = TInternetUserSettingsProtocol::ipHttp;
    TAuftrag& auftrag = MakeAuftrag(4);
    TFraAuftragFinishUploadKvr page(
        nullptr, QStringLiteral("FraAuftragFinishUpload"), QStringLiteral("TFraAuftragFinishUploadKvr"),
        QStringLiteral("layout_upload.xml"), QStringLiteral("Auftrag übertragen"), 0);
    PreparePage(page, auftrag);
    page.Controller().SetWait([](int) {});
    QEventLoop loop;
    bool next = false;
    page.OnNext = [&](TFraAuftragTask&) {
        next = true;
        loop.quit();
    };
    page.OnStateChanged = [&](TFraAuftragTask&) {
        if (page.Controller().Sender() && page.Controller().Sender()->Failed())
            loop.quit();
    };
    // The customer cancels when the third picture starts.
    int sending = 0;
    // The signal arrives while the row is being inserted, so the cancel falls at the start of the
    // third picture and not at some later moment.
    QObject::connect(&page.Grid().Model(), &QAbstractItemModel::rowsInserted, &page, [&] {
        const IFinishSender* sender = page.Controller().Sender();
        // True exactly once. In the retry the count goes on from 4, so the second run is not
        // cancelled too.
        if (sender && sender->Status() == S::Uebertragen && ++sending == 3) {
            auto cancel = Button(page, "btnCancel");
            ASSERT_TRUE(cancel->Visible());
            cancel->OnClick(*cancel);
        }
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    page.ShowTask();
    loop.exec();
    ASSERT_FALSE(next);
    ASSERT_EQ(page.Controller().Sender()->Status(), S::Abgebrochen);
    // Index 1 is the second picture, the last one finished. The retry therefore goes on with index
    // 2.
    EXPECT_EQ(page.Controller().Sender()->ResumeIndex(), 1);
    const QString number = page.Controller().Sender()->OrderNumber();
    ASSERT_FALSE(number.isEmpty());
    // Marks where the requests of the cancelled run end, so the loop below looks only at those of
    // the retry.
    const qsizetype before = Requests(QStringLiteral("http")).size();

    auto retry = Button(page, "btnNext");
    ASSERT_TRUE(retry->Visible());
    retry->OnClick(*retry);
    // Skips the loop when the page has already moved on during the click, since its quit() would
    // then be lost.
    if (!next)
        loop.exec();
    ASSERT_TRUE(next) << Rows(page.Grid()).join('\n').toStdString();
    // The number noted after the cancel must be the one the order ends up with.
    EXPECT_EQ(auftrag.Id(), number);
    QStringList sent;
    const QList<QJsonObject> requests = Requests(QStringLiteral("http"));
    for (qsizetype i = before; i < requests.size(); ++i) {
        // A new order.prepare would ask the lab for another order number.
        EXPECT_NE(requests[i].value("service").toString(), QStringLiteral("order.prepare"));
        if (requests[i].value("service").toString() == QLatin1String("upload"))
            sent << requests[i].value("form").toObject().value("filename").toString();
    }
    const TAuftragUploadPositionList positions = TAuftragSender::BuildUploadPositions(auftrag);
    // Of four pictures only the last two are sent again, followed by filedata.xml and the
    // description. The first two stay as they were received before the cancel.
    EXPECT_EQ(sent, (QStringList{positions[2]->UploadName(), positions[3]->UploadName(), "filedata.xml",
                                 number + ".dsc"}));
    page.SetAuftrag(nullptr);
}

} // namespace
} // namespace kvr
