// The facts about the machine: this system's code and kind, memory, disks, screen, security software.
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/desktop/applicationsystemanalyzer.h"

namespace kvr {
namespace {

// Runs against the real machine, so it checks ranges and shapes instead of fixed figures.
TEST(ApplicationSystemAnalyzerTest, DescribesThisMachine)
{
    QTemporaryDir working;
    // The working-drive figures come from whichever drive holds the temp folder, which need not be
    // the current drive.
    TApplicationSystemAnalyzer analyzer(working.path());
    analyzer.Analyze();

    // Only the two leading characters are pinned; the rest of the key is left open.
    EXPECT_EQ(analyzer.GetSystemKey().left(2), QStringLiteral("UK"));
    // 0 is also what OsKindOfName answers for the Debian name in the next test: none of the known
    // Windows or Wine kinds.
    EXPECT_EQ(analyzer.GetOsKind(), 0);
    EXPECT_FALSE(analyzer.DetectWine());
    EXPECT_FALSE(analyzer.OsText().isEmpty());
    EXPECT_NE(analyzer.OsText(), QStringLiteral("Wine"));
    EXPECT_EQ(analyzer.GetGdiQuota(), -1);
    EXPECT_GT(analyzer.RamMB(), 0);
    // Each side needs at least four characters, digits or spaces: " 800x 600" passes, "800x600"
    // does not.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[ \\d]{4,}x[ \\d]{4,}$")).match(analyzer.ScreenText()).hasMatch())
        << analyzer.ScreenText().toStdString();
    EXPECT_GT(analyzer.CurrentDriveTotalMB(), 0);
    EXPECT_LE(analyzer.CurrentDriveFreeMB(), analyzer.CurrentDriveTotalMB());
    EXPECT_GT(analyzer.WorkingDriveTotalMB(), 0);
    EXPECT_LE(analyzer.WorkingDriveFreeMB(), analyzer.WorkingDriveTotalMB());
    EXPECT_FALSE(analyzer.WorkingDrive().isEmpty());
    EXPECT_FALSE(analyzer.ScreenSaverActive());
    EXPECT_TRUE(analyzer.GetInstalledSoftware().isEmpty());
    EXPECT_TRUE(analyzer.GetSecurityProducts().isEmpty());
}

TEST(ApplicationSystemAnalyzerTest, KindsFollowTheShortName)
{
    EXPECT_EQ(TApplicationSystemAnalyzer::OsKindOfName(QStringLiteral("Windows 2000")), 1);
    EXPECT_EQ(TApplicationSystemAnalyzer::OsKindOfName(QStringLiteral("Windows Vista")), 2);
    EXPECT_EQ(TApplicationSystemAnalyzer::OsKindOfName(QStringLiteral("Windows 7")), 3);
    EXPECT_EQ(TApplicationSystemAnalyzer::OsKindOfName(QStringLiteral("Wine")), 4);
    EXPECT_EQ(TApplicationSystemAnalyzer::OsKindOfName(QStringLiteral("Debian GNU/Linux 12 (bookworm)")), 0);
}

TEST(ApplicationSystemAnalyzerTest, SecurityProductsAreFoundByTheirExactText)
{
    // Two of the five lines count. The lower-case "kaspersky anti-virus 7" fails because case
    // matters, and "AVG Free 9.0" fails although 8.5 is known.
    const QStringList installed = {
        QStringLiteral("GIMP 2.10 (Version 2.10.34)"),
        QStringLiteral("Kaspersky Internet Security 2009 (Version 8.0)"),
        QStringLiteral("AVG Free 8.5"),
        QStringLiteral("kaspersky anti-virus 7"),
        QStringLiteral("AVG Free 9.0"),
    };
    // Each result is an identifier, a tab and the full installed text. The order is not that of
    // the input: AVG comes first here although Kaspersky is installed before it.
    EXPECT_EQ(
        TApplicationSystemAnalyzer::FindSecurityProducts(installed),
        QStringList(
            {QStringLiteral("avpAVGAntivirusFree\tAVG Free 8.5"),
             QStringLiteral("spKasperskyInternetSecurity\tKaspersky Internet Security 2009 (Version 8.0)")}));
    // Text after the matched part does no harm: "2010" is kept in the answer.
    EXPECT_EQ(TApplicationSystemAnalyzer::FindSecurityProducts({QStringLiteral("Kaspersky Anti-Virus 2010")}),
              QStringList({QStringLiteral("avpKaspersky\tKaspersky Anti-Virus 2010")}));
}

} // namespace
} // namespace kvr
