// The order frame: the order state, the program-wide commands it switches by that state, and the step
// each step event leads to, on the staged default skin's step pages.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "app/kvr/gui/workflow/fraauftrag.h"
#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "app/kvr/gui/workflow/fracommandcontrollerkvr.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvruser.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/order/auftrag.h"
#include "business/order/kunde.h"
#include "gui/skincommands/commandtarget.h"
#include "support/auftraghomefixture.h"
#include "support/scopedlog.h"

namespace kvr {
namespace {

using S = TFraAuftrag::TStep;

// Tests the order workflow from its state rule up to the complete frame. AuftragState turns flags
// about the visible step and its job into 0, 1 or 2, and the frame uses that number to switch the
// program-wide commands, which a recording target registered with the controller writes down.
// Further tests fire the step pages' events and check which page is then active and alone visible.
// The last one initializes a frame over a damaged saved cart.
TEST(AuftragStateTest, FollowsTheVisibleStepAndItsJob)
{
    struct Case
    {
        const char* what;
        TAuftragStepStates states;
        int expected;
    };
    // Starts from the default flags and applies one change, so each row names only what differs
    // from them.
    const auto with = [](auto change) {
        TAuftragStepStates s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"cart or file selection", {}, 0},
        {"overview before registration", with([](auto& s) { s.uebersichtVisible = true; }), 0},
        {"registered overview", with([](auto& s) { s.uebersichtVisible = s.hasOrderNumber = true; }), 1},
        {"upload page idle", with([](auto& s) { s.uploadVisible = true; }), 1},
        {"upload running", with([](auto& s) { s.uploadVisible = s.uploadCancelEnabled = true; }), 2},
        {"burn page idle", with([](auto& s) { s.burnVisible = true; }), 1},
        {"burning", with([](auto& s) {
             // A running burn is recognised by its disabled next button, whereas upload and export
             // are recognised by their enabled cancel button.
             s.burnVisible = true;
             s.burnNextEnabled = false;
         }),
         2},
        {"export page idle", with([](auto& s) { s.exportVisible = true; }), 1},
        {"export running", with([](auto& s) { s.exportVisible = s.exportCancelEnabled = true; }), 2},
        {"overview first", with([](auto& s) {
             // The upload flags alone would give 2, but the visible overview is looked at first
             // and gives 1.
             s.uebersichtVisible = s.hasOrderNumber = s.uploadVisible = s.uploadCancelEnabled = true;
         }),
         1},
        {"upload before burn", with([](auto& s) {
             // The burn flags alone would give 2. The visible upload page comes first, and as its
             // cancel button is not enabled the result is 1.
             s.uploadVisible = s.burnVisible = true;
             s.burnNextEnabled = false;
         }),
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuftragState(c.states), c.expected) << c.what;
}

/// A frame that only writes down the command states it is given, in order.
class RecordingFrame : public ICommandTarget
{
public:
    void AddCommandDispatcher(TFraCommandDispatcher&) override {}
    void RemoveCommandDispatcher(TFraCommandDispatcher&) override {}
    // Writes each call as name=state, with any parameters in brackets after the name:
    // "quit=hidden", or "x(a,b)=normal" for a command x with the parameters a and b. Calls are
    // kept in order and repeated ones are not merged, so a test can compare the whole sequence.
    void SetSkinCommandState(const QString& name, const QStringList& parameters, const QString&,
                             TSkinCommandState state) override
    {
        // The state's number is the index, so the names have to follow the order of
        // TSkinCommandState. Numbers from 5 upwards become "?" instead of reading past the array.
        const char* names[] = {"normal", "checked", "disabled", "hidden", "custom"};
        calls << name + (parameters.isEmpty() ? QString() : '(' + parameters.join(',') + ')') + '=' +
                     QString::fromLatin1(state < 5 ? names[state] : "?");
    }
    TSkinCommandState GetSkinCommandState(const QString&, const QStringList&) const override
    {
        // A fixed answer: states set before are written down but not remembered as states.
        return csNormal;
    }
    std::vector<const TSkinCommand*> GetSkinCommands(const QString&) const override { return {}; }

