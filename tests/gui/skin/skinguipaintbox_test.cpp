/*
 * Runs whole paint boxes and compares the back buffer with what it should hold after each change.
 * The central rule is that a partial redraw must leave exactly the pixels a full render would
 * give, so many tests copy the buffer, call FullRender and compare, and use the full render count
 * to prove which path was taken. Further tests drive hover and clicks through real Qt events, with
 * cursor position and clock supplied by the fixture. The last ones cover overlay viewports, the
 * lifetime of controls and boxes that have no buffer or no parent.
 */
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include "gui/skin/cursorsetter.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguioverlayviewport.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skin/skinguistylepanel.h"
#include "skinfixture.h"
#include "system/exception.h"

namespace kvr::test {
namespace {

// Opaque colours, so a pixel in the buffer equals rgba() exactly; half-transparent ones are
// written out where blending matters.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// The control list runs from the lowest to the topmost control, so these names give the paint
// order.
std::vector<QString> Names(const TSkinGuiPaintbox& box)
{
    std::vector<QString> names;
    for (const auto& control : box.ControlList())
        names.push_back(control->Name());
    return names;
}

// The list has two groups, background controls first. Moving a control forward or back changes its
// place within its group and never carries it across the border.
TEST_F(SkinBoxTest, BackgroundGroupPaintsBelowNormalControlsWhateverTheOrderOfAdding)
{
    // All three cover pixel 35,35. Pixel 55,55 lies in "b" and "c" alone, which makes it the place
    // to see their order.
    AddImage("a", QRect(10, 10, 40, 40), kRed);
    AddImage("b", QRect(20, 20, 40, 40), kBlue, true);
    AddImage("c", QRect(30, 30, 40, 40), kGreen, true);
    box->Draw();
    EXPECT_EQ(Names(*box), (std::vector<QString>{"b", "c", "a"}));
    EXPECT_EQ(Px(35, 35), kRed.rgba()) << "the normal control lies above both background ones";
    EXPECT_EQ(Px(55, 55), kGreen.rgba()) << "the later background control lies above the earlier one";
    EXPECT_EQ(Px(5, 5), kBackground);

    // No Draw follows, so the new order must reach the buffer through BringToFront itself.
    box->FindControl("B")->BringToFront();
    EXPECT_EQ(Names(*box), (std::vector<QString>{"c", "b", "a"}));
    EXPECT_EQ(Px(35, 35), kRed.rgba()) << "bringing a background control forward keeps it in its group";
    EXPECT_EQ(Px(55, 55), kBlue.rgba());

    AddImage("d", QRect(100, 10, 10, 10), kYellow);
    box->SendToBack(*box->FindControl("d"));
    EXPECT_EQ(Names(*box), (std::vector<QString>{"c", "b", "d", "a"}))
        << "directly above the background group";
    box->SendToBack(*box->FindControl("b"));
    EXPECT_EQ(Names(*box), (std::vector<QString>{"b", "c", "d", "a"}));
    // The index of the last background control, not one past it: "b" is at 0 and "c" at 1.
    EXPECT_EQ(box->BackgroundGroupEnd(), 1);
}

// A state change repaints the control's rectangle from the background upwards, including whatever
// lies above. The count of full renders shows that the cheap path was taken.
TEST_F(SkinBoxTest, PartialRedrawRepaintsOnlyTheChangedRectangleAndMatchesAFullRender)
{
    auto lower = std::make_shared<TSkinGuiButton>();
    QImage map(20, 10, QImage::Format_ARGB32_Premultiplied);
    map.fill(Qt::transparent);
    {
        QPainter p(&map);
        p.fillRect(0, 0, 10, 10, kRed);
        p.fillRect(10, 0, 10, 10, QColor(0, 0, 255, 128));
    }
    lower->SetImageBitmap(map);
    lower->SetImagePosition(QRect(0, 0, 10, 10));
    // The checked picture is half transparent, so any red left from the old state would shine
    // through it.
    lower->AddStateImage({QRect(10, 0, 10, 10), bsChecked, {}});
    lower->SetBounds(10, 10, 40, 40);
    box->AddControl(lower);
    // Touches the lower control's right edge only.
    AddImage("upper", QRect(50, 10, 20, 20), kGreen);
    box->Draw();
    const int fullRenders = box->FullRenderCount();

    lower->SetChecked(true);
    EXPECT_EQ(box->FullRenderCount(), fullRenders) << "a state change is a partial redraw";
    // Copied because FullRender draws into the same buffer and would overwrite the partial result.
    const QImage partial = box->Buffer().copy();
    // Half blue over the grey 0x20 gives about 0x10, 0x10, 0x90. Over uses the same painter
    // arithmetic, so the rounding agrees.
    EXPECT_EQ(QColor(partial.pixel(20, 20)), QColor::fromRgba(Over(0x800000ff, kBackground)))
        << "the half-transparent checked picture lies over the background, not over the old picture";
    EXPECT_EQ(partial.pixel(50, 15), kGreen.rgba()) << "the touching control above is still on top";
    EXPECT_EQ(partial, FullRender());
}

// A transparent label has no background of its own to wipe the old text with. The narrow new
// caption leaves parts of the wide one uncovered, and these must be restored from the picture
// below.
TEST_F(SkinBoxTest, ChangingATransparentCaptionLeavesNoTraceOfTheOldText)
{
    AddImage("ground", QRect(0, 0, 200, 120), QColor(40, 80, 120));
    auto label = std::make_shared<TSkinGuiLabel>();
    label->SetTransparent(true);
    label->SetFontColor(Qt::white);
    label->Font().setPixelSize(20);
    label->SetBounds(10, 10, 150, 30);
    label->SetCaption("WWWWWW");
    box->AddControl(label);
    box->Draw();
    const QImage withOld = box->Buffer().copy();

    label->SetCaption("iiii");
    const QImage partial = box->Buffer().copy();
    // Makes sure that the caption change was painted at all; without it, the old picture could
    // hide a missing redraw.
    EXPECT_NE(partial, withOld);
    EXPECT_EQ(partial, FullRender());
}

// With no control underneath, the box can copy the rectangle back from the background picture and
// then redraw what lies above it.
TEST_F(SkinBoxTest, HidingAControlRestoresItsRectangleFromTheBackgroundPicture)
{
    QImage picture(200, 120, QImage::Format_RGB32);
    // Each pixel carries its own position as colour, so a restore from a wrong offset shows up at
    // once.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, 100));
    box->SetBackgroundBitmap(picture);
    auto image = AddImage("img", QRect(20, 20, 60, 40), kRed);
    AddImage("above", QRect(70, 30, 30, 30), QColor(0, 255, 0, 128));
    box->Draw();
    // Pixel 75,35 lies in both controls, where the half-transparent green is mixed with red.
    const QRgb aboveBefore = Px(75, 35);
    const int fullRenders = box->FullRenderCount();

    image->SetVisible(false);
    EXPECT_EQ(box->FullRenderCount(), fullRenders) << "nothing below: only the rectangle is restored";
    EXPECT_EQ(Px(20, 20), qRgb(20, 20, 100));
    EXPECT_EQ(Px(50, 40), qRgb(50, 40, 100));
    EXPECT_NE(Px(75, 35), aboveBefore) << "the half-transparent control above no longer shows red through";
    EXPECT_EQ(box->Buffer(), FullRender());
}

// Here the freed area also belongs to another control, so the background picture is not enough and
// one full render is needed. Pixel 45,45 lies in both, 60,60 just in the hidden one.
TEST_F(SkinBoxTest, HidingAControlOverALowerVisibleOneRendersEverything)
{
    AddImage("below", QRect(0, 0, 50, 50), kBlue);
    auto top = AddImage("top", QRect(40, 40, 30, 30), kRed);
    box->Draw();
    const int fullRenders = box->FullRenderCount();
    top->SetVisible(false);
    EXPECT_EQ(box->FullRenderCount(), fullRenders + 1);
    EXPECT_EQ(Px(45, 45), kBlue.rgba());
    EXPECT_EQ(Px(60, 60), kBackground);
}

// Changes between the brackets are queued and carried out by the outermost EndUpdate. Until then
// the buffer keeps its old content.
TEST_F(SkinBoxTest, UpdateBracketsReplayTheQueueOnceAndCollapseIntoOneFullRender)
{
    auto a = AddImage("a", QRect(0, 0, 20, 20), kRed);
    auto b = AddImage("b", QRect(50, 0, 20, 20), kBlue);
    box->Draw();
    const int fullRenders = box->FullRenderCount();

    box->BeginUpdate();
    box->BeginUpdate();
    a->SetVisible(false);
    b->SetEnabled(false);
    box->EndUpdate();
    EXPECT_EQ(Px(5, 5), kRed.rgba()) << "the inner EndUpdate replays nothing";
    box->EndUpdate();
    EXPECT_EQ(Px(5, 5), kBackground);
    EXPECT_EQ(box->FullRenderCount(), fullRenders) << "a restore and a redraw need no full render";

    // Both moves ask for a full render, and these requests are merged into one. The last bounds
    // count: "b" covers x 60 to 79 afterwards, so pixel 55 is background again.
    box->BeginUpdate();
    a->SetVisible(true);
    b->SetBounds(60, 0, 20, 20);
    a->SetBounds(0, 30, 20, 20);
    box->EndUpdate();
    EXPECT_EQ(box->FullRenderCount(), fullRenders + 1);
    EXPECT_EQ(Px(5, 35), kRed.rgba());
    EXPECT_EQ(Px(75, 5), kBlue.rgba());
    EXPECT_EQ(Px(55, 5), kBackground);
}

// An extra EndUpdate must not push the counter below zero, because the next BeginUpdate would then
// merely bring it back to zero and queue nothing.
TEST_F(SkinBoxTest, EndUpdateWithoutBeginKeepsTheCounterAtZeroAndRefreshesTheHover)
{
    auto a = AddImage("a", QRect(10, 10, 20, 20), kRed);
    box->Draw();
    // Set directly without a mouse event, so the hover can be found just by EndUpdate asking the
    // cursor provider.
    cursor = QPoint(15, 15);
    box->EndUpdate();
    EXPECT_EQ(box->UpdateCount(), 0);
    EXPECT_EQ(box->HoverControl(), a.get());
}

// The hit area includes left + width, here 60, although the last painted column is 59; 61 is
// outside.
TEST_F(SkinBoxTest, HitTestCountsBordersAndPrefersTheLowestOverlapOfTheHoveredControl)
{
    auto a = AddImage("a", QRect(10, 10, 50, 50), kRed);
    EXPECT_EQ(box->ControlAtPos(60, 60), a.get()) << "x = left + width still hits";
    EXPECT_EQ(box->ControlAtPos(61, 30), nullptr);

    auto b = AddImage("b", QRect(20, 20, 20, 20), kGreen);
    auto c = AddImage("c", QRect(25, 25, 20, 20), kBlue);
    EXPECT_EQ(box->ControlAtPos(30, 30), c.get()) << "without a hover the topmost control answers";
    // With "a" hovered, the controls overlapping it are searched from the bottom up. That is why
    // "b" answers at 30,30 although "c" is painted above it.
    box->SetHoverControl(a.get());
    EXPECT_EQ(box->OverlapList(), (std::vector<TSkinGuiControl*>{b.get(), c.get()}));
    EXPECT_EQ(box->ControlAtPos(30, 30), b.get()) << "the lower of the overlapping controls answers";
}

// On a change the old control is left before the new one is entered. Hint and cursor follow the
// hovered control and are cleared when the next one has none.
TEST_F(SkinBoxTest, HoverEntersAndLeavesSetsHintAndTheControlsCursor)
{
    auto link = AddImage("link", QRect(10, 10, 30, 30), kRed);
    link->SetHint("Zur Homepage");
    link->SetCursor(crHandPoint);
    auto other = AddImage("other", QRect(100, 10, 30, 30), kBlue);
    std::vector<QString> events;
    // The casts to the common base let both pointers share one list.
    for (auto* control :
         {static_cast<TSkinGuiControl*>(link.get()), static_cast<TSkinGuiControl*>(other.get())}) {
        control->OnMouseEnter = [&](TSkinGuiControl& s) { events.push_back("enter " + s.Name()); };
        control->OnMouseLeave = [&](TSkinGuiControl& s) { events.push_back("leave " + s.Name()); };
    }
    box->Draw();

    Move(QPoint(20, 20));
    EXPECT_EQ(box->HoverControl(), link.get());
    EXPECT_EQ(box->Hint(), "Zur Homepage");
    EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
    Move(QPoint(110, 20));
    EXPECT_EQ(box->Hint(), "");
    // The cursor attribute is gone, so the box has given up its own cursor and did not just switch
    // to an arrow.
    EXPECT_FALSE(box->testAttribute(Qt::WA_SetCursor));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box, &leave);
    EXPECT_EQ(box->HoverControl(), nullptr);
    EXPECT_EQ(events, (std::vector<QString>{"enter link", "leave link", "enter other", "leave other"}));
}

// Removal cuts the control off quietly: its leave handler is not called, the hover is emptied, and
// both the container link and the repaint callback are cleared. The hand cursor must go as well,
// as no later leave would reset it.
TEST_F(SkinBoxTest, RemovingTheHoveredControlSendsNoLeaveButTakesItsCursorAlong)
{
    auto link = AddImage("link", QRect(10, 10, 30, 30), kRed);
    link->SetHint("Hinweis");
    link->SetCursor(crHandPoint);
    int leaves = 0;
    link->OnMouseLeave = [&](TSkinGuiControl&) { ++leaves; };
    box->Draw();
    Move(QPoint(20, 20));
    ASSERT_EQ(box->cursor().shape(), Qt::PointingHandCursor);

    box->RemoveControl(*link);
    EXPECT_EQ(box->HoverControl(), nullptr);
    EXPECT_EQ(leaves, 0);
    EXPECT_EQ(box->Hint(), "Hinweis") << "the hint stays until the next hover change";
    EXPECT_FALSE(box->testAttribute(Qt::WA_SetCursor)) << "the hand cursor does not stick";
    EXPECT_EQ(link->Container(), nullptr);
    EXPECT_FALSE(link->OnInvalidate);
}

// The click happens on press, after the listeners have been told. The same listener cannot be
// added twice, nor removed when it is not registered; both raise an error.
TEST_F(SkinBoxTest, LeftMouseDownClicksAfterTheListenersAndReleaseDoesNot)
{
    auto button = AddImage("btn", QRect(10, 10, 30, 30), kRed);
    std::vector<QString> calls;
    button->OnClick = [&](TSkinGuiControl&) { calls.push_back("click"); };
    const TNotifyEvent listener = TNotifyEvent::Make(this, "mousedown", [&](void* sender) {
        calls.push_back("listener " + static_cast<TSkinGuiControl*>(sender)->Name());
    });
    box->AddMouseDownListener(listener);
    EXPECT_THROW(box->AddMouseDownListener(listener), Exception);
    box->Draw();

    SendMouse(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<QString>{"listener btn", "click"}));
    EXPECT_TRUE(box->MousePressed());
    SendMouse(QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(box->MousePressed());

    // Moves the clock past the click pause, so that the right button is ignored for being the
    // right button and not for coming too soon.
    now += 1000;
    Press(QPoint(20, 20), Qt::RightButton);
    EXPECT_EQ(calls.size(), 2u) << "a right button neither notifies nor clicks";
    EXPECT_EQ(box->HoverControl(), button.get()) << "but it updates the hover";

    box->RemoveMouseDownListener(listener);
    EXPECT_THROW(box->RemoveMouseDownListener(listener), Exception);
}

// The time of the last press is shared by all boxes, so a quick second press is dropped even when
// it lands in another window. Presses 80 and 90 ms after the first are ignored, while one 150 ms
// after a finished click is accepted.
TEST_F(SkinBoxTest, MouseDownsWithinTheClickPauseAreIgnoredAcrossPaintBoxes)
{
    auto button = AddImage("btn", QRect(10, 10, 30, 30), kRed);
    int clicks = 0;
    int clickTime = 0;
    // Moving the clock inside the handler plays a slow click without waiting.
    button->OnClick = [&](TSkinGuiControl&) {
        ++clicks;
        now += clickTime;
    };
    QWidget otherHost;
    otherHost.resize(100, 100);
    // Owned by its host, which lies on the stack and deletes the box at the end of the test.
    auto* otherBox = new TSkinGuiPaintbox(&otherHost);
    otherBox->resize(100, 100);
    auto otherButton = std::make_shared<TSkinGuiImage>();
    otherButton->SetImageBitmap(Solid(QSize(30, 30), kBlue));
    otherButton->SetImagePosition(QRect(0, 0, 30, 30));
    otherButton->SetBounds(10, 10, 30, 30);
    otherButton->OnClick = [&](TSkinGuiControl&) { ++clicks; };
    otherBox->AddControl(otherButton);
    otherHost.show();
    otherBox->SwapIn();

    Press(QPoint(20, 20));
    now += 80;
    Press(QPoint(20, 20));
    EXPECT_EQ(clicks, 1) << "80 ms after the first";
    now += 10;
    // Calls the box directly with its own coordinates instead of sending an event.
    otherBox->MouseDown(Qt::LeftButton, Qt::LeftButton, 20, 20);
    EXPECT_EQ(clicks, 1) << "the pause holds for every paint box";

    now += 200;
    clickTime = 2000;
    Press(QPoint(20, 20));
    EXPECT_EQ(clicks, 2);
    clickTime = 0;
    now += 150;
    Press(QPoint(20, 20));
    EXPECT_EQ(clicks, 3) << "the pause counts from the end of a slow click";
}

// Without a disabled picture, a disabled button disappears for both drawing and hit testing. With
// one it is drawn and found again, yet still does not click.
TEST_F(SkinBoxTest, DisabledButtonWithoutDisabledPictureIsNeitherDrawnNorHit)
{
    auto button = std::make_shared<TSkinGuiButton>();
    button->SetImageBitmap(Solid(QSize(40, 20), kRed));
    button->SetImagePosition(QRect(0, 0, 20, 20));
    button->SetBounds(10, 10, 20, 20);
    int clicks = 0;
    button->OnClick = [&](TSkinGuiControl&) { ++clicks; };
    box->AddControl(button);
    box->Draw();
    ASSERT_EQ(Px(15, 15), kRed.rgba());

    button->SetEnabled(false);
    EXPECT_EQ(Px(15, 15), kBackground) << "the partial redraw takes it off the buffer";
    EXPECT_EQ(box->ControlAtPos(15, 15), nullptr);
    Press(QPoint(15, 15));
    EXPECT_EQ(clicks, 0);

    QImage map(40, 20, QImage::Format_ARGB32_Premultiplied);
    map.fill(kRed);
    QPainter(&map).fillRect(20, 0, 20, 20, QColor(0, 0, 255, 128));
    button->SetImageBitmap(map);
    button->AddStateImage({QRect(20, 0, 20, 20), bsDisabled, {}});
    box->Draw();
    EXPECT_EQ(Px(15, 15), Over(0x800000ff, kRed.rgba()))
        << "with a disabled picture it is drawn over the base";
    EXPECT_EQ(box->ControlAtPos(15, 15), button.get());
    // Lets the click pause run out, so that the missing click is due to the disabled state alone.
    now += 1000;
    Press(QPoint(15, 15));
    EXPECT_EQ(clicks, 0) << "hit, but a disabled control does not click";
}

// The viewport is a real widget lying over the panel and showing that part of the box's buffer. It
// copies the panel's bounds and visibility and passes mouse presses on to the box.
TEST_F(SkinBoxTest, OverlayViewportFollowsItsPanelShowsTheBufferAndForwardsTheMouse)
{
    auto panel = std::make_shared<TSkinGuiStylePanel>();
    panel->SetName("pnlInfo");
    panel->SetFillColor(kGreen);
    panel->SetBounds(50, 20, 60, 40);
    box->AddControl(panel, true);
    auto button = AddImage("btn", QRect(60, 30, 20, 20), kRed);
    int clicks = 0;
    button->OnClick = [&](TSkinGuiControl&) { ++clicks; };
    TSkinGuiOverlayViewport* viewport = box->CreateOverlayViewport(*panel);
    box->Draw();

    EXPECT_EQ(viewport->objectName(), "viewport_pnlInfo");
    EXPECT_EQ(box->GetViewportForControl(*panel), viewport);
    EXPECT_EQ(box->GetViewportForControl(*button), nullptr);
    // Viewport pixel 2,2 is box pixel 52,22 on the panel; 15,15 is 65,35 on the button.
    const QImage shown = viewport->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(2, 2)), kGreen);
    EXPECT_EQ(QColor(shown.pixel(15, 15)), kRed);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(15, 15),
                      QPointF(viewport->mapToGlobal(QPoint(15, 15))), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    EXPECT_EQ(clicks, 1) << "the viewport's point is shifted into the box";

    panel->SetBounds(40, 10, 70, 50);
    EXPECT_EQ(viewport->geometry(), QRect(40, 10, 70, 50));
    panel->SetVisible(false);
    EXPECT_TRUE(viewport->isHidden());

    // The viewport is found through the panel's name, so renaming the panel breaks the connection.
    panel->SetName("renamed");
    EXPECT_EQ(box->GetViewportForControl(*panel), nullptr) << "the link is the name";
    // Takes the viewport off the list without destroying it, so the caller has to delete it.
    box->RemoveOverlayViewport(viewport);
    EXPECT_TRUE(box->ViewportList().isEmpty());
    delete viewport;
}

