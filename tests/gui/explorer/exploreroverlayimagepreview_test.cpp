/*
 * Checks when the hover preview appears and how it paints. A table pairs hover flag, size and path
 * with one expected answer, and a second test renders a real JPEG. ShowPreview sizes and shows the
 * widget, the first grab paints a quick picture and leaves the file waiting, and the next grab
 * paints from the decoded file. A picture that cannot be decoded shows up in the log, not in the
 * return value.
 */
#include "gui/explorer/exploreroverlayimagepreview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/exifjpeg.h"
#include "support/scopedlog.h"

namespace kvr {
namespace {

struct PreviewCase
{
    const char* what;
    bool onHover;
    int width;
    int height;
    const char* path;
    bool allowed;
};

class ExplorerPreviewAllowedTest : public ::testing::TestWithParam<PreviewCase>
{
};

TEST_P(ExplorerPreviewAllowedTest, OnlyWhenAskedForOnAFileWithASize)
{
    const PreviewCase& c = GetParam();
    TExplorerOverlayImagePreview preview;
    preview.SetPreviewOnHover(c.onHover);
    preview.SetPreviewSize(c.width, c.height);
    EXPECT_EQ(preview.AllowsPreview(QString::fromLatin1(c.path)), c.allowed) << c.what;
    // The test creates no /a.jpg, so an accepted preview does not depend on a successful decode.
    EXPECT_EQ(preview.ShowPreview(QString::fromLatin1(c.path), {10, 10}), c.allowed) << c.what;
    EXPECT_EQ(preview.isVisible(), c.allowed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ExplorerPreviewAllowedTest,
                         ::testing::Values(PreviewCase{"asked for with a size", true, 300, 200, "/a.jpg",
                                                       true},
                                           PreviewCase{"no skin width", true, 0, 200, "/a.jpg", false},
                                           PreviewCase{"no skin height", true, 300, 0, "/a.jpg", false},
                                           PreviewCase{"not asked for", false, 300, 200, "/a.jpg", false},
                                           PreviewCase{"no file", true, 300, 200, "", false}));

TEST(ExplorerPreviewTest, ShowsThePictureFirstQuicklyThenSharpAndSaysWhenItCannot)
{
    test::ScopedLog log;
    QTemporaryDir dir;
    const QString photo = QDir(dir.path()).filePath("photo.jpg");
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::EncodeJpeg(test::QuadrantImage(400, 300)));
    }
    TExplorerOverlayImagePreview preview;
    preview.SetPreviewOnHover(true);
    preview.SetPreviewSize(200, 155);
    preview.SetBackgroundColor(Qt::black);
    ASSERT_TRUE(preview.ShowPreview(photo, {20, 20}));
    // The 400 x 300 picture keeps its proportions inside 200 x 155: the width allows a factor of
    // 0.5, the height about 0.517, and the smaller one gives 200 x 150.
    EXPECT_EQ(preview.size(), QSize(200, 150));
    const QImage first = preview.grab().toImage();
    EXPECT_EQ(preview.WaitingFile(), photo);
    EXPECT_GT(first.pixelColor(50, 40).red(), 150) << "the red quadrant";
    EXPECT_LT(first.pixelColor(50, 40).green(), 100);
    // While the sharp picture is due, a repaint decodes the file and arms nothing new.
    const QImage sharp = preview.grab().toImage();
    EXPECT_EQ(preview.WaitingFile(), photo);
    // At half scale a quadrant is 100 x 75, so (150, 110) lies in the lower right one, while (50,
    // 40) lies in the upper left.
    EXPECT_GT(sharp.pixelColor(150, 110).blue(), 200) << "the white quadrant";
    EXPECT_GT(sharp.pixelColor(150, 110).red(), 200);

    const QString broken = QDir(dir.path()).filePath("broken.jpg");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Four bytes of a JPEG start, eleven characters of text and the literal's closing zero
        // make up the 16 bytes.
        file.write(QByteArray("\xFF\xD8\xFF\xE0 no picture", 16));
    }
    ASSERT_TRUE(preview.ShowPreview(broken, {20, 20}));
    preview.grab();
    EXPECT_TRUE(
        log.Text().contains("TExplorerOverlayImagePreview.lstFilesHintCustomDraw (DebugFortschritt 2)"))
        << log.Text().toStdString();
}

} // namespace
} // namespace kvr
