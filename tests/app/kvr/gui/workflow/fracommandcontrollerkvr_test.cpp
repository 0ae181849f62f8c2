// The program-wide commands of the skins: their handlers, states, the deferred import and F1.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "app/kvr/gui/workflow/fracommandcontrollerkvr.h"
#include "gui/skincommands/commandframefixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

using test::Button;
using test::CommandDispatchTest;
using test::TestCommandFrame;

// Each button starts where the step before left it, so a state that forgets to reset one of the
// three properties shows up here. SetCommandState and the queries reach the buttons through the
// task registered with RegisterTask, which is why that call precedes them.
TEST_F(CommandDispatchTest, StatesAddressNamesIgnoringCaseAndParametersExactly)
{
    LoadCommands();
    TestCommandFrame frame(controller);
    TFraCommandControllerKvr commands;
    commands.RegisterTask(frame);

    // Every state sets enabled, visible and checked at once, whatever came before.
    struct Step
    {
        TSkinCommandState state;
        bool enabled, visible, checked;
    };
    // The order matters: csHidden follows csChecked and must clear the check, csChecked follows
    // csDisabled and must enable again, and the final csNormal follows csHidden and must bring the
    // button back.
    const Step steps[] = {{csChecked, true, true, true},    {csHidden, true, false, false},
                          {csDisabled, false, true, false}, {csChecked, true, true, true},
                          {csNormal, true, true, false},    {csHidden, true, false, false},
                          {csNormal, true, true, false}};
    for (const Step& step : steps) {
        // The skin spells the command "quit", as the exception text in the next test shows, so the
        // capitals prove that command names match without regard to case.
        commands.SetCommandState("QUIT", {}, step.state);
        const auto quit = Find("btnQuit");
        EXPECT_EQ(quit->Enabled(), step.enabled) << int(step.state);
        EXPECT_EQ(quit->Visible(), step.visible) << int(step.state);
        EXPECT_EQ(quit->Checked(), step.checked) << int(step.state);
    }
    // A custom state is a free text beside the fixed states and leaves the button visible.
    commands.SetCommandCustomState("help", "ascendingActive");
    EXPECT_EQ(Find("btnHelpCart")->CustomState(), "ascendingActive");
    EXPECT_TRUE(Find("btnHelpCart")->Visible());

    commands.SetHelpOfflineModeVisible(false);
    EXPECT_FALSE(Find("btnHelpOffline")->Visible());
    EXPECT_TRUE(Find("btnHelpIndex")->Visible());
    commands.SetCommandVisible("help", {"HCINDEX"}, false); // parameters compare with case
    EXPECT_TRUE(Find("btnHelpIndex")->Visible());
    EXPECT_EQ(commands.GetCommandState("help", {"hcOfflineMode"}), csHidden);
    // The lookup by name alone takes no parameters. It answers csHidden here although btnHelpIndex
    // is still visible, so it does not speak for every button of the command.
    EXPECT_EQ(commands.GetCommandStateByName("Help"), csHidden);

    commands.SetNewAuftragEnabled(false);
    EXPECT_FALSE(commands.IsNewAuftragEnabled());
    EXPECT_FALSE(Find("btnNew")->Enabled());
}

TEST_F(CommandDispatchTest, TheProgramCommandsReachTheirHandlersAndAnImportRunsOnceFromTheEventLoop)
{
    LoadCommands();
    TestCommandFrame frame(controller);
    TFraCommandControllerKvr commands;
    commands.RegisterTask(frame);
    QStringList calls;
    commands.OnNewAuftrag = [&](TFraCommandDispatcher&, const QStringList& p) {
        calls << "new:" + p.join(',');
    };
    commands.OnImportAuftrag = [&](TFraCommandDispatcher&, const QStringList& p) {
        calls << "import:" + p.join(',');
    };
    commands.OnQuit = [&](TFraCommandDispatcher&) { calls << "quit"; };
    Find("btnNew")->Click();
    Find("btnImport")->Click();
    Find("btnImport2")->Click();
    // Three clicks, one call: the new order ran inside Click, while both imports only left a
    // deferred command behind.
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(commands.HasDeferredCommand());
    // Only a guard against a hang, never a measure of time.
    QElapsedTimer guard;
    guard.start();
    // The import runs from the event loop, so events must be pumped until the controller reports
    // nothing pending.
    while (commands.HasDeferredCommand() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    Find("btnQuit")->Click();
    // Two import clicks end in a single call, carrying "b". The quit button is clicked after the
    // loop, so "quit" has to come last.
    EXPECT_EQ(calls, QStringList({"new:plugin.run('INT_EINZELBILD','1,2')", "import:b", "quit"}));

    commands.OnQuit = [](TFraCommandDispatcher&) { throw Exception("kaputt"); };
    // An exception from a handler leaves Click with the method and the command put before its own
    // message.
    EXPECT_EQ(test::ThrownContext([&] { Find("btnQuit")->Click(); }),
              "TFraCommandControllerKvr.CommandClick: quit | kaputt");
    commands.OnQuit = [](TFraCommandDispatcher&) { throw SilentAbort("Aborted"); };
    // SilentAbort is the exception to that: it ends the command and does not get out of Click.
    EXPECT_EQ(test::ThrownMessage([&] { Find("btnQuit")->Click(); }), test::kNothingThrown);
}

TEST_F(CommandDispatchTest, F1OpensTheLastHelpOfTheStepThatIsNotTheOfflineHelp)
{
    LoadCommands();
    TestCommandFrame frame(controller);
    TFraCommandControllerKvr commands;
    commands.RegisterTask(frame);
    QStringList contexts;
    commands.OnHelp = [&](TFraCommandDispatcher&, const QStringList& p) {
        contexts << "[" + p.join(',') + "]";
    };
    // Several help buttons are present in the first skin. The cart's context wins over the offline
    // help, whose parameter is hcOfflineMode.
    commands.ShowHelp(frame);

    // The second skin holds the offline help as its sole button. Nothing is left to choose, so the
    // handler still runs but with an empty parameter list, recorded as "[]".
    controller.UnloadSkin();
    WriteSkin("<elements>" + Button("btnHelpOffline", "help", "parameter=\"hcOfflineMode\"", 0) +
              "</elements>");
    Load();
    commands.ShowHelp(frame);
    EXPECT_EQ(contexts, QStringList({"[hcAuftragWarenkorb]", "[]"}));
}

} // namespace
} // namespace kvr