    QStringList calls;
};

// Builds an order frame on the staged skin and connects it to a controller at which the recorder
// is registered too. The frame is declared after both, so it is destroyed before them.
class FraAuftragTest : public ::testing::Test
{
protected:
    FraAuftragTest()
    {
        frame.resize(1024, 768);
        frame.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        frame.SetCommandController(&controller);
        // The medium is read whenever the frame asks for it, so a test can change it by assigning
        // to media at any time.
        frame.SetTransportMediaSource([this] { return media; });
        controller.RegisterTask(recorder);
    }
    // The recorder is taken off the controller while both still exist; the members are destroyed
    // only after this body has run.
    ~FraAuftragTest() override { controller.UnregisterTask(recorder); }

    /// Shows `step` alone, as the order frame's switching leaves it.
    void ShowOnly(S step)
    {
        // The wanted page is shown before the others are hidden. HideTask is called only for pages
        // that are visible, so hidden ones get no second hiding.
        frame.Step(step).ShowTask();
        for (int i = 0; i < TFraAuftrag::stCount; ++i) {
            if (i != step && frame.Step(S(i)).IsTaskVisible())
                frame.Step(S(i)).HideTask();
        }
    }
    int VisibleSteps() const
    {
        int count = 0;
        for (int i = 0; i < TFraAuftrag::stCount; ++i)
            count += frame.Step(S(i)).IsTaskVisible() ? 1 : 0;
        return count;
    }

