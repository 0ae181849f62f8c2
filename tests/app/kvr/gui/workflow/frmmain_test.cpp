// The main window: its program-wide commands reaching the dialogs, the close query asked once with
// the cart's save question, and the upload progress in the title.
#include <cmath>

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/kvr/gui/workflow/fraauftrag.h"
#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "app/kvr/gui/workflow/frmmain.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/workflow/frawelcome.h"
#include "support/auftragbeispiel.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

/// Dialogs that only write down what was asked of them.
class RecordingDialogs : public IMainWindowDialogs
{
public:
    // Keeps a reference, so the list must outlive the window that owns these dialogs.
    explicit RecordingDialogs(QStringList& calls) : m_calls(calls) {}
    void ShowAuftragHistorie() override { m_calls << "history"; }
    void ShowPreisliste() override { m_calls << "prices"; }
    bool ShowSetup(int mode, TAuftrag*) override
    {
        m_calls << QStringLiteral("setup %1").arg(mode);
        return false;
    }
    void RunOnlineUpdate(bool forced, TAuftrag*) override
    {
        // The flag is written as a number: an update that is not forced reads "update 0".
        m_calls << QStringLiteral("update %1").arg(forced);
    }
    void BrowseLabPage(const QString& key) override { m_calls << "browse " + key; }
    void ShowLog() override { m_calls << "log"; }
    void ShowSupport() override { m_calls << "support"; }
    void ShowAbout() override { m_calls << "about"; }
    void ShowHelp(int context, const QString& file) override
    {
        // An empty file name would leave a blank at the end. Trimming turns "help 0 " into "help
        // 0", which is what the cases below compare with.
        m_calls << QStringLiteral("help %1 %2").arg(context).arg(file).trimmed();
    }
    bool SelectFinishedOrder(QString&) override
    {
        // Answers that no order was chosen and leaves the caller's string untouched.
        m_calls << "select order";
        return false;
    }
    bool LoginOmbralink() override
    {
        m_calls << "login";
        return true;
    }

private:
    QStringList& m_calls;
};

// Starts a main window with recording dialogs for each test, so commands can be followed to the
// dialog call without opening anything modal.
class FrmMainTest : public ::testing::Test
{
protected:
    FrmMainTest() : window(std::make_unique<RecordingDialogs>(calls))
    {
        window.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        window.resize(1024, 768);
        // Click dereferences the welcome page, so the window has to be started before a test sends
        // commands.
        window.StartUp();
    }
    void Click(const QString& command, const QStringList& parameters = {})
    {
        // Goes straight to the command controller with the welcome page as the sender. That allows
        // parameters which no button of the skin needs to carry.
        window.CommandController().CommandClick(*window.Welcome(), command, parameters);
    }
    int Count(const QString& text) const { return log.Text().count(text); }

    // The order of these members counts. The log exists before the window and so covers its start,
    // and the list of calls is built before the window's dialogs refer to it and destroyed after
    // them.
    test::ScopedLog log;
    QStringList calls;
    TFrmMain window;
};

