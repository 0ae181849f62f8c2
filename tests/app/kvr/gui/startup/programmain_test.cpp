// The start-up sequence against a program folder and a home folder of the test's own.
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/kvr/gui/startup/programmain.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrregistrypatcher.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragdscwriter.h"
#include "platform/desktop/registrystore.h"
#include "platform/desktop/singleinstancelock.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/imagecoderprobe.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "settings/user/usersettings.h"
#include "support/scriptedprompter.h"
#include "support/settingsfixture.h"
#include "system/logfile.h"

namespace kvr {
namespace {

using test::ReadAll;
using test::WriteAll;

// Runs TProgramMain against a program folder and home folder of its own, either whole through
// Run() or step by step. FakeParts stands in for the screen, registry, image coders, update and
// dialogs, and records what the start asked for, while a ScriptedPrompter collects the message
// boxes. The fixture makes the program folder current and detects the home folder anew before a
// test begins. Tests that call single steps take the instance lock first and initialize the
// settings before any step that reads them, because that step creates the settings instance.
class FakeCoders : public IImageCoderProbe
{
public:
    // The requested names are ignored and the test's own list is the answer. Left empty, it means
    // that no coder is missing and the start goes on.
    QStringList MissingCoders(const QStringList&) override { return missing; }
    QStringList missing;
};

/// Start-up parts that record what the start asked of them.
class FakeParts : public IProgramMainParts
{
public:
    // Both paths lie below the given folder, so they vanish with the fixture's temporary folder.
    // Two programs built on the same parts also meet at the same lock folder.
    explicit FakeParts(const QString& folder)
        : lockFolder(folder + QStringLiteral("/run")),
          registry(folder + QStringLiteral("/config/registry.ini"))
    {
    }

    int ColorDepth() override { return colorDepth; }
    QString LockFolder() override { return lockFolder; }
    TRegistryStore& Registry() override { return registry; }
    IImageCoderProbe& ImageCoders() override { return coders; }
    bool RunOnlineUpdate() override
    {
        ++updateRuns;
        // True stands for an update dialog that was already shown, which keeps CheckForUpdates
        // from showing the required-update dialog on top of it.
        return updateAnswer;
    }
    void ShowUpdateRequired() override { ++updateRequiredShown; }
    void ShowErrorDetails(const QString& message, const QStringList& details) override
    {
        // Messages pile up in the list that ShowException also fills, but the details are
        // replaced, so errorDetails belongs to the latest call.
        errors << message;
        errorDetails = details;
    }
    void ShowException(const QString& message, const std::exception&) override { errors << message; }
    std::unique_ptr<QWidget> CreateMainWindow() override
    {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("main"));
        return window;
    }
    int RunMessageLoop(QWidget& window) override
    {
        // The pointer is kept for comparison only. Ownership stays with the program, so it must
        // not be used after the program is gone.
        loopWindow = &window;
        // While the loop runs the application settings are there.
        settingsDuringLoop = TApplicationSettings::HasInstance();
        // The hook runs in place of an event loop and the call then returns at once. The 0 below
        // becomes the result of Run().
        if (duringLoop)
            duringLoop();
        return 0;
    }

