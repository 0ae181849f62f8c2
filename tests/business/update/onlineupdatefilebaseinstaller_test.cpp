// Installing the lab's file base from the lab simulator into a program folder, hostile entries included.
#include <memory>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "business/update/onlineupdatefilebaseinstaller.h"
#include "business/zip/safezipextractor.h"
#include "settings/application/applicationurlbuilder.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

/// One entry of a zip made for a test.
struct ZipEntry
{
    // A name ending in a slash becomes a folder entry, and its data is ignored.
    QString name;
    QByteArray data;
    // Marks the entry as a symbolic link; data then holds the path the link points to.
    bool link = false;
};

/// Writes the entries as they are, names included (no tool would write some of them).
void WriteZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    // The end record is 22 bytes: the 4-byte signature and 18 zero bytes, which stand for no
    // entries and no comment.
    if (entries.empty()) {
        // libzip writes no file for an archive without entries: the end record alone.
        ASSERT_TRUE(test::WriteAll(path, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')));
        return;
    }
    int error = 0;
    // Truncating drops the entries of an archive already at this path, so only the given ones are
    // served.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZipEntry& entry : entries) {
        if (entry.name.endsWith('/')) {
            ASSERT_GE(zip_dir_add(archive, entry.name.toUtf8().constData(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.data.constData(), entry.data.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        // The Unix file mode sits in the upper 16 bits of the attributes, hence the shift. Without
        // it the entry would be a plain file whose text happens to be a path.
        if (entry.link)
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    // The archive is written only here, so this is where a failure to create the file shows.
    ASSERT_EQ(zip_close(archive), 0);
}

class FileBaseInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home = std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()},
                                                            QStringLiteral("anna@example.com"));
        // Program, download and outside folder are siblings in one temporary folder. An entry that
        // climbs out of the program folder by one level therefore lands where the test can look
        // for it.
        ASSERT_TRUE(QDir().mkpath(Program()));
        ASSERT_TRUE(QDir().mkpath(Download()));
        ASSERT_TRUE(QDir().mkpath(Outside()));
    }
    // The home goes first, while the simulator and the temporary folder still exist. Left to the
    // destructors, the temporary folder would go before it.
    void TearDown() override { m_home.reset(); }

    QString Program() const { return m_dir.filePath("kalvaro"); }
    QString Download() const { return m_dir.filePath("update"); }
    QString Outside() const { return m_dir.filePath("outside"); }

    QString Url() const
    {
        const auto& urls = TKvrApplicationSettings::Instance().KvrSystemSettings().KvrUrls();
        TApplicationUrlBuilder builder;
        return builder.Build(m_lab.ServiceHost(), urls.Filebase, 23, {"filebase=20240101"});
    }
    void Serve(const std::vector<ZipEntry>& entries) const
    {
        // The simulator hands out the archive from its state folder, so this has to run before
        // Install.
        WriteZip(m_lab.StateDir() + "/filebase.zip", entries);
    }

    /// Installs the served file base into the test's program folder; the error's message, or empty.
    QString Install() const
    {
        TOnlineUpdateFileBaseInstaller installer;
        installer.SetDownloadDir(Download());
        installer.SetTargetDir(Program());
        const QString message = test::ThrownMessage([&] { installer.Install(Url()); });
        // The marker for "nothing thrown" becomes an empty text, so a test can compare a
        // successful run with QString().
        return message == test::kNothingThrown ? QString() : message;
    }

    void Put(const QString& relative, const QByteArray& data) const
    {
        const QString path = Program() + "/" + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(test::WriteAll(path, data));
    }
    QByteArray Get(const QString& relative) const { return test::ReadAll(Program() + "/" + relative); }
    bool Has(const QString& relative) const
    {
        // exists() follows links and answers false for one whose target is missing, so the link
        // itself is asked for as well.
        return QFileInfo::exists(Program() + "/" + relative) ||
               QFileInfo(Program() + "/" + relative).isSymLink();
    }

    LabSimFixture m_lab;
    std::unique_ptr<test::LabApplicationHome> m_home;
    QTemporaryDir m_dir;
};

TEST_F(FileBaseInstallerTest, InstallsTheFilesAndDeletesWhatSkinVerNames)
{
    Put("skin/old.png", "old");
    Put("skin/old2.png", "old");
    Put("skin/keep.png", "keep");
    Put("kvr.ini", "installation");
    Put("skin/folder/inner.png", "inner");
    ASSERT_TRUE(test::WriteAll(m_dir.filePath("x"), "outside"));
    // A folder link inside the program folder: skin/away/far.png looks like a path below it but
    // names a file in the outside folder.
    ASSERT_TRUE(QFile::link(Outside(), Program() + "/skin/away"));
    ASSERT_TRUE(test::WriteAll(Outside() + "/far.png", "far"));
    // In skin.ver a leading minus asks for a deletion; the comment line and the name without a
    // minus delete nothing. The names mix both slashes and other letter case: Skin\OLD2.PNG has to
    // remove skin/old2.png. The remaining minus lines name the settings file, a folder, a path
    // through a link, an absolute path and a missing file, and none of them may delete anything or
    // make the installation fail.
    Serve({
        {"skin\\button.png", "button"},
        {"hilfe/index.htm", "<html/>"},
        {"layout_warenkorb.xml", "<layout/>"},
        {"skin.ver",
         "; file base\r\n-skin\\old.png\r\nskin/keep.png\r\n-..\\..\\x\r\n-Skin\\OLD2.PNG\r\n-kvr.ini\r\n"
         "-skin/folder\r\n-skin/away/far.png\r\n-/etc/hostname\r\n-skin/gone.png\r\n"},
    });

    test::LogCapture log;
    EXPECT_EQ(Install(), QString());
    EXPECT_EQ(Get("skin/button.png"), "button");
    EXPECT_EQ(Get("hilfe/index.htm"), "<html/>");
    EXPECT_EQ(Get("layout_warenkorb.xml"), "<layout/>");
    EXPECT_FALSE(Has("skin/old.png"));
    EXPECT_FALSE(Has("skin/old2.png"));
    EXPECT_EQ(Get("skin/keep.png"), "keep");
    EXPECT_EQ(Get("kvr.ini"), "installation");
    EXPECT_EQ(Get("skin/folder/inner.png"), "inner");
    EXPECT_EQ(test::ReadAll(m_dir.filePath("x")), "outside");
    EXPECT_EQ(test::ReadAll(Outside() + "/far.png"), "far");
    // The downloaded archive is removed after a successful installation too, not only after a
    // failed one.
    EXPECT_FALSE(QFileInfo::exists(Download() + "/filebase.zip"));
    // Installed files are plain data, never executable.
    EXPECT_FALSE(QFileInfo(Program() + "/skin/button.png").isExecutable());

    const QString lines = log.Lines();
    // Each line is searched from where the previous one was found, which checks the order and not
    // just the presence. A missing line leaves the position alone, so the later ones are still
    // checked.
    qsizetype at = 0;
    for (const char* line :
         {"Downloading filebase", "Installing filebase", "4 files installed, Error code 0,",
          "Removing deprecated files", "Deleting filebase element skin\\old.png",
          "Deleting filebase element ..\\..\\x", "Deleting filebase element Skin\\OLD2.PNG",
          "Deleting filebase element kvr.ini", "Filebase update done"}) {
        const qsizetype found = lines.indexOf(line, at);
        EXPECT_GE(found, 0) << line << "\n" << lines.toStdString();
        at = found < 0 ? at : found;
    }
    EXPECT_FALSE(lines.contains("Deleting filebase element skin/keep.png"));
}

TEST_F(FileBaseInstallerTest, HostileEntriesAreRefusedOrSkippedWhileTheRestInstalls)
{
    // The program, its settings and a plugin exist beforehand, so the test can tell a skipped
    // entry from an overwritten file.
    Put("kvr", "program");
    Put("kvr.ini", "installation");
    Put("plugins/demo/demo.so", "plugin");
    ASSERT_TRUE(test::WriteAll(Outside() + "/target.txt", "outside"));
    // A link planted in the program folder is replaced by the entry, never written through.
    ASSERT_TRUE(QFile::link(Outside() + "/target.txt", Program() + "/planted.txt"));
    // Here the folder is the link. Replacing the last path element would not help, so the entry
    // skin2/through.png has to be refused as a whole.
    ASSERT_TRUE(QFile::link(Outside(), Program() + "/skin2"));
    // Good entries stand first and last, so the last one shows that the refusals in between do not
    // end the run. The entry skin/tool has no telling name and is recognised by its first bytes.
    // Their literal is split after \x7f because the E that follows would otherwise be read as
    // another hex digit.
    Serve({
        {"skin/ok.png", "ok"},
        {"../evil.txt", "evil"},
        {"/tmp/kvr-absolute.txt", "evil"},
        {"C:\\x.txt", "evil"},
        {"skin/link", Outside().toUtf8() + "/target.txt", true},
        {"skin2/through.png", "evil"},
        {"planted.txt", "replaced"},
        {"kvr", "evil program"},
        {"KVR.INI", "evil"},
        {"kvr.ini", "evil"},
        {"plugins/demo/demo.so", "evil"},
        {"Plugins/new/desc.zip", "evil"},
        {"skin/libhelper.so.1", "evil"},
        {"skin/tool", QByteArray("\x7f"
                                 "ELF\x02\x01\x01",
                                 7) +
                          "rest"},
        {"hilfe/page.htm", "page"},
    });

    test::LogCapture log;
    // The error is raised only after the remaining entries were handled, and it names the first
    // refused one, although /tmp/kvr-absolute.txt and C:\x.txt are refused for the same reason.
    EXPECT_EQ(Install(), "Filebase not completely installed: Unsafe path in archive entry ../evil.txt");
    EXPECT_EQ(Get("skin/ok.png"), "ok");
    EXPECT_EQ(Get("hilfe/page.htm"), "page");
    EXPECT_EQ(Get("planted.txt"), "replaced");
    // Together with the next check this shows that the link was removed and a new file written in
    // its place, while the file it pointed to kept its content.
    EXPECT_FALSE(QFileInfo(Program() + "/planted.txt").isSymLink());
    EXPECT_EQ(test::ReadAll(Outside() + "/target.txt"), "outside");
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("evil.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/kvr-absolute.txt"));
    EXPECT_FALSE(QFileInfo::exists(Outside() + "/through.png"));
    EXPECT_FALSE(Has("skin/link"));
    EXPECT_EQ(Get("kvr"), "program");
    EXPECT_EQ(Get("kvr.ini"), "installation");
    // Protected names are compared without case. On a file system that tells case apart, KVR.INI
    // would otherwise appear as a second file beside kvr.ini; the same goes for the Plugins folder
    // below.
    EXPECT_FALSE(Has("KVR.INI"));
    EXPECT_EQ(Get("plugins/demo/demo.so"), "plugin");
    EXPECT_FALSE(Has("Plugins"));
    EXPECT_FALSE(Has("skin/libhelper.so.1"));
    EXPECT_FALSE(Has("skin/tool"));
    EXPECT_FALSE(QFileInfo::exists(Download() + "/filebase.zip"));

    const QString lines = log.Lines();
    // Only presence is checked here, not order. The 15 counts all entries of the archive, the
    // refused and skipped ones included.
    for (const char* line :
         {"Unsafe path in archive entry ../evil.txt", "Unsafe path in archive entry /tmp/kvr-absolute.txt",
          "Unsafe path in archive entry C:\\x.txt", "Link in archive entry skin/link is not created",
          "Archive entry skin2/through.png leads out of the target folder", "Filebase element kvr skipped",
          "Filebase element KVR.INI skipped", "Filebase element kvr.ini skipped",
          "Filebase element plugins/demo/demo.so skipped", "Filebase element Plugins/new/desc.zip skipped",
          "Filebase element skin/libhelper.so.1 skipped", "Filebase element skin/tool skipped",
          "15 files installed, Error code 1000,Unsafe path in archive entry ../evil.txt"})
        EXPECT_TRUE(lines.contains(line)) << line << "\n" << lines.toStdString();
}

