/*
 * Drives the single TLogFile instance through writing, retrying, cleaning up at start and choosing
 * its folder. The instance keeps its settings between tests, so SetUp resets opener, pause and
 * debug switch. It also changes into a fresh folder and creates the marker before calling
 * DetectNoHomeDir, which looks in the current folder; TearDown changes back and detects again. The
 * HomeDirTest cases need no fixture, since HomeDirFor is given its folders as arguments.
 */
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "system/exception.h"
#include "system/logfile.h"

using namespace kvr;

namespace {

// Points the log at a temporary current folder with "nohomedir.txt", so that it writes into ./log.
class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QFile marker(m_dir.filePath(QStringLiteral("nohomedir.txt")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        log().DetectNoHomeDir();
        log().SetRetryPause(300);
        log().SetFileOpener({});
        log().SetDebugEnabled(false);
    }
    void TearDown() override
    {
        // The openers capture local variables of a test by reference, so none may stay installed
        // after that test has ended.
        log().SetFileOpener({});
        QDir::setCurrent(m_oldCurrent);
        log().DetectNoHomeDir();
    }
    static TLogFile& log() { return TLogFile::Instance(); }
    QString readLog() const
    {
        QFile f(log().GetLogFileName());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir m_dir;
    QString m_oldCurrent;
};

} // namespace

TEST_F(LogFileTest, LineFormatPadsLevelToElevenCharacters)
{
    const QDateTime when(QDate(2012, 12, 31), QTime(23, 59, 58));
    // "Error" is padded by 6 blanks to 11 characters and followed by 3 more, 9 in all.
    // "Information" already has 11 characters and gets just the 3.
    EXPECT_EQ(TLogFile::FormatLine(when, TLogLevel::Error, "boom"),
              QStringLiteral("31.12.2012 23:59:58   Error         boom"));
    EXPECT_EQ(TLogFile::FormatLine(when, TLogLevel::Information, "x"),
              QStringLiteral("31.12.2012 23:59:58   Information   x"));
}

TEST_F(LogFileTest, FileNameIsProgramNamePlusDate)
{
    EXPECT_TRUE(log().NoHomeDir());
    const QString name = log().GetLogFileName(QDate(2012, 12, 31));
    // The date is written as year, month, day, so the names of one program sort by age.
    EXPECT_EQ(name, QDir::current().filePath("log/test_system20121231.log"));
}

TEST_F(LogFileTest, WritesOneCrLfLinePerCallAndSkipsDebugWhenOff)
{
    log().Log("first", TLogLevel::Information);
    log().Log("hidden", TLogLevel::Debug);
    log().SetDebugEnabled(true);
    log().Log("shown", TLogLevel::Debug);
    const QString text = readLog();
    // "first" and "shown" make two lines; "hidden" was logged while debug was still off. The file
    // is read without text translation, so the line ends are counted as written.
    EXPECT_EQ(text.count("\r\n"), 2);
    EXPECT_TRUE(text.contains("Information   first\r\n"));
    EXPECT_FALSE(text.contains("hidden"));
    EXPECT_TRUE(text.contains("Debug         shown\r\n"));
}

TEST_F(LogFileTest, DebugLineWithDebugOffOpensNoFile)
{
    int opens = 0;
    // Counts the attempt and then opens normally, so an unwanted write would also leave a file for
    // the second check to find.
    log().SetFileOpener([&](QFile& f, QIODevice::OpenMode m) {
        ++opens;
        return f.open(m);
    });
    log().Log("nothing", TLogLevel::Debug);
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(QFile::exists(log().GetLogFileName()));
}

TEST_F(LogFileTest, RetriesAndNotesTheRetriesInTheLine)
{
    log().SetRetryPause(1);
    // Two refusals, then success at the third attempt: the line is still written and its text
    // gains the retry count. The comparison stops before the error value, since an opener that
    // merely returns false sets no particular one.
    int failuresLeft = 2;
    log().SetFileOpener([&](QFile& f, QIODevice::OpenMode m) {
        if (failuresLeft > 0) {
            --failuresLeft;
            return false;
        }
        return f.open(m);
    });
    log().Log("late", TLogLevel::Warning);
    const QString text = readLog();
    EXPECT_TRUE(text.contains("Warning       late - written after 2 retries (LastError "));
}

TEST_F(LogFileTest, ThirdFailureRaisesWithTheStepReached)
{
    log().SetRetryPause(1);
    // Refuses every attempt, one more than the two refusals that a line survives, so Log gives up
    // and throws.
    log().SetFileOpener([](QFile&, QIODevice::OpenMode) { return false; });
    try {
        log().Log("never", TLogLevel::Error);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Logging failed (DebugStep 3): ")) << e.Message().toStdString();
    }
}

TEST_F(LogFileTest, InitializeKeepsTheFourHighestNamesCountingSubFolders)
{
    QDir logDir(log().GetLogDir());
    ASSERT_TRUE(logDir.mkpath("sub"));
    // Six files compete for four places. sub/d.log takes one of them, so only c, e and f remain
    // beside it and the two lowest names go.
    for (const char* name : {"a.log", "B.log", "c.log", "sub/d.log", "e.log", "f.log"}) {
        QFile f(logDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    log().Initialize();
    EXPECT_FALSE(logDir.exists("a.log"));
    EXPECT_FALSE(logDir.exists("B.log"));
    for (const char* name : {"c.log", "e.log", "f.log", "sub/d.log"})
        EXPECT_TRUE(logDir.exists(name)) << name;
}

TEST_F(LogFileTest, NoHomeDirKeepsTheRelativeLogFolder)
{
    QDir here;
    ASSERT_TRUE(here.mkpath("log"));
    QFile keep(here.filePath("log/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // With the marker present ./log is the folder in use, so it may not be removed as a leftover.
    log().Initialize();
    EXPECT_TRUE(QFile::exists(here.filePath("log/keep.txt")));
}

TEST_F(LogFileTest, ForeignLogFolderOutsideTheProgramFolderIsNeverDeleted)
{
    // Without the marker the log goes to the home folder and ./log is no longer in use. It must
    // still stay, because the current folder is not the program's own.
    QFile::remove(m_dir.filePath("nohomedir.txt"));
    log().DetectNoHomeDir();
    QDir here;
    ASSERT_TRUE(here.mkpath("log"));
    QFile keep(here.filePath("log/customer.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    log().Initialize();
    EXPECT_TRUE(QFile::exists(here.filePath("log/customer.txt")));
}

TEST_F(LogFileTest, OldLogFolderBesideTheProgramIsRemovedAtStart)
{
    QFile::remove(m_dir.filePath("nohomedir.txt"));
    log().DetectNoHomeDir();
    // The home folder, where the log goes from now on, lies in a temporary data folder.
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const QDir program(QCoreApplication::applicationDirPath());
    // Now the current folder is the program folder, the case in which an old log folder is
    // removed.
    QDir::setCurrent(program.path());
    ASSERT_TRUE(program.mkpath("log/old"));
    QFile old(program.filePath("log/old/kvr20120101.log"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    log().Initialize();
    // The results are stored before anything is checked: GetLogDir has to be asked while
    // XDG_DATA_HOME still points to the temporary folder, and the clean-up below has to run
    // whatever the outcome.
    const bool oldFolderLeft = program.exists("log");
    const QString logDir = log().GetLogDir();
    if (oldFolderLeft)
        QDir(program.filePath("log")).removeRecursively();
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);

    EXPECT_FALSE(oldFolderLeft);
    EXPECT_TRUE(logDir.startsWith(data.path())) << logDir.toStdString();
    EXPECT_TRUE(QFileInfo(logDir).isDir());
}

TEST_F(LogFileTest, LinesFromSeveralThreadsArriveWholeAndOnce)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, since the loop goes on changing it while the threads run.
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                TLogFile::Instance().Log(QStringLiteral("thread %1 line %2 end").arg(t).arg(i),
                                         TLogLevel::Information);
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    const QStringList lines = readLog().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i) {
            const QString message = QStringLiteral("Information   thread %1 line %2 end").arg(t).arg(i);
            EXPECT_EQ(lines.filter(message).size(), 1) << message.toStdString();
        }
    }
    // A line torn apart by another thread would lack this ending.
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(" end")) << line.toStdString();
}

TEST(HomeDirTest, UsesTheProgramFolderNameWithTheBinRule)
{
    QTemporaryDir appData;
    const QString base = appData.path();
    EXPECT_EQ(TLogFile::HomeDirFor(base, "/opt/kalvaro/kvr"), base + "/kalvaro");
    // The suffix depends on folder and program together: bin with kvr gets none. Changing the
    // capitals of both names drops it too, so at least one of the two comparisons heeds case.
    EXPECT_EQ(TLogFile::HomeDirFor(base, "/x/bin/HaendlerLumaro.exe"), base + "/bin.zqh");
    EXPECT_EQ(TLogFile::HomeDirFor(base, "/x/Bin/haendlerlumaro.exe"), base + "/Bin");
    EXPECT_EQ(TLogFile::HomeDirFor(base, "/x/bin/kvr"), base + "/bin");
}

TEST(HomeDirTest, MissingDataFolderIsCreatedAndEmptyOneRaises)
{
    QTemporaryDir appData;
    const QString missing = appData.filePath("deep/data");
    // The missing data folder is created along with its parent "deep" before the program's name is
    // appended.
    EXPECT_EQ(TLogFile::HomeDirFor(missing, "/opt/kalvaro/kvr"), missing + "/kalvaro");
    EXPECT_TRUE(QFileInfo(missing).isDir());
    try {
        TLogFile::HomeDirFor(QString(), "/opt/kalvaro/kvr");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Homedir not detected or dir '' does not exist."));
    }
}