    // Above the required minimum of 16 bits, so only a test that lowers it is stopped by the
    // colour check.
    int colorDepth = 24;
    QString lockFolder;
    TRegistryStore registry;
    FakeCoders coders;
    int updateRuns = 0;
    bool updateAnswer = false;
    int updateRequiredShown = 0;
    QStringList errors;
    QStringList errorDetails;
    QWidget* loopWindow = nullptr;
    bool settingsDuringLoop = false;
    std::function<void()> duringLoop;
};

/// A program folder with the staged default archives as the current folder, an empty data folder
/// for the home folder and a log in it.
class ProgramMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseStagedInstallationConfig();
        ASSERT_TRUE(QDir().mkpath(m_program));
        for (const QString& name :
             {QStringLiteral("system.zip"), QStringLiteral("user.zip"), QStringLiteral("version.zip"),
              QStringLiteral("dealer.zip"), QStringLiteral("artikelstamm.zip")}) {
            const QString staged = QStringLiteral(KVR_PROGRAM_DIR "/") + name;
            // An archive that is not staged is skipped instead of failing the setup. Tests that
            // depend on the dealer list therefore ask whether dealer.zip is in the program folder.
            if (QFileInfo::exists(staged)) {
                ASSERT_TRUE(QFile::copy(staged, Program(name)));
            }
        }
        // Until the program folder ships one, a version archive that any reader of it accepts.
        if (!QFileInfo::exists(Program(QStringLiteral("version.zip"))))
            TSettingsArchive::WriteEntry(Program(QStringLiteral("version.zip")),
                                         QStringLiteral("version.xml"), "<version version=\"20080516\"/>",
                                         TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                         TSettingsArchive::WriteMode::NewArchive);
        ASSERT_TRUE(WriteAll(Program(QStringLiteral("setup.txt")), "setup 1\r\n"));
        // The current folder has to change before the two detections below and before the home
        // folder is read, as they are meant to see this test's surroundings.
        m_current = std::make_unique<test::ScopedCurrentDir>(m_program);
        TLogFile::Instance().DetectNoHomeDir();
        TSettings::DetectNoHomeDir();
        // The log file is a single instance shared by the whole process. Its debug switch is
        // remembered for TearDown and turned off, so debug lines in a test come from that test's
        // command line.
        m_oldDebug = TLogFile::Instance().DebugEnabled();
        TLogFile::Instance().SetDebugEnabled(false);
        m_home = TApplicationSettings::HomeDir();
    }
    void TearDown() override
    {
        TLogFile::Instance().SetDebugEnabled(m_oldDebug);
        // The old current folder comes back first and both detections run again after it, so the
        // next test does not inherit this one's result. It also takes the process out of the
        // temporary folder before that is deleted.
        m_current.reset();
        TLogFile::Instance().DetectNoHomeDir();
        TSettings::DetectNoHomeDir();
    }

    QString Program(const QString& name) const { return m_program + QLatin1Char('/') + name; }
    QString Home(const QString& name) const { return m_home + QLatin1Char('/') + name; }
    QString Log() const { return QString::fromUtf8(ReadAll(TLogFile::Instance().GetLogFileName())); }

    test::ScopedDataHome m_data;
    QTemporaryDir m_dir;
    // Members are initialized in the order of their declaration. m_dir must stay above this line
    // and above m_parts, since both read its path.
    QString m_program = m_dir.filePath(QStringLiteral("kalvaro"));
    QString m_home;
    std::unique_ptr<test::ScopedCurrentDir> m_current;
    bool m_oldDebug = false;
    test::ScriptedPrompter m_prompter;
    FakeParts m_parts{m_dir.path()};
};