TEST_F(FileBaseInstallerTest, AnEmptyFileBaseStillRunsThePreviousSkinVer)
{
    // This list is already in the program folder and not in the archive. Its line ends with a bare
    // line feed, while the list in the first test uses carriage return and line feed.
    Put("skin.ver", "-skin/old.png\n");
    Put("skin/old.png", "old");
    Serve({});
    test::LogCapture log;
    // An archive without entries counts as success, with its own log line in place of the usual
    // count.
    EXPECT_EQ(Install(), QString());
    EXPECT_FALSE(Has("skin/old.png"));
    EXPECT_TRUE(log.Lines().contains("No files installed, container was empty"));
    EXPECT_FALSE(log.Lines().contains("files installed, Error code"));
}

TEST_F(FileBaseInstallerTest, ADownloadThatIsNoZipFailsAndIsDeleted)
{
    // A deletion list is in place, so the surviving old.png shows that a failed download stops
    // before the deletions. Nothing is changed by a failing round, so all three can share this
    // setup.
    Put("skin.ver", "-skin/old.png\n");
    Put("skin/old.png", "old");
    // An answer that is not a zip, a missing file and a redirect: each must end in an error and
    // leave no archive in the download folder.
    for (const QJsonObject& faults : {QJsonObject{{"notxml", QJsonArray{"filebase"}}},
                                      QJsonObject{{"httpcode", QJsonObject{{"filebase", 404}}}},
                                      QJsonObject{{"httpcode", QJsonObject{{"filebase", 302}}}}}) {
        m_lab.SetFaults(faults);
        EXPECT_FALSE(Install().isEmpty());
        EXPECT_EQ(Get("skin/old.png"), "old");
        EXPECT_FALSE(QFileInfo::exists(Download() + "/filebase.zip"));
    }
}

