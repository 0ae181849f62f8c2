// The directory-export pages on the default skin: the fields of each selection mode, the scanner's keys
// typed into the real edits, a real export from the page into a temporary folder with its rows and
// buttons (kept as the screenshot), and the end page.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include "app/kvr/business/orderfiles/auftragdscwriterkvr.h"
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexport2kvr.h"
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexportkvr.h"
#include "business/export/auftragdirectoryexporter.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/finish/finishdirectoryexportcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguipaintbox.h"
#include "settings/user/usersettings.h"
#include "support/auftraghomefixture.h"
#include "support/auftragsenderfixture.h"
#include "support/recordingconfirmationpreview.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

using Selection = TDirectoryExportDirectorySelection;

// The folder comes from a compile-time macro. mkpath creates missing parents and accepts a folder
// that is already there, and the trailing slash lets callers append a bare file name.
QString Screenshots()
{
    const QString folder = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    return folder;
}

// The cast gives null when the control is of another type. Several callers dereference the result
// at once, so a button renamed in the skin layout ends the test run instead of failing one check.
std::shared_ptr<TSkinGuiButton> Button(const TFraAuftragTask& page, const QString& name)
{
    return std::dynamic_pointer_cast<TSkinGuiButton>(page.PaintBox()->FindControl(name));
}

// Collects the Beschreibung of the rows in grid order, so a test can look for a row with
// contains() and join the list into a failure message.
QStringList Rows(const TFraStatusGrid& grid)
{
    QStringList rows;
    for (int i = 0; i < grid.Model().Count(); ++i)
        rows << grid.Model().Row(i).Beschreibung;
    return rows;
}

/// Types `keys` into the page's focused field as a keyboard or a barcode scanner does.
void Type(QWidget& page, const QString& keys)
{
    for (const QChar key : keys) {
        // The focus is read again for each character because a key handler may move it in the
        // middle of the input. The scan test relies on this: one string ends up in two edits.
        QWidget* target = page.focusWidget();
        // A failing ASSERT only leaves this helper. The calling test goes on and then fails at its
        // own text checks.
        ASSERT_NE(target, nullptr);
        // The key code is 0 and only the text carries the character, so a handler that looks at
        // key() learns nothing from these events.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        // sendEvent delivers before it returns, so the event can live on the stack and a focus
        // change is done before the next character is sent.
        QApplication::sendEvent(target, &press);
    }
}

// Holds an order with three real picture files, the page and counters for its two callbacks. Tests
// choose the selection mode first and then call ShowTask.
class DirectoryExportPageTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        test::AuftragHomeTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(m_work.isValid());
        ASSERT_TRUE(m_target.isValid());
        // Hues are 20, 110 and 200 for familie_1.jpg to familie_3.jpg. The pictures differ in
        // content, so comparing bytes would also reveal two files that changed places.
        for (int i = 0; i < 3; ++i)
            AddBild(QStringLiteral("familie_%1.jpg").arg(i + 1), QColor::fromHsv(20 + i * 90, 170, 210));
        Export().Directory = m_target.path();
        // The writer factory is static state that outlives this fixture, which is why TearDown
        // sets it back to an empty one.
        TAuftragDscWriterKvr::InstallAsEditionWriter();
        m_page.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        m_page.resize(1024, 700);
        m_page.SetAuftrag(&m_auftrag);
        // The replacement returns at once, so waits that the controller makes through it cost the
        // tests no time.
        m_page.Controller().SetWait([](int) {});
        m_page.OnNext = [this](TFraAuftragTask&) { ++m_next; };
        m_page.OnStateChanged = [this](TFraAuftragTask&) { ++m_stateChanged; };
    }
    void TearDown() override
    {
        // The page was given the address of m_auftrag. It is taken back before the base fixture
        // clears up.
        m_page.SetAuftrag(nullptr);
        TAuftragDscWriter::SetEditionFactory({});
        test::AuftragHomeTest::TearDown();
    }
    // Returns a reference into the application-wide settings, so an assignment takes effect
    // directly. SetUp only sets the directory, and each test using these settings picks its own
    // DirectorySelection.
    static TDirectoryExportUserSettings& Export()
    {
        return TApplicationSettings::Instance().UserSettings().DirectoryExport();
    }
    void AddBild(const QString& name, const QColor& colour)
    {
        QImage image(480, 320, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 480, 320);
        gradient.setColorAt(0, colour);
        // darker(250) divides the brightness by 2.5, so 210 falls to 84 across the picture.
        gradient.setColorAt(1, colour.darker(250));
        painter.fillRect(image.rect(), gradient);
        // The painter has to let go of the image before it is saved.
        painter.end();
        ASSERT_TRUE(image.save(QDir(m_work.path()).filePath(name), "JPG"));
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetAnzahl(1);
        bild->SetDirectory(m_work.path());
        bild->SetFilename(name);
        m_auftrag.Positionen().Add(std::move(bild));
    }
    /// Runs the events until the export's end has been handled (the start reported its state already).
    void WaitForTheEnd()
    {
        // Must be read after the click that starts the export, since that click has already raised
        // a counter. With m_stateChanged at 1 after the start, the loop ends when the sum reaches
        // 2.
        const int before = m_next + m_stateChanged;
        QEventLoop loop;
        // Gives up silently after 40000 passes. A hanging export therefore shows in the checks
        // that follow the call, not here.
        for (int i = 0; i < 40000 && m_next + m_stateChanged == before; ++i)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }

    // Pictures are read from m_work and exported below m_target. Both folders are deleted with the
    // fixture.
    QTemporaryDir m_work;
    QTemporaryDir m_target;
    // Declared before m_page, so the order is destroyed after the page that points to it.
    TAuftrag m_auftrag;
    TFraAuftragFinishDirectoryExportKvr m_page{nullptr,
                                               QStringLiteral("FraAuftragFinishDirectoryExport"),
                                               QStringLiteral("TFraAuftragFinishDirectoryExportKvr"),
                                               QStringLiteral("layout_directoryexport.xml"),
                                               QStringLiteral("Auftrag exportieren"),
                                               0};
    int m_next = 0;
    int m_stateChanged = 0;
};