TEST_F(ProgramMainTest, AFirstStartInstallsTheArchivesAndRunsTheMainWindow)
{
    {
        // The inner block ends the program's life before the checks below, which look at what
        // remains after it: no settings instance, the installed files, the registry entry and the
        // log.
        TProgramMain program(m_parts, {QStringLiteral("kvr")});
        EXPECT_EQ(program.Run(), 0);
        // The collected texts are streamed into the failure message, so an unexpected message box
        // shows its wording in the test output.
        EXPECT_TRUE(m_prompter.shown.isEmpty()) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(m_parts.errors.isEmpty()) << m_parts.errors.join(QLatin1Char('|')).toStdString();
        ASSERT_NE(program.MainWindow(), nullptr);
        EXPECT_EQ(m_parts.loopWindow, program.MainWindow());
        EXPECT_TRUE(m_parts.settingsDuringLoop);
        EXPECT_EQ(m_parts.updateRuns, 1);
        EXPECT_EQ(m_parts.updateRequiredShown, 0);
        EXPECT_FALSE(program.ForceTermination());
    }
    // The settings went with the program.
    EXPECT_FALSE(TApplicationSettings::HasInstance());

    for (const QString& name : {QStringLiteral("system.zip"), QStringLiteral("user.zip"),
                                QStringLiteral("version.zip"), QStringLiteral("setup.txt")})
        EXPECT_TRUE(QFileInfo::exists(Home(name))) << name.toStdString();
    // The dealer and article files come as a pair, or not at all.
    const bool pair = QFileInfo::exists(Program(QStringLiteral("dealer.zip")));
    EXPECT_EQ(QFileInfo::exists(Home(QStringLiteral("artikelstamm.zip"))), pair);
    EXPECT_EQ(QFileInfo::exists(Home(QStringLiteral("dealer.zip"))), pair);
    EXPECT_EQ(m_parts.registry.ReadString(TRegistryRoot::LocalMachine, TKvrRegistryPatcher::ProgramKey(),
                                          QStringLiteral("Path")),
              QDir::cleanPath(TApplicationSettings::GetAppDir()));

    // Lines with values known here are compared in full, such as the home folder, which appears
    // with a closing slash as working folder and without one as user home. Where the value depends
    // on the machine, only the label is looked for.
    const QString log = Log();
    for (const QString& line :
         {QStringLiteral("Starting Kalvaro ") + TApplicationSettings::GetFileVersion() + QLatin1Char('('),
          QStringLiteral("Current Dir: ") + m_program,
          QStringLiteral("Working Dir: ") + m_home + QLatin1Char('/'),
          QStringLiteral("User HomeDir: ") + m_home, QStringLiteral("Betriebssystem: "),
          QStringLiteral("Auflösung: "), QStringLiteral("Festplatte: "),
          QStringLiteral("Gdi Objects Max: -1"), QStringLiteral("Screensaver aktiv: "),
          QStringLiteral("Adobe RGB Konvertierung - Tested False - Passed False - Deaktiviert False")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    // The central lab of the dealer list, then the user's dealer (none yet), four digits each.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("Haendler: \\d{4}0000\r\n"))));
    EXPECT_FALSE(log.contains(QStringLiteral("DebugLogging activated")));
    EXPECT_FALSE(log.contains(QStringLiteral("   Debug   ")));
    // The working folder exists and was found writable.
    EXPECT_TRUE(QFileInfo(m_home).isDir());
    // The folder check writes such a line when its test file cannot be created, so its absence
    // shows that the check passed.
    EXPECT_FALSE(log.contains(QStringLiteral("FolderChecker")));
}

TEST_F(ProgramMainTest, TheBusinessServicesAreWiredWhileTheProgramRuns)
{
    bool ran = false;
    // The checks run from inside RunMessageLoop, the point where the start is complete and the
    // program has not yet been taken down. The flag proves that the hook was reached, since
    // otherwise the test would pass without checking anything.
    m_parts.duringLoop = [&] {
        ran = true;
        TAuftrag auftrag;
        EXPECT_NO_THROW(auftrag.GetGesamtpreis());
        EXPECT_NE(TAuftragDscWriter::CreateEditionWriter(), nullptr);
        if (QFileInfo::exists(Program(QStringLiteral("dealer.zip")))) {
            // One number from the dealer list and one outside it show that the lookup really
            // consults the list and does not accept or refuse everything.
            EXPECT_TRUE(TUserSettings::IsKnownHaendler(1001));
            EXPECT_FALSE(TUserSettings::IsKnownHaendler(424242));
        }
    };
    TProgramMain program(m_parts, {QStringLiteral("kvr")});
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(ran);
}

TEST_F(ProgramMainTest, ASecondStartIsRefusedWhileTheFirstRuns)
{
    TProgramMain first(m_parts, {QStringLiteral("kvr")});
    // The first program only takes the lock and installs nothing. That is why a system.zip in the
    // home folder at the end could only come from the second one.
    ASSERT_TRUE(first.CheckSingleInstance());

    TProgramMain second(m_parts, {QStringLiteral("kvr")});
    // Both programs live in the same process, so the lock must also refuse a second holder there
    // and not just another process.
    EXPECT_EQ(second.Run(), 1);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("Das Programm läuft bereits.")});
    EXPECT_EQ(second.MainWindow(), nullptr);
    EXPECT_FALSE(TApplicationSettings::HasInstance());
    EXPECT_FALSE(QFileInfo::exists(Home(QStringLiteral("system.zip"))));
}

