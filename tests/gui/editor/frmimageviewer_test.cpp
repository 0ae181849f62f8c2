// The viewer: an Adobe RGB picture is shown from its sRGB copy in the temp folder when the conversion is
// active, the original otherwise; the status bar tells resolution, size and zoom.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <Magick++.h>

#include "business/image/magickimageio.h"
#include "gui/editor/frmimageviewer.h"
#include "support/photojpeg.h"

namespace kvr {
namespace {

// Three openings are compared: the wide picture with the conversion on, the plain one with it
// still on, and the wide one again with it off. Only the first may lead to a copy.
TEST(FrmImageViewerTest, AdobeRgbPictureIsShownFromItsSrgbCopy)
{
    QFile profile(QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"));
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    const QByteArray adobe = profile.readAll();
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(test::WriteJpeg(plain, test::PhotoLike(320, 240)));
    const QString wide = dir.filePath(QStringLiteral("wide.jpg"));
    {
        // Both files hold the same photo; the ICC profile attached here is what sets wide.jpg
        // apart for the viewer.
        Magick::Image image;
        TMagickImageIo::Read(image, plain);
        image.profile("ICC", Magick::Blob(adobe.constData(), adobe.size()));
        TMagickImageIo::Write(image, wide);
    }
    QDir(dir.path()).mkpath(QStringLiteral("temp"));
    const QString temp = dir.filePath(QStringLiteral("temp"));

    TFrmImageViewer viewer;
    viewer.SetSrgbConversion(true, temp);
    viewer.OpenImage(wide, 0);
    EXPECT_EQ(viewer.LoadedFileName(), QDir(temp).filePath(QStringLiteral("imageedit_srgb.jpg")));
    EXPECT_TRUE(QFileInfo::exists(viewer.LoadedFileName()));
    EXPECT_EQ(viewer.StatusText(0), QStringLiteral("Auflösung 320x240"));

    // The conversion is still on, so this shows that the picture's profile decides too, not the
    // switch alone.
    viewer.OpenImage(plain, 0);
    EXPECT_EQ(viewer.LoadedFileName(), plain);
    // The switch is set before the same file is opened again, so nothing but the switch differs
    // from the first opening.
    viewer.SetSrgbConversion(false, temp);
    viewer.OpenImage(wide, 0);
    EXPECT_EQ(viewer.LoadedFileName(), wide);
    // Whole kilobytes, cut by the integer division: 2047 bytes would read 1 KB.
    EXPECT_EQ(viewer.StatusText(1), QStringLiteral("Größe %1 KB").arg(QFileInfo(wide).size() / 1024));
    EXPECT_EQ(viewer.StatusText(2), QStringLiteral("Zoom 100 %"));
}

} // namespace
} // namespace kvr
