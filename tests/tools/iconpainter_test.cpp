// The desktop launcher and the program's icon staged beside the program: the launcher's entries and
// every rendered size of the icon.
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(DesktopIntegrationTest, TheLauncherStartsKvrWithTheRenderedIconInEverySize)
{
    QFile launcher(QStringLiteral(KVR_PROGRAM_DIR "/kalvaro.desktop"));
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(launcher.readAll()).split('\n');
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    // Whole lines are compared, so a longer entry that merely contains the text does not count.
    // The icon is named without path or ending, because desktops look it up in the icon theme.
    for (const char* entry :
         {"Type=Application", "Name=Kalvaro", "Exec=kvr", "Icon=kalvaro", "Categories=Graphics;Photography;"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(entry))) << entry;
    EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^Comment=.*bestellen"))).isEmpty());

    const QString theme = QStringLiteral(KVR_PROGRAM_DIR "/icons/hicolor/");
    EXPECT_TRUE(QFile::exists(theme + QStringLiteral("scalable/apps/kalvaro.svg")));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        // One arg() call fills both places of %1, so 48 gives "48x48/apps/kalvaro.png".
        const QImage icon(theme + QStringLiteral("%1x%1/apps/kalvaro.png").arg(size));
        // An unreadable file gives a null image of size 0x0, so this also stops before pixels are
        // read from nothing.
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        // A clear corner and a solid middle rule out both an empty picture and a filled square.
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(icon.pixelColor(size / 2, size / 2).alpha(), 255);
    }
}

} // namespace
} // namespace kvr
