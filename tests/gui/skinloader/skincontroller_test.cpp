// Loading skins onto a test host: element building, names, host controls, colours, background
// composition, re-layout, swapping, unloading and reloading.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguiimage.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguistylepanel.h"
#include "gui/skinloader/skinserver.h"
#include "skinloaderfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

using test::SkinLoaderTest;

// Builds a position element; extra is inserted as raw attribute text before the closing slash. It
// is substituted last, so a percent sign in it cannot disturb the numbers.
QString Position(int x, int y, int w, int h, const QString& extra = QString())
{
    return QStringLiteral("<position X=\"%1\" Y=\"%2\" width=\"%3\" height=\"%4\" %5/>")
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(extra);
}

/// Lets `timer` tick once (from the event loop, as in the program).
void Fire(QTimer& timer)
{
    bool fired = false;
    // The probe is connected after the skin has made its own connections, so with direct
    // connections the handlers under test have already run when the flag is set.
    const auto probe = QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
    // Overwrites the timer's single-shot setting and, with the start below, its interval, so a
    // test has to check the loaded interval before it calls this.
    timer.setSingleShot(true);
    timer.start(0);
    // Gives up after 1000 rounds instead of hanging. A timer that never ticked is not reported
    // here; the caller sees it in its counters.
    for (int i = 0; i < 1000 && !fired; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The lambda refers to a local variable, so the connection must not outlive this function: a
    // later tick would write to a dead flag.
    QObject::disconnect(probe);
}

// Loads the same skin twice with an unload in between. The number in generated names belongs to
// the controller and is not reset, so names from the first load do not return in the second.
TEST_F(SkinLoaderTest, ElementsBecomeControlsWithGeneratedNamesThatGoOnCountingAcrossAReload)
{
    WriteSkin(
        "<elements>"
        "<button name=\"btnA\" image=\"@buttons[0,0]\" overlayHighlighted=\"@buttons[0,30]\">" +
        Position(10, 10, 60, 30) +
        "</button>"
        "<image image=\"@buttons[60,0]\" renderInBackground=\"false\">" +
        Position(100, 10, 60, 30) +
        "</image>"
        "<label name=\"lblIgnored\" text=\"Hallo\" forecolor=\"clRed\" size=\"10\">" +
        Position(10, 60, 200, 20) +
        "</label>"
        "<panel><style backgroundColor=\"$00FF0000\" bordertype=\"line\"><color>clBlack</color></style>" +
        Position(300, 10, 100, 100) + "</panel></elements>");
    Load();
    TSkinGuiPaintbox& box = *host.box;
    // Guards the lookups below and shows that each of the four elements became a control, as there
    // is no background picture to draw the panel into.
    ASSERT_EQ(box.ControlList().size(), 4u);
    const auto button = std::dynamic_pointer_cast<TSkinGuiButton>(box.FindControl("btnA"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->BoundsRect(), QRect(10, 10, 60, 30));
    EXPECT_EQ(button->GetImagePosition(), QRect(0, 0, 60, 30));
    ASSERT_EQ(button->StateImages().size(), 1u);
    // The overlay supplies only the offset 0,30; the size 60x30 comes from the button's position.
    EXPECT_EQ(button->StateImages()[0].SourceRect, QRect(0, 30, 60, 30));
    // Labels always get a generated name; unnamed pictures and panels too, in document order.
    EXPECT_TRUE(box.FindControl("ctlSkinElement0"));
    EXPECT_TRUE(std::dynamic_pointer_cast<TSkinGuiLabel>(box.FindControl("ctlSkinElement1")));
    EXPECT_FALSE(box.FindControl("lblIgnored"));
    const auto label = std::dynamic_pointer_cast<TSkinGuiLabel>(box.FindControl("ctlSkinElement1"));
    EXPECT_TRUE(label->Transparent());
    EXPECT_EQ(label->FontColor(), QColor(Qt::red));
    // Size 10 becomes 13 pixels, which is what 10 points at 96 dots per inch come to: 10 * 96 / 72
    // = 13.3.
    EXPECT_EQ(label->Font().pixelSize(), 13);
    EXPECT_TRUE(std::dynamic_pointer_cast<TSkinGuiStylePanel>(box.FindControl("ctlSkinElement2")));

    controller.UnloadSkin();
    EXPECT_TRUE(box.ControlList().empty());
    Load();
    // The first load used the numbers 0 to 2 for picture, label and panel. The second goes on with
    // 3 to 5, so 0 is gone and 5 is the panel.
    EXPECT_FALSE(box.FindControl("ctlSkinElement0"));
    EXPECT_TRUE(box.FindControl("ctlSkinElement3"));
    EXPECT_TRUE(box.FindControl("ctlSkinElement5"));
}

// Covers the four fates of a widget the host already owns: placed by the skin, skipped by a false
// condition, not mentioned, and exempt by its name.
TEST_F(SkinLoaderTest, HostControlsNotNamedByALoadedElementAreMovedAwayAndComeBackVisibleAsDesigned)
{
    auto* named = new QLineEdit(host.widget.get());
    named->setObjectName("edtName");
    auto* skipped = new QLineEdit(host.widget.get());
    skipped->setObjectName("edtSkipped");
    auto* forgotten = new QLineEdit(host.widget.get());
    forgotten->setObjectName("edtForgotten");
    // Not mentioned in the skin either, yet it must stay at 5,5, unlike edtForgotten.
    auto* exempt = new QWidget(host.widget.get());
    exempt->setObjectName("btnProduktKategorieTab3");
    exempt->move(5, 5);
    // "EDTNAME" has to find the widget edtName, so names are matched without regard to case. The
    // condition "a=b" is false, so edtSkipped counts as not named.
    WriteSkin(
        "<elements><control name=\"EDTNAME\" visible=\"false\">" + Position(20, 30, 150, 24) +
        "<hint>Ihr Name</hint><properties><p name=\"a\" value=\"1\"/><p name=\"b\" value=\"2\"/></properties>"
        "</control>"
        "<control name=\"edtSkipped\" if=\"a=b\">" +
        Position(20, 70, 150, 24) + "</control></elements>");
    Load();
    EXPECT_EQ(named->geometry(), QRect(20, 30, 150, 24));
    // Checks for an explicit hide. The host is not shown in this test, so isVisible() would be
    // false for the widget in any case.
    EXPECT_TRUE(named->isHidden());
    EXPECT_EQ(named->toolTip(), "Ihr Name");
    EXPECT_EQ(controller.GetControlProperties(named), QStringList({"a=1", "b=2"}));
    // Unreferenced widgets are not hidden but moved to -1000,-1000, out of the visible area.
    EXPECT_EQ(skipped->pos(), QPoint(-1000, -1000));
    EXPECT_EQ(forgotten->pos(), QPoint(-1000, -1000));
    EXPECT_EQ(exempt->pos(), QPoint(5, 5));
    EXPECT_EQ(host.box->pos(), QPoint(0, 0));
    EXPECT_TRUE(log.Text().contains("Skin FraTest: Control edtForgotten is not referenced"));

    // Unloading undoes visible="false" and drops the properties that were stored for the widget.
    controller.UnloadSkin();
    EXPECT_FALSE(named->isHidden());
    EXPECT_TRUE(controller.GetControlProperties(named).isEmpty());
}

// The frame of an active button has defaults that depend on what the skin states: colour, width
// and corner rounding each fall back on their own.
TEST_F(SkinLoaderTest, ActiveButtonDefaultsAndRoundEdges)
{
    struct Case
    {
        const char* name;
        QString activeButton;
        QString roundEdge;
        QColor color;
        int width;
        QSize edge;
    };
    // Without an activebutton element the frame is yellow and 4 wide. With the element but no
    // width it is 2 wide, and with no colour it stays yellow. The last case keeps its width of 3
    // but loses the 6x8 rounding, because the button's own roundedge="false" wins over the skin.
    const Case cases[] = {
        {"no activebutton", {}, {}, QColor(255, 255, 0), 4, QSize(0, 0)},
        {"activebutton without width",
         "<activebutton><color>clBlue</color><roundedge x=\"6\" y=\"8\"/></activebutton>",
         {},
         QColor(0, 0, 255),
         2,
         QSize(6, 8)},
        {"square on request", "<activebutton><width>3</width><roundedge x=\"6\" y=\"8\"/></activebutton>",
         "roundedge=\"false\"", QColor(255, 255, 0), 3, QSize(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also runs before the first load, so unloading has to work when no skin is loaded. In
        // later rounds it removes the previous btnA, which would otherwise clash with the new one.
        controller.UnloadSkin();
        WriteSkin(c.activeButton + "<elements><button name=\"btnA\" image=\"@buttons[0,0]\" " + c.roundEdge +
                  ">" + Position(10, 10, 60, 30) + "</button></elements>");
        Load();
        const auto button = std::dynamic_pointer_cast<TSkinGuiButton>(host.box->FindControl("btnA"));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->FrameColor(), c.color);
        EXPECT_EQ(button->FrameWidth(), c.width);
        EXPECT_EQ(QSize(button->RoundEdgeWidth(), button->RoundEdgeHeight()), c.edge);
    }
}

// Each failing load is checked for the text that leads to its cause: the method, the full file
// path, or the element's type and name.
TEST_F(SkinLoaderTest, ColoursAreRequiredAndErrorsNameTheElement)
{
    QFile file(skinFolder + "layout_nocolor.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // There is a font colour but no background colour, so the load must fail while applying the
    // background colour.
    file.write("<skin><fontcolor>clBlack</fontcolor><elements/></skin>");
    // Closing flushes the text to disk before the load reads it.
    file.close();
    EXPECT_TRUE(test::ThrownContext([&] {
                    Load("layout_nocolor.xml");
                }).startsWith("TSkinController.ApplyBackgroundColor | "));

    EXPECT_EQ(test::ThrownMessage([&] { Load("layout_missing.xml"); }),
              "Skin " + skinFolder + "layout_missing.xml does not exist");
    // A name that leaves the skin folder is not read, even where such a file exists.
    ASSERT_TRUE(QFile::copy(skinFolder + "other.png", skinFolder + "../outside.xml"));
    EXPECT_EQ(test::ThrownMessage([&] { Load("../outside.xml"); }),
              "Skin " + skinFolder + "../outside.xml does not exist");

    // imgBroken has neither a picture nor a position and makes the load throw after the label was
    // built.
    WriteSkin("<elements><label text=\"x\" forecolor=\"clRed\">" + Position(0, 0, 10, 10) +
              "</label><image name=\"imgBroken\" renderInBackground=\"false\"/></elements>");
    const QString context = test::ThrownContext([&] { Load(); });
    EXPECT_TRUE(context.startsWith("TSkinController.LoadElements(Element type image, name imgBroken) | "))
        << context.toStdString();
    // Elements before the failing one stay built.
    EXPECT_TRUE(host.box->FindControl("ctlSkinElement0"));
}

// A picture that cannot be used is logged and left out, and the load goes on. The pictures of one
// control must come from a single map, the one its first picture set.
TEST_F(SkinLoaderTest, PicturesThatDoNotFitAreReportedAndLeaveTheControlWithoutPicture)
{
    // btnA starts on the map buttons, so its checked overlay from other is refused while the
    // highlighted one is kept. imgPlain gives a file name without the @ of a map reference. In
    // pnlMixed only the top piece uses the other map.
    WriteSkin("<elements>"
              "<button name=\"btnA\" image=\"@buttons[0,0]\" overlayChecked=\"@other[0,0]\" "
              "overlayHighlighted=\"@buttons[0,30]\">" +
              Position(10, 10, 60, 30) +
              "</button>"
              "<image name=\"imgPlain\" image=\"buttons.png\" renderInBackground=\"false\">" +
              Position(100, 10, 60, 30) +
              "</image>"
              "<panel name=\"pnlMixed\"><style>"
              "<topLeft width=\"10\" height=\"10\" image=\"@buttons[0,0]\"/>"
              "<top width=\"10\" height=\"10\" image=\"@other[0,0]\"/>"
              "<topRight width=\"10\" height=\"10\" image=\"@buttons[10,0]\"/>"
              "<left width=\"10\" height=\"10\" image=\"@buttons[0,10]\"/>"
              "<right width=\"10\" height=\"10\" image=\"@buttons[10,10]\"/>"
              "<bottomLeft width=\"10\" height=\"10\" image=\"@buttons[0,20]\"/>"
              "<bottom width=\"10\" height=\"10\" image=\"@buttons[10,20]\"/>"
              "<bottomRight width=\"10\" height=\"10\" image=\"@buttons[20,20]\"/>"
              "</style>" +
              Position(200, 10, 100, 100) + "</panel></elements>");
    Load();
    const QString lines = log.Text();
    EXPECT_TRUE(
        lines.contains("Skin FraTest: Image @other[0,0] for element btnA.bsChecked of type control not "
                       "loaded: ImageMap has to be buttons but was other"))
        << lines.toStdString();
    const auto button = std::dynamic_pointer_cast<TSkinGuiButton>(host.box->FindControl("btnA"));
    // Two overlays were given and one refused. The remaining one must be the highlighted state,
    // which shows that the refused entry leaves no empty slot.
    ASSERT_EQ(button->StateImages().size(), 1u);
    EXPECT_EQ(button->StateImages()[0].State, bsHighlighted);
    EXPECT_TRUE(
        lines.contains("Skin FraTest: Image buttons.png for element imgPlain of type image not loaded: "
                       "File does not exist"));
    // A piece from another map than the panel's picture is reported and left empty.
    EXPECT_TRUE(lines.contains(
        "for element pnlMixed of type control not loaded: ImageMap has to be buttons but was other"));
    const auto panel = std::dynamic_pointer_cast<TSkinGuiStylePanel>(host.box->FindControl("pnlMixed"));
    EXPECT_TRUE(panel->PieceRect(ppTopEdge).isEmpty());
    // The piece after the refused one is still loaded, so one bad piece does not end the panel.
    EXPECT_EQ(panel->PieceRect(ppTopRight), QRect(10, 0, 10, 10));
}

// Swapping changes only whether pictures are loaded; the controls themselves stay. The same two
// pointers are therefore used across a full cycle of in, out and in.
TEST_F(SkinLoaderTest, SwapOutDropsEveryPictureAndSwapInBringsThemBack)
{
    WriteSkin("<elements><button name=\"btnA\" image=\"@buttons[0,0]\">" + Position(10, 10, 60, 30) +
              "</button><image name=\"imgB\" image=\"@buttons[60,0]\" renderInBackground=\"false\">" +
              Position(100, 10, 60, 30) + "</image></elements>");
    Load();
    // The host is shown before the swap, as the checks below read both the showing state and the
    // drawn pixels.
    host.widget->show();
    controller.SwapIn();
    const auto button = host.box->FindControl("btnA");
    const auto image = host.box->FindControl("imgB");
    EXPECT_TRUE(button->IsShowing());
    EXPECT_TRUE(image->IsShowing());
    // Point 20,20 lies inside btnA, which covers x 10 to 69 and y 10 to 39, and must show the
    // colour at map offset 0,0. Point 110,20 lies in imgB and must show the one at 60,0.
    EXPECT_EQ(host.box->Buffer().pixel(20, 20), QColor(Qt::red).rgb());
    EXPECT_EQ(host.box->Buffer().pixel(110, 20), QColor(Qt::green).rgb());
    controller.SwapOut();
    EXPECT_FALSE(button->IsShowing());
    EXPECT_FALSE(image->IsShowing());
    controller.SwapIn();
    EXPECT_TRUE(button->IsShowing());
    EXPECT_TRUE(image->IsShowing());
}

// With a background picture, pictures and panels are painted into it and get no control of their
// own, unless renderInBackground="false" keeps them separate.
TEST_F(SkinLoaderTest, WithABackgroundPictureImagesAndPanelsAreComposedIntoIt)
{
    QImage background(400, 300, QImage::Format_RGB32);
    background.fill(Qt::gray);
    ASSERT_TRUE(background.save(skinFolder + "bg.png"));
    // The panel and imgComposed overlap on purpose to test the drawing order. The second
    // background has the false condition "a!=a" and must leave no trace.
    WriteSkin("<background>bg.png</background><elements>"
              "<panel><style backgroundColor=\"clBlue\"/>" +
              Position(0, 0, 50, 50) +
              "</panel>"
              "<image name=\"imgComposed\" image=\"@buttons[0,0]\">" +
              Position(20, 20, 60, 30) +
              "</image>"
              "<image name=\"imgLive\" image=\"@buttons[60,0]\" renderInBackground=\"false\">" +
              Position(200, 20, 60, 30) +
              "</image>"
              "<background file=\"other.png\" if=\"a!=a\">" +
              Position(300, 200, 50, 50) + "</background></elements>");
    Load();
    EXPECT_TRUE(controller.HasBackgroundPicture());
    // The skin has no root position, so the host takes the size of the 400x300 picture.
    EXPECT_EQ(host.widget->size(), QSize(400, 300));
    EXPECT_FALSE(host.box->FindControl("imgComposed"));
    EXPECT_TRUE(host.box->FindControl("imgLive"));
    // Only imgLive is left as a control; the panel and imgComposed exist just as pixels of the
    // background.
    EXPECT_EQ(host.box->ControlList().size(), 1u);

    host.widget->show();
    controller.SwapIn();
    const QImage picture = host.box->BackgroundBitmap();
    ASSERT_EQ(picture.size(), QSize(400, 300));
    // Allows a difference of up to 23 per colour channel, so small changes from scaling or colour
    // conversion do not fail the test.
    auto near = [](QRgb a, QColor b) {
        return std::abs(qRed(a) - b.red()) < 24 && std::abs(qGreen(a) - b.green()) < 24 &&
               std::abs(qBlue(a) - b.blue()) < 24;
    };
    // The panel is drawn over the picture although it comes first in the file.
    EXPECT_TRUE(near(picture.pixel(40, 40), Qt::blue));
    // The panel covers 0 to 49 in both directions, the picture x 20 to 79 and y 20 to 49. Point
    // 40,40 lies in both and shows the panel; 60,45 lies only in the picture.
    EXPECT_TRUE(near(picture.pixel(60, 45), Qt::red));
    EXPECT_TRUE(near(picture.pixel(320, 220), Qt::gray)); // skipped by its `if`
    // Swapping out must release the composed background too, leaving a null picture.
    controller.SwapOut();
    EXPECT_TRUE(host.box->BackgroundBitmap().isNull());
}

// Separates two triggers: a new parent size alone resizes only the host, while a new screen
// resolution also places the elements again.
TEST_F(SkinLoaderTest, AResolutionChangePlacesEveryElementAgainAndAResizeAloneNone)
{
    QWidget parent;
    parent.resize(1000, 700);
    host.widget->setParent(&parent);
    WriteSkin("<elements>"
              "<button name=\"btnA\" image=\"@buttons[0,0]\"><position X=\"-70\" Y=\"10\" width=\"60\" "
              "height=\"30\" "
              "origin=\"topright\"/></button>"
              "<label text=\"Rechts\" forecolor=\"clBlack\"><position X=\"-110\" Y=\"-40\" width=\"100\" "
              "height=\"30\" origin=\"bottomright\"/></label>"
              "<image image=\"@buttons[60,0]\" renderInBackground=\"false\"><position X=\"-30\" Y=\"0\" "
              "width=\"60\" height=\"30\" origin=\"center\"/></image></elements>");
    Load();
    TSkinGuiPaintbox& box = *host.box;
    // Neither a root position nor a background picture is given, so the host fills its parent.
    EXPECT_EQ(host.widget->geometry(), QRect(0, 0, 1000, 700));
    // Offsets count from the named origin. Top right: 1000 - 70 = 930. Bottom right: 1000 - 110 =
    // 890 and 700 - 40 = 660. Centre: 500 - 30 = 470 and 350 + 0 = 350.
    EXPECT_EQ(box.FindControl("btnA")->BoundsRect(), QRect(930, 10, 60, 30));
    EXPECT_EQ(box.FindControl("ctlSkinElement0")->BoundsRect(), QRect(890, 660, 100, 30));
    EXPECT_EQ(box.FindControl("ctlSkinElement1")->BoundsRect(), QRect(470, 350, 60, 30));

    // The resolution is unchanged, so the host follows to 1200x800 while the elements keep the
    // places computed for 1000x700.
    parent.resize(1200, 800);
    controller.AdjustSize("layout_test.xml");
    EXPECT_EQ(host.widget->geometry(), QRect(0, 0, 1200, 800));
    EXPECT_EQ(box.FindControl("btnA")->BoundsRect(), QRect(930, 10, 60, 30));
    EXPECT_EQ(box.FindControl("ctlSkinElement0")->BoundsRect(), QRect(890, 660, 100, 30));

    // Changes the resolution the controller is told about, and this is what makes the next call
    // place the elements again.
    resolution = TScreenResolution::CreateSize(1280, 1024);
    parent.resize(1280, 1000);
    controller.AdjustSize("layout_test.xml");
    // The same offsets against 1280x1000: 1280 - 70 = 1210, then 1280 - 110 = 1170 with 1000 - 40
    // = 960, and for the centre 640 - 30 = 610 with 500 + 0 = 500.
    EXPECT_EQ(box.FindControl("btnA")->BoundsRect(), QRect(1210, 10, 60, 30));
    EXPECT_EQ(box.FindControl("ctlSkinElement0")->BoundsRect(), QRect(1170, 960, 100, 30));
    EXPECT_EQ(box.FindControl("ctlSkinElement1")->BoundsRect(), QRect(610, 500, 60, 30));
    // Reports the screen resolution, not the parent's size, which is 1280x1000 here.
    EXPECT_EQ(controller.LayoutResolution(), "1280x1024");
    // The parent is a local widget and deletes its children when it goes out of scope. Detaching
    // the host first keeps it from being deleted there while the fixture still owns it.
    host.widget->setParent(nullptr);
}

TEST_F(SkinLoaderTest, TheHostIsSizedByTheSkinsRootPosition)
{
    struct Case
    {
        const char* name;
        QString attributes;
        QString body;
        bool background;
        QRect expected;
    };
    // In the first case X = -20 is moved to 0 while Y and the size stay as given. In the second
    // the 1024x180 picture supplies only the height; the width of 1000 is the parent's.
    const Case cases[] = {
        {"design position moved inside",
         {},
         "<position X=\"-20\" Y=\"10\" width=\"300\" height=\"200\"/>",
         false,
         QRect(0, 10, 300, 200)},
        {"top takes only the picture's height", "position=\"top\"", {}, true, QRect(0, 0, 1000, 180)},
    };
    QWidget parent;
    parent.resize(1000, 700);
    QImage strip(1024, 180, QImage::Format_RGB32);
    strip.fill(Qt::darkGray);
    ASSERT_TRUE(strip.save(skinFolder + "strip.jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.UnloadSkin();
        host.widget->setParent(&parent);
        // Puts the host back to the full parent size, so the result of one case cannot carry over
        // into the next.
        host.widget->setGeometry(0, 0, 1000, 700);
        WriteSkin((c.background ? QStringLiteral("<background>strip.jpg</background>") : QString()) + c.body +
                      "<elements/>",
                  "layout_test.xml", c.attributes);
        Load();
        EXPECT_EQ(host.widget->geometry(), c.expected);
    }
    controller.UnloadSkin();
    // Detached before the local parent is destroyed, since that would delete the host widget with
    // it.
    host.widget->setParent(nullptr);
}

// Follows a command from the click to the handler, then changes its state by name and looks it up
// by part of its name.
TEST_F(SkinLoaderTest, ACommandButtonsClickReachesTheHandlerWithItsParameters)
{
    // The empty first parameter is dropped, so the handler receives one parameter and not an empty
    // one followed by hcIndex. btnPlain carries no command and must not reach the handler.
    WriteSkin(
        "<elements><commandButton name=\"btnHelp\" command=\"help\" parameter=\"\" parameter2=\"hcIndex\" "
        "image=\"@buttons[0,0]\">" +
        Position(10, 10, 60, 30) + "</commandButton><button name=\"btnPlain\" image=\"@buttons[60,0]\">" +
        Position(100, 10, 60, 30) + "</button></elements>");
    Load();
    QStringList calls;
    controller.SetOnCommand(
        [&](TSkinControlCommandRepository&, const QString& name, const QStringList& parameters) {
            calls << name + ":" + parameters.join(',');
        });
    host.box->FindControl("btnHelp")->Click();
    host.box->FindControl("btnPlain")->Click();
    EXPECT_EQ(calls, QStringList{"help:hcIndex"});
    // The name matches despite its case, and an empty parameter list also reaches the command that
    // has hcIndex. The new state must disable the button as well.
    controller.SetCommandState("HELP", {}, QString(), csDisabled);
    EXPECT_FALSE(host.box->FindControl("btnHelp")->Enabled());
    EXPECT_EQ(controller.GetCommandState("help", {"hcIndex"}), csDisabled);
    // The beginning "he" is enough to find the command help.
    EXPECT_EQ(controller.FindCommands("he").size(), 1u);
}

// A timer's function attribute names either a button of the skin, whose click it triggers, or a
// handler that the host publishes under that name.
TEST_F(SkinLoaderTest, ATimerTicksAsAClickOnItsButtonOrAsThePublishedHandler)
{
    // The timers are made on the host before the load; the skin only configures those it finds by
    // object name.
    auto* autostart = new QTimer(host.widget.get());
    autostart->setObjectName("tmAutostart");
    auto* other = new QTimer(host.widget.get());
    other->setObjectName("tmOther");
    int clicks = 0;
    int published = 0;
    host.handlers["btnRetryClick"] = [&] { ++published; };
    WriteSkin("<elements><button name=\"btnNext\" image=\"@buttons[0,0]\">" + Position(10, 10, 60, 30) +
              "</button><timer name=\"tmAutostart\" interval=\"1234\" function=\"btnNext\"><properties>"
              "<p name=\"start\" value=\"onshow\"/></properties></timer>"
              "<timer name=\"tmOther\" function=\"btnRetryClick\"/></elements>");
    Load();
    // Set after the load and still called, so the tick goes through the button's current handler
    // and not through a copy taken while loading.
    host.box->FindControl("btnNext")->OnClick = [&](TSkinGuiControl&) { ++clicks; };
    EXPECT_EQ(autostart->interval(), 1234);
    // start=onshow is only stored as a property; loading by itself must not start the timer.
    EXPECT_FALSE(autostart->isActive());
    EXPECT_EQ(controller.GetControlProperties(autostart), QStringList{"start=onshow"});
    Fire(*autostart);
    Fire(*other);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(published, 1);
    controller.UnloadSkin();
    // The timer belongs to the host and survives the unload, but its link to the handler must be
    // gone, so the count stays at 1.
    Fire(*other);
    EXPECT_EQ(published, 1);
}

// The server reloads every registered task but shows again only those that were visible before,
// then notifies its listeners once.
TEST(SkinServerTest, ReloadShowsAgainOnlyTheFramesThatWereVisibleAndTellsTheListeners)
{
    test::TestSkinHost shown;
    test::TestSkinHost hidden;
    shown.visible = true;
    // The server is a single shared instance that outlives this test, so both local hosts and the
    // listener have to be taken out again before they go out of scope.
    TSkinServer& server = TSkinServer::Instance();
    server.RegisterTask(shown);
    server.RegisterTask(hidden);
    int notified = 0;
    // Adds 1 for the expected sender and 100 for another one, so the final value of 1 proves both
    // a single call and the right sender.
    const TNotifyEvent listener =
        TNotifyEvent::Make(&notified, "test", [&](void* sender) { notified += sender == &server ? 1 : 100; });
    server.ChangeListeners().Attach(listener);
    server.ReloadSkins();
    // Uses the same listener object as the attach. Its lambda writes to the local counter and must
    // not be called after the test has ended.
    server.ChangeListeners().Detach(listener);
    server.UnregisterTask(shown);
    server.UnregisterTask(hidden);
    EXPECT_EQ(shown.reloads, 1);
    EXPECT_EQ(hidden.reloads, 1);
    EXPECT_EQ(shown.shows, 1);
    EXPECT_EQ(hidden.shows, 0);
    EXPECT_EQ(notified, 1);
}

} // namespace
} // namespace kvr
