// Tab controls loaded from a skin: states and their buttons, the sliding toolbar on hover, click and
// deactivation tick (the timer handlers are called directly), pinning, groups, swapping out and a
// change of resolution.
#include <QWidget>

#include <gtest/gtest.h>

#include "gui/skin/skinguibutton.h"
#include "gui/skinloader/skinloaderfixture.h"
#include "gui/skintabs/skintabcontrol.h"
#include "gui/skintabs/skintabcontrolstate.h"
#include "gui/skintabs/skintabcontroltransition.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

QString Position(int x, int y, const QString& extra = QString())
{
    // The extra attributes go in last, so a percent sign in them is not taken for a placeholder. A
    // control may have several of these elements, told apart by a resolution attribute passed
    // here.
    return QStringLiteral("<position X=\"%1\" Y=\"%2\" width=\"60\" height=\"30\" %3/>")
        .arg(x)
        .arg(y)
        .arg(extra);
}

QString Button(const QString& name, const QString& positions)
{
    return QStringLiteral("<button name=\"%1\" image=\"@buttons[0,0]\">%2</button>").arg(name, positions);
}

/// The buttons of a toolbar named `n` whose left edge is `x`: the tools "<n>Tool1" at (x, 10) and
/// "<n>Tool2" at (x + 130, 10), so their right edge is x + 190 and the swap-out distance x + 290; the
/// sticky button "<n>Pin" at (x, 50); the state buttons "<n>TabA" at (x, 300) and "<n>TabB" at
/// (x + 70, 300); the pages "<n>PageA" at (x, 400) and "<n>PageB" at (x, 440).
struct Toolbar
{
    QString name = QStringLiteral("t");
    int x = 10;
    QString attributes = QStringLiteral("initialState=\"a\"");
    bool pin = true;
    QString stickyAttributes;
    QString deactivationAttributes;
    QString stateBAttributes;
    QString delta;
    // Empty means the usual place at x + 130; otherwise this is the full list of position elements
    // for the second tool.
    QString tool2Positions;

    QString Buttons() const
    {
        return Button(name + "Tool1", Position(x, 10)) +
               Button(name + "Tool2", tool2Positions.isEmpty() ? Position(x + 130, 10) : tool2Positions) +
               Button(name + "Pin", Position(x, 50)) + Button(name + "TabA", Position(x, 300)) +
               Button(name + "TabB", Position(x + 70, 300)) + Button(name + "PageA", Position(x, 400)) +
               Button(name + "PageB", Position(x, 440));
    }

    QString Xml() const
    {
        const QString sticky =
            pin ? QStringLiteral("<stickyButton %1>%2Pin</stickyButton>").arg(stickyAttributes, name)
                : QString();
        // All six values go into a single arg() call, so text inserted for one is not searched for
        // the placeholders of another. The empty activation element must leave the default
        // interval in force, and the XML comment must not disturb the reading of the tools. The
        // first tool closes on click only under state a.
        return Buttons() +
               QStringLiteral(
                   "<tabControl name=\"%1\" %2><transition>"
                   "<timer><activation/><deactivation %3>250</deactivation></timer>"
                   "<elements><!-- the tools --><e name=\"%1Tool1\"/><e name=\"%1Tool2\"/></elements>%4%5"
                   "</transition><states>"
                   "<s id=\"a\" button=\"%1TabA\"><controls><c name=\"%1PageA\"/>"
                   "<c name=\"%1Tool1\" closeOnClick=\"true\"/></controls></s>"
                   "<s id=\"b\" button=\"%1TabB\" %6><controls><c name=\"%1PageB\"/></controls></s>"
                   "</states></tabControl>")
                   .arg(name, attributes, deactivationAttributes, sticky, delta, stateBAttributes);
    }
};

// Loads skins built from Toolbar values and fails a test if an exception was passed to the
// exception handler while it ran. Hover, clicks and timer handlers are called directly, so no test
// waits for real time to pass.
class SkinTabControlTest : public test::SkinLoaderTest
{
protected:
    void SetUp() override
    {
        SkinLoaderTest::SetUp();
        SetExceptionHandler([this](const std::exception& e) { errors << ExceptionMessage(e); });
    }

