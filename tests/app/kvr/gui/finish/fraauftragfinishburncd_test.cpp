// The burn pages on the default skin over a scripted drive: the writer list and its choice, an order
// burnt from btnNext with its rows and the order's running job (kept as the screenshot), a page
// without a writer, and the end page that prints later and closes the tray.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/business/orderfiles/auftragdscwriterkvr.h"
#include "app/kvr/gui/finish/fraauftragfinishburncd2kvr.h"
#include "app/kvr/gui/finish/fraauftragfinishburncdkvr.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/finish/finishburncdcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguipaintbox.h"
#include "settings/user/usersettings.h"
#include "support/auftraghomefixture.h"
#include "support/fakediscburner.h"
#include "support/recordingconfirmationpreview.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Creates the folder and any missing parents; an existing folder is no error. The result ends in a
// slash, so callers append the bare file name.
QString Screenshots()
{
    const QString folder = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    return folder;
}

// Yields null both when the page has no control of that name and when the control is of another
// type, so callers check it before the first click.
std::shared_ptr<TSkinGuiButton> Button(const TFraAuftragTask& page, const QString& name)
{
    return std::dynamic_pointer_cast<TSkinGuiButton>(page.PaintBox()->FindControl(name));
}

// Copies the description texts as they stand at the time of the call; rows added later need a new
// call.
QStringList Rows(const TFraStatusGrid& grid)
{
    QStringList rows;
    for (int i = 0; i < grid.Model().Count(); ++i)
        rows << grid.Model().Row(i).Beschreibung;
    return rows;
}

// The reference leads into the application-wide singleton, so a name written here is the one the
// page reads when it is shown.
TUserSettings& User()
{
    return TApplicationSettings::Instance().UserSettings();
}

class BurnPageTest : public test::AuftragHomeTest
{
protected:
    // The settings, pictures and drive list have to be in place before a test calls ShowTask,
    // because the page fills its writer list from them there.
    void SetUp() override
    {
        test::AuftragHomeTest::SetUp();
        TAuftragDscWriterKvr::InstallAsEditionWriter();
        ASSERT_TRUE(m_work.isValid());
        const QColor colours[] = {QColor(200, 80, 60), QColor(60, 140, 90), QColor(70, 90, 180)};
        for (int i = 0; i < 3; ++i)
            AddBild(QStringLiteral("urlaub-%1.jpg").arg(i + 1), colours[i]);
        // Two of the writers below share their model name and differ only in the device path, so
        // this stored name can only be matched as a whole.
        User().Recorder().Name = QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr1)");
        auto burner = std::make_unique<test::FakeDiscBurner>();
        // The middle drive carries false and is left out of the page's list: three devices give
        // two entries.
        burner->devices = {{QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr0)"), true},
                           {QStringLiteral("TSSTcorp CDROM SH-118AB (/dev/sr2)"), false},
                           {QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr1)"), true}};
        // The raw pointer has to be taken before the move. It does not own the drive, and it is
        // valid only as long as m_page lives.
        m_burner = burner.get();
        m_page = std::make_unique<TFraAuftragFinishBurnCdKvr>(
            nullptr, QStringLiteral("FraAuftragFinishBurnCd"), QStringLiteral("TFraAuftragFinishBurnCdKvr"),
            QStringLiteral("layout_cdbrennen.xml"), QStringLiteral("Auftrag brennen"), 0, std::move(burner));
        m_page->SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        m_page->resize(1024, 700);
        m_page->SetAuftrag(&m_auftrag);
        // An empty wait keeps the controller from spending real time in the test.
        m_page->Controller().SetWait([](int) {});
        m_page->OnNext = [this](TFraAuftragTask&) { ++m_next; };
    }
    void TearDown() override
    {
        // The page goes first, while the order, the edition factory and the base fixture it was
        // built on still exist.
        m_page.reset();
        // The factory is static, so without this reset the writer installed in SetUp would carry
        // over into later tests.
        TAuftragDscWriter::SetEditionFactory({});
        test::AuftragHomeTest::TearDown();
    }
    // Saves a plain picture in the work folder and adds a position for one print of it. A failed
    // assertion here leaves only this method, not SetUp.
    void AddBild(const QString& name, const QColor& colour)
    {
        QImage image(480, 320, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(m_work.path()).filePath(name);
        ASSERT_TRUE(image.save(path, "JPG"));
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetBezeichnung(QStringLiteral("Abzug 10x15"));
        bild->SetAnzahl(1);
        bild->SetPreis(0.19);
        bild->SetDirectory(m_work.path());
        bild->SetFilename(name);
        m_auftrag.Positionen().Add(std::move(bild));
    }

    // Members are destroyed in reverse order, so the folder outlives the order, and the order
    // outlives the page that holds a pointer to it.
    QTemporaryDir m_work;
    TAuftrag m_auftrag;
    test::FakeDiscBurner* m_burner = nullptr;
    std::unique_ptr<TFraAuftragFinishBurnCdKvr> m_page;
    int m_next = 0;
};

TEST_F(BurnPageTest, OffersTheWritersAndBurnsTheOrderWithItsRowsWhileTheJobRuns)
{
    m_page->ShowTask();
    QComboBox& box = m_page->WriterBox();
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr0)"));
    // The stored name wins over the first entry: sr1 is preselected although sr0 stands at the
    // top.
    EXPECT_EQ(box.currentText(), QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr1)"));
    EXPECT_EQ(m_burner->ejects, 1);
    EXPECT_TRUE(box.isVisible());