TEST_F(FrmMainTest, EveryProgramWideCommandReachesItsDialog)
{
    struct Case
    {
        const char* command;
        QStringList parameters;
        const char* expected;
    };
    // The help cases show how a parameter is read: a known context name gives its number whatever
    // its case, an unknown one falls back to 0, and "agb.htm" is passed on as a file with context
    // 0.
    const Case cases[] = {
        {"showAuftragHistorie", {}, "history"},
        {"showPreisliste", {}, "prices"},
        {"showConfig", {}, "setup 0"},
        {"changeDealer", {}, "setup 1"},
        {"browseDownload", {}, "browse download"},
        {"browseNews", {}, "browse news"},
        {"browseHome", {}, "browse homepage"},
        {"browseFaq", {}, "browse faq"},
        {"helpOmbralink", {}, "browse ombralinkhelp"},
        {"showLog", {}, "log"},
        {"support", {}, "support"},
        {"about", {}, "about"},
        {"help", {}, "help 0"},
        {"help", {"HCOFFLINEMODE"}, "help 13"},
        {"help", {"hcUnknown"}, "help 0"},
        {"help", {"agb.htm"}, "help 0 agb.htm"},
        // Without an e-mail address the update only shows the validation text.
        {"update", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Drops what the start of the window or the case before has recorded.
        calls.clear();
        // A fresh prompter for each case, so that its texts belong to this command alone.
        test::ScriptedPrompter prompter;
        Click(QString::fromLatin1(c.command), c.parameters);
        // Joining the whole list makes a second, unwanted dialog visible: "history|log" would not
        // equal "history".
        EXPECT_EQ(calls.join('|'), QString::fromLatin1(c.expected));
        if (QString::fromLatin1(c.command) == "update") {
            EXPECT_EQ(prompter.Texts(),
                      QStringList{"Bitte vervollständigen Sie Ihre Emailadresse in den Einstellungen"});
        }
    }
    // The log spans all the cases, and just one of them passes hcUnknown. The file name and the
    // known context must not be reported as this error.
    EXPECT_EQ(Count("Error parsing helpcontext hcUnknown"), 1);
}

TEST_F(FrmMainTest, TheUpdateWithoutTheProgramsSettingsShowsNothing)
{
    test::ScriptedPrompter prompter;
    // Uses the real dialogs instead of the recording ones. A modal window opened here would block
    // the call, so returning at all is part of the check.
    TMainWindowDialogs dialogs(&window);
    dialogs.RunOnlineUpdate(false, nullptr);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST_F(FrmMainTest, TheCloseQueryAsksTheCartOnceAndACancelKeepsTheProgramOpen)
{
    struct Case
    {
        const char* what;
        bool cart;
        QList<IPrompter::Answer> answers;
        bool granted;
        int questions;
    };
    // Cancel refuses the close and leaves the window visible. No grants it without saving. Without
    // an order there is nothing to ask, so the list of answers is empty.
    const Case cases[] = {
        {"no order", false, {}, true, 0},
        {"cart kept", true, {IPrompter::Answer::Cancel}, false, 1},
        {"cart not saved", true, {IPrompter::Answer::No}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A log for each case, so the closing line is counted from zero.
        test::ScopedLog caseLog;
        TFrmMain main(std::make_unique<RecordingDialogs>(calls));
        main.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        main.resize(1024, 768);
        main.StartUp();
        main.show();
        if (c.cart) {
            main.OpenAuftragFrame();
            // A photo in the cart is what makes the order worth a save question.
            test::AddBeispielBild(*main.AuftragFrame()->Auftrag(), QStringLiteral("2020"),
                                  QStringLiteral("/tmp"), QStringLiteral("1-bild.jpg"));
        }
        // Created after the cart is filled, so the questions counted are those from Quit onwards.
        test::ScriptedPrompter prompter(c.answers);
        main.Quit();
        EXPECT_EQ(main.Closing(), c.granted);
        EXPECT_EQ(main.isVisible(), !c.granted);
        // A close after a granted quit asks nothing again.
        if (c.granted)
            main.close();
        // Counts Quit and the later close together: for "cart not saved" the sum stays 1, because
        // a granted quit is remembered.
        EXPECT_EQ(prompter.shown.size(), c.questions);
        EXPECT_EQ(caseLog.Text().count(QStringLiteral("Closing application")), c.granted ? 1 : 0);
    }
}

TEST_F(FrmMainTest, LocalFilesDroppedOnTheFileSelectionReachItAndOtherDropsAreRefused)
{
    window.OpenAuftragFrame();
    TFraAuftragPlainStep& custom = window.AuftragFrame()->Step(TFraAuftrag::stCustom);
    window.show();
    // The step must be the one shown before the frame is asked for its drop target.
    custom.ShowTask();
    QWidget* target = window.AuftragFrame()->GetDropTargetControl();
    // Fatal on mismatch, since the events below are sent to this target and their result is read
    // from the custom step.
    ASSERT_EQ(target, &custom);
    EXPECT_TRUE(target->acceptDrops());

    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/bild.jpg"))});
    // The drag events are built and sent by hand, so the handlers run without a real mouse or drag
    // source.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &web, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());

    QMimeData files;
    // A mixed drag is accepted as soon as it holds a local file. The web address between the two
    // files is then left out, and the files keep their order.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/fotos/a.jpg")),
                   QUrl(QStringLiteral("https://example.org/b.jpg")),
                   QUrl::fromLocalFile(QStringLiteral("/fotos/c.jpg"))});
    QDragEnterEvent enterFiles(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                               Qt::NoModifier);
    QApplication::sendEvent(target, &enterFiles);
    EXPECT_TRUE(enterFiles.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The source offers copy and move. Settling on copy matters because a source that is told
    // "move" may delete its originals.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(custom.DroppedFiles(), QStringList({"/fotos/a.jpg", "/fotos/c.jpg"}));
}

TEST_F(FrmMainTest, TheFirstRestoreFromMaximisedCentresTheWindowOnce)
{
    window.show();
    const QSize area = window.screen()->size();
    // Odd sizes on an even screen put the centre on a half, which rounds to even.
    const QSize size(area.width() / 2 + 1, area.height() / 2 + 1);
    // nearbyint rounds halves to the even neighbour in the default rounding mode. On a screen 900
    // high the window gets 451, and 450 - 225.5 = 224.5 becomes 224, where rounding up would give
    // 225.
    const auto even = [](double value) { return int(std::nearbyint(value)); };
    const QPoint centre(even(area.width() / 2.0 - size.width() / 2.0),
                        even(area.height() / 2.0 - size.height() / 2.0));
    // The size set before maximising is the one the window must come back to.
    window.resize(size);
    window.setWindowState(Qt::WindowMaximized);
    window.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(window.pos(), centre);
    // Moves the window away from the centre, so a second centring would be noticed: this restore
    // has to return to 7, 9.
    window.move(7, 9);
    window.setWindowState(Qt::WindowMaximized);
    window.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(window.pos(), QPoint(7, 9));
}

TEST_F(FrmMainTest, CtrlAThatNoStepHandlesReachesTheFocusedControl)
{
    // The welcome page has to come first, because the order frame stays open once it is created.
    for (const bool withOrder : {false, true}) {
        SCOPED_TRACE(withOrder ? "order frame" : "welcome page");
        if (withOrder)
            window.OpenAuftragFrame();
        // The edit stands outside the main window. An event sent through QApplication passes the
        // application's event filters first, so a shortcut swallowed there would never reach it.
        QLineEdit edit(QStringLiteral("Urlaub 2026"));
        // With nothing selected beforehand, the selection checked below can only come from the key
        // press.
        edit.deselect();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
        QApplication::sendEvent(&edit, &press);
        EXPECT_EQ(edit.selectedText(), QStringLiteral("Urlaub 2026"));
    }
}

TEST_F(FrmMainTest, ALongProgressRunShowsItsPercentInTheTitleAndRestoresIt)
{
    qint64 now = 1000;
    // The window reads this variable as its clock, so the test moves time forward without waiting.
    window.SetTickSource([&now] { return now; });
    const QString title = window.windowTitle();
    // The first argument is the phase of the run: 0 begins it, 1 brings a percentage and 2 ends
    // it.
    window.ProgressChanged(0, 0);
    // The run began at 1000, so the clock now reads 4000. Exactly 3000 ticks are not yet long
    // enough for the title to change.
    now += 3000;
    window.ProgressChanged(1, 10);
    EXPECT_EQ(window.windowTitle(), title);
    // At 4001 the run has lasted 3001 ticks, and the next report puts its 42 % before the title.
    now += 1;
    window.ProgressChanged(1, 42);
    EXPECT_EQ(window.windowTitle(), "42 % - " + title);
    window.ProgressChanged(2, 100);
    EXPECT_EQ(window.windowTitle(), title);
    // A late report after the end must not bring the percentage back. The clock still reads 4001,
    // so if the run counted as open the title would show 50 %.
    window.ProgressChanged(1, 50);
    EXPECT_EQ(window.windowTitle(), title);
}

} // namespace
} // namespace kvr
