// The skin elements that become skin controls: labels, buttons and their states, pictures with click
// handlers and links, framed panels.
#include <QUrl>

#include <gtest/gtest.h>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguiimage.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguistylepanel.h"
#include "gui/skin/urlopener.h"
#include "skinloaderfixture.h"
#include "support/recordingurlopener.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

using test::SkinLoaderTest;

// Shared by the tests below. Its size also fixes how much of a picture is cut out: "@buttons[0,0]"
// with this position gives the source rectangle 0,0,60,30.
const QString kPos = QStringLiteral("<position X=\"10\" Y=\"10\" width=\"60\" height=\"30\"/>");

using RecordingOpener = test::RecordingUrlOpener;

// The first label has no backcolor and must be transparent, the second has one and must be filled.
// Both are looked up by generated names, counted from 0 in document order.
TEST_F(SkinLoaderTest, ALabelIsOpaqueOnlyWithABackColour)
{
    WriteSkin("<elements><label text=\"a\" forecolor=\"clBlack\">" + kPos +
              "</label><label text=\"b\" forecolor=\"clBlack\" backcolor=\"$0000FF00\" bold=\"true\" "
              "align=\"Right\">" +
              kPos + "</label></elements>");
    Load();
    const auto plain = std::dynamic_pointer_cast<TSkinGuiLabel>(host.box->FindControl("ctlSkinElement0"));
    const auto filled = std::dynamic_pointer_cast<TSkinGuiLabel>(host.box->FindControl("ctlSkinElement1"));
    EXPECT_TRUE(plain->Transparent());
    EXPECT_FALSE(filled->Transparent());
    // Green is the middle byte of $0000FF00, so this result does not depend on which end of the
    // number holds red.
    EXPECT_EQ(filled->Color(), QColor(0, 255, 0));
    EXPECT_TRUE(filled->Font().bold());
    EXPECT_EQ(filled->Alignment(), taRightJustify);

    // The skin is unloaded before the file is rewritten. The new label has no forecolor, which
    // makes the load throw, and the error context must name the element type.
    controller.UnloadSkin();
    WriteSkin("<elements><label text=\"ohne Farbe\">" + kPos + "</label></elements>");
    EXPECT_TRUE(
        test::ThrownContext([&] { Load(); }).startsWith("TSkinController.LoadElements(Element type label"));
}

// When the skin names a command button like one that is already in the box, the existing button
// takes the position and picture, while the command is bound to a second, hidden button. The clash
// is logged but does not stop the load.
TEST_F(SkinLoaderTest, AButtonNamedLikeTheFramesOwnStylesTheFramesAndBindsTheCommandToTheNewOne)
{
    auto own = std::make_shared<TSkinGuiButton>();
    own->SetName("btnNext");
    host.box->AddControl(own);
    WriteSkin("<elements><commandButton name=\"btnNext\" command=\"newAuftrag\" image=\"@buttons[0,0]\">" +
              kPos + "</commandButton></elements>");
    Load();
    EXPECT_EQ(own->BoundsRect(), QRect(10, 10, 60, 30));
    EXPECT_EQ(own->GetImagePosition(), QRect(0, 0, 60, 30));
    ASSERT_EQ(controller.FindCommands("newAuftrag").size(), 1u);
    const auto bound = controller.FindCommands("newAuftrag")[0]->Button();
    // Compares the raw pointers, as both buttons belong to the same name and only their identity
    // tells them apart.
    EXPECT_NE(bound.get(), own.get());
    EXPECT_FALSE(bound->IsShowing());
    EXPECT_TRUE(log.Text().contains("Skin FraTest: Button btnNext exists already"));
    controller.UnloadSkin();
    // Unloading removes the button the skin created and keeps the one added before the load, so
    // one control is left.
    EXPECT_EQ(host.box->ControlList().size(), 1u);
}

// The order of the state pictures matters here: the button's own overlay comes first, then for
// each custom state its normal picture followed by its highlighted one.
TEST_F(SkinLoaderTest, CustomStatesAddTheirPicturesInDocumentOrder)
{
    WriteSkin(
        "<elements><button name=\"btnSort\" image=\"@buttons[0,0]\" overlayDisabled=\"@buttons[0,30]\">" +
        kPos +
        "<states><s id=\"ascendingActive\" image=\"@buttons[60,0]\" overlayHighlighted=\"@buttons[60,30]\"/>"
        "<s id=\"descendingActive\" image=\"@buttons[120,0]\" overlayHighlighted=\"@buttons[120,30]\"/>"
        "</states></button></elements>");
    Load();
    const auto button = std::dynamic_pointer_cast<TSkinGuiButton>(host.box->FindControl("btnSort"));
    // Each state is flattened to its number and a text "id@x,y", so that one comparison covers
    // count, order, id and source. The disabled state has no custom id, hence "@0,30". The
    // button's base picture at 0,0 is not among the state images.
    std::vector<std::pair<int, QString>> states;
    for (const auto& state : button->StateImages())
        states.emplace_back(int(state.State), state.CustomStateId + "@" +
                                                  QString::number(state.SourceRect.x()) + "," +
                                                  QString::number(state.SourceRect.y()));
    const std::vector<std::pair<int, QString>> expected{{bsDisabled, "@0,30"},
                                                        {bsCustom, "ascendingActive@60,0"},
                                                        {bsCustomHighlighted, "ascendingActive@60,30"},
                                                        {bsCustom, "descendingActive@120,0"},
                                                        {bsCustomHighlighted, "descendingActive@120,30"}};
    EXPECT_EQ(states, expected);
}

