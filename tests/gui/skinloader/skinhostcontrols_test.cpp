// The frame's own widgets under a skin: styled by kind, the thumbnail lists, and widgets no element
// names kept out of sight and out of the focus chain until the skin goes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "gui/skinloader/skinthumbnaillist.h"
#include "skinloaderfixture.h"

namespace kvr {
namespace {

using test::SkinLoaderTest;

/// A thumbnail list that records what the skin set.
class TestThumbnailList : public QWidget, public ISkinThumbnailList
{
public:
    using QWidget::QWidget;
    void SetOffsetY(int offset) override { offsetY = offset; }
    void SetThumbSize(int width, int height) override { thumb = QSize(width, height); }
    void SetColumns(int count, bool center) override
    {
        // arg() formats the bool as a number, so three centred columns are recorded as "columns 3
        // 1". Columns and rows share this one string, so the later of the two calls wins.
        layout = QStringLiteral("columns %1 %2").arg(count).arg(center);
    }
    void SetRows(int count, bool center) override
    {
        layout = QStringLiteral("rows %1 %2").arg(count).arg(center);
    }
    void SetColumnCount(int count) override { columns = count; }
    void SetBackgroundPicture(const QImage& picture) override { background = picture; }

    // Starts at -1 so that an offset of 0 set by a skin can be told apart from one that was never
    // set.
    int offsetY = -1;
    QSize thumb;
    QString layout;
    int columns = 0;
    QImage background;
};

/// A sub-frame holding a thumbnail list "lstImages".
class TestSubFrame : public QWidget, public ISkinSubFrame
{
public:
    // The list is a child of the frame, so Qt deletes it together with the frame and the raw
    // pointer below needs no delete.
    explicit TestSubFrame(QWidget* parent) : QWidget(parent), list(new TestThumbnailList(this))
    {
        list->setObjectName("lstImages");
    }
    ISkinThumbnailList* SkinImageList() override { return list; }
    TestThumbnailList* list;
};

TEST_F(SkinLoaderTest, WidgetsNoElementNamesLeaveTheFocusChainUntilTheSkinIsUnloaded)
{
    auto* shown = new QLineEdit(host.widget.get());
    shown->setObjectName("edtShown");
    auto* hidden = new QComboBox(host.widget.get());
    hidden->setObjectName("cbxHidden");
    // Only an editable combo box has a line edit; without this call lineEdit() returns null. That
    // inner edit has a focus policy of its own, so it is checked apart from the combo box.
    hidden->setEditable(true);
    WriteSkin("<elements><control name=\"edtShown\"><position X=\"10\" Y=\"10\" width=\"100\" height=\"24\"/>"
              "</control></elements>");
    // Read before the load replaces it with NoFocus, so that the unload can be checked against the
    // exact old value.
    const Qt::FocusPolicy comboPolicy = hidden->focusPolicy();
    Load();
    EXPECT_EQ(hidden->pos(), QPoint(-1000, -1000));
    EXPECT_EQ(hidden->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(hidden->lineEdit()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(shown->focusPolicy(), Qt::StrongFocus);
    controller.UnloadSkin();
    EXPECT_EQ(hidden->focusPolicy(), comboPolicy);
    EXPECT_NE(hidden->lineEdit()->focusPolicy(), Qt::NoFocus);
}

TEST_F(SkinLoaderTest, DesignedWidgetsAreStyledByTheirKind)
{
    auto* edit = new QLineEdit(host.widget.get());
    edit->setObjectName("edtName");
    auto* check = new QCheckBox(host.widget.get());
    check->setObjectName("chkCutImage");
    auto* frame = new TestSubFrame(host.widget.get());
    frame->setObjectName("FraArtikelBrowser1");
    const QString pos = "<position X=\"10\" Y=\"10\" width=\"100\" height=\"24\"/>";
    // Sizes are points and arrive as pixels at 96 per inch: 9 * 96 / 72 = 12 and 12 * 96 / 72 =
    // 16. The number $00FF0000 holds blue in its high colour byte, so the check box turns blue,
    // while clRed becomes #ff0000 in the style sheet. The thumb size gives no height, which is
    // recorded as 0.
    WriteSkin("<elements><control name=\"edtName\" font=\"DejaVu Sans\" size=\"9\" borderColor=\"clRed\" "
              "borderVisible=\"false\">" +
              pos + "</control><control name=\"chkCutImage\" backcolor=\"$00FF0000\">" + pos +
              "</control><control name=\"FraArtikelBrowser1\" size=\"12\">" + pos +
              "<lstImages.spacing><offsetY>7</offsetY></lstImages.spacing>"
              "<lstImages.thumb.size width=\"90\"/>"
              "<lstImages.columns center=\"true\">3</lstImages.columns></control></elements>");
    Load();
    EXPECT_EQ(edit->font().family(), "DejaVu Sans");
    EXPECT_EQ(edit->font().pixelSize(), 12);
    EXPECT_FALSE(edit->hasFrame());
    EXPECT_TRUE(edit->styleSheet().contains("#ff0000"));
    EXPECT_EQ(check->palette().color(QPalette::Window), QColor(Qt::blue));
    EXPECT_EQ(frame->font().pixelSize(), 16);
    EXPECT_EQ(frame->list->offsetY, 7);
    EXPECT_EQ(frame->list->thumb, QSize(90, 0));
    EXPECT_EQ(frame->list->layout, "columns 3 1");
}

TEST_F(SkinLoaderTest, TheCartListTakesItsPlaceColumnsAndABackgroundFromInsideTheSkinFolder)
{
    auto* list = new TestThumbnailList(host.widget.get());
    list->setObjectName("sbPreview");
    // The column count sits on the position element here and on the warenkorb element in the
    // second skin below; both places have to work.
    WriteSkin(
        "<elements><warenkorb name=\"sbPreview\"><position X=\"20\" Y=\"40\" width=\"600\" height=\"300\" "
        "image=\"other.png\" columns=\"4\"/><spacing><offsetY>5</offsetY></spacing>"
        "<properties><p name=\"element.width\" value=\"120\"/></properties></warenkorb></elements>");
    Load();
    EXPECT_EQ(list->geometry(), QRect(20, 40, 600, 300));
    EXPECT_EQ(list->columns, 4);
    EXPECT_EQ(list->offsetY, 5);
    EXPECT_EQ(controller.GetControlProperties(list), QStringList{"element.width=120"});
    // Loading only places the list. The picture is set on swap-in and taken away again on
    // swap-out.
    EXPECT_TRUE(list->background.isNull());
    host.widget->show();
    controller.SwapIn();
    EXPECT_EQ(list->background.size(), QSize(100, 40));
    controller.SwapOut();
    EXPECT_TRUE(list->background.isNull());

    controller.UnloadSkin();
    WriteSkin(
        "<elements><warenkorb name=\"sbPreview\" columns=\"2\"><position X=\"20\" Y=\"40\" width=\"600\" "
        "height=\"300\" image=\"../other.png\"/></warenkorb></elements>");
    // The picture really exists at the path the skin names, one level above the skin folder and
    // still within the temporary folder. The empty background therefore comes from the location
    // being refused, not from a file that cannot be found.
    ASSERT_TRUE(QFile::copy(skinFolder + "other.png", skinFolder + "../other.png"));
    Load();
    controller.SwapIn();
    EXPECT_EQ(list->columns, 2);
    EXPECT_TRUE(list->background.isNull());
    EXPECT_TRUE(log.Text().contains("lies outside the skin folder"));
}

} // namespace
} // namespace kvr
