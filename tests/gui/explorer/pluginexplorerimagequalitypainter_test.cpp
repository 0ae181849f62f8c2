/*
 * Paints a small quality icon onto a green canvas and reads single pixels back. The painter gets a
 * program folder and resolves relative icon names against it, which a blue decoy under the current
 * folder puts to the test. Its icon height is 0 until an icon has been loaded.
 */
#include "gui/explorer/pluginexplorerimagequalitypainter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "settings/lab/systemsettings.h"

namespace kvr {
namespace {

TEST(PluginExplorerImageQualityPainterTest, DrawsTheIconFromTheProgramFolderAtOneOneWithWhiteClear)
{
    QTemporaryDir program;
    QTemporaryDir elsewhere;
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            icon.setPixelColor(x, y, Qt::red);
    QDir(program.path()).mkpath(QStringLiteral("icons"));
    ASSERT_TRUE(icon.save(program.filePath(QStringLiteral("icons/good.bmp"))));
    // A file of the same name in the current folder must not be the one read.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    QDir().mkpath(QStringLiteral("icons"));
    QImage decoy(16, 16, QImage::Format_RGB32);
    decoy.fill(Qt::blue);
    ASSERT_TRUE(decoy.save(QStringLiteral("icons/good.bmp")));

    TPluginExplorerImageQualityPainter painter(program.path());
    EXPECT_EQ(painter.GetIconHeight(), 0);
    TSystemSettingsImageQuality good;
    good.Filename = QStringLiteral("icons/good.bmp");
    TSystemSettingsImageQuality missing;
    missing.Filename = QStringLiteral("icons/none.bmp");

    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    {
        QPainter p(&canvas);
        painter.Paint(missing, p, QRect(10, 10, 20, 20));
        painter.Paint(good, p, QRect(10, 10, 20, 20));
        painter.Paint(good, p, QRect(0, 20, 20, 20));
    }
    QDir::setCurrent(oldCurrent);
    // The same icon painted twice leaves one entry, and the file that does not exist adds none.
    EXPECT_EQ(painter.Count(), 1);
    EXPECT_EQ(painter.GetIconHeight(), 16);
    // The icon starts one pixel inside the rectangle: for QRect(10, 10, 20, 20) its pixel (8, 8)
    // lands on (19, 19). Icon pixels 4 to 11 are red, while (1, 1) is white and lets the green
    // through.
    EXPECT_EQ(canvas.pixelColor(11 + 8, 11 + 8), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(11 + 1, 11 + 1), QColor(Qt::green)) << "white is transparent";
    EXPECT_EQ(canvas.pixelColor(1 + 8, 21 + 8), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::green));
}

} // namespace
} // namespace kvr
