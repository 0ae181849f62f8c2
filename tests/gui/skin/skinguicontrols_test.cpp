/*
 * Draws single skin controls onto a small grey canvas and checks chosen pixels, so that a picture,
 * frame, tile or fill landing one pixel off is noticed. Most controls stand alone without a paint
 * box; their callbacks are plain lambdas that count or record what a container would be asked to
 * do. The picture maps are built from flat colour blocks, which makes each expected colour tell
 * which source rectangle was used. Hover and the facade need a real box and host window and
 * therefore run on the shared fixture. The rest covers click handling, link targets, error texts
 * and the busy cursor.
 */
#include <memory>
#include <stdexcept>
#include <vector>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include "gui/skin/cursorsetter.h"
#include "gui/skin/skinguibitmap.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguicontrolfacade.h"
#include "gui/skin/skinguicontrollinkextender.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguistylepanel.h"
#include "gui/skin/urlopener.h"
#include "skinfixture.h"
#include "system/exception.h"

namespace kvr::test {
namespace {

// Opaque grey that no test picture uses, so a pixel still holding it was not painted.
constexpr QRgb kCanvas = 0xff404040;

// The default size leaves free canvas to the right of and below the controls, which the tests read
// to prove that nothing is drawn past the bounds.
QImage Canvas(int width = 60, int height = 40)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(kCanvas);
    return image;
}

// The painter lives just for this call. It has ended by the time the caller reads pixels or paints
// again, also when Draw throws.
void DrawInto(QImage& canvas, TSkinGuiControl& control)
{
    QPainter painter(&canvas);
    control.Draw(painter);
}

// Joins the dump lines into one text, so a test can look for the inner message and for the context
// added further out in the same string.
QString DumpText(const std::exception& e)
{
    return ExceptionDump(e).join('\n');
}

// A button map of 10x10 blocks side by side: base, checked, custom "sort", custom highlighted "sort",
// highlighted, disabled (half-transparent).
struct ButtonMap
{
    // The opaque values read the same straight or premultiplied. The disabled one has alpha 0x80
    // with red and blue already scaled to 0x80, which is straight magenta at half opacity.
    static constexpr QRgb base = 0xffff0000, checked = 0xff00ff00, custom = 0xff0000ff,
                          customHigh = 0xffffff00, high = 0xff00ffff,
                          disabled = 0x80800080; // premultiplied half magenta

