// The text tool on a picture: the size preselected for its area and overridden by the last accepted
// text, the extra line of a trailing line break with the cursor on it, and a start without an area.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "gui/editor/frmimageeditortextinput.h"
#include "gui/editor/imageeditdocument.h"
#include "gui/editor/imageeditortextinputcontroller.h"
#include "gui/editor/imageeditortextrenderer.h"
#include "support/photojpeg.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Gives each test a loaded 800x600 picture and an empty memory of the last text. That memory is
// shared by the whole process, so it is cleared before and after each test; otherwise the
// preselected size would depend on which test ran earlier.
class TextToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TImageEditorTextSettings::Remembered() = {};
        // A failed assertion in SetUp keeps the test body from running, so no test works on a
        // document that was not loaded.
        ASSERT_TRUE(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("bild.jpg"));
        ASSERT_TRUE(test::WriteJpeg(file, test::PhotoLike(800, 600)));
        m_document.Load(file, 0, QSize(800, 600));
    }
    void TearDown() override { TImageEditorTextSettings::Remembered() = {}; }

    QTemporaryDir m_dir;
    TImageEditDocument m_document;
};

// The area must be set before Start, which picks the size from its height of 110 - 10 = 100
// pixels.
TEST_F(TextToolTest, AreaOf100PixelsPreselectsTheLargestFittingSize)
{
    TImageEditorTextInputController tool;
    tool.SetArea({10, 10, 410, 110}, false);
    tool.Start(nullptr, m_document);
    // The expected size is worked out from the font's metrics rather than written down, since
    // these differ with the installed fonts.
    const int fitting = TImageEditorTextRenderer::FontSizeForHeight(tool.Window().Settings(), 100);
    int expected = 0;
    // The sizes ascend, so the last one that fits is the largest. The 0 remains if none fits, and
    // the assertion below then stops the test.
    for (const int size : TFrmImageEditorTextInput::FontSizes())
        if (size <= fitting)
            expected = size;
    ASSERT_GT(expected, 0);
    EXPECT_EQ(tool.Window().GetFontSize(), expected);
    tool.Cancel();
}

TEST_F(TextToolTest, RememberedTextOverridesThePreselection)
{
    // A reference to the shared settings: writing to it acts as if a text had been accepted
    // before.
    TImageEditorTextSettings& remembered = TImageEditorTextSettings::Remembered();
    remembered.fontName = QStringLiteral("DejaVu Sans");
    // At 96 dots per inch 144 points are 192 pixels, far too high for the 100 pixel area, so this
    // size can only come from the memory.
    remembered.size = 144;
    remembered.alignment = TImageEditorTextSettings::AlignRight;
    TImageEditorTextInputController tool;
    tool.SetArea({10, 10, 410, 110}, false);
    tool.Start(nullptr, m_document);
    EXPECT_EQ(tool.Window().GetFontSize(), 144);
    EXPECT_EQ(tool.Window().Settings().alignment, TImageEditorTextSettings::AlignRight);
    tool.Cancel();
}

TEST_F(TextToolTest, StartWithoutAreaIsAProgrammingError)
{
    TImageEditorTextInputController tool;
    try {
        tool.Start(nullptr, m_document);
        // Reached only when Start returns normally; FAIL then leaves the test.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("Area not initialized"));
    }
}

/// Dark pixels in the band of line `index`.
int InkInLine(const QImage& image, int index, int lineHeight)
{
    // Dark means a grey value below 128. The outermost columns are left out, and the band is cut
    // at the lower image edge if the last line does not fit.
    int ink = 0;
    for (int y = index * lineHeight; y < std::min(image.height(), (index + 1) * lineHeight); ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

// The empty second entry stands for the line after the break. Both pictures are drawn with the
// same settings and differ only in the cursor flag.
TEST(TextRenderTest, TrailingLineBreakCarriesTheCursorOnItsNewLine)
{
    TImageEditorTextSettings settings;
    settings.fontName = QStringLiteral("DejaVu Sans");
    settings.size = 20;
    const int lineHeight = TImageEditorTextRenderer::LineHeight(TImageEditorTextRenderer::Font(settings));
    const QStringList lines{QStringLiteral("Abc"), QString()};
    QImage withCursor(300, 3 * lineHeight, QImage::Format_RGB888);
    TImageEditorTextRenderer::Render(withCursor, withCursor.rect().adjusted(0, 1, 0, 0), 1.0, settings, lines,
                                     true, true);
    QImage without(300, 3 * lineHeight, QImage::Format_RGB888);
    TImageEditorTextRenderer::Render(without, without.rect().adjusted(0, 1, 0, 0), 1.0, settings, lines,
                                     false, true);
    EXPECT_GT(InkInLine(withCursor, 0, lineHeight), 20);
    // The second line has no letters, so ink there can come only from the cursor. The picture
    // without cursor confirms it with a count of 0.
    EXPECT_GT(InkInLine(withCursor, 1, lineHeight), 5);
    EXPECT_EQ(InkInLine(without, 1, lineHeight), 0);
}

} // namespace
} // namespace kvr
