// Installing the settings archives beside the program into the home folder.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/application/applicationsettingfilechecker.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "support/scopedlog.h"
#include "support/settingsfixture.h"

namespace kvr {
namespace {

using test::ReadAll;
using test::WriteAll;

const QStringList kArchives = {QStringLiteral("system.zip"), QStringLiteral("user.zip"),
                               QStringLiteral("version.zip"), QStringLiteral("dealer.zip"),
                               QStringLiteral("artikelstamm.zip")};

/// A program folder with all five archives and a setup.txt, and an empty home folder beside it.
class SettingFileCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseStagedInstallationConfig();
        ASSERT_TRUE(QDir().mkpath(m_source));
        for (const QString& name : kArchives)
            WriteArchive(m_source + QLatin1Char('/') + name, QStringLiteral("program"));
        ASSERT_TRUE(WriteAll(Source(QStringLiteral("setup.txt")), "release 1\r\n"));
    }

    QString Source(const QString& name) const { return m_source + QLatin1Char('/') + name; }
    QString Home(const QString& name) const { return m_home + QLatin1Char('/') + name; }

    static void WriteArchive(const QString& path, const QString& origin)
    {
        const QString root = QFileInfo(path).completeBaseName();
        const QByteArray xml = QStringLiteral("<%1 origin=\"%2\"/>").arg(root, origin).toUtf8();
        TSettingsArchive::WriteEntry(path, TSettingsArchive::EntryNameFor(path), xml,
                                     TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                     TSettingsArchive::WriteMode::NewArchive);
    }
    /// Where the archive at `path` came from: "program", "home", or empty when it is unreadable.
    static QString Origin(const QString& path)
    {
        try {
            const QByteArray xml = TSettingsArchive::ReadEntry(path, TSettingsArchive::EntryNameFor(path),
                                                               TSettings::GetSettingsZipPassword());
            return TSettings::ParseXml(xml).documentElement().attribute(QStringLiteral("origin"));
        } catch (const std::exception&) {
            return QString();
        }
    }

    int Run(bool includeDealer = true)
    {
        TApplicationSettingFileChecker checker(includeDealer, m_source, m_home);
        const int result = checker.Execute();
        m_messages = checker.Messages();
        return result;
    }

    /// Marks every installed archive as the home folder's own, so that a later copy shows.
    void MarkHomeArchives()
    {
        for (const QString& name : kArchives) {
            if (QFileInfo::exists(Home(name)))
                WriteArchive(Home(name), QStringLiteral("home"));
        }
    }

    test::ScopedLog m_log;
    QTemporaryDir m_dir;
    QString m_source = m_dir.filePath(QStringLiteral("kalvaro"));
    QString m_home = m_dir.filePath(QStringLiteral("data/kalvaro"));
    QStringList m_messages;
};

