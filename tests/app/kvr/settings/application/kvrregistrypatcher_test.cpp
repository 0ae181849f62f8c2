/*
 * Drives the registry patcher through its start-up steps against a registry store kept in an ini
 * file in a temporary folder, with a fake image coder probe. Each test builds a store, a probe and
 * a patcher, calls Execute, and then reads the outcome from the store, the captured log or the
 * launcher file. The coder check comes before the program folder is recorded, so a missing coder
 * leaves the store without the program key.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrregistrypatcher.h"
#include "platform/desktop/registrystore.h"
#include "settings/application/imagecoderprobe.h"
#include "support/scopedlog.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

using namespace kvr;

namespace {

// Reports as missing those requested formats that a test put in missing, in the order they were
// asked for. With that list left empty, each coder counts as present.
class FakeCoders : public IImageCoderProbe
{
public:
    QStringList MissingCoders(const QStringList& formats) override
    {
        // Assigned, not appended, so a second Execute on the same probe leaves just the formats of
        // its own call.
        asked = formats;
        QStringList result;
        for (const QString& f : formats) {
            if (missing.contains(f))
                result << f;
        }
        return result;
    }
    QStringList missing;
    QStringList asked;
};

} // namespace

TEST(KvrRegistryPatcher, RecordsTheProgramFolderOnceAndNeedsNoRestart)
{
    test::ScopedLog log;
    QTemporaryDir dir;
    TRegistryStore registry(dir.filePath(QStringLiteral("registry.ini")));
    FakeCoders coders;
    {
        TKvrRegistryPatcher patcher(registry, coders, QStringLiteral("/opt/kalvaro"));
        patcher.Execute();
        // The folder has just been written, yet this stays false: recording it does not count as a
        // change that needs a restart.
        EXPECT_FALSE(patcher.Changed());
    }
    EXPECT_EQ(coders.asked, (QStringList{"JPEG", "TIFF", "PNG"}));
    EXPECT_EQ(registry.ReadString(TRegistryRoot::LocalMachine, TKvrRegistryPatcher::ProgramKey(),
                                  QStringLiteral("Path")),
              QStringLiteral("/opt/kalvaro"));
    // The two blanks before "with" are meant: the old value is printed between them, and it is
    // empty on the first run.
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Replacing value of ProgramPath  with /opt/kalvaro")));

    // Started again from the same folder: nothing to replace; from another folder: replaced.
    TKvrRegistryPatcher(registry, coders, QStringLiteral("/opt/kalvaro")).Execute();
    // The log covers both runs so far, so a count of 1 shows that the second run wrote nothing.
    EXPECT_EQ(log.Text().count(QStringLiteral("Replacing value of ProgramPath")), 1);
    TKvrRegistryPatcher(registry, coders, QStringLiteral("/home/u/kalvaro")).Execute();
    EXPECT_TRUE(log.Text().contains(
        QStringLiteral("Replacing value of ProgramPath /opt/kalvaro with /home/u/kalvaro")));
}

TEST(KvrRegistryPatcher, AMissingImageCoderEndsTheStartWithTheInstallMessage)
{
    test::ScopedLog log;
    QTemporaryDir dir;
    TRegistryStore registry(dir.filePath(QStringLiteral("registry.ini")));
    FakeCoders coders;
    coders.missing = {QStringLiteral("TIFF")};
    TKvrRegistryPatcher patcher(registry, coders, QStringLiteral("/opt/kalvaro"));
    EXPECT_EQ(
        test::ThrownMessage([&] { patcher.Execute(); }),
        QStringLiteral("Die Bibliothek ImageMagick konnte nicht gefunden werden. Bitte installieren Sie die "
                       "Anwendung erneut."));
    // The later steps did not run.
    EXPECT_FALSE(registry.KeyExists(TRegistryRoot::LocalMachine, TKvrRegistryPatcher::ProgramKey()));
    // The thrown message names only the library; which coder is missing can be read from the log
    // alone.
    EXPECT_TRUE(log.Text().contains(QStringLiteral("ImageMagick coders missing: TIFF")));
}

TEST(KvrRegistryPatcher, AnUnwritableStoreIsLoggedAndTheStartGoesOn)
{
    test::ScopedLog log;
    QTemporaryDir dir;
    // A plain file takes the place of the folder that registry.ini would need, so writing fails
    // whatever rights the user running the test has.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TRegistryStore registry(dir.filePath(QStringLiteral("blocker/registry.ini")));
    FakeCoders coders;
    TKvrRegistryPatcher patcher(registry, coders, QStringLiteral("/opt/kalvaro"));
    patcher.Execute();
    EXPECT_FALSE(patcher.Changed());
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Cannot write ProgramPath to registry")));
}

TEST(KvrRegistryPatcher, WritesTheUsersLauncherOnceAndNeverReplacesOne)
{
    test::ScopedLog log;
    QTemporaryDir dir;
    // Blank, quote and dollar sign are characters that a launcher's Exec line must have quoted or
    // escaped.
    const QString program = dir.filePath(QStringLiteral("Mein \"Kalvaro\" $1"));
    ASSERT_TRUE(QDir().mkpath(program + "/icons/hicolor/scalable/apps"));
    ASSERT_TRUE(test::WriteAll(program + "/icons/hicolor/scalable/apps/kalvaro.svg", "<svg/>"));
    ASSERT_TRUE(test::WriteAll(program + "/kalvaro.desktop",
                               "[Desktop Entry]\nType=Application\nName=Kalvaro\nExec=kvr\nIcon=kalvaro\n"));
    TRegistryStore registry(dir.filePath(QStringLiteral("registry.ini")));
    FakeCoders coders;
    const QString applications = dir.filePath(QStringLiteral("applications"));
    TKvrRegistryPatcher patcher(registry, coders, program);
    // Must come before Execute, so that the launcher lands in the temporary folder. The test does
    // not create this folder itself.
    patcher.SetLauncherFolder(applications);
    patcher.Execute();
    EXPECT_FALSE(patcher.Changed());
    // A quote in the folder name becomes \" by the quoting and \\" in the file; the dollar sign
    // ends up as \\$ in the same way.
    const QString launcher = QString::fromUtf8(test::ReadAll(applications + "/kalvaro.desktop"));
    // Quoted for the launcher, then its backslashes escaped once more for the file.
    EXPECT_TRUE(launcher.contains("\nExec=\"" + dir.path() + "/Mein \\\\\"Kalvaro\\\\\" \\\\$1/kvr\"\n"))
        << launcher.toStdString();
    // Unlike Exec, the Icon value carries the path as it is, with plain quotes and dollar sign.
    EXPECT_TRUE(launcher.contains("\nIcon=" + program + "/icons/hicolor/scalable/apps/kalvaro.svg"));
    EXPECT_TRUE(launcher.startsWith("[Desktop Entry]\nType=Application\nName=Kalvaro\n"));

    // The user's own launcher stays as it is.
    ASSERT_TRUE(test::WriteAll(applications + "/kalvaro.desktop", "mine"));
    // The existing file is kept whatever it holds; "mine" is not even a valid launcher.
    patcher.Execute();
    EXPECT_EQ(test::ReadAll(applications + "/kalvaro.desktop"), "mine");
}