TEST_F(ProgramMainTest, TheSecondLockIsOnlyTriedWhenTheFirstIsFree)
{
    {
        // Holds the first of the two locks. The refused start must leave no file for the second
        // one, which shows that it gave up before trying it. The end of the block frees the first
        // lock again.
        TSingleInstanceLock held(QStringLiteral("Kalvaro"), m_parts.lockFolder);
        ASSERT_TRUE(held.TryLock());
        EXPECT_FALSE(TProgramMain(m_parts, {}).CheckSingleInstance());
        EXPECT_FALSE(QFileInfo::exists(m_parts.lockFolder + QStringLiteral("/BrevanoLumaro.lock")));
    }
    TSingleInstanceLock other(QStringLiteral("BrevanoLumaro"), m_parts.lockFolder);
    // Now only the second lock is taken, so the start gets past the first and fails here.
    ASSERT_TRUE(other.TryLock());
    EXPECT_FALSE(TProgramMain(m_parts, {}).CheckSingleInstance());
    // One message for each of the two refusals.
    EXPECT_EQ(m_prompter.shown.size(), 2);
}

TEST_F(ProgramMainTest, DebugLinesAreWrittenWithTheSwitch)
{
    // SetUp switched debug logging off, so the debug lines expected here can only be due to the
    // argument.
    TProgramMain program(m_parts, {QStringLiteral("kvr"), QStringLiteral("-D")});
    EXPECT_EQ(program.Run(), 0);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("DebugLogging activated")));
    EXPECT_TRUE(log.contains(QStringLiteral("Debug         Current dir '") + m_program + QLatin1Char('\'')));
}

TEST_F(ProgramMainTest, TheRegistryIntegrationCanBeSkippedAndEndsTheStartWithoutImageCoders)
{
    {
        // The block ends this program and frees its locks. Without that the second start below
        // would already be refused as a second instance.
        TProgramMain program(m_parts, {QStringLiteral("kvr"), QStringLiteral("-noregchange")});
        EXPECT_EQ(program.Run(), 0);
        // The store's file must not even exist, which is stricter than looking for a missing key.
        EXPECT_FALSE(QFileInfo::exists(m_parts.registry.FilePath()));
    }
    m_parts.coders.missing = {QStringLiteral("JPEG")};
    TProgramMain program(m_parts, {QStringLiteral("kvr")});
    EXPECT_EQ(program.Run(), 1);
    EXPECT_EQ(m_prompter.Texts(),
              QStringList{QStringLiteral("Die Bibliothek ImageMagick konnte nicht gefunden "
                                         "werden. Bitte installieren Sie die Anwendung erneut.")});
    EXPECT_EQ(m_parts.updateRuns, 1); // only the first start got that far
    EXPECT_EQ(program.MainWindow(), nullptr);
}

TEST_F(ProgramMainTest, AScreenWithTooFewColoursEndsTheStart)
{
    // 8 is below the required 16 bits. The last check shows that the start ends before any archive
    // is copied to the home folder.
    m_parts.colorDepth = 8;
    TProgramMain program(m_parts, {QStringLiteral("kvr")});
    EXPECT_EQ(program.Run(), 1);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral(
                                      "Für das Kalvaro benötigen Sie eine Farbtiefe von zumindest 16 Bit.")});
    EXPECT_FALSE(QFileInfo::exists(Home(QStringLiteral("system.zip"))));
}