    // setPixel stores the value as it is, so the premultiplied disabled colour reaches the map
    // unchanged; a straight colour would be wrong in this format.
    static QImage Picture()
    {
        QImage map(60, 10, QImage::Format_ARGB32_Premultiplied);
        const QRgb colors[] = {base, checked, custom, customHigh, high, disabled};
        for (int i = 0; i < 6; ++i)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    map.setPixel(i * 10 + x, y, colors[i]);
        return map;
    }
    // Source rectangle of block i: Block(3) starts at x 30 and ends at x 39.
    static QRect Block(int i) { return QRect(i * 10, 0, 10, 10); }
};

// Builds a button whose 10x10 blocks must be stretched to 20x20, covering pixels 10 to 29 in both
// directions. The two custom pictures are always there; the flags leave out the others, so that a
// test can see what the button falls back to without them.
std::shared_ptr<TSkinGuiButton> MakeButton(bool withChecked, bool withHigh, bool withDisabled)
{
    auto button = std::make_shared<TSkinGuiButton>();
    button->SetImageBitmap(ButtonMap::Picture());
    button->SetImagePosition(ButtonMap::Block(0));
    if (withChecked)
        button->AddStateImage({ButtonMap::Block(1), bsChecked, {}});
    button->AddStateImage({ButtonMap::Block(2), bsCustom, "sort"});
    button->AddStateImage({ButtonMap::Block(3), bsCustomHighlighted, "sort"});
    if (withHigh)
        button->AddStateImage({ButtonMap::Block(4), bsHighlighted, {}});
    if (withDisabled)
        button->AddStateImage({ButtonMap::Block(5), bsDisabled, {}});
    button->SetFrameColor(Qt::white);
    button->SetFrameWidth(2);
    button->SetBounds(10, 10, 20, 20);
    return button;
}

// Checks which picture wins when several states are set at once. Checked beats custom, but just
// when a checked picture exists; custom is looked up next and the base remains if nothing fits.
// Disabled is painted on top of the chosen picture instead of replacing it, and it suppresses the
// highlight.
TEST(SkinGuiButtonTest, EachStateShowsItsPicture)
{
    // Over takes a straight colour, unlike the premultiplied constant in the map. Half magenta
    // over red keeps red at 255 and lifts blue to about 128.
    const QRgb overDisabled = Over(qRgba(255, 0, 255, 128), ButtonMap::base);
    struct Case
    {
        const char* what;
        bool withChecked, checked;
        QString custom;
        bool highlighted, enabled;
        QRgb expected;
    } cases[] = {
        {"plain", true, false, "", false, true, ButtonMap::base},
        {"checked", true, true, "", false, true, ButtonMap::checked},
        {"checked wins over custom", true, true, "sort", false, true, ButtonMap::checked},
        {"custom when no checked picture", false, true, "sort", false, true, ButtonMap::custom},
        {"custom id ignores case on lookup", true, false, "SORT", false, true, ButtonMap::custom},
        {"unknown custom id keeps the base", true, false, "other", false, true, ButtonMap::base},
        {"highlighted", true, false, "", true, true, ButtonMap::high},
        {"custom highlighted", true, false, "sort", true, true, ButtonMap::customHigh},
        {"disabled overlay", true, false, "", false, false, overDisabled},
        {"no highlight while disabled", true, false, "", true, false, overDisabled},
    };
    for (const Case& c : cases) {
        // A new button per row keeps the states of one case out of the next. The highlighted
        // picture is always supplied, so no frame disturbs the pixels.
        auto button = MakeButton(c.withChecked, true, true);
        button->SetChecked(c.checked);
        button->SetCustomState(c.custom);
        button->SetHighlighted(c.highlighted);
        button->SetEnabled(c.enabled);
        QImage canvas = Canvas();
        DrawInto(canvas, *button);
        EXPECT_EQ(QColor::fromRgba(canvas.pixel(20, 20)), QColor::fromRgba(c.expected)) << c.what;
        // Pixels 10 and 29 are the first and last inside the bounds, and 30 is the first outside.
        // Equal corners show that the block was scaled, not placed once at 10x10.
        EXPECT_EQ(canvas.pixel(10, 10), canvas.pixel(29, 29))
            << c.what << ": stretched over all of the bounds";
        EXPECT_EQ(canvas.pixel(30, 30), kCanvas) << c.what;
    }
}

// Without a highlighted picture the button falls back to a frame. A pen is normally centred on its
// path, so half of it would fall outside unless the rectangle is moved inwards by an amount that
// depends on the width. Odd and even widths are both tried because they round differently.
TEST(SkinGuiButtonTest, HighlightFrameLiesInsideTheBoundsWithThePenWidth)
{
    for (int width : {1, 2, 3, 4}) {
        auto button = MakeButton(true, false, false);
        button->SetFrameWidth(width);
        button->SetHighlighted(true);
        QImage canvas = Canvas();
        DrawInto(canvas, *button);
        // Walks inwards from each side. With width 3 the left columns are 10, 11 and 12 and the
        // right ones 29, 28 and 27.
        for (int i = 0; i < width; ++i) {
            EXPECT_EQ(canvas.pixel(10 + i, 20), 0xffffffff) << "pen " << width << " left column " << i;
            EXPECT_EQ(canvas.pixel(29 - i, 20), 0xffffffff) << "pen " << width << " right column " << i;
            EXPECT_EQ(canvas.pixel(20, 10 + i), 0xffffffff) << "pen " << width << " top row " << i;
            EXPECT_EQ(canvas.pixel(20, 29 - i), 0xffffffff) << "pen " << width << " bottom row " << i;
        }
        // The first pixel behind the frame must show the picture again, otherwise the frame is
        // drawn too wide.
        EXPECT_EQ(canvas.pixel(10 + width, 20), ButtonMap::base) << "pen " << width;
        EXPECT_EQ(canvas.pixel(29 - width, 20), ButtonMap::base) << "pen " << width;
        EXPECT_EQ(canvas.pixel(30, 20), kCanvas) << "pen " << width;
        EXPECT_EQ(canvas.pixel(9, 20), kCanvas) << "pen " << width;
    }

    auto withPicture = MakeButton(true, true, false);
    withPicture->SetHighlighted(true);
    QImage canvas = Canvas();
    DrawInto(canvas, *withPicture);
    EXPECT_EQ(canvas.pixel(10, 20), ButtonMap::high) << "a highlighted picture replaces the frame";

    // With neither a highlighted picture nor a frame allowed, highlighting leaves the look of the
    // button unchanged.
    auto captionButton = MakeButton(true, false, false);
    captionButton->SetShowHighlightFrame(false);
    captionButton->SetHighlighted(true);
    canvas = Canvas();
    DrawInto(canvas, *captionButton);
    EXPECT_EQ(canvas.pixel(10, 20), ButtonMap::base);
}

// The red square covers box pixels 15 to 24, and the frame covers 10 to 13 on the left. Pixel 11
// therefore lies where the button's own picture paints nothing, and redrawing the button alone
// could not remove the yellow. The partial redraw has to put the background back first.
TEST_F(SkinBoxTest, HoverFrameOfATransparentButtonVanishesOnLeave)
{
    QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the picture is no longer being painted on
    // when the button receives it.
    QPainter(&picture).fillRect(5, 5, 10, 10, QColor(255, 0, 0));
    auto button = std::make_shared<TSkinGuiButton>();
    button->SetImageBitmap(picture);
    button->SetImagePosition(QRect(0, 0, 20, 20));
    button->SetFrameColor(Qt::yellow);
    button->SetFrameWidth(4);
    button->SetBounds(10, 10, 20, 20);
    box->AddControl(button);
    box->Draw();

    // Move sets the position that the injected cursor provider reports as well as sending the
    // event, so both sources agree.
    Move(QPoint(20, 20));
    EXPECT_TRUE(button->Highlighted());
    EXPECT_EQ(QColor(Px(11, 20)), QColor(Qt::yellow));
    Move(QPoint(100, 100));
    EXPECT_FALSE(button->Highlighted());
    EXPECT_EQ(Px(11, 20), kBackground) << "the frame is gone from the transparent part";
    EXPECT_EQ(Px(20, 20), 0xffff0000u);
}

// Adding a second picture for a state does not replace the first. Custom ids are compared without
// case, so "B" finds "b". A missing state gives a null pointer, with no fallback here: the custom
// picture "A" does not answer for the custom highlighted "a".
TEST(SkinGuiButtonTest, FirstPictureOfAStateWins)
{
    TSkinGuiButton button;
    button.AddStateImage({QRect(0, 0, 1, 1), bsChecked, {}});
    button.AddStateImage({QRect(5, 5, 1, 1), bsChecked, {}});
    button.AddStateImage({QRect(1, 1, 1, 1), bsCustom, "A"});
    button.AddStateImage({QRect(2, 2, 1, 1), bsCustom, "b"});
    EXPECT_EQ(button.FindStateImage(bsChecked)->SourceRect, QRect(0, 0, 1, 1));
    EXPECT_EQ(button.FindStateImage(bsCustom, "B")->SourceRect, QRect(2, 2, 1, 1));
    EXPECT_EQ(button.FindStateImage(bsCustomHighlighted, "a"), nullptr);
    EXPECT_EQ(button.FindStateImage(bsDisabled), nullptr);
}

// Each setter compares with the present value before asking for a redraw. Repeated calls must stay
// silent, and the redraw asked for is a partial one.
TEST(SkinGuiButtonTest, StateSettersRepaintOnlyOnChange)
{
    TSkinGuiButton button;
    int invalidations = 0;
    button.OnInvalidate = [&](TSkinGuiControl&, bool full) {
        EXPECT_FALSE(full);
        ++invalidations;
    };
    button.SetChecked(true);
    button.SetChecked(true);
    button.SetCustomState("x");
    button.SetCustomState("x");
    // Counts as a change although the picture lookup ignores case, since the setter compares the
    // text exactly.
    button.SetCustomState("X");
    button.SetHighlighted(true);
    button.SetHighlighted(true);
    // One for checked, two for "x" and "X", one for highlighted.
    EXPECT_EQ(invalidations, 4);
}

// A panel map: 4x4 corners, edges as 3-pixel tiles of three colours each.
struct PanelMap
{
    // The four corner colours differ from each other and from the tile colours, so a piece drawn
    // in the wrong place is recognised by its colour.
    static constexpr QRgb tl = 0xffff0000, tr = 0xff00ff00, bl = 0xff0000ff, br = 0xffffff00;
    // Three colours per tile make the phase of the tiling visible: position n along an edge must
    // show colour n % 3.
    static constexpr QRgb tile[3] = {0xff110000, 0xff220000, 0xff330000};

