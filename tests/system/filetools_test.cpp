/*
 * Exercises the file helpers against real files in a temporary folder that is new for each test.
 * The fixture redirects HOME and XDG_DATA_HOME into that folder before the test body runs, so the
 * paths derived from them lie inside it, and puts the old values back afterwards. The tests build
 * small trees with WriteFile, call TFileTools or TFileList, and then mostly look at the disk again
 * through QFileInfo or ReadFile instead of relying on the return value alone.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "system/exception.h"
#include "system/filelist.h"
#include "system/filetools.h"
#include "system/logfile.h"

using namespace kvr;

namespace {

// Creates missing parent folders first, so a test can name a deep path directly. ASSERT_TRUE ends
// just this helper: after a failed open the calling test runs on.
void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
// Comparing with non-empty content fails for both.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A scratch folder; HOME and the data folder point into it, so that the user's home and the program's
/// home folder that the delete guard protects are throw-away folders too.
class FileToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldHome = qgetenv("HOME");
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so
        // TearDown treats both as unset.
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", Path("home").toLocal8Bit());
        qputenv("XDG_DATA_HOME", Path("home/.local/share").toLocal8Bit());
        QDir().mkpath(Path("home/.local/share"));
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        if (m_oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldDataHome;
};

} // namespace

TEST_F(FileToolsTest, DeletesFilesTreesAndPatterns)
{
    WriteFile(Path("work/a.jpg"), "a");
    WriteFile(Path("work/b.JPG"), "b");
    WriteFile(Path("work/c.txt"), "c");
    WriteFile(Path("work/tree/deep/d.txt"), "d");

    // The pattern ignores case: *.jpg takes b.JPG too, and c.txt stays.
    EXPECT_TRUE(TFileTools::DeletePath(Path("work/*.jpg")));
    EXPECT_FALSE(QFileInfo::exists(Path("work/a.jpg")));
    EXPECT_FALSE(QFileInfo::exists(Path("work/b.JPG")));
    EXPECT_TRUE(QFileInfo::exists(Path("work/c.txt")));

    // The trailing slash does not matter, and the folder goes together with everything below it.
    EXPECT_TRUE(TFileTools::DeleteFileOrDirectory(Path("work/tree/")));
    EXPECT_FALSE(QFileInfo::exists(Path("work/tree")));

    EXPECT_TRUE(TFileTools::DeletePath(Path("work/c.txt")));
    EXPECT_FALSE(TFileTools::DeletePath(Path("work/c.txt"))) << "nothing left to delete";
}

TEST_F(FileToolsTest, DeleteDirectoryContentKeepsTheFolder)
{
    WriteFile(Path("work/noextension"), "x");
    WriteFile(Path("work/.hidden"), "x");
    WriteFile(Path("work/sub/e.txt"), "x");
    EXPECT_TRUE(TFileTools::DeleteDirectoryContent(Path("work")));
    EXPECT_TRUE(QFileInfo(Path("work")).isDir());
    // Hidden has to be asked for explicitly; without it QDir would call the folder empty even if
    // .hidden had survived.
    EXPECT_TRUE(QDir(Path("work")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(FileToolsTest, DeleteRefusesProtectedFolders)
{
    const QString home = QDir::homePath();
    const QString programHome = TLogFile::GetHomeDir();
    // An assertion, not an expectation: it has to stop the test before the home folder is handed
    // to DeletePath below.
    ASSERT_TRUE(home.startsWith(m_dir.path())) << "the test must not touch the real home";
    WriteFile(home + "/keep.txt", "keep");
    WriteFile(programHome + "/keep.txt", "keep");

    // Each entry must throw. Besides the folders themselves the table covers blanks, a trailing
    // slash, patterns that would empty a protected folder, and a parent whose removal would take
    // the program's home folder with it.
    const QString refused[] = {
        "",
        "   ",
        home,
        home + "/",
        home + "/*.*",
        programHome,
        programHome + "/*",
        QFileInfo(programHome).path(), // a folder that holds the home folder
    };
    for (const QString& path : refused) {
        try {
            TFileTools::DeletePath(path);
            ADD_FAILURE() << "deleted " << path.toStdString();
        } catch (const Exception& e) {
            // A blank path gives nothing to look for in the message. Otherwise the message must
            // name the path, without its trailing slash: for home + "/" the text searched is home.
            if (!path.trimmed().isEmpty()) {
                EXPECT_TRUE(e.Message().contains(path.endsWith('/') ? path.chopped(1) : path))
                    << e.Message().toStdString();
            }
        }
    }
    EXPECT_THROW(TFileTools::DeleteDirectoryContent(programHome), Exception);
    EXPECT_EQ(ReadFile(home + "/keep.txt"), "keep");
    EXPECT_EQ(ReadFile(programHome + "/keep.txt"), "keep");

    // The root and the program folder are only asked, never handed to a delete.
    const QString programDir = QCoreApplication::applicationDirPath();
    // "/." and programDir + "/.." spell a protected folder in another way, so comparing the plain
    // text of the paths would not be enough to refuse them.
    for (const QString& path : {QStringLiteral("/"), QStringLiteral("/."), programDir, programDir + "/..",
                                QFileInfo(programDir).path()}) {
        EXPECT_THROW(TFileTools::CheckDeletable(path), Exception) << path.toStdString();
    }
    // Lying inside a protected folder is no obstacle: these subfolders of the program folder and
    // of its home folder may be deleted.
    EXPECT_NO_THROW(TFileTools::CheckDeletable(programDir + "/log"));
    EXPECT_NO_THROW(TFileTools::CheckDeletable(programHome + "/temp"));
}

TEST_F(FileToolsTest, DeleteRefusesALinkToAProtectedFolder)
{
    // The link itself lies in the scratch folder; the refusal comes from where it points.
    ASSERT_TRUE(QFile::link(QDir::homePath(), Path("homelink")));
    EXPECT_THROW(TFileTools::DeletePath(Path("homelink")), Exception);
    // isSymLink looks at the link itself, whereas exists would follow it and report on the target.
    EXPECT_TRUE(QFileInfo(Path("homelink")).isSymLink());
}

TEST_F(FileToolsTest, PatternWithAProtectedMatchDeletesNothing)
{
    WriteFile(Path("work/a.txt"), "a");
    WriteFile(Path("work/z.txt"), "z");
    // In name order the link stands between a.txt and z.txt. Checking and deleting match by match
    // would therefore lose one of them before the link is reached, from whichever end it starts;
    // the matches have to be checked before the first one is removed.
    ASSERT_TRUE(QFile::link(QDir::homePath(), Path("work/homelink")));
    EXPECT_THROW(TFileTools::DeletePath(Path("work/*")), Exception);
    EXPECT_EQ(ReadFile(Path("work/a.txt")), "a");
    EXPECT_EQ(ReadFile(Path("work/z.txt")), "z");
    EXPECT_TRUE(QFileInfo(Path("work/homelink")).isSymLink());
}

TEST_F(FileToolsTest, Sizes)
{
    WriteFile(Path("sizes/a.bin"), QByteArray(1000, 'a'));
    WriteFile(Path("sizes/sub/b.bin"), QByteArray(234, 'b'));
    WriteFile(Path("sizes/sub/empty"), QByteArray());
    EXPECT_EQ(TFileTools::GetFileSize(Path("sizes/a.bin")), 1000);
    // 1000 + 234 + 0 bytes: files in subfolders count, and the empty one adds nothing.
    EXPECT_EQ(TFileTools::GetDirectorySize(Path("sizes")), 1234);
    EXPECT_EQ(TFileTools::GetFilesSize({Path("sizes/a.bin"), Path("sizes/sub/b.bin")}), 1234);
    EXPECT_EQ(TFileTools::GetFilesSize({}), 0);
    // A missing file is an error, not a size of 0.
    EXPECT_THROW(TFileTools::GetFileSize(Path("sizes/missing")), Exception);
}

TEST_F(FileToolsTest, FileVersionOfTheProgramHasFourParts)
{
    const QString version = TFileTools::GetFileVersion(QCoreApplication::applicationFilePath());
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(version).hasMatch())
        << version.toStdString();
    EXPECT_TRUE(version.startsWith(KVR_VERSION)) << version.toStdString();

    WriteFile(Path("other.so"), "ELF");
    // A file without version information and a missing file both give an empty string instead of
    // an exception.
    EXPECT_EQ(TFileTools::GetFileVersion(Path("other.so")), "");
    EXPECT_EQ(TFileTools::GetFileVersion(Path("missing")), "");
}

TEST_F(FileToolsTest, ExecuteRunsTheProgramInTheFolderWithoutAShell)
{
    QDir().mkpath(Path("run"));
    // An argument full of shell syntax reaches the program untouched.
    const QString tricky = "a b; touch pwned $(id) `id` > x";
    // The shell is the program being run here, not a layer that Execute adds. After -c and the
    // script, "sh" becomes $0 and tricky becomes $1, so the script merely prints it as quoted
    // data. The exit code 7 comes back as the result.
    EXPECT_EQ(
        TFileTools::Execute(Path("run"), "/bin/sh",
                            {"-c", "pwd > where.txt; printf %s \"$1\" > arg.txt; exit 7", "sh", tricky}),
        7);
    // The canonical path is used because the temporary folder may itself be reached through a
    // link, which the shell's answer can have resolved.
    EXPECT_EQ(QString::fromLocal8Bit(ReadFile(Path("run/where.txt"))).trimmed(),
              QFileInfo(Path("run")).canonicalFilePath());
    EXPECT_EQ(QString::fromLocal8Bit(ReadFile(Path("run/arg.txt"))), tricky);
    // A shell between Execute and the program would have run the touch and left this file in the
    // folder.
    EXPECT_FALSE(QFileInfo::exists(Path("run/pwned")));

    // A program that cannot be started throws, while a non-zero exit code such as the 7 above is
    // an ordinary result.
    EXPECT_THROW(TFileTools::Execute(Path("run"), Path("no-such-program"), {}), Exception);
}

TEST_F(FileToolsTest, ExecuteCapturedDrainsBothChannels)
{
    // Filled beforehand to show that the call replaces the old content instead of appending to it.
    QStringList output{"stale"};
    QStringList errors;
    // 1 MB on standard error, far more than a pipe holds, and two lines on standard output.
    const int code = TFileTools::ExecuteCaptured(
        m_dir.path(), "/bin/sh",
        {"-c", "yes 0123456789 | head -c 1048576 >&2; printf 'out1\\r\\nout2\\n'; exit 3"}, output, errors);
    EXPECT_EQ(code, 3);
    // Both kinds of line end are cut off, and the final one adds no empty entry.
    EXPECT_EQ(output, QStringList({"out1", "out2"}));
    // Each line is ten digits plus a line feed, 11 bytes. 1048576 / 11 gives 95325 whole lines
    // with 1 byte left over, so there are 95326 entries and the last one is "0".
    ASSERT_EQ(errors.size(), 1048576 / 11 + 1);
    EXPECT_EQ(errors.first(), "0123456789");
    EXPECT_EQ(errors.last(), QString("0123456789").left(1048576 % 11));
}

TEST_F(FileToolsTest, ForceDirectory)
{
    TFileTools::ForceDirectory(Path("a/b/c"));
    EXPECT_TRUE(QFileInfo(Path("a/b/c")).isDir());
    EXPECT_NO_THROW(TFileTools::ForceDirectory(Path("a/b/c/"))) << "an existing folder is fine";

    WriteFile(Path("file"), "x");
    // A part of this path is a plain file, so creating the folder fails with ENOTDIR, which is 20
    // on Linux.
    const QString below = Path("file/sub");
    try {
        TFileTools::ForceDirectory(below);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QString("Directory %1 could not be created (Code 20, Error Not a directory))").arg(below));
    }
    // An existing plain file does not pass for an existing folder.
    EXPECT_THROW(TFileTools::ForceDirectory(Path("file")), Exception);
}

TEST_F(FileToolsTest, IsFile)
{
    WriteFile(Path("f.txt"), "x");
    QDir().mkpath(Path("d"));
    EXPECT_TRUE(TFileTools::IsFile(Path("f.txt")));
    EXPECT_FALSE(TFileTools::IsFile(Path("d")));
    EXPECT_FALSE(TFileTools::IsFile(Path("missing")));
    EXPECT_FALSE(TFileTools::IsFile(""));
}

TEST_F(FileToolsTest, FindInFile)
{
    // The offsets below lie around multiples of this size, where a search that reads block by
    // block could miss an occurrence split over two reads.
    constexpr int kBlock = 32768;
    struct Case
    {
        const char* what;
        qint64 at; // where "Needle" is written into a file of 'x'
        QByteArray search;
        bool caseSensitive;
        qint64 expected;
    };
    // With kBlock - 3, "Nee" lies before the border and "dle" behind it. 3 * kBlock - 6 is 98298
    // in a file of 98304 bytes, so the last letter is the last byte of the file.
    const Case cases[] = {
        {"at the start", 0, "Needle", true, 0},
        {"3 bytes before the block border", kBlock - 3, "Needle", true, kBlock - 3},
        {"1 byte before the block border", kBlock - 1, "Needle", true, kBlock - 1},
        {"in the second block", kBlock + 100, "Needle", true, kBlock + 100},
        {"across the second block border", 2 * kBlock - 5, "Needle", true, 2 * kBlock - 5},
        {"at the very end", 3 * kBlock - 6, "Needle", true, 3 * kBlock - 6},
        {"ignoring case", kBlock - 2, "NEEDLE", false, kBlock - 2},
        {"with the wrong case", kBlock - 2, "NEEDLE", true, -1},
        {"absent", 10, "Haystack", false, -1},
    };
    for (const Case& c : cases) {
        QByteArray content(3 * kBlock, 'x');
        // Overwrites six bytes instead of inserting them, so the file keeps its three blocks.
        content.replace(c.at, 6, "Needle");
        const QString file = Path("find.bin");
        WriteFile(file, content);
        EXPECT_EQ(TFileTools::FindInFile(file, c.search, c.caseSensitive), c.expected) << c.what;
    }
}

TEST_F(FileToolsTest, FindInFileSearchesBehindZeroBytes)
{
    // The explicit length is needed because the text starts with zero bytes, at which the
    // constructor would otherwise stop. "marker" follows 2 + 3 + 1 bytes, hence offset 6; "tail"
    // follows 13 + 5000 bytes, hence 5013.
    QByteArray content("\0\0abc\0marker\0", 13);
    content += QByteArray(5000, '\0') + "tail";
    WriteFile(Path("zeros.bin"), content);
    EXPECT_EQ(TFileTools::FindInFile(Path("zeros.bin"), "marker", true), 6);
    EXPECT_EQ(TFileTools::FindInFile(Path("zeros.bin"), "TAIL", false), 5013);
    EXPECT_EQ(TFileTools::FindInFile(Path("zeros.bin"), "abcmarker", true), -1)
        << "an occurrence never spans a zero byte";
    EXPECT_EQ(TFileTools::FindInFile(Path("zeros.bin"), "", true), -1);
    EXPECT_EQ(TFileTools::FindInFile("", "abc", true), -1);
}

TEST_F(FileToolsTest, CopyFile)
{
    WriteFile(Path("src.txt"), "new content");
    WriteFile(Path("dst.txt"), "old");

    try {
        // True as the last argument makes an existing target an error; false lets the copy replace
        // it. The outer message records the call with its arguments, and the system's reason is
        // the first entry of Context.
        TFileTools::CopyFile(Path("src.txt"), Path("dst.txt"), true);
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.Message(),
                  QString("TFileTools.CopyFile(%1,%2,True)").arg(Path("src.txt"), Path("dst.txt")));
        ASSERT_EQ(e.Context().size(), 1u);
        EXPECT_EQ(e.Context()[0].text, "File exists");
    }
    EXPECT_EQ(ReadFile(Path("dst.txt")), "old");

    TFileTools::CopyFile(Path("src.txt"), Path("dst.txt"), false);
    EXPECT_EQ(ReadFile(Path("dst.txt")), "new content");
    // The copy carries the modification time of its source, not the time of copying.
    EXPECT_EQ(QFileInfo(Path("dst.txt")).lastModified(), QFileInfo(Path("src.txt")).lastModified());

    TFileTools::CopyFile(Path("src.txt"), Path("fresh.txt"), true);
    EXPECT_EQ(ReadFile(Path("fresh.txt")), "new content");

    try {
        TFileTools::CopyFile(Path("missing.txt"), Path("dst.txt"), false);
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.Message(),
                  QString("TFileTools.CopyFile(%1,%2,False)").arg(Path("missing.txt"), Path("dst.txt")));
        EXPECT_EQ(e.Context().at(0).text, "No such file or directory");
    }
    // Even when replacing is allowed, a copy that fails must leave the old target as it was.
    EXPECT_EQ(ReadFile(Path("dst.txt")), "new content");
    EXPECT_THROW(TFileTools::CopyFile(Path("src.txt"), Path("nofolder/dst.txt"), false),
                 ApplicationException);

    // No half-written copies are left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"dst.txt", "fresh.txt", "src.txt"}));
}

TEST_F(FileToolsTest, SpecialFolders)
{
    EXPECT_EQ(TFileTools::GetAppDataDir(), Path("home/.local/share"));
    EXPECT_EQ(TFileTools::GetSpecialFolder(QStandardPaths::GenericDataLocation, "AppData"),
              TFileTools::GetAppDataDir());
    EXPECT_EQ(TFileTools::GetSpecialFolderPath(QStandardPaths::HomeLocation), QDir::homePath());
    EXPECT_EQ(TLogFile::GetHomeDir(),
              Path("home/.local/share/") + QFileInfo(QCoreApplication::applicationDirPath()).fileName());
}

TEST_F(FileToolsTest, FileListOfFilesAndOfFolders)
{
    WriteFile(Path("list/a.txt"), "a");
    WriteFile(Path("list/sub/b.txt"), "b");

    QStringList visited;
    // The callback receives each folder walked, the root included, as a full path with a trailing
    // slash, while the list holds paths relative to the root.
    TFileList files(Path("list"), TFileList::Kind::Files, true,
                    [&visited](TFileList&, const QString& folder) { visited << folder; });
    // The file system promises no order, so both lists are sorted before they are compared.
    files.sort();
    EXPECT_EQ(files, QStringList({"a.txt", "sub/b.txt"}));
    EXPECT_EQ(files.Root(), Path("list") + "/");
    visited.sort();
    EXPECT_EQ(visited, QStringList({Path("list") + "/", Path("list/sub") + "/"}));

    TFileList flat(Path("list"), TFileList::Kind::Files, false);
    EXPECT_EQ(QStringList(flat), QStringList({"a.txt"}));

    // The root itself is not listed, only the folder below it.
    TFileList folders(Path("list"), TFileList::Kind::Directories, true);
    EXPECT_EQ(QStringList(folders), QStringList({"sub"}));

    try {
        TFileList missing(Path("nothing"), TFileList::Kind::Files, true);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Directory " + Path("nothing") + "/ does not exist");
    }
}