// Both modes run on one page object, so the second case also shows that the fields of the first
// one are hidden again.
TEST_F(DirectoryExportPageTest, EachSelectionModeShowsItsOwnFields)
{
    struct Case
    {
        Selection selection;
        bool numbers;
        bool folder;
    };
    for (const Case& c :
         {Case{Selection::dsOrderData, true, false}, Case{Selection::dsUserDefined, false, true}}) {
        Export().DirectorySelection = c.selection;
        m_page.ShowTask();
        // isHidden() reads the widget's own flag. isVisible() would also depend on the page being
        // on the screen, and this test does not show it.
        EXPECT_EQ(!m_page.HaendlerNr().isHidden(), c.numbers);
        EXPECT_EQ(!m_page.AuftragNr().isHidden(), c.numbers);
        EXPECT_EQ(!m_page.Verzeichnis().isHidden(), c.folder);
        EXPECT_EQ(Button(m_page, "btnDirectorySelect")->Visible(), c.folder);
        EXPECT_TRUE(Button(m_page, "btnNext")->Visible());
        EXPECT_FALSE(Button(m_page, "btnRetry")->Visible());
        EXPECT_FALSE(Button(m_page, "btnCancel")->Visible());
        EXPECT_TRUE(Button(m_page, "btnPrevious")->Enabled());
        // Showing the page in these two modes must not start an export, so there is no exporter
        // yet.
        EXPECT_EQ(m_page.Controller().Exporter(), nullptr);
        m_page.HideTask();
    }
    EXPECT_EQ(m_page.HaendlerNr().maxLength(), 6);
}

TEST_F(DirectoryExportPageTest, AScanIntoTheEditsFillsBothNumbersAndTheExportGoesIntoTheirFolder)
{
    Export().DirectorySelection = Selection::dsOrderData;
    // The page is shown and activated before the focus is set, because Type sends the keys to
    // whatever field has the focus.
    m_page.show();
    m_page.ShowTask();
    m_page.activateWindow();
    m_page.HaendlerNr().setFocus();
    // The letters appear in neither edit. 12 stays in HaendlerNr and 345 lands in AuftragNr, so
    // the focus moves on its own between the two numbers.
    Type(m_page, QStringLiteral("B12BC345C"));
    EXPECT_EQ(m_page.HaendlerNr().text(), QStringLiteral("12"));
    EXPECT_EQ(m_page.AuftragNr().text(), QStringLiteral("345"));

    auto next = Button(m_page, "btnNext");
    // Calls the handler directly with the button as its argument. The start is finished when this
    // returns, so the next two checks need no event loop.
    next->OnClick(*next);
    EXPECT_TRUE(m_page.JobRunning());
    EXPECT_FALSE(Button(m_page, "btnNext")->Visible());
    WaitForTheEnd();

    EXPECT_EQ(m_next, 1) << Rows(m_page.Grid()).join('\n').toStdString();
    // The folder name joins both scanned numbers with a dot, below the directory set in SetUp.
    const QDir folder(QDir(m_target.path()).filePath(QStringLiteral("12.345")));
    // The exporter is still available after the end. Its positions give both the name in the
    // export folder and the path of the source, which are compared byte for byte.
    for (const auto& position : m_page.Controller().Exporter()->UploadPositions())
        EXPECT_EQ(test::ReadAll(folder.filePath(position->UploadName())),
                  test::ReadAll(position->GetFullFileName()))
            << position->UploadName().toStdString();
    // The description is named after both numbers (packed when the export is encrypted).
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("12.345.dsc"))) ||
                QFile::exists(folder.filePath(QStringLiteral("12.345.zip"))))
        << folder.entryList(QDir::Files).join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(Rows(m_page.Grid()).contains(QStringLiteral("History aktualisieren")));
    EXPECT_FALSE(m_page.JobRunning());
}