    // Lays the corners side by side from x 0 to 15, the horizontal tile at 16 to 18 and the
    // vertical one at 20 to 23. Top and bottom share one tile, as do left and right.
    static void Setup(TSkinGuiStylePanel& panel)
    {
        QImage map(40, 10, QImage::Format_ARGB32_Premultiplied);
        map.fill(Qt::transparent);
        QPainter p(&map);
        p.fillRect(0, 0, 4, 4, QColor::fromRgba(tl));
        p.fillRect(4, 0, 4, 4, QColor::fromRgba(tr));
        p.fillRect(8, 0, 4, 4, QColor::fromRgba(bl));
        p.fillRect(12, 0, 4, 4, QColor::fromRgba(br));
        for (int i = 0; i < 3; ++i) {
            p.fillRect(16 + i, 0, 1, 4, QColor::fromRgba(tile[i])); // horizontal tile 3x4
            p.fillRect(20, i, 4, 1, QColor::fromRgba(tile[i]));     // vertical tile 4x3
        }
        // Painting is finished before the map goes to the panel.
        p.end();
        panel.SetImageBitmap(map);
        panel.SetPieceRect(ppTopLeft, QRect(0, 0, 4, 4));
        panel.SetPieceRect(ppTopRight, QRect(4, 0, 4, 4));
        panel.SetPieceRect(ppBottomLeft, QRect(8, 0, 4, 4));
        panel.SetPieceRect(ppBottomRight, QRect(12, 0, 4, 4));
        panel.SetPieceRect(ppTopEdge, QRect(16, 0, 3, 4));
        panel.SetPieceRect(ppBottomEdge, QRect(16, 0, 3, 4));
        panel.SetPieceRect(ppLeftEdge, QRect(20, 0, 4, 3));
        panel.SetPieceRect(ppRightEdge, QRect(20, 0, 4, 3));
    }
};

TEST(SkinGuiStylePanelTest, CornersSitUnscaledAndEdgesAreTiledWithACutLastTile)
{
    TSkinGuiStylePanel panel;
    PanelMap::Setup(panel);
    // Minus two corners of 4 pixels, 13 are left for the horizontal edges and 4 for the vertical
    // ones. Neither divides by 3, so each edge ends in a cut tile one pixel long.
    panel.SetBounds(10, 5, 21, 12); // right 31, bottom 17
    QImage canvas = Canvas();
    DrawInto(canvas, panel);

    EXPECT_EQ(canvas.pixel(10, 5), PanelMap::tl);
    EXPECT_EQ(canvas.pixel(13, 8), PanelMap::tl);
    EXPECT_EQ(canvas.pixel(27, 5), PanelMap::tr);
    EXPECT_EQ(canvas.pixel(30, 8), PanelMap::tr);
    EXPECT_EQ(canvas.pixel(10, 13), PanelMap::bl);
    EXPECT_EQ(canvas.pixel(30, 16), PanelMap::br);
    // Top edge from x 14 to 27: tiles at 14, 17, 20, 23 and a cut one at 26.
    for (int x = 14; x < 27; ++x) {
        // At x 26 the offset is 12, so the cut tile starts again with the first colour instead of
        // being squeezed or left out.
        EXPECT_EQ(canvas.pixel(x, 5), PanelMap::tile[(x - 14) % 3]) << "top x " << x;
        EXPECT_EQ(canvas.pixel(x, 16), PanelMap::tile[(x - 14) % 3]) << "bottom x " << x;
    }
    // Left and right edges from y 9 to 13: a whole tile and a cut one.
    for (int y = 9; y < 13; ++y) {
        EXPECT_EQ(canvas.pixel(10, y), PanelMap::tile[(y - 9) % 3]) << "left y " << y;
        EXPECT_EQ(canvas.pixel(30, y), PanelMap::tile[(y - 9) % 3]) << "right y " << y;
    }
    // No fill colour is set in this test, so the inside must stay as the canvas was.
    EXPECT_EQ(canvas.pixel(20, 11), kCanvas) << "the middle is not filled";
    EXPECT_EQ(canvas.pixel(31, 10), kCanvas);
    EXPECT_EQ(canvas.pixel(20, 17), kCanvas);
}

// Two corners of 8 pixels in a width of 10 leave minus 6 for the edge between them. A negative
// length must give no tiles at all, not one or an endless run.
TEST(SkinGuiStylePanelTest, CornersWithoutRoomLeaveNoEdgeTiles)
{
    TSkinGuiStylePanel panel;
    PanelMap::Setup(panel);
    panel.SetPieceRect(ppTopLeft, QRect(0, 0, 8, 4));
    panel.SetPieceRect(ppTopRight, QRect(0, 0, 8, 4));
    panel.SetPieceRect(ppBottomLeft, QRect(0, 0, 8, 4));
    panel.SetPieceRect(ppBottomRight, QRect(0, 0, 8, 4));
    panel.SetBounds(0, 0, 10, 20);
    QImage canvas = Canvas();
    DrawInto(canvas, panel);
    for (int x = 0; x < 10; ++x) {
        // The corners overlap, so the test does not fix which of them shows; it just rules out
        // every tile colour in the top and bottom rows.
        for (QRgb tile : PanelMap::tile) {
            EXPECT_NE(canvas.pixel(x, 0), tile) << "x " << x;
            EXPECT_NE(canvas.pixel(x, 19), tile) << "x " << x;
        }
    }
}

// BorderLine and AddImage hand back references, and what is written through them must show up in
// the next Draw.
TEST(SkinGuiStylePanelTest, FillBorderLineAndExtraPictures)
{
    TSkinGuiStylePanel panel;
    panel.SetFillColor(QColor(0, 0, 200));
    panel.BorderLine().Color = Qt::white;
    panel.BorderLine().Width = 2;
    panel.SetImageBitmap(Solid(QSize(4, 4), Qt::red));
    // The position counts from the panel's corner: 5,5 in a panel at 10,10 gives canvas pixels 15
    // to 22 across and 15 to 18 down. The 4x4 source is stretched to 8x4.
    panel.AddImage(5, 5, 8, 4).SourceRect = QRect(0, 0, 4, 4);
    panel.SetBounds(10, 10, 30, 20);
    QImage canvas = Canvas();
    DrawInto(canvas, panel);
    EXPECT_EQ(canvas.pixel(10, 20), 0xffffffffu);
    EXPECT_EQ(canvas.pixel(11, 20), 0xffffffffu);
    EXPECT_EQ(canvas.pixel(39, 20), 0xffffffffu);
    EXPECT_EQ(canvas.pixel(13, 25), qRgb(0, 0, 200));
    EXPECT_EQ(canvas.pixel(15, 15), qRgb(255, 0, 0)) << "extra picture stretched from its source";
    EXPECT_EQ(canvas.pixel(22, 18), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(23, 18), qRgb(0, 0, 200));
}

// Two things have to be in the dump: the cause raised while drawing the line, and the entry added
// by Draw, which names the control so that the faulty one can be found in a large skin.
TEST(SkinGuiStylePanelTest, ErrorsNameTheClassAndTheControl)
{
    TSkinGuiStylePanel panel;
    panel.SetName("pnlFrame");
    PanelMap::Setup(panel);
    // A top tile of width 0 would never move the drawing position forward, so the panel raises an
    // error instead of looping.
    panel.SetPieceRect(ppTopEdge, QRect(16, 0, 0, 4));
    panel.SetBounds(0, 0, 30, 30);
    QImage canvas = Canvas();
    try {
        DrawInto(canvas, panel);
        FAIL() << "expected an error";
    } catch (const ApplicationException& e) {
        const QString dump = DumpText(e);
        EXPECT_TRUE(dump.contains("TSkinGuiStylePanel.DrawLine: delta must not be 0")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("TSkinGuiStylePanel.Draw(Control pnlFrame)")) << dump.toStdString();
    }
    try {
        // A panel takes its rectangles piece by piece, so setting a single image position is
        // refused. Reading it still works and gives the same rectangle as the top left piece.
        panel.SetImagePosition(QRect());
        FAIL() << "expected an error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TSkinGuiStylePanel.SetImagePosition not supported");
    }
    EXPECT_EQ(panel.GetImagePosition(), QRect(0, 0, 4, 4));
}