    void TearDown() override
    {
        // The skin goes first, while the handler still collects what unloading may raise. The
        // handler captures this, so it has to be removed before the fixture is destroyed. The last
        // mouse-down tick is static and would otherwise carry over into the next test.
        SkinLoaderTest::TearDown();
        SetExceptionHandler({});
        TSkinGuiPaintbox::SetLastMouseDownTick(0);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    void LoadToolbars(const std::vector<Toolbar>& toolbars)
    {
        QString body;
        for (const Toolbar& toolbar : toolbars)
            body += toolbar.Xml();
        WriteSkin("<elements>" + body + "</elements>");
        Load();
        // The providers are set after the load because the tab controls and their transitions can
        // only be found then. They read cursor at each call, so a test moves the mouse by
        // assigning to it, in the coordinates of the frame widget.
        host.box->SetCursorPosProvider([this] { return host.widget->mapToGlobal(cursor); });
        for (const Toolbar& toolbar : toolbars)
            Tab(toolbar.name).Transition().SetCursorPosProvider([this] {
                return host.widget->mapToGlobal(cursor);
            });
    }

    TSkinTabControl& Tab(const QString& name) { return *controller.FindTabControl(name); }
    // Inside the fixture this hides the free function of the same name that writes XML. The result
    // is null if the control is not a TSkinGuiButton.
    std::shared_ptr<TSkinGuiButton> Button(const QString& name)
    {
        return std::dynamic_pointer_cast<TSkinGuiButton>(host.box->FindControl(name));
    }
    int Left(const QString& name) { return host.box->FindControl(name)->Left(); }
    /// The left edges of the tools, the sticky button and the first state button of toolbar `n`.
    std::vector<int> Lefts(const QString& n = QStringLiteral("t"))
    {
        return {Left(n + "Tool1"), Left(n + "Tool2"), Left(n + "Pin"), Left(n + "TabA")};
    }

    QPoint cursor{500, 600};
    QStringList errors;
};

// Both lists are for a toolbar at x = 10. Its second tool ends at 140 + 60 = 200 and the distance
// is 300, so 10 becomes -290 and 140 becomes -160. The sticky button moves with the tools, while
// the state button stays in view so that the toolbar can be opened again.
const std::vector<int> kOpen{10, 140, 10, 10};
const std::vector<int> kClosed{-290, -160, -290, 10};

TEST_F(SkinTabControlTest, RestingOnAStateButtonOpensTheToolbarInOneRenderAndATickWithoutTheMouseClosesIt)
{
    LoadToolbars({Toolbar{}});
    controller.SwapIn();
    TSkinTabControl& tab = Tab("t");
    TSkinTabControlTransition& toolbar = tab.Transition();
    EXPECT_FALSE(toolbar.IsOpen());
    EXPECT_EQ(Lefts(), kClosed);
    EXPECT_EQ(toolbar.SwapOutDistance(), 300);
    EXPECT_EQ(toolbar.ActivationInterval(), 700) << "an empty activation keeps the default";
    EXPECT_EQ(toolbar.DeactivationInterval(), 250);
    EXPECT_EQ(tab.CurrentState(), &tab.FindState("A"));
    EXPECT_FALSE(Button("tTabA")->Checked()) << "the active state's button shows checked only while open";
    EXPECT_FALSE(Button("tPageB")->Visible());

    host.box->SetHoverControl(Button("tTabA").get());
    EXPECT_TRUE(toolbar.ActivationTimerActive());
    const int renders = host.box->FullRenderCount();
    toolbar.ActivationTimer();
    EXPECT_TRUE(toolbar.IsOpen());
    EXPECT_EQ(Lefts(), kOpen);
    EXPECT_TRUE(Button("tTabA")->Checked());
    EXPECT_FALSE(toolbar.ActivationTimerActive());
    EXPECT_TRUE(toolbar.DeactivationTimerActive());
    EXPECT_EQ(host.box->FullRenderCount(), renders + 1);

    // Without regard to where the tools already are, this second move would add 300 once more and
    // put the first tool at 310.
    toolbar.SwapControls(+1);
    EXPECT_EQ(Lefts(), kOpen) << "what is in view is not moved in again";

    host.box->SetHoverControl(nullptr);
    toolbar.DeactivationTimer();
    EXPECT_FALSE(toolbar.IsOpen());
    EXPECT_EQ(Lefts(), kClosed);
    EXPECT_FALSE(toolbar.DeactivationTimerActive());
    EXPECT_EQ(host.box->FullRenderCount(), renders + 2);

    tab.Open();
    TSkinGuiPaintbox::SetLastMouseDownTick(0);
    // The point (20, 20) lies in the first tool, which covers 10 to 70 across and 10 to 40 down
    // and is marked closeOnClick in the current state a.
    host.box->MouseDown(Qt::LeftButton, Qt::LeftButton, 20, 20);
    EXPECT_FALSE(toolbar.IsOpen()) << "a mouse-down on a close-on-click control";
}

TEST_F(SkinTabControlTest, AStateButtonReactsToHoverAndClickAsItsListeningSays)
{
    struct Case
    {
        const char* listening;
        bool hoverStartsActivation;
        bool clickActivatesAndOpens;
    };
    const Case cases[] = {
        {"", true, true},
        {"buttonEventListening=\"TRUE\"", true, true},
        {"buttonEventListening=\"false\"", false, false},
        {"buttonEventListening=\"mouseover\"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listening);
        controller.UnloadSkin();
        Toolbar toolbar;
        // With a sticky button the click would also pin the toolbar and stop the deactivation
        // timer, which the last check of the loop expects to run.
        toolbar.pin = false;
        toolbar.stateBAttributes = c.listening;
        LoadToolbars({toolbar});
        TSkinTabControl& tab = Tab("t");
        host.box->SetHoverControl(Button("tTabB").get());
        EXPECT_EQ(tab.Transition().ActivationTimerActive(), c.hoverStartsActivation);
        host.box->SetHoverControl(nullptr);
        EXPECT_FALSE(tab.Transition().ActivationTimerActive());

        Button("tTabB")->Click();
        EXPECT_EQ(tab.Transition().IsOpen(), c.clickActivatesAndOpens);
        EXPECT_EQ(tab.FindState("b").Active(), c.clickActivatesAndOpens);
        EXPECT_EQ(Button("tPageB")->Visible(), c.clickActivatesAndOpens);
        EXPECT_EQ(Button("tPageA")->Visible(), !c.clickActivatesAndOpens);
        EXPECT_EQ(tab.Transition().DeactivationTimerActive(), c.clickActivatesAndOpens)
            << "without a sticky button the toolbar opens unpinned";
    }
}

TEST_F(SkinTabControlTest, AClickPinsTheToolbarTheStickyButtonTogglesThePinAndTheCurrentStatesButtonCloses)
{
    LoadToolbars({Toolbar{}});
    TSkinTabControl& tab = Tab("t");
    TSkinTabControlTransition& toolbar = tab.Transition();

    // State a is already current but the toolbar is closed, so this click opens and pins it. The
    // same kind of click on an open toolbar closes it, as the end of the test shows.
    Button("tTabA")->Click();
    EXPECT_TRUE(toolbar.IsOpen());
    EXPECT_TRUE(tab.IsSticky());
    EXPECT_FALSE(toolbar.DeactivationTimerActive());
    EXPECT_TRUE(Button("tTabA")->Checked());

    Button("tTabB")->Click();
    EXPECT_TRUE(toolbar.IsOpen()) << "another state's button only switches the state";
    EXPECT_EQ(tab.CurrentState(), &tab.FindState("b"));
    EXPECT_TRUE(Button("tTabB")->Checked());
    EXPECT_FALSE(Button("tTabA")->Checked());

    // Unpinning starts the deactivation timer and pinning stops it, so a pinned toolbar gets no
    // tick that could close it.
    Button("tPin")->Click();
    EXPECT_FALSE(tab.IsSticky());
    EXPECT_TRUE(toolbar.DeactivationTimerActive());
    Button("tPin")->Click();
    EXPECT_TRUE(tab.IsSticky());
    EXPECT_FALSE(toolbar.DeactivationTimerActive());

    // Closing by the current state's button also clears the pin, unlike being closed by another
    // toolbar of the same group, where the pin is kept.
    Button("tTabB")->Click();
    EXPECT_FALSE(toolbar.IsOpen());
    EXPECT_FALSE(tab.IsSticky());
    EXPECT_FALSE(Button("tTabB")->Checked());
    EXPECT_EQ(Lefts(), kClosed);
}

TEST_F(SkinTabControlTest, ADeactivationTickClosesUnlessTheMouseOnTheToolsOrAHighlightedStateButtonKeepsIt)
{
    struct Case
    {
        const char* name;
        QString deactivationAttributes;
        QString stickyAttributes;
        QPoint cursor;
        bool highlightStateButton;
        bool closes;
    };
    // The tools cover 10 to 200 across and 10 to 40 down. So (150, 20) is on the second tool, and
    // (200, 40) is the outer corner, which still counts as inside although QRect::contains would
    // leave it out. A highlighted state button keeps the toolbar open with the mouse elsewhere,
    // and immediateCloseOnClick closes it even with the mouse on a tool.
    const Case cases[] = {
        {"mouse on a tool", {}, {}, {150, 20}, false, false},
        {"mouse on the far corner of the tools", {}, {}, {200, 40}, false, false},
        {"mouse elsewhere", {}, {}, {500, 600}, false, true},
        {"mouse on a tool, captured by the state buttons only",
         "mouseCaptureArea=\"stateButtonRect\"",
         {},
         {150, 20},
         false,
         true},
        {"mouse elsewhere, state button highlighted",
         "mouseCaptureArea=\"ELEMENTERECT\"",
         {},
         {500, 600},
         true,
         false},
        {"immediate close on click", {}, "immediateCloseOnClick=\"true\"", {150, 20}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.UnloadSkin();
        Toolbar toolbar;
        toolbar.deactivationAttributes = c.deactivationAttributes;
        toolbar.stickyAttributes = c.stickyAttributes;
        LoadToolbars({toolbar});
        TSkinTabControl& tab = Tab("t");
        // Open() does not pin the toolbar, so the tick below is free to close it.
        tab.Open();
        cursor = c.cursor;
        Button("tTabA")->SetHighlighted(c.highlightStateButton);
        tab.Transition().DeactivationTimer();
        EXPECT_EQ(tab.Transition().IsOpen(), !c.closes);
    }
}

TEST_F(SkinTabControlTest, ToolbarsOfOneGroupExcludeEachOtherInOneRenderAndAPinnedOneComesBack)
{
    Toolbar one;
    one.name = "one";
    Toolbar two;
    two.name = "two";
    two.x = 310;
    two.pin = false;
    Toolbar three;
    three.name = "three";
    three.x = 610;
    // This replaces the default attributes, so three names no initial state. It has a group of its
    // own, while one and two name none and therefore share one.
    three.attributes = "toolbarGroup=\"Andere\" initialToolbarMode=\"STICKY\"";
    LoadToolbars({one, two, three});
    controller.SwapIn();
    EXPECT_TRUE(Tab("three").Transition().IsOpen());
    EXPECT_TRUE(Tab("three").IsSticky());
    EXPECT_EQ(Left("threeTool1"), 610) << "an initially sticky toolbar stays where the skin puts it";
    EXPECT_FALSE(Tab("one").Transition().IsOpen());
    EXPECT_FALSE(Tab("two").Transition().IsOpen());

    Button("oneTabA")->Click();
    EXPECT_TRUE(Tab("one").IsSticky());
    // Taken after the click, so the single render expected below covers both the opening of two
    // and the closing of one.
    const int renders = host.box->FullRenderCount();
    host.box->SetHoverControl(Button("twoTabA").get());
    Tab("two").Transition().ActivationTimer();
    EXPECT_EQ(host.box->FullRenderCount(), renders + 1);
    EXPECT_TRUE(Tab("two").Transition().IsOpen());
    EXPECT_FALSE(Tab("one").Transition().IsOpen());
    EXPECT_EQ(Lefts("one"), kClosed);
    EXPECT_TRUE(Tab("one").IsSticky()) << "closed by its group, it keeps its pin";
    EXPECT_TRUE(Tab("three").Transition().IsOpen()) << "another group";

    host.box->SetHoverControl(nullptr);
    // Closing two leaves the group without an open toolbar, and one comes back because it still
    // holds its pin.
    Tab("two").Transition().DeactivationTimer();
    EXPECT_FALSE(Tab("two").Transition().IsOpen());
    EXPECT_TRUE(Tab("one").Transition().IsOpen());
    EXPECT_EQ(Lefts("one"), kOpen);
}

TEST_F(SkinTabControlTest, SwappingOutClosesTheToolbarsThatAreNotPinned)
{
    Toolbar one;
    one.name = "one";
    Toolbar three;
    three.name = "three";
    three.x = 610;
    three.attributes = "toolbarGroup=\"Andere\" initialToolbarMode=\"sticky\"";
    LoadToolbars({one, three});
    Tab("one").Open();
    controller.SwapOut();
    EXPECT_FALSE(Tab("one").Transition().IsOpen());
    EXPECT_TRUE(Tab("three").Transition().IsOpen());
}

TEST_F(SkinTabControlTest, AResolutionChangeReadsTheDeltasAndTheDistanceAgainAndSwapsTheClosedToolsOutAgain)
{
    QWidget parent;
    parent.resize(1000, 700);
    host.widget->setParent(&parent);
    Toolbar toolbar;
    toolbar.pin = false;
    // The entries without a resolution apply at 1024x768, where the fixture starts. The delta and
    // the second tool's position each have another entry for 1280x1024.
    toolbar.delta = "<delta resolution=\"1280x1024\" buttonX=\"20\" elementX=\"50\"/><delta buttonX=\"5\"/>";
    toolbar.tool2Positions = Position(240, 10, "resolution=\"1280x1024\"") + Position(140, 10);
    LoadToolbars({toolbar});
    TSkinTabControlTransition& transition = Tab("t").Transition();
    EXPECT_EQ(transition.ButtonX(), 5);
    EXPECT_EQ(transition.ElementX(), 0);
    // While closed, the tools stand 300 to the left of their places and the state buttons 5 to the
    // left: 10 - 5 = 5 and 80 - 5 = 75.
    EXPECT_EQ((std::vector<int>{Left("tTool1"), Left("tTool2"), Left("tTabA"), Left("tTabB")}),
              (std::vector<int>{-290, -160, 5, 75}));

    resolution = TScreenResolution::CreateSize(1280, 1024);
    parent.resize(1280, 1000);
    controller.AdjustSize("layout_test.xml");
    EXPECT_EQ(transition.ButtonX(), 20);
    EXPECT_EQ(transition.ElementX(), 50);
    EXPECT_EQ(transition.SwapOutDistance(), 400);
    // The second tool now ends at 240 + 60 = 300, so the distance is 400. Closed tools move by the
    // distance plus elementX: 10 - 400 - 50 = -440 and 240 - 400 - 50 = -210. State buttons move
    // by buttonX alone: 10 - 20 = -10 and 80 - 20 = 60.
    EXPECT_EQ((std::vector<int>{Left("tTool1"), Left("tTool2"), Left("tTabA"), Left("tTabB")}),
              (std::vector<int>{-440, -210, -10, 60}));

    Tab("t").Open();
    // The deltas count only while the toolbar is closed. Once open, the controls stand where the
    // skin puts them for the new resolution.
    EXPECT_EQ((std::vector<int>{Left("tTool1"), Left("tTool2"), Left("tTabA"), Left("tTabB")}),
              (std::vector<int>{10, 240, 10, 80}));
    // The fixture owns the frame through a unique_ptr, and a QWidget deletes its children when it
    // is destroyed. The frame must leave parent before parent goes out of scope, or it would be
    // deleted twice.
    host.widget->setParent(nullptr);
}

TEST_F(SkinTabControlTest, FaultsOfATabControlEndTheLoadWithWhereTheyHappened)
{
    struct Case
    {
        QString tabControl;
        QString where;
        QString message;
    };
    const QString load = "TSkinController.LoadElements(Element type tabControl, name t)";
    const QString initialize = "TSkinController.InitializeTabControls";
    // The initial state is zz in each row. The first row does not define it; the next two do, so
    // that a different fault is met. The rows with a transition have no states at all, yet report
    // their own fault, so those are found before the initial state is looked up. A bad capture
    // area or a tool list that yields no distance fails while the element loads; missing buttons
    // and state controls are noticed only in InitializeTabControls.
    const Case cases[] = {
        {"<states><s id=\"a\" button=\"tTabA\"/></states>", initialize,
         "State zz does not exist in tabControl t"},
        {"<states><s id=\"zz\" button=\"tNone\"/></states>", initialize, "Control tNone does not exist."},
        {"<states><s id=\"zz\"><controls><c name=\"tNone\"/></controls></s></states>", initialize,
         "Control tNone not found"},
        {"<transition><elements><e "
         "name=\"tTool1\"/></elements><stickyButton>tNone</stickyButton></transition>",
         initialize, "Sticky Button 'tNone' not found"},
        {"<transition><timer><deactivation mouseCaptureArea=\"screen\"/></timer>"
         "<elements><e name=\"tTool1\"/></elements></transition>",
         load, "Unsupported value for mousecapturearea screen"},
        {"<transition><elements><e name=\"tNone\"/></elements></transition>", load,
         "SwapOutX could not be determined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        controller.UnloadSkin();
        WriteSkin("<elements>" + Toolbar{}.Buttons() + "<tabControl name=\"t\" initialState=\"zz\">" +
                  c.tabControl + "</tabControl></elements>");
        const QString thrown = test::ThrownContext([this] { Load(); });
        EXPECT_TRUE(thrown.contains(c.message)) << thrown.toStdString();
        EXPECT_TRUE(thrown.contains(c.where)) << thrown.toStdString();
    }
    EXPECT_EQ(test::ThrownMessage([this] { controller.FindTabControl("Nirgends"); }),
              "TabControl Nirgends not defined in skin FraTest");
}

} // namespace
} // namespace kvr
