// The step base: its skin built on the first show, its skin commands handed to the dispatchers in the
// order they registered, and a skin that cannot be loaded reported to the user.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "gui/skin/skinguibutton.h"
#include "gui/skincommands/fracommanddispatcher.h"
#include "gui/skinloader/skinloaderfixture.h"
#include "gui/workflow/frawelcome.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

/// A dispatcher that writes its name and each clicked command into a shared journal.
class JournalDispatcher : public TFraCommandDispatcher
{
public:
    // The journal is held by reference and has to outlive the dispatcher. Several dispatchers
    // write to the same one, so it also shows the order in which they were called.
    JournalDispatcher(QString name, QStringList& journal) : m_name(std::move(name)), m_journal(journal) {}
    void CommandClick(ICommandTarget&, const QString& command, const QStringList& parameters) override
    {
        // An entry looks like first:help(hcIndex), with several parameters separated by commas.
        m_journal << m_name + ':' + command + '(' + parameters.join(',') + ')';
    }

private:
    QString m_name;
    QStringList& m_journal;
};

class StepTest : public test::SkinLoaderTest
{
protected:
    QString CommandSkin()
    {
        // The file goes into the fixture's skin folder, and the returned name is what the test
        // hands to SetSkinFile.
        return WriteSkin(QStringLiteral(
            "<elements><commandButton name=\"cmdHelp\" command=\"help\" parameter=\"hcIndex\" "
            "image=\"@buttons[0,0]\"><position X=\"10\" Y=\"10\" width=\"60\" height=\"30\"/></commandButton>"
            "</elements>"));
    }
    std::shared_ptr<TSkinGuiControl> Control(TFraAuftragTask& step, const QString& name)
    {
        // Null when the step has no paint box or no such control, so callers assert the result
        // before they use it.
        return step.PaintBox() ? step.PaintBox()->FindControl(name) : nullptr;
    }
};

TEST_F(StepTest, FirstShowBuildsTheSkinAndHandsCommandsToTheDispatchersInTheirOrder)
{
    TFraAuftragTask step;
    step.setObjectName(QStringLiteral("FraAuftragWarenkorb"));
    step.resize(1024, 768);
    step.SetSkinFolder(skinFolder);
    step.SetSkinFile(CommandSkin());
    // No skin is loaded before the first show: the state of a command then reads as normal, and
    // the list of commands is empty.
    EXPECT_EQ(step.GetSkinCommandState(QStringLiteral("help"), {QStringLiteral("hcIndex")}), csNormal);
    EXPECT_TRUE(step.GetSkinCommands(QStringLiteral("help")).empty());

    step.ShowTask();
    ASSERT_TRUE(step.SkinController());
    EXPECT_EQ(step.PaintBox()->objectName(), QStringLiteral("pbxSkinGui"));
    EXPECT_TRUE(step.IsTaskVisible());
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Show frame FraAuftragWarenkorb")));
    ASSERT_EQ(step.GetSkinCommands(QStringLiteral("HELP")).size(), 1u);

    QStringList journal;
    JournalDispatcher first(QStringLiteral("first"), journal);
    JournalDispatcher second(QStringLiteral("second"), journal);
    // second is added before first, so the journal matches only if the calls follow the order of
    // registration and not that of the declarations.
    step.AddCommandDispatcher(second);
    step.AddCommandDispatcher(first);
    const auto button = Control(step, QStringLiteral("cmdHelp"));
    ASSERT_TRUE(button && button->OnClick);
    button->OnClick(*button);
    // After the removal the same click reaches first alone, which gives the third journal entry.
    step.RemoveCommandDispatcher(second);
    button->OnClick(*button);
    EXPECT_EQ(journal, QStringList({"second:help(hcIndex)", "first:help(hcIndex)", "first:help(hcIndex)"}));

    step.SetSkinCommandState(QStringLiteral("help"), {QStringLiteral("hcIndex")}, {}, csDisabled);
    EXPECT_EQ(step.GetSkinCommandState(QStringLiteral("help"), {QStringLiteral("hcIndex")}), csDisabled);
    // The reload takes the commands from the skin again, so the disabled state set above does not
    // survive it.
    step.ReloadSkin();
    EXPECT_EQ(step.GetSkinCommandState(QStringLiteral("help"), {QStringLiteral("hcIndex")}), csNormal);

    step.HideTask();
    EXPECT_FALSE(step.IsTaskVisible());
}