TEST(SafeZipExtractorTest, EntryNamesBecomeCleanRelativePaths)
{
    struct Case
    {
        const char* name;
        const char* path; // null: refused
    };
    // Only a whole path element of two dots is refused, so a..b/c passes. skin\..\a is refused
    // even though it would stay inside the folder: such elements are never resolved. Double
    // slashes are merged, a trailing slash is kept because it marks a folder, and a drive letter
    // is refused with or without a slash after it.
    const Case cases[] = {
        {"skin/a.png", "skin/a.png"},
        {"skin\\a.png", "skin/a.png"},
        {"skin//a.png", "skin/a.png"},
        {"skin/", "skin/"},
        {"a..b/c", "a..b/c"},
        {"..", nullptr},
        {"skin/../../a", nullptr},
        {"skin\\..\\a", nullptr},
        {"/etc/passwd", nullptr},
        {"\\\\server\\share\\a", nullptr},
        {"c:a.txt", nullptr},
        {"C:/a.txt", nullptr},
        {"", nullptr},
        {"./skin/a.png", nullptr},
        {"skin/./a.png", nullptr},
    };
    for (const Case& c : cases) {
        // For a refused name the exception leaves the lambda before the comparison is made, so the
        // check of the message below is the one that counts there.
        const QString message = test::ThrownMessage([&] {
            EXPECT_EQ(TSafeZipExtractor::SafeRelativePath(c.name), c.path ? QString(c.path) : QString())
                << c.name;
        });
        // The message quotes the name as it stands in the archive, backslashes included, and not
        // the converted path.
        if (c.path)
            EXPECT_EQ(message, test::kNothingThrown) << c.name;
        else
            EXPECT_EQ(message, QStringLiteral("Unsafe path in archive entry %1").arg(c.name)) << c.name;
    }
}

} // namespace
} // namespace kvr