// Setting a colour also switches transparency off; a label left transparent would ignore the new
// colour.
TEST(SkinGuiLabelTest, TransparentLabelPaintsNoBackgroundUntilItGetsAColour)
{
    TSkinGuiLabel label;
    label.SetTransparent(true);
    label.SetBounds(0, 0, 30, 20);
    label.SetCaption("&x");
    QImage canvas = Canvas();
    DrawInto(canvas, label);
    // The last pixel inside the bounds, away from the start of the caption.
    EXPECT_EQ(canvas.pixel(29, 19), kCanvas);

    label.SetColor(QColor(10, 200, 30));
    EXPECT_FALSE(label.Transparent());
    DrawInto(canvas, label);
    EXPECT_EQ(canvas.pixel(29, 19), qRgb(10, 200, 30));
    EXPECT_EQ(canvas.pixel(30, 19), kCanvas);
}

// Both setters ask for one redraw each, but just SetBitmap turns smooth resampling on. Bounds
// alone are not enough for the control to count as showing.
TEST(SkinGuiBitmapTest, ShowsOnlyWithABitmapAndSetBitmapSelectsSmoothResampling)
{
    TSkinGuiBitmap bitmap;
    bitmap.SetBounds(0, 0, 10, 10);
    EXPECT_FALSE(bitmap.IsShowing());
    int invalidations = 0;
    // Attached after SetBounds, so the count holds nothing but the two bitmap changes.
    bitmap.OnInvalidate = [&](TSkinGuiControl&, bool) { ++invalidations; };
    bitmap.AssignBitmap(Solid(QSize(2, 2), Qt::green));
    EXPECT_FALSE(bitmap.SmoothResampling());
    bitmap.SetBitmap(Solid(QSize(2, 2), Qt::blue));
    EXPECT_TRUE(bitmap.SmoothResampling());
    EXPECT_TRUE(bitmap.IsShowing());
    EXPECT_EQ(invalidations, 2);
    QImage canvas = Canvas();
    DrawInto(canvas, bitmap);
    EXPECT_EQ(canvas.pixel(9, 9), qRgb(0, 0, 255));
}