TEST_F(ProgramMainTest, AHomeFolderThatCannotBeCreatedEndsTheStartAfterItsError)
{
    // A file where the home folder would be.
    ASSERT_TRUE(WriteAll(m_home, "in the way"));
    TProgramMain program(m_parts, {QStringLiteral("kvr")});
    EXPECT_EQ(program.Run(), 1);
    // An assertion that stops the test, because the lines below read the first entry and would run
    // past the end of an empty list.
    ASSERT_EQ(m_prompter.shown.size(), 1);
    EXPECT_EQ(m_prompter.shown[0].kind, IPrompter::Kind::Error);
    EXPECT_TRUE(m_prompter.shown[0].text.startsWith(
        QStringLiteral("Fehler beim Anlegen des Home Verzeichnis.\r\n\r\n")));
    // The settings check did not run on after it.
    EXPECT_TRUE(m_parts.errors.isEmpty());
    EXPECT_FALSE(TApplicationSettings::HasInstance());
}

TEST_F(ProgramMainTest, IncompleteProgramArchivesEndTheStartWithTheCheckersLines)
{
    // Removes the test's own copy, not the staged archive. The test needs system.zip to be staged,
    // otherwise there is nothing to remove and it stops here.
    ASSERT_TRUE(QFile::remove(Program(QStringLiteral("system.zip"))));
    TProgramMain program(m_parts, {QStringLiteral("kvr")});
    EXPECT_EQ(program.Run(), 1);
    EXPECT_EQ(m_parts.errors,
              QStringList{QStringLiteral("Die Konfigurationsdateien sind nicht vollständig vorhanden. "
                                         "Bitte installieren Sie die Anwendung erneut.")});
    EXPECT_TRUE(m_parts.errorDetails.contains(
        QStringLiteral("File '%1' is missing").arg(Program(QStringLiteral("system.zip")))));
    EXPECT_FALSE(TApplicationSettings::HasInstance());
}

TEST_F(ProgramMainTest, AWorkingFolderThatCannotBeMadeAsksWhetherToGoOn)
{
    // The steps are called singly because the working folder has to be changed between the
    // creation of the settings and the folder check.
    TProgramMain program(m_parts, {QStringLiteral("kvr")});
    ASSERT_TRUE(program.CheckSingleInstance());
    program.InitializeLog();
    ASSERT_TRUE(program.InitializeSettings());
    ASSERT_TRUE(WriteAll(m_dir.filePath(QStringLiteral("blocker")), "x"));
    // The parent of this path is a file, so the folder cannot be created whatever rights the user
    // has.
    const QString unreachable = m_dir.filePath(QStringLiteral("blocker/work"));
    TKvrApplicationSettings::Instance().UserSettings().WorkingDirectory().SetPattern(unreachable);

    using A = IPrompter::Answer;
    // Cancel makes the check return false, while Ok further down lets the start go on with the
    // same unusable folder.
    test::ScriptedPrompter cancel({A::Cancel});
    EXPECT_FALSE(program.CheckWorkingDirectory());
    ASSERT_EQ(cancel.shown.size(), 1);
    EXPECT_EQ(cancel.shown[0].buttons, (QList<A>{A::Ok, A::Cancel}));
    EXPECT_TRUE(cancel.shown[0].text.startsWith(
        QStringLiteral("Das Arbeitsverzeichnis %1/ ist nicht mehr vorhanden.\r\n").arg(unreachable)));

    // The prompter created last receives the questions, so cancel keeps its single entry and ok
    // counts from zero.
    test::ScriptedPrompter ok({A::Ok});
    EXPECT_TRUE(program.CheckWorkingDirectory());
    EXPECT_TRUE(Log().contains(QStringLiteral("FolderChecker: Testfile could not be created in folder ") +
                               unreachable));

    // A missing folder that can be made again is made without a question.
    const QString gone = m_dir.filePath(QStringLiteral("gone/work"));
    TKvrApplicationSettings::Instance().UserSettings().WorkingDirectory().SetPattern(gone);
    EXPECT_TRUE(program.CheckWorkingDirectory());
    EXPECT_TRUE(QFileInfo(gone).isDir());
    // Still the one question about the blocked folder; making the missing folder added none.
    EXPECT_EQ(ok.shown.size(), 1);
}