TEST_F(SettingFileCheckerTest, FirstStartInstallsEveryArchiveAndTheSetupFile)
{
    EXPECT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    for (const QString& name : kArchives)
        EXPECT_EQ(Origin(Home(name)), QStringLiteral("program")) << name.toStdString();
    EXPECT_EQ(ReadAll(Home(QStringLiteral("setup.txt"))), QByteArray("release 1\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Home(QStringLiteral("update.zip"))));
    EXPECT_TRUE(m_messages.contains(QStringLiteral("Installing system config and distribution files")));
    EXPECT_TRUE(m_messages.contains(QStringLiteral("Installing dealer and article files")));
    EXPECT_FALSE(m_messages.contains(QStringLiteral("Scheduling update")));
    EXPECT_TRUE(m_log.Text().contains(
        QStringLiteral("File '%1' is missing").arg(Home(QStringLiteral("system.zip")))));

    // The next start with the same setup leaves the home folder alone.
    MarkHomeArchives();
    EXPECT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    for (const QString& name : kArchives)
        EXPECT_EQ(Origin(Home(name)), QStringLiteral("home")) << name.toStdString();
    EXPECT_FALSE(m_messages.contains(QStringLiteral("Installing system config and distribution files")));
}

TEST_F(SettingFileCheckerTest, AChangedSetupOverwritesAllButTheUsersArchiveAndSchedulesAnUpdate)
{
    ASSERT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    MarkHomeArchives();
    WriteArchive(Home(QStringLiteral("update.zip")), QStringLiteral("home"));
    // Only the line ends differ: the same setup.
    ASSERT_TRUE(WriteAll(Source(QStringLiteral("setup.txt")), "release 1\n"));
    EXPECT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    EXPECT_EQ(Origin(Home(QStringLiteral("system.zip"))), QStringLiteral("home"));

    ASSERT_TRUE(WriteAll(Source(QStringLiteral("setup.txt")), "release 2\r\n"));
    EXPECT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    for (const QString& name : kArchives) {
        const QString expected =
            name == QStringLiteral("user.zip") ? QStringLiteral("home") : QStringLiteral("program");
        EXPECT_EQ(Origin(Home(name)), expected) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Home(QStringLiteral("update.zip"))));
    EXPECT_TRUE(m_messages.contains(QStringLiteral("Scheduling update")));
    EXPECT_EQ(ReadAll(Home(QStringLiteral("setup.txt"))), QByteArray("release 2\r\n"));
}

TEST_F(SettingFileCheckerTest, DamagedArchivesAreReplacedAndTheUsersOwnIsKeptAside)
{
    ASSERT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    MarkHomeArchives();
    ASSERT_TRUE(WriteAll(Home(QStringLiteral("system.zip")), "not a zip"));
    ASSERT_TRUE(WriteAll(Home(QStringLiteral("user.zip")), "damaged user data"));
    // Readable, but its entry is no XML.
    TSettingsArchive::WriteEntry(Home(QStringLiteral("version.zip")), QStringLiteral("version.xml"),
                                 "<version", TSettings::GetSettingsZipPassword(),
                                 QDateTime::currentDateTime(), TSettingsArchive::WriteMode::NewArchive);
    // A downloadable archive that is damaged is removed and, with nothing else installed, not copied.
    ASSERT_TRUE(WriteAll(Home(QStringLiteral("dealer.zip")), "broken"));

    EXPECT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    EXPECT_EQ(Origin(Home(QStringLiteral("system.zip"))), QStringLiteral("program"));
    EXPECT_EQ(Origin(Home(QStringLiteral("version.zip"))), QStringLiteral("program"));
    EXPECT_EQ(Origin(Home(QStringLiteral("user.zip"))), QStringLiteral("program"));
    EXPECT_EQ(ReadAll(Home(QStringLiteral("user.zip.defect"))), QByteArray("damaged user data"));
    // The essential files were installed again, and with them the dealer and article files.
    EXPECT_EQ(Origin(Home(QStringLiteral("dealer.zip"))), QStringLiteral("program"));
    EXPECT_EQ(Origin(Home(QStringLiteral("artikelstamm.zip"))), QStringLiteral("home"));

    const QString log = m_log.Text();
    EXPECT_TRUE(log.contains(QStringLiteral("Deleting defect zip file after check ") +
                             Home(QStringLiteral("system.zip"))));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Error in zip file %1 @Debugfortschritt: 1").arg(Home(QStringLiteral("system.zip")))));
    EXPECT_TRUE(log.contains(QStringLiteral("Error in zip file %1 @Debugfortschritt: 3")
                                 .arg(Home(QStringLiteral("version.zip")))));
    EXPECT_TRUE(log.contains(QStringLiteral("Keeping defect zip file after check %1 as %1.defect")
                                 .arg(Home(QStringLiteral("user.zip")))));
}

TEST_F(SettingFileCheckerTest, MissingProgramArchivesLeaveTheHomeFolderAsItIs)
{
    ASSERT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    ASSERT_TRUE(WriteAll(Home(QStringLiteral("system.zip")), "damaged, but nothing to replace it with"));
    ASSERT_TRUE(QFile::remove(Source(QStringLiteral("version.zip"))));
    EXPECT_EQ(Run(), TApplicationSettingFileChecker::SourceIncomplete);
    EXPECT_EQ(ReadAll(Home(QStringLiteral("system.zip"))),
              QByteArray("damaged, but nothing to replace it with"));
    EXPECT_TRUE(m_messages.contains(QStringLiteral("Checking directory '%1'").arg(m_source)));
}

TEST_F(SettingFileCheckerTest, DealerAndArticleFilesFollowTheProgramFolder)
{
    ASSERT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    // Without the dealer file in the program folder a new setup removes both downloadable archives.
    ASSERT_TRUE(QFile::remove(Source(QStringLiteral("dealer.zip"))));
    ASSERT_TRUE(WriteAll(Source(QStringLiteral("setup.txt")), "release 2\r\n"));
    EXPECT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    EXPECT_TRUE(m_messages.contains(QStringLiteral("Removing dealer and article files")));
    EXPECT_FALSE(QFileInfo::exists(Home(QStringLiteral("dealer.zip"))));
    EXPECT_FALSE(QFileInfo::exists(Home(QStringLiteral("artikelstamm.zip"))));

    // Asked without the dealer file, the checker does not look for it.
    ASSERT_TRUE(WriteAll(Source(QStringLiteral("setup.txt")), "release 3\r\n"));
    EXPECT_EQ(Run(false), TApplicationSettingFileChecker::Ok);
    EXPECT_EQ(Origin(Home(QStringLiteral("artikelstamm.zip"))), QStringLiteral("program"));
}

TEST_F(SettingFileCheckerTest, TheOptionalFolderIsCopiedAsAWholeTree)
{
    ASSERT_TRUE(QDir().mkpath(Source(QStringLiteral("directsmile/templates"))));
    ASSERT_TRUE(WriteAll(Source(QStringLiteral("directsmile/templates/a.txt")), "a"));
    EXPECT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    EXPECT_EQ(ReadAll(Home(QStringLiteral("directsmile/templates/a.txt"))), QByteArray("a"));

    // A new setup replaces the tree: files that are gone from the program folder go from home too.
    ASSERT_TRUE(WriteAll(Home(QStringLiteral("directsmile/stale.txt")), "old"));
    ASSERT_TRUE(WriteAll(Source(QStringLiteral("setup.txt")), "release 2\r\n"));
    EXPECT_EQ(Run(), TApplicationSettingFileChecker::Ok);
    EXPECT_FALSE(QFileInfo::exists(Home(QStringLiteral("directsmile/stale.txt"))));
    EXPECT_EQ(ReadAll(Home(QStringLiteral("directsmile/templates/a.txt"))), QByteArray("a"));
}

} // namespace
} // namespace kvr