// The handler clicks its own sender again. The inner call must return at once, or the handler
// would call itself without end.
TEST(SkinGuiControlTest, ClickIsGuardedAgainstReentryAlsoWhenTheHandlerRaises)
{
    TSkinGuiImage image;
    int clicks = 0;
    bool raise = false;
    image.OnClick = [&](TSkinGuiControl& sender) {
        ++clicks;
        sender.Click();
        if (raise)
            throw std::runtime_error("handler failed");
    };
    image.Click();
    EXPECT_EQ(clicks, 1);
    raise = true;
    // The guard has to be released while the exception passes through. If it stayed set, the next
    // click would be swallowed and the count would stop at 2.
    EXPECT_THROW(image.Click(), std::runtime_error);
    raise = false;
    image.Click();
    EXPECT_EQ(clicks, 3);
    // A disabled control drops the click before its handler is reached.
    image.SetEnabled(false);
    image.Click();
    EXPECT_EQ(clicks, 3);
}

// Every change is wrapped in before and after, with the repaint request between them. Moving asks
// for a full render, showing for a partial one. Hiding first asks the container whether it can
// restore the area itself.
TEST(SkinGuiControlTest, VisibilityAndBoundsChangesAskTheContainerInOrder)
{
    TSkinGuiImage image;
    image.SetImageBitmap(Solid(QSize(1, 1), Qt::red));
    std::vector<QString> calls;
    // The container's answer to the hide query. With true the control asks for nothing more; with
    // false it requests a full render.
    bool handled = true;
    image.OnBeforeChange = [&](TSkinGuiControl&) { calls.push_back("before"); };
    image.OnAfterChange = [&](TSkinGuiControl&) { calls.push_back("after"); };
    image.OnInvalidate = [&](TSkinGuiControl&, bool full) { calls.push_back(full ? "full" : "part"); };
    image.OnHideQuery = [&](TSkinGuiControl&, bool& h) {
        calls.push_back("hide?");
        h = handled;
    };
    image.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(image.BoundsRect(), QRect(1, 2, 3, 4));
    // Left plus width, 1 + 3, and thus one more than QRect::right() would give.
    EXPECT_EQ(image.Right(), 4);
    image.SetVisible(false);
    handled = false;
    image.SetVisible(true);
    image.SetVisible(false);
    // Already hidden, so this adds nothing to the record, not even a before and after pair.
    image.SetVisible(false);
    image.SetLeft(10); // not showing before or after
    // Five changes in order: move (3 entries), hide handled (3), show (3), hide not handled (4),
    // move while hidden (2).
    EXPECT_EQ(calls,
              (std::vector<QString>{"before", "full", "after", "before", "hide?", "after", "before", "part",
                                    "after", "before", "hide?", "full", "after", "before", "after"}));

    try {
        // Z-order belongs to the container, so a control without one reports an error instead of
        // ignoring the call.
        image.BringToFront();
        FAIL() << "expected an error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TSkinGuiImage.BringToFront: Owner is not a valid gui control container");
    }
}