    // Declared first, so that it already listens while the controller and the frame are being
    // built.
    test::ScopedLog log;
    TFraCommandControllerKvr controller;
    RecordingFrame recorder;
    TFraAuftrag frame;
    TTransportMedia media = TTransportMedia::Disc;
};

TEST_F(FraAuftragTest, SwitchesTheProgramWideCommandsByTheOrderStateInTheirOrder)
{
    struct Case
    {
        S step;
        bool hasOrderNumber;
        bool jobRunning;
        int state;
    };
    const Case cases[] = {
        {S::stWarenkorb, false, false, 0},
        {S::stCustom, false, false, 0},
        {S::stUebersicht, true, false, 1},
        {S::stFinishUpload, false, true, 2},
        {S::stFinishBurnCd, false, false, 1},
        {S::stFinishBurnCd, false, true, 2},
        {S::stFinishDirectoryExport, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(frame.Step(c.step).objectName().toStdString());
        ShowOnly(c.step);
        frame.Step(c.step).SetHasOrderNumber(c.hasOrderNumber);
        frame.Step(c.step).SetJobRunning(c.jobRunning);
        EXPECT_EQ(frame.GetAuftragState(), c.state);
        // Showing the step and setting its flags may already have sent command states; only those
        // sent by UpdateCommandStates are to be compared.
        recorder.calls.clear();
        frame.UpdateCommandStates();
        // In state 0 both groups are normal. In state 1 the first stays normal while changeDealer
        // and update are disabled, and in state 2 both are disabled.
        const QString upTo1 = c.state < 2 ? "normal" : "disabled";
        const QString only0 = c.state == 0 ? "normal" : "disabled";
        const bool custom = c.step == S::stCustom;
        // The sequence is part of the check. quit appears twice because it is switched twice:
        // first by the order state, then as the counterpart of cancelAction. On the file selection
        // page that gives quit=normal followed by quit=hidden.
        const QStringList expected = {
            "newAuftrag=" + upTo1,
            "importAuftrag=" + upTo1,
            "showPreisliste=" + upTo1,
            "showConfig=" + upTo1,
            "changeDealer=" + only0,
            "quit=" + upTo1,
            "update=" + only0,
            QString("cancelAction=") + (custom ? "normal" : "hidden"),
            QString("quit=") + (custom ? "hidden" : "normal"),
        };
        EXPECT_EQ(recorder.calls.join(" "), expected.join(" "));
        // The rows share one frame, and the burn page appears in two of them, so its flags must
        // not carry over into a later row.
        frame.Step(c.step).SetJobRunning(false);
        frame.Step(c.step).SetHasOrderNumber(false);
    }
}

TEST_F(FraAuftragTest, EachStepEventLeadsToItsStepAndUnwiredEventsStayPut)
{
    struct Case
    {
        S from;
        const char* event;
        TTransportMedia media;
        S to;
    };
    // Rows with the same step on both sides stand for events that must not move the frame. The
    // medium matters for the overview's next, which leads to the burn, upload or export page; the
    // other rows simply use Disc.
    const Case cases[] = {
        {S::stWarenkorb, "next", TTransportMedia::Disc, S::stUebersicht},
        {S::stWarenkorb, "addFiles", TTransportMedia::Disc, S::stCustom},
        {S::stWarenkorb, "previous", TTransportMedia::Disc, S::stWarenkorb},
        {S::stCustom, "done", TTransportMedia::Disc, S::stWarenkorb},
        {S::stCustom, "next", TTransportMedia::Disc, S::stCustom},
        {S::stUebersicht, "previous", TTransportMedia::Disc, S::stWarenkorb},
        {S::stUebersicht, "next", TTransportMedia::Disc, S::stFinishBurnCd},
        {S::stUebersicht, "next", TTransportMedia::Internet, S::stFinishUpload},
        {S::stUebersicht, "next", TTransportMedia::Directory, S::stFinishDirectoryExport},
        {S::stUebersicht, "stateChanged", TTransportMedia::Disc, S::stUebersicht},
        {S::stFinishUpload, "previous", TTransportMedia::Disc, S::stUebersicht},
        {S::stFinishUpload, "next", TTransportMedia::Disc, S::stFinishUpload2},
        {S::stFinishBurnCd, "previous", TTransportMedia::Disc, S::stUebersicht},
        {S::stFinishBurnCd, "next", TTransportMedia::Disc, S::stFinishBurnCd2},
        {S::stFinishDirectoryExport, "previous", TTransportMedia::Disc, S::stUebersicht},
        {S::stFinishDirectoryExport, "next", TTransportMedia::Disc, S::stFinishDirectoryExport2},
        {S::stFinishUpload2, "done", TTransportMedia::Disc, S::stWarenkorb},
        {S::stFinishBurnCd2, "done", TTransportMedia::Disc, S::stWarenkorb},
        {S::stFinishDirectoryExport2, "done", TTransportMedia::Disc, S::stWarenkorb},
    };
    for (const Case& c : cases) {
        TFraAuftragPlainStep& from = frame.Step(c.from);
        SCOPED_TRACE(from.objectName().toStdString() + " " + c.event);
        ShowOnly(c.from);
        // Has to be set before the event fires, because the overview's next asks for the medium at
        // that moment.
        media = c.media;
        const std::string event = c.event;
        // Steps leave events they do not use without a handler. Those are skipped, and the checks
        // below then confirm that the frame stayed where it was.
        const auto fire = [&from](const TFraAuftragTask::NotifyEvent& handler) {
            if (handler)
                handler(from);
        };
        if (event == "next")
            fire(from.OnNext);
        else if (event == "previous")
            fire(from.OnPrevious);
        else if (event == "done")
            fire(from.OnDone);
        else if (event == "stateChanged")
            fire(from.OnStateChanged);
        else if (from.OnAddFiles)
            from.OnAddFiles(from, QString());
        EXPECT_EQ(frame.GetActiveTask(), &frame.Step(c.to));
        EXPECT_EQ(VisibleSteps(), 1);
    }
    EXPECT_TRUE(frame.Auftrag());
    // Looks for the level names as the log pads them: "Warning" with 7 spaces and "Error" with 9
    // both fill 14 characters. The padding keeps the same words inside a message from counting as
    // a problem.
    const QStringList problems =
        log.Text().split('\n').filter(QRegularExpression(QStringLiteral("(Warning {7}|Error {9})")));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

TEST_F(FraAuftragTest, TheCartsAddFilesParameterGivesTheFileSelectionItsGroupsAndBrowseFolder)
{
    struct Case
    {
        const char* parameter;
        QStringList groups;
    };
    // The first parameter holds the groups, separated by commas inside its quotes: '1,2,5' gives
    // the three groups 1, 2 and 5. A bare 7 gives one group, and an empty text gives an empty
    // filter.
    const Case cases[] = {{"'1,2,5','4711'", {"1", "2", "5"}}, {"7", {"7"}}, {"", {}}};
    // Set once before the loop: the folder has to reach the file selection in every round.
    frame.Step(S::stWarenkorb).BrowseDirectory = QStringLiteral("/fotos/urlaub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        // The round before ended on the file selection, so each one has to go back to the cart
        // first.
        ShowOnly(S::stWarenkorb);
        TFraAuftragPlainStep& cart = frame.Step(S::stWarenkorb);
        cart.OnAddFiles(cart, QString::fromLatin1(c.parameter));
        TFraAuftragPlainStep& custom = frame.Step(S::stCustom);
        EXPECT_EQ(custom.GroupFilter, c.groups);
        // Holds for the first row too, although its second parameter is '4711'.
        EXPECT_TRUE(custom.PreselectedArtikel.isEmpty());
        EXPECT_EQ(custom.BrowseDirectory, QStringLiteral("/fotos/urlaub"));
    }
    frame.Step(S::stCustom).BrowseDirectory = QStringLiteral("/fotos/feier");
    // On the way back the folder travels in the other direction, so the cart takes over the one
    // last used in the file selection.
    frame.Step(S::stCustom).OnDone(frame.Step(S::stCustom));
    EXPECT_EQ(frame.Step(S::stWarenkorb).BrowseDirectory, QStringLiteral("/fotos/feier"));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Show frame FraAuftragWarenkorb")));
}

// Adds nothing to its base, which supplies the save and temp folders; it only gives the test below
// a suite name of its own.
class FraAuftragInitializeTest : public test::AuftragHomeTest
{
};

TEST_F(FraAuftragInitializeTest, ADamagedSavedCartIsReportedAndKeptAndTheOrderStartsEmptyInTheCart)
{
    // The customer has to be in the settings before Initialize, which fills the new order's
    // customer and delivery address from them.
    TKvrUser& customer = TKvrApplicationSettings::Instance().KvrUserSettings().Customer();
    customer.Name = QStringLiteral("Erika Muster");
    customer.City = QStringLiteral("Köln");
    customer.DeliveryActive = true;
    customer.DeliveryName = QStringLiteral("Max Muster");
    const QString saved = SaveDir() + QStringLiteral("20250102030405/20250102030405.zip");
    ASSERT_TRUE(QDir().mkpath(SaveDir() + QStringLiteral("20250102030405")));
    // The file exists under the name of a saved cart but is no archive, so restoring finds a cart
    // and then fails, which differs from finding none.
    ASSERT_TRUE(test::WriteAll(saved, "no zip"));
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("1-alt.jpg"), "left over"));

    test::ScopedLog log;
    TFraCommandControllerKvr controller;
    TFraAuftrag frame;
    frame.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
    frame.SetCommandController(&controller);
    // Skin folder and controller are set before this call, because initializing shows the cart
    // page and registers it with the controller.
    frame.Initialize();

    EXPECT_TRUE(log.Text().contains(QStringLiteral("Fehler beim Wiederherstellen des Warenkorbs.")));
    EXPECT_EQ(frame.GetActiveTask(), &frame.Step(S::stWarenkorb));
    EXPECT_EQ(frame.GetAuftragState(), 0);
    ASSERT_TRUE(frame.Auftrag());
    // Nothing of the unreadable cart got into the order, while the customer data checked below
    // comes from the settings.
    EXPECT_EQ(frame.Auftrag()->GetBildPositionCount(), 0);
    EXPECT_EQ(frame.Auftrag()->Kunde().Name(), QStringLiteral("Erika Muster"));
    EXPECT_EQ(frame.Auftrag()->Kunde().Ort(), QStringLiteral("Köln"));
    EXPECT_TRUE(frame.Auftrag()->LieferKundeActive());
    EXPECT_EQ(frame.Auftrag()->LieferKunde().Name(), QStringLiteral("Max Muster"));
    // The cart that could not be read stays for the next start; the temp folder starts empty.
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("1-alt.jpg")));
    EXPECT_TRUE(controller.IsRegistered(frame.Step(S::stWarenkorb)));
}

} // namespace
} // namespace kvr
