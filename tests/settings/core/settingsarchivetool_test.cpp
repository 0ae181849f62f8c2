// The settingsarchive command-line tool over the program's archive code.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/settingsfixture.h"

namespace kvr {
namespace {

const QString kTool = QStringLiteral(KVR_BINARY_DIR "/tools/settingsarchive/settingsarchive");
const QString kConfig = QStringLiteral(KVR_PROGRAM_DIR "/kvr.ini");

class SettingsArchiveToolTest : public ::testing::Test
{
protected:
    void SetUp() override { test::UseStagedInstallationConfig(); }

    // Puts --config and the staged kvr.ini in front, so a test passes only the subcommand and its
    // operands. The case of an absent configuration has to call RunProgram directly for that
    // reason.
    test::ProcessResult Tool(const QStringList& arguments)
    {
        return test::RunProgram(kTool, QStringList{"--config", kConfig} + arguments);
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(SettingsArchiveToolTest, PackAndUnpackRoundTripReadableByUnzip)
{
    // The umlaut makes the byte comparisons below catch any re-encoding on the way in or out.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<user version=\"20120717\">\n  "
                           "<name>Jörg</name>\n</user>\n";
    ASSERT_TRUE(test::WriteAll(Path("source.xml"), xml));

    const auto pack = Tool({"pack", Path("source.xml"), Path("user.zip")});
    ASSERT_EQ(pack.exitCode, 0) << pack.err.constData();

    // The entry is asked for as user.xml although source.xml was packed: the entry name follows
    // the archive's name, not the input's.
    const auto unzip =
        test::RunProgram("unzip", {"-p", "-P", test::SettingsPasswordText(), Path("user.zip"), "user.xml"});
    EXPECT_EQ(unzip.exitCode, 0);
    EXPECT_EQ(unzip.out, xml) << "stored as it stands, under the archive's entry name";

    const auto toStdout = Tool({"unpack", Path("user.zip")});
    EXPECT_EQ(toStdout.exitCode, 0);
    EXPECT_EQ(toStdout.out, xml);

    const auto toFile = Tool({"unpack", Path("user.zip"), Path("back.xml")});
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(test::ReadAll(Path("back.xml")), xml);
}

TEST_F(SettingsArchiveToolTest, RefusesBrokenInputWithoutWritingAnything)
{
    ASSERT_TRUE(test::WriteAll(Path("broken.xml"), "<user><name></user>"));
    const auto pack = Tool({"pack", Path("broken.xml"), Path("user.zip")});
    // Exit code 1 stands for work that failed, 2 further down for a wrong number of arguments.
    EXPECT_EQ(pack.exitCode, 1);
    EXPECT_TRUE(pack.err.contains("broken.xml")) << pack.err.constData();
    EXPECT_FALSE(QFileInfo::exists(Path("user.zip")));

    const auto missing = Tool({"unpack", Path("absent.zip")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Zipfile " + Path("absent.zip").toUtf8() + " not found"))
        << missing.err.constData();

    EXPECT_EQ(Tool({"pack", Path("only-one-argument.xml")}).exitCode, 2);
    EXPECT_EQ(test::RunProgram(kTool, {"--config", Path("absent.ini"), "unpack", Path("x.zip")}).exitCode, 1);
    // The one file left is the input this test wrote itself, so neither the refused pack nor the
    // failed unpacks left anything behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"broken.xml"});
}

TEST_F(SettingsArchiveToolTest, StagedProgramFolderHoldsThePackedSystemSettings)
{
    const auto unpack = Tool({"unpack", QStringLiteral(KVR_PROGRAM_DIR "/system.zip")});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.err.constData();
    // Compared byte for byte with the source document, so packing must not reformat it.
    EXPECT_EQ(unpack.out, test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/system.xml")));
}

} // namespace
} // namespace kvr