// Box and caller share ownership. Removing the control or destroying the box drops just the box's
// reference and clears the link back to it.
TEST_F(SkinBoxTest, ControlKeptByItsCallerOutlivesTheBoxReference)
{
    auto button = std::make_shared<TSkinGuiButton>();
    button->AddStateImage({QRect(0, 0, 1, 1), bsChecked, {}});
    std::weak_ptr<TSkinGuiButton> watch = button;
    box->AddControl(button);
    box->RemoveControl(*button);
    EXPECT_FALSE(watch.expired()) << "the first release leaves the caller's reference";
    button.reset();
    EXPECT_TRUE(watch.expired());

    auto kept = AddImage("kept", QRect(0, 0, 5, 5), kRed);
    // Destroys the box together with its host. The fixture's box pointer is dangling from here on
    // and must not be used.
    host.reset();
    EXPECT_EQ(kept->Container(), nullptr);
    try {
        GetSkinControlContainer(*kept);
        FAIL() << "expected an error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "AControl kept is not owned by a valid SkinControlContainer");
    }
    kept->SetVisible(false); // no box to call back into
}

// Drawing needs both a buffer and a parent. Without them, adding, moving and drawing are accepted
// but render nothing.
TEST_F(SkinBoxTest, NothingIsPaintedBeforeTheBufferExistsOrWithoutAParent)
{
    TSkinGuiPaintbox loose;
    loose.resize(50, 50);
    loose.SwapIn();
    EXPECT_FALSE(loose.CanDraw()) << "no parent";
    auto image = std::make_shared<TSkinGuiImage>();
    image->SetImageBitmap(Solid(QSize(5, 5), kRed));
    image->SetImagePosition(QRect(0, 0, 5, 5));
    loose.AddControl(image);
    image->SetBounds(0, 0, 5, 5);
    EXPECT_EQ(loose.FullRenderCount(), 0);

    // Releases the buffer; Draw does not create a new one, and SwapIn builds it again in the size
    // of the box.
    box->SwapOut();
    EXPECT_FALSE(box->CanDraw());
    box->Draw();
    EXPECT_TRUE(box->Buffer().isNull());
    box->SwapIn();
    EXPECT_EQ(box->Buffer().size(), QSize(200, 120));
}

} // namespace
} // namespace kvr::test