TEST_F(StepTest, ASkinThatCannotBeLoadedIsShownToTheUserAndLeavesTheStepShown)
{
    // Has to exist before ShowTask, since it records the message that the failed load shows.
    test::ScriptedPrompter prompter;
    TFraAuftragTask step;
    step.SetSkinFolder(skinFolder);
    step.SetSkinFile(QStringLiteral("layout_missing.xml"));
    step.ShowTask();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(
        prompter.shown[0].text.startsWith(QStringLiteral("Fehler beim Laden von Frame TFraAuftragTask:\n")))
        << prompter.shown[0].text.toStdString();
    EXPECT_TRUE(step.IsTaskVisible());
}

class WelcomeTest : public StepTest
{
protected:
    void ShowWelcome(TFraWelcome& welcome, const QString& start)
    {
        // No file name is given to the welcome step here, so the skin must be written under the
        // name it looks for by itself, layout_welcome.xml. The interval of 60000 ms is far longer
        // than a test runs, so the timer does not fire between the checks.
        WriteSkin(
            QStringLiteral("<elements><control name=\"btnNext\" image=\"@buttons[0,0]\">"
                           "<position X=\"10\" Y=\"10\" width=\"60\" height=\"30\"/></control>"
                           "<timer name=\"tmAutostart\" interval=\"60000\" function=\"btnNext\">"
                           "<properties><p name=\"start\" value=\"%1\"/></properties></timer></elements>")
                .arg(start),
            QStringLiteral("layout_welcome.xml"));
        welcome.SetSkinFolder(skinFolder);
        welcome.resize(1024, 768);
        welcome.ShowTask();
    }
    static void Press(QWidget& target, Qt::MouseButton button)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(&target, &press);
    }
};

TEST_F(WelcomeTest, TheAutostartTimerRunsOnlyWhenTheSkinSaysSoAndALeftClickAnywhereStopsIt)
{
    struct Case
    {
        const char* start;
        bool runs;
    };
    // The timer exists in all three cases. The start property only decides whether it runs, and
    // its value is compared without regard to case.
    for (const Case& c : {Case{"onshow", true}, Case{"OnShow", true}, Case{"off", false}}) {
        SCOPED_TRACE(c.start);
        TFraWelcome welcome;
        ShowWelcome(welcome, QString::fromLatin1(c.start));
        ASSERT_TRUE(welcome.AutostartTimer());
        EXPECT_EQ(welcome.AutostartTimer()->isActive(), c.runs);
    }

    TFraWelcome welcome;
    ShowWelcome(welcome, QStringLiteral("onshow"));
    // This widget is not a child of welcome, so the step has to notice presses outside its own
    // widgets. The right button goes first because it must leave the timer running for the left
    // one to stop.
    QWidget elsewhere;
    Press(elsewhere, Qt::RightButton);
    EXPECT_TRUE(welcome.AutostartTimer()->isActive());
    Press(elsewhere, Qt::LeftButton);
    EXPECT_FALSE(welcome.AutostartTimer()->isActive());
}

TEST_F(WelcomeTest, NextStartsOneOrderEvenWhenClickedAgainWhileTheFirstClickRuns)
{
    TFraWelcome welcome;
    ShowWelcome(welcome, QStringLiteral("onshow"));
    int orders = 0;
    // The handler clicks again from inside the first click. Without a guard the two would call
    // each other without end; with it the inner click starts nothing and orders stays at 1.
    welcome.OnNewAuftrag = [&](TFraAuftragTask&) {
        ++orders;
        welcome.btnNextClick();
    };
    const auto next = Control(welcome, QStringLiteral("btnNext"));
    ASSERT_TRUE(next && next->OnClick);
    next->OnClick(*next);
    EXPECT_EQ(orders, 1);
    EXPECT_FALSE(welcome.AutostartTimer()->isActive());
    // A handler that only counts shows that the guard was released when the first click finished:
    // orders goes from 1 to 2.
    welcome.OnNewAuftrag = [&](TFraAuftragTask&) { ++orders; };
    next->OnClick(*next);
    EXPECT_EQ(orders, 2);
}

} // namespace
} // namespace kvr