// Stands in for the system's opener and keeps the addresses it is given, so no browser or mail
// program starts during the test.
class RecordingOpener : public IUrlOpener
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url.toString());
        return true;
    }
    std::vector<QString> opened;
};

TEST(SkinGuiControlLinkExtenderTest, OpensOnlyWebAndMailLinks)
{
    struct Case
    {
        QString target;
        QString opened; // empty: refused or nothing to do
    } cases[] = {
        {"https://www.example.org/agb", "https://www.example.org/agb"},
        {"http://example.org", "http://example.org"},
        {"www.example.org", "http://www.example.org"},
        {"mailto:service@example.org", "mailto:service@example.org"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"C:\\Programme\\setup.exe", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.org/x", ""},
        {"smb://server/share", ""},
    };
    for (const Case& c : cases) {
        RecordingOpener opener;
        auto image = std::make_shared<TSkinGuiImage>();
        // Declared after the image and the opener and so destroyed before them, while both still
        // exist for it to detach from.
        TSkinGuiControlLinkExtender extender(image, opener);
        extender.SetTarget(c.target);
        // The hand cursor appears for every target, including the empty and the refused ones.
        EXPECT_EQ(image->Cursor(), crHandPoint);
        image->Click();
        const std::vector<QString> expected =
            c.opened.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.opened};
        EXPECT_EQ(opener.opened, expected) << c.target.toStdString();
    }

    RecordingOpener opener;
    auto image = std::make_shared<TSkinGuiImage>();
    {
        // The inner scope ends the extender while the image lives on, which shows that the click
        // handler does not outlast the object it belongs to.
        TSkinGuiControlLinkExtender extender(image, opener);
        EXPECT_TRUE(image->OnClick);
    }
    EXPECT_FALSE(image->OnClick) << "the extender takes its handler along";
}

