// The text tool's rules: the size list and its preselection, where each line starts, and the window's
// alignment and direction resets.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/editor/frmimageeditortextinput.h"
#include "gui/editor/imageeditortextrenderer.h"

namespace kvr {
namespace {

// Selecting takes the largest listed size that is not above the limit: 100 gives 96, 500 gives the
// last entry, 144. A limit below the smallest entry, such as 29, leaves the selection as it was.
TEST(ImageEditorTextTest, SizeListAndSelection)
{
    EXPECT_EQ(TFrmImageEditorTextInput::FontSizes(),
              (QList<int>{30, 32, 34, 36, 40, 48, 56, 64, 80, 96, 120, 144}));
    TFrmImageEditorTextInput window;
    EXPECT_EQ(window.GetFontSize(), 34);
    window.SelectFontSizeAtMost(100);
    EXPECT_EQ(window.GetFontSize(), 96);
    window.SelectFontSizeAtMost(29);
    EXPECT_EQ(window.GetFontSize(), 96);
    window.SelectFontSizeAtMost(500);
    EXPECT_EQ(window.GetFontSize(), 144);
}

TEST(ImageEditorTextTest, FontSizeForHeightIsTheLargestWhoseXIsLower)
{
    TImageEditorTextSettings settings;
    settings.fontName = QStringLiteral("DejaVu Sans");
    // Checks the result from both sides: the returned size stays strictly below the height, and
    // one point more reaches or passes it. The three heights keep this independent of a single
    // lucky rounding.
    for (const int height : {20, 100, 137}) {
        const int size = TImageEditorTextRenderer::FontSizeForHeight(settings, height);
        ASSERT_GT(size, 0) << height;
        settings.size = size;
        EXPECT_LT(TImageEditorTextRenderer::LineHeight(TImageEditorTextRenderer::Font(settings)), height);
        settings.size = size + 1;
        EXPECT_GE(TImageEditorTextRenderer::LineHeight(TImageEditorTextRenderer::Font(settings)), height);
    }
    // 0 says that not even the smallest size fits, so callers must not take the result for a
    // usable font size.
    EXPECT_EQ(TImageEditorTextRenderer::FontSizeForHeight(settings, 1), 0);
    // At 96 dots per inch a 72 point line is about 96 pixels high, not 72.
    settings.size = 72;
    EXPECT_GT(TImageEditorTextRenderer::LineHeight(TImageEditorTextRenderer::Font(settings)), 90);
}

// Alignment, direction and text width of one line, with the point where its drawing starts and the
// corner of its clip area.
struct OriginCase
{
    int alignment;
    int direction;
    int textWidth;
    QPoint origin;
    QPoint clip;
};

class TextOriginTest : public testing::TestWithParam<OriginCase>
{
};

// Works on the line with index 1, with a line height of 20 in an area of 200x100.
TEST_P(TextOriginTest, SecondLine)
{
    const OriginCase& c = GetParam();
    const QPoint origin =
        TImageEditorTextRenderer::LineOrigin(1, 20, 200, 100, c.textWidth, c.alignment, c.direction);
    EXPECT_EQ(origin, c.origin);
    EXPECT_EQ(TImageEditorTextRenderer::ClipOrigin(origin, 20, c.direction), c.clip);
}

// Horizontal lines start at y 1 * 20 = 20. Alignment 1 gives x 200 - 50 = 150 and alignment 2 half
// of that, 75; a width of 51 leaves 149, whose half is cut to 74. A text of 250 is wider than the
// area and starts at 0, not at -50. Direction 1 starts at the bottom edge, y 100, and direction 2
// at 200 - 20 = 180 from the top; in both the clip corner lies one line height further left.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextOriginTest,
    testing::Values(OriginCase{0, 0, 50, {0, 20}, {0, 20}}, OriginCase{1, 0, 50, {150, 20}, {150, 20}},
                    OriginCase{2, 0, 50, {75, 20}, {75, 20}}, OriginCase{2, 0, 51, {74, 20}, {74, 20}},
                    OriginCase{1, 0, 250, {0, 20}, {0, 20}}, OriginCase{0, 1, 50, {20, 100}, {0, 0}},
                    OriginCase{0, 2, 50, {180, 0}, {160, 0}}));

// Alignment and a vertical direction exclude each other: setting the direction puts the alignment
// back to left, setting an alignment puts the direction back to horizontal.
TEST(ImageEditorTextTest, AlignmentAndDirectionResetEachOther)
{
    TFrmImageEditorTextInput window;
    int changes = 0;
    window.OnChange = [&] { ++changes; };
    window.SetAlignment(TImageEditorTextSettings::AlignRight);
    window.SetDirection(TImageEditorTextSettings::TopDown);
    EXPECT_EQ(window.Settings().alignment, TImageEditorTextSettings::AlignLeft);
    EXPECT_EQ(window.Settings().direction, TImageEditorTextSettings::TopDown);
    window.SetAlignment(TImageEditorTextSettings::AlignCenter);
    EXPECT_EQ(window.Settings().alignment, TImageEditorTextSettings::AlignCenter);
    EXPECT_EQ(window.Settings().direction, TImageEditorTextSettings::Horizontal);
    // One notification for each of the three calls, although the last two change two settings at
    // once.
    EXPECT_EQ(changes, 3);
}

// An empty memo counts as one line, and a break at the end opens another, so two breaks make three
// lines.
TEST(ImageEditorTextTest, LinesCountATrailingLineBreak)
{
    TFrmImageEditorTextInput window;
    EXPECT_EQ(window.LineCount(), 1);
    window.Memo()->setPlainText(QStringLiteral("eins\nzwei\n"));
    EXPECT_EQ(window.Lines(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei"), QString()}));
    EXPECT_EQ(window.LineCount(), 3);
}

TEST(ImageEditorTextTest, AnAcceptedTextIsRememberedForTheNextWindow)
{
    // The memory outlives each window, so it is cleared here and at the end to keep other tests
    // independent.
    TImageEditorTextSettings::Remembered() = {};
    {
        // The block destroys the first window before the second exists, so the values can pass
        // only through the shared memory.
        TFrmImageEditorTextInput first;
        first.SelectFontSizeAtMost(80);
        first.SetDirection(TImageEditorTextSettings::BottomUp);
        first.ApplyButton()->click();
    }
    TFrmImageEditorTextInput second;
    // A different size is chosen first, so that the 80 checked below can come only from
    // RestoreSettings.
    second.SelectFontSizeAtMost(40);
    second.RestoreSettings();
    EXPECT_EQ(second.GetFontSize(), 80);
    EXPECT_EQ(second.Settings().direction, TImageEditorTextSettings::BottomUp);
    TImageEditorTextSettings::Remembered() = {};
}

} // namespace
} // namespace kvr