// A picture's function attribute is resolved while the elements are being built, so it finds only
// buttons that exist by then. A link image ignores the click of the named button and opens its
// target instead.
TEST_F(SkinLoaderTest, PicturesTakeOverTheClickOfEarlierButtonsAndLinksOpenOnlyTheirTarget)
{
    RecordingOpener opener;
    controller.SetUrlOpener(&opener);
    int clicks = 0;
    // A button the frame made in code, with its handler, before the skin loads.
    auto go = std::make_shared<TSkinGuiButton>();
    go->SetName("btnGo");
    // Counts into a local variable by reference, so the handler may run only while this test
    // function is active.
    go->OnClick = [&](TSkinGuiControl&) { ++clicks; };
    host.box->AddControl(go);
    WriteSkin(
        "<elements>"
        "<image name=\"imgAfter\" function=\"btnGo\" image=\"@buttons[0,0]\" renderInBackground=\"false\">" +
        kPos +
        "</image>"
        "<image name=\"imgNone\" function=\"btnLater\" image=\"@buttons[0,0]\" "
        "renderInBackground=\"false\">" +
        kPos +
        "</image>"
        "<linkimage name=\"imgLink\" function=\"btnGo\" target=\"https://example.org/hilfe\" "
        "image=\"@buttons[0,0]\" renderInBackground=\"false\">" +
        kPos + "</linkimage><button name=\"btnLater\" image=\"@buttons[60,0]\">" + kPos +
        "</button></elements>");
    Load();
    host.box->FindControl("imgAfter")->Click();
    EXPECT_EQ(clicks, 1);
    // btnLater comes after imgNone in the file, so there was no click to take over and the handler
    // stays empty.
    EXPECT_FALSE(host.box->FindControl("imgNone")->OnClick);
    host.box->FindControl("imgLink")->Click();
    // imgLink names btnGo as well, yet the count stays at 1: its click went to the opener alone.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opener.opened, QStringList{"https://example.org/hilfe"});
}

TEST_F(SkinLoaderTest, PanelBordersFollowTheExactBorderType)
{
    // Eight pieces of 10x10 around a 30x30 square of the map. The centre at 10,10 is left out, so
    // the bottom right piece starts at 20,20.
    const QString pieces = "<topLeft width=\"10\" height=\"10\" image=\"@buttons[0,0]\"/>"
                           "<top width=\"10\" height=\"10\" image=\"@buttons[10,0]\"/>"
                           "<topRight width=\"10\" height=\"10\" image=\"@buttons[20,0]\"/>"
                           "<left width=\"10\" height=\"10\" image=\"@buttons[0,10]\"/>"
                           "<right width=\"10\" height=\"10\" image=\"@buttons[20,10]\"/>"
                           "<bottomLeft width=\"10\" height=\"10\" image=\"@buttons[0,20]\"/>"
                           "<bottom width=\"10\" height=\"10\" image=\"@buttons[10,20]\"/>"
                           "<bottomRight width=\"10\" height=\"10\" image=\"@buttons[20,20]\"/>";
    // The first two panels differ only in the case of the border type: "image" takes the pieces,
    // "Image" leaves them empty. The third is a line border with a picture nested inside the
    // panel.
    WriteSkin(
        "<elements>"
        "<panel name=\"pnlImage\" renderInBackground=\"false\"><style bordertype=\"image\">" +
        pieces + "</style>" + kPos +
        "</panel>"
        "<panel name=\"pnlCapital\" renderInBackground=\"false\"><style bordertype=\"Image\">" +
        pieces + "</style>" + kPos +
        "</panel>"
        "<panel name=\"pnlLine\"><style bordertype=\"LINE\"><color>clRed</color><width>3</width></style>" +
        kPos +
        "<elements><image image=\"@buttons[60,0]\"><position X=\"5\" Y=\"6\" width=\"20\" height=\"10\"/>"
        "</image></elements></panel></elements>");
    Load();
    const auto image = std::dynamic_pointer_cast<TSkinGuiStylePanel>(host.box->FindControl("pnlImage"));
    const auto capital = std::dynamic_pointer_cast<TSkinGuiStylePanel>(host.box->FindControl("pnlCapital"));
    const auto line = std::dynamic_pointer_cast<TSkinGuiStylePanel>(host.box->FindControl("pnlLine"));
    EXPECT_EQ(image->PieceRect(ppBottomRight), QRect(20, 20, 10, 10));
    EXPECT_TRUE(capital->PieceRect(ppTopLeft).isEmpty());
    EXPECT_EQ(line->BorderLine().Color, QColor(Qt::red));
    EXPECT_EQ(line->BorderLine().Width, 3);
    // The nested picture belongs to the panel and is not looked up in the box. The assertion
    // guards the index access below.
    ASSERT_EQ(line->Images().size(), 1u);
    EXPECT_EQ(line->Images()[0]->TargetRect, QRect(5, 6, 20, 10));
    // The map offset 60,0 is combined with the 20x10 size from the nested position, and the target
    // stays at 5,6 as written in the file.
    EXPECT_EQ(line->Images()[0]->SourceRect, QRect(60, 0, 20, 10));

    // A panel without a style element makes the load throw. The context must carry the panel's
    // name and the progress step reached, which is how such an error is located.
    controller.UnloadSkin();
    WriteSkin("<elements><panel name=\"pnlBare\">" + kPos + "</panel></elements>");
    const QString context = test::ThrownContext([&] { Load(); });
    EXPECT_TRUE(context.contains("TSkinController.LoadStylePanel(pnlBare)@Debugfortschritt 3"))
        << context.toStdString();
}

} // namespace
} // namespace kvr