TEST_F(ProgramMainTest, TheResolutionOfTheCommandLineIsFixed)
{
    {
        TProgramMain program(m_parts, {QStringLiteral("kvr"), QStringLiteral("-resolution=800x600")});
        ASSERT_TRUE(program.CheckSingleInstance());
        // The order matters: the command line is read first, and the resolution is applied only
        // once the settings that hold it exist. 800x600 then arrives as width 800 and height 600.
        program.ReadCommandLine();
        ASSERT_TRUE(program.InitializeSettings());
        program.ApplyResolution();
        const TScreenResolution& resolution = TKvrApplicationSettings::Instance().Resolution();
        EXPECT_TRUE(resolution.Fixed());
        EXPECT_EQ(resolution.Width(), 800);
        EXPECT_EQ(resolution.Height(), 600);
        EXPECT_TRUE(Log().contains(QStringLiteral("Overriding Screen Resolution 800x600")));
    }
    // A text that does not parse leaves the start to the caller's error report.
    TProgramMain program(m_parts, {QStringLiteral("kvr"), QStringLiteral("-resolution=big")});
    // Run() lets the exception through instead of returning 1. The first program ended with its
    // block, so the lock is free and the start gets as far as the text it cannot parse.
    EXPECT_THROW(program.Run(), std::exception);
    EXPECT_EQ(program.MainWindow(), nullptr);
}

TEST_F(ProgramMainTest, AnExpiredVersionEndsTheStartAfterTheUpdateDialog)
{
    TProgramMain program(m_parts, {QStringLiteral("kvr")});
    ASSERT_TRUE(program.CheckSingleInstance());
    program.InitializeLog();
    ASSERT_TRUE(program.InitializeSettings());
    TKvrUpdateInfo& info = TKvrApplicationSettings::Instance().UpdateInfo();
    EXPECT_EQ(info.UpdateInfoVersion(), TApplicationSettings::GetFileVersion());

    // With no minimum version above the running one the check passes, although the online update
    // has already run once.
    EXPECT_TRUE(program.CheckForUpdates());
    EXPECT_EQ(m_parts.updateRequiredShown, 0);

    // A minimum above the program's own version makes it count as expired.
    info.SetMinVersion(QStringLiteral("99.0"));
    EXPECT_FALSE(program.CheckForUpdates());
    EXPECT_EQ(m_parts.updateRequiredShown, 1);
    // The update ran in both checks, 1 + 1 = 2, so it is tried even when the version has expired.
    EXPECT_EQ(m_parts.updateRuns, 2);

    // When the online update's own dialog was shown, the required-update dialog is not shown again.
    m_parts.updateAnswer = true;
    // The version is still expired and the start still ends. Only the second dialog is left out,
    // so the count stays at 1.
    EXPECT_FALSE(program.CheckForUpdates());
    EXPECT_EQ(m_parts.updateRequiredShown, 1);
}

TEST_F(ProgramMainTest, ArchivesMissingAtHomeCountAsNeverDownloaded)
{
    // A home folder that already holds an update record from an earlier run, but no dealer list.
    {
        // The settings outlive Run() and go with the program object, so the times can still be set
        // here. They have to be stored by the end of the block, because the second program reads
        // the article time back.
        TProgramMain first(m_parts, {QStringLiteral("kvr")});
        ASSERT_EQ(first.Run(), 0);
        TKvrUpdateInfo& info = TKvrApplicationSettings::Instance().UpdateInfo();
        info.SetDealerTime(QDateTime::currentDateTime());
        info.SetArtikelTime(QDateTime::currentDateTime());
    }
    // Only the dealer list is removed. Its time must come back as null while the article time
    // survives, which shows that each archive is judged by itself.
    ASSERT_TRUE(QFile::remove(Home(QStringLiteral("dealer.zip"))));
    TProgramMain program(m_parts, {QStringLiteral("kvr")});
    ASSERT_TRUE(program.CheckSingleInstance());
    program.InitializeLog();
    ASSERT_TRUE(program.InitializeSettings());
    const TKvrUpdateInfo& info = TKvrApplicationSettings::Instance().UpdateInfo();
    EXPECT_TRUE(info.DealerTime().isNull());
    EXPECT_FALSE(info.ArtikelTime().isNull());
}

} // namespace
} // namespace kvr