    auto next = Button(*m_page, "btnNext");
    ASSERT_TRUE(next);
    // The click only starts the job. It moves on through the ProgressTick calls below, which lets
    // the test look at the locked buttons in between.
    next->OnClick(*next);
    EXPECT_TRUE(m_page->JobRunning());
    EXPECT_TRUE(m_page->IsBusy());
    EXPECT_FALSE(next->Enabled());
    EXPECT_FALSE(Button(*m_page, "btnPrevious")->Enabled());
    m_page->Controller().ProgressTick();
    // The picture is taken between the two ticks, before the job has ended and the buttons are
    // released.
    m_page->grab().save(Screenshots() + QStringLiteral("cdbrennen.png"));
    m_page->Controller().ProgressTick();

    EXPECT_EQ(m_next, 1);
    EXPECT_FALSE(m_page->JobRunning());
    EXPECT_TRUE(next->Enabled());
    ASSERT_EQ(m_burner->written.size(), 1);
    // Three pictures were added, so two of the five entries come from the order writer itself.
    EXPECT_EQ(m_burner->written[0].size(), 5);
    const QStringList rows = Rows(m_page->Grid());
    EXPECT_EQ(rows.first(), QStringLiteral("Verwenden von HL-DT-ST DVDRAM GH24NSD1 (/dev/sr1)"));
    EXPECT_TRUE(rows.contains(QStringLiteral("586 MB auf dem Datenträger verfügbar")));
    // Taking the last two rows also fixes their order: success is reported before the history is
    // updated.
    EXPECT_EQ(rows.mid(rows.size() - 2), (QStringList{QStringLiteral("Brennvorgang erfolgreich"),
                                                      QStringLiteral("History aktualisieren")}));
    EXPECT_EQ(m_auftrag.ExportMediumDir(), QStringLiteral("/123456"));
    EXPECT_TRUE(QFile::exists(QDir(TLogFile::GetHomeDir()).filePath(QStringLiteral("history.txt"))));
}

TEST_F(BurnPageTest, ChosenWriterIsSelectedAndKeptInTheUserSettings)
{
    m_page->ShowTask();
    // The combo box signals only a real change. The stored sr1 has preselected index 1, so index 0
    // counts as one.
    m_page->WriterBox().setCurrentIndex(0);
    EXPECT_EQ(m_burner->DeviceName(), QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr0)"));
    EXPECT_EQ(User().Recorder().Name, QStringLiteral("HL-DT-ST DVDRAM GH24NSD1 (/dev/sr0)"));
}

TEST_F(BurnPageTest, WithoutAWriterThePageShowsWhyAndEjectsNothing)
{
    // Has to happen before ShowTask, which reads the device list.
    m_burner->devices.clear();
    m_page->ShowTask();
    EXPECT_EQ(Rows(m_page->Grid()),
              QStringList{QStringLiteral("Es konnte kein CD/DVD-Brenner gefunden werden.")});
    EXPECT_EQ(m_page->WriterBox().count(), 0);
    EXPECT_EQ(m_burner->ejects, 0);
    auto next = Button(*m_page, "btnNext");
    // Next stays clickable without a writer; the click adds the row about the cancelled run and
    // starts no job.
    next->OnClick(*next);
    EXPECT_EQ(Rows(m_page->Grid()).last(), QStringLiteral("Der Vorgang wurde abgebrochen."));
    EXPECT_EQ(m_burner->ejects, 0);
    EXPECT_FALSE(m_page->JobRunning());
}

TEST_F(BurnPageTest, EndPageAsksOnceUntilTheConfirmationIsPrintedAndClosesTheTray)
{
    // The end page borrows the burner of m_page, so m_page must outlive it; as a local it is gone
    // before TearDown.
    TFraAuftragFinishBurnCd2Kvr page(
        nullptr, QStringLiteral("FraAuftragFinishBurnCd2"), QStringLiteral("TFraAuftragFinishBurnCd2Kvr"),
        QStringLiteral("layout_cdbrennen2.xml"), QStringLiteral("Auftrag brennen"), 0, &m_page->Burner());
    page.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
    page.resize(1024, 700);
    page.SetAuftrag(&m_auftrag);
    int done = 0;
    page.OnDone = [&](TFraAuftragTask&) { ++done; };
    // The first page is never shown in this test, so nothing else has selected a drive.
    m_burner->SelectDevice(m_burner->devices.front().Name);
    page.ShowTask();
    EXPECT_TRUE(page.grab().save(Screenshots() + QStringLiteral("cdbrennen2.png")));

    // Neither the preview nor the prompter is handed to the page; they take effect by existing and
    // must live until the last click.
    const test::RecordingConfirmationPreview preview;
    test::ScriptedPrompter prompter({IPrompter::Answer::No});
    auto next = Button(page, "btnNext");
    // The scripted No keeps the user on the page: done stays 0 and the tray is not loaded.
    next->OnClick(*next);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(m_burner->loadsDone, 0);
    EXPECT_EQ(prompter.Texts().value(0),
              QStringLiteral("Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?"));
    auto print = Button(page, "btnPrint");
    ASSERT_TRUE(print);
    print->OnClick(*print);
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_TRUE(page.Printed());
    // Printed is now true, so this click asks nothing, loads the tray and reports done. The
    // prompter's count therefore stays at 1.
    next->OnClick(*next);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(m_burner->loadsDone, 1);
    EXPECT_EQ(prompter.shown.size(), 1);

    // The end page cannot work without a burner and refuses a null one in its constructor.
    EXPECT_THROW(TFraAuftragFinishBurnCd2Kvr(nullptr, QStringLiteral("x"), QStringLiteral("x"),
                                             QStringLiteral("x"), QStringLiteral("x"), 0, nullptr),
                 Exception);
}

} // namespace
} // namespace kvr