TEST_F(DirectoryExportPageTest, AFailedExportShowsRetryAndBackAndItsErrorRow)
{
    Export().DirectorySelection = Selection::dsUserDefined;
    // A real exporter is built with one file operation exchanged, so the failure takes the same
    // path through exporter and page as a full disk would.
    m_page.Controller().SetExporterFactory([](TAuftrag& auftrag, const QString& folder,
                                              std::int32_t auftragNr, std::int32_t haendlerNr) {
        auto exporter = std::make_unique<TAuftragDirectoryExporter>(auftrag, folder, auftragNr, haendlerNr);
        TDirectoryExportFileOps ops = TDirectoryExportFileOps::Default();
        int copies = 0;
        // The capture copies the default copyFile before the assignment replaces it, so calling
        // copy does not lead back into this lambda. mutable lets the counter change inside the
        // closure.
        ops.copyFile = [copies, copy = ops.copyFile](const QString& source, const QString& target) mutable {
            // Copies 1 and 2 go through and the third throws, so the export fails halfway with
            // files already in the folder.
            if (++copies == 3)
                throw Exception(QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr verfügbar."));
            copy(source, target);
        };
        exporter->SetFileOps(ops);
        return exporter;
    });
    m_page.ShowTask();
    EXPECT_EQ(m_page.Verzeichnis().text(), m_target.path());
    auto next = Button(m_page, "btnNext");
    next->OnClick(*next);
    WaitForTheEnd();

    EXPECT_EQ(m_next, 0);
    EXPECT_TRUE(Button(m_page, "btnRetry")->Visible());
    EXPECT_FALSE(Button(m_page, "btnNext")->Visible());
    EXPECT_FALSE(Button(m_page, "btnCancel")->Visible());
    EXPECT_TRUE(Button(m_page, "btnPrevious")->Enabled());
    // The error must be the last row, here with Status 1.
    EXPECT_EQ(m_page.Grid().Model().Row(m_page.Grid().Model().Count() - 1).Status, 1);
    EXPECT_FALSE(m_page.Grid().ErrorImage().isNull());
    // Taken after the failure, so the screenshot shows the error row together with the retry
    // button.
    EXPECT_TRUE(m_page.grab().save(Screenshots() + QStringLiteral("directoryexport.png")));
}

TEST_F(DirectoryExportPageTest, TheScanShortCutMovesToTheOrderField)
{
    Export().DirectorySelection = Selection::dsOrderData;
    m_page.show();
    m_page.ShowTask();
    m_page.activateWindow();
    // Starts as false, so a true afterwards can only come from the page.
    bool handled = false;
    // Ctrl+A usually means "select all" in an edit. The page has to claim it first for the scan to
    // reach the second field.
    m_page.HandleShortCut(QKeySequence(Qt::CTRL | Qt::Key_A), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(m_page.focusWidget(), &m_page.AuftragNr());
}

class DirectoryExportEndPageTest : public test::AuftragHomeTest
{
protected:
    TAuftrag m_auftrag;
};

TEST_F(DirectoryExportEndPageTest, EndsTheOrderAfterAskingAboutTheConfirmation)
{
    TFraAuftragFinishDirectoryExport2Kvr page(nullptr, QStringLiteral("FraAuftragFinishDirectoryExport2"),
                                              QStringLiteral("TFraAuftragFinishDirectoryExport2Kvr"),
                                              QStringLiteral("layout_directoryexport2.xml"),
                                              QStringLiteral("Auftrag exportieren"), 0);
    page.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
    page.resize(1024, 700);
    page.SetAuftrag(&m_auftrag);
    int done = 0;
    page.OnDone = [&done](TFraAuftragTask&) { ++done; };
    page.ShowTask();
    EXPECT_TRUE(page.grab().save(Screenshots() + QStringLiteral("directoryexport2.png")));

    // Answers are used in order: No keeps the page at the first click, so done stays 0, and Yes
    // lets the second click through.
    test::ScriptedPrompter prompter({IPrompter::Answer::No, IPrompter::Answer::Yes});
    auto next = Button(page, "btnNext");
    next->OnClick(*next);
    EXPECT_EQ(done, 0);
    next->OnClick(*next);
    EXPECT_EQ(done, 1);
    auto print = Button(page, "btnPrint");
    ASSERT_TRUE(print != nullptr);
    // Has to exist before the click, since it records the preview that btnPrint opens.
    const test::RecordingConfirmationPreview preview;
    print->OnClick(*print);
    EXPECT_EQ(preview.shown.size(), 1u);
    EXPECT_TRUE(page.Printed());
    page.SetAuftrag(nullptr);
}

/// The export page against the lab simulator, which answers the voucher's spending.
class DirectoryExportPageLabTest : public test::AuftragSenderLabTest
{
};

TEST_F(DirectoryExportPageLabTest,
       ARetryAfterAFailureBehindTheVoucherNeitherSpendsItAgainNorListsTheFolderTwice)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    TApplicationSettings::Instance().UserSettings().DirectoryExport().Directory = target.path();
    // In this mode ShowTask itself starts the export, without a click on btnNext.
    TApplicationSettings::Instance().UserSettings().DirectoryExport().DirectorySelection =
        Selection::dsAutomatic;
    TAuftrag& auftrag = MakeAuftrag(1);
    auftrag.Gutschein().SetNr(QStringLiteral("KVR10P"));
    TFraAuftragFinishDirectoryExportKvr page(nullptr, QStringLiteral("FraAuftragFinishDirectoryExport"),
                                             QStringLiteral("TFraAuftragFinishDirectoryExportKvr"),
                                             QStringLiteral("layout_directoryexport.xml"),
                                             QStringLiteral("Auftrag exportieren"), 0);
    page.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
    page.resize(1024, 700);
    page.SetAuftrag(&auftrag);
    int ends = 0;
    int next = 0;
    // Both callbacks raise ends, so the wait below notices a good and a failed end alike, while
    // next counts only the good one.
    page.OnNext = [&](TFraAuftragTask&) {
        ++next;
        ++ends;
    };
    page.OnStateChanged = [&](TFraAuftragTask&) { ++ends; };
    // The first run fails at the first file after the picture, once the voucher is spent.
    int run = 0;
    page.Controller().SetExporterFactory(
        [&run](TAuftrag& order, const QString& folder, std::int32_t auftragNr, std::int32_t haendlerNr) {
            auto exporter = std::make_unique<TAuftragDirectoryExporter>(order, folder, auftragNr, haendlerNr);
            // run is captured by reference and counts the exporters built. Only the first gets the
            // failing copy; a later one keeps the default file operations.
            if (++run == 1) {
                TDirectoryExportFileOps ops = TDirectoryExportFileOps::Default();
                ops.copyFile = [copies = 0, copy = ops.copyFile](const QString& source,
                                                                 const QString& to) mutable {
                    if (++copies == 2)
                        throw Exception(
                            QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr verfügbar."));
                    copy(source, to);
                };
                exporter->SetFileOps(ops);
            }
            return exporter;
        });
    const auto waitForTheEnd = [&] {
        // Taken at the time of the call, after the start has reported its state, so only a later
        // callback ends the wait.
        const int before = ends;
        QEventLoop loop;
        for (int i = 0; i < 40000 && ends == before; ++i)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    };
    ends = 0;
    page.ShowTask(); // automatic: the export starts at once and reports its state
    waitForTheEnd();
    // The rest of the test makes sense only after a failed run, hence the ASSERT here and on the
    // status.
    ASSERT_EQ(next, 0) << Rows(page.Grid()).join('\n').toStdString();
    ASSERT_EQ(page.Controller().Exporter()->Status(), TAuftragDirectoryExporterStatus::Fehler);
    EXPECT_TRUE(auftrag.Gutschein().Used());
    // The lab has seen the voucher spent once although the export failed afterwards. This is the
    // state the retry must respect.
    EXPECT_EQ(LabRequestsFor(QStringLiteral("bon.use")).size(), 1);

    auto retry = Button(page, "btnRetry");
    ASSERT_TRUE(retry->Visible());
    retry->OnClick(*retry);
    waitForTheEnd();
    ASSERT_EQ(next, 1) << Rows(page.Grid()).join('\n').toStdString();
    // Counts the requests of both runs together, so a total still at 1 means that the retry sent
    // none.
    EXPECT_EQ(LabRequestsFor(QStringLiteral("bon.use")).size(), 1);
    const QString folder = page.Controller().Exporter()->ExportFolder();
    // Only the last part of the path is kept: for a folder ending in /12.345 this would be 12.345.
    EXPECT_EQ(auftrag.ExportMediumDir(), QFileInfo(folder).fileName());
    // A semicolon would show that a second entry was appended to the first.
    EXPECT_FALSE(auftrag.ExportMediumDir().contains(QLatin1Char(';')));
    page.SetAuftrag(nullptr);
}

} // namespace
} // namespace kvr