// One interface covers a skin control inside the box and an ordinary widget of the host. Names are
// found without regard to case.
TEST_F(SkinBoxTest, FacadeWrapsASkinControlOrAWidget)
{
    auto image = AddImage("imgLogo", QRect(1, 2, 3, 4), Qt::red);
    auto* edit = new QLineEdit(host.get());
    edit->setObjectName("edtName");
    edit->setGeometry(5, 6, 70, 20);

    TSkinGuiControlFacade skin = TSkinGuiControlFacade::ForName("IMGLOGO", host.get(), box);
    ASSERT_TRUE(skin.HasControl());
    // A null pointer here does not mean that nothing was found: GetControl answers for widgets,
    // HasControl for both kinds.
    EXPECT_EQ(skin.GetControl(), nullptr);
    EXPECT_EQ(skin.GetWidth(), 3);
    skin.SetBounds(10, 20, 30, 40);
    EXPECT_EQ(image->BoundsRect(), QRect(10, 20, 30, 40));

    TSkinGuiControlFacade widget = TSkinGuiControlFacade::ForName("edtname", host.get(), box);
    EXPECT_EQ(widget.GetControl(), edit);
    EXPECT_EQ(widget.GetLeft(), 5);
    widget.SetVisible(false);
    EXPECT_TRUE(edit->isHidden());

    // Looking up an unknown name does not raise. The error comes with the first access, so callers
    // can test HasControl beforehand.
    TSkinGuiControlFacade none = TSkinGuiControlFacade::ForName("btnMissing", host.get(), box);
    EXPECT_FALSE(none.HasControl());
    try {
        none.GetTop();
        FAIL() << "expected an error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TSkinGuiControlFacade.ForceAnyControl: btnMissing does not exist");
    }
    // A QObject that is neither a skin control nor a widget is refused right away, with its class
    // name in the message.
    QTimer timer;
    try {
        TSkinGuiControlFacade::ForInstance(&timer);
        FAIL() << "expected an error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "TSkinGuiControlFacade.ForInstance: Control QTimer is not supported by facade");
    }
    // The top of 20 was set through the other facade above, so both work on the same control.
    EXPECT_EQ(TSkinGuiControlFacade::ForInstance(image).GetTop(), 20);
}

TEST(CursorSetterTest, BusyCursorLastsUntilTheScopeEndsAlsoOnError)
{
    // The override cursor belongs to the whole application; one left over from another test would
    // spoil the final check.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        TCursorSetter busy(crHourGlass);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Leaves the scope by exception, so restoring the cursor depends on the destructor alone.
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace kvr::test
