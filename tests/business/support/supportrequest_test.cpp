// Support requests and their large attachments against the lab simulator.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/support/directorydumper.h"
#include "business/support/supportlargefilesftpsender.h"
#include "business/support/supportmessagebuilder.h"
#include "business/support/supportrequest.h"
#include "platform/net/httpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/user/usersettings.h"
#include "support/labapplicationfixture.h"
#include "support/scriptedprompter.h"
#include "support/settingsfixture.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {
namespace {

using test::LabApplicationHome;
using test::ReadAll;
using P = TInternetUserSettingsProtocol;

// An absent or non-array value becomes an empty array in Qt, so a missing "parts" entry gives an
// empty list and the comparison fails instead of crashing.
QStringList Strings(const QJsonValue& value)
{
    QStringList result;
    for (const QJsonValue& v : value.toArray())
        result << v.toString();
    return result;
}

// Joins all lines of the dump, so one contains() can look for the error text as well as for the
// method names recorded on the way up.
QString DumpText(const std::exception& e)
{
    return ExceptionDump(e).join(QLatin1Char('\n'));
}

// Gives each test a running lab, a temporary work folder and an application home that points at
// the lab's service host. Tests build a request from Input(), run it, and then read what the lab
// recorded through Posts() or RequestsFor().
class SupportLabTest : public ::testing::Test
{
protected:
    // The lab has to run before UseServers asks it for its host. A failed ASSERT here makes gtest
    // skip the test body, so the tests can rely on all three members.
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        ASSERT_TRUE(m_work.isValid());
        UseServers({m_lab.ServiceHost()});
    }
    void TearDown() override { m_home.reset(); }

    void UseServers(const QStringList& hosts)
    {
        // Destroys the old home before the new one is built. With the assignment alone, the new
        // home would be constructed first and the old one's destructor would run after it.
        m_home.reset();
        m_home = std::make_unique<LabApplicationHome>(m_lab, hosts, QStringLiteral("kunde@example.de"));
        TLogFile::Instance().Log(QStringLiteral("Test start"), TLogLevel::Information);
    }
    static void UseProtocol(P protocol)
    {
        TApplicationSettings::Instance().UserSettings().Internet().Protocol = protocol;
    }

    /// A file of `size` bytes (a repeating pattern) in the work folder.
    QString MakeFile(const QString& name, qint64 size)
    {
        // The same name can be used again within a test: opening with WriteOnly truncates the
        // earlier file, so the size is right each time.
        const QString path = QDir(m_work.path()).filePath(name);
        QFile file(path);
        // EXPECT is used here because the ASSERT macros return without a value and do not compile
        // in a function that returns a QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block(64 * 1024, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char('a' + i % 26);
        // Writes whole 64 KiB blocks and then the rest. For 1000001 bytes that is 15 blocks
        // (983040 bytes) and a last piece of 16961; size 0 leaves an empty file. The file is
        // closed and flushed when it goes out of scope, before the caller sees the path.
        for (qint64 left = size; left > 0; left -= block.size())
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        return path;
    }

    TSupportInput Input(const QStringList& attachments, bool logs = false) const
    {
        TSupportInput input;
        input.Name = QStringLiteral("Erika Muster");
        input.Email = QStringLiteral("kunde@example.de");
        // The spaces around the title are deliberate: the first test expects the posted title
        // without them.
        input.Title = QStringLiteral("  Auftrag wurde nicht übertragen ");
        input.Description = QStringLiteral("Mein Auftrag hängt.");
        input.IncludeLogs = logs;
        input.Attachments = attachments;
        return input;
    }

    /// Runs one attempt as the support dialog does, without the window.
    static void SendWithPlan(TSupportRequest& request)
    {
        // The upload has to come before Send, because the description that is posted contains the
        // download links. For any other plan the request is sent directly. PlanLargeFiles may also
        // throw SilentAbort, and then nothing is posted.
        if (request.PlanLargeFiles() == TLargeFilesPlan::Ftp)
            request.UploadLargeFiles({});
        request.Send({});
    }

    QList<QJsonObject> Posts() const { return m_lab.RequestsFor(QStringLiteral("support")); }

    // Members are destroyed in reverse order, so the home, which was constructed with the lab,
    // goes before it even if TearDown has not reset it.
    LabSimFixture m_lab;
    QTemporaryDir m_work;
    std::unique_ptr<LabApplicationHome> m_home;
};

TEST_F(SupportLabTest, RequestWithLogsAndTwoAttachmentsArrivesWithEveryPartInOrder)
{
    const QString logDir = TLogFile::Instance().GetLogDir();
    // Two older log files next to the current one should appear as the parts log1 and log2. Both
    // have the same content, so the check of log1 further down does not depend on which file comes
    // first.
    for (const char* old : {"kvr20200101.log", "kvr20200102.log"}) {
        QFile file(QDir(logDir).filePath(QLatin1String(old)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old log\n");
    }
    const QString program = QDir(m_work.path()).filePath(QStringLiteral("programm"));
    // The folder must exist first, since opening a QFile does not create directories. The
    // temporary QFile on the next line leaves an empty kvr.ini behind for the listing to find.
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/skin")));
    QFile(program + QStringLiteral("/skin/kvr.ini")).open(QIODevice::WriteOnly);
    // 500 KiB is 512000 bytes, below the limit for large files, so both attachments belong in the
    // post.
    const QString first = MakeFile(QStringLiteral("bild eins.jpg"), 500 * 1024);
    const QString second = MakeFile(QStringLiteral("notiz.txt"), 1200);

    // The capture starts before the request exists, so the check for personal data at the end
    // covers the whole attempt.
    const test::LogCapture log;
    QString logCopy;
    QStringList listings;
    {
        // The inner block limits the life of the request and its builder. Their temporary files
        // are expected to exist inside it and to be gone after it, so only the paths are carried
        // out.
        TSupportRequest request(Input({first, second}, true));
        request.SetFolders(program, m_home->Path());
        const auto builder = request.BuildMessage();
        logCopy = builder->LogCopy();
        EXPECT_TRUE(QFileInfo::exists(logCopy));
        for (const auto& part : builder->Form().Parts())
            if (part.name.startsWith(QLatin1String("dirdump")))
                listings << part.filePath;
        // Builds and sends in separate steps, not through Send(), so that the test can look at the
        // log copy and the form parts while the builder is still alive.
        THttpClient client;
        TApplicationSettings::Instance().PrepareHttpClient(client);
        request.SendReport(builder->Form(), client);
    }
    const QList<QJsonObject> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(Strings(posts[0]["parts"]),
              (QStringList{"name", "email", "title", "description", "dirdumpapp", "dirdumpuser", "log",
                           "log1", "log2", "attachment0", "attachment1"}));
    const QJsonObject form = posts[0]["form"].toObject();
    EXPECT_EQ(form["title"].toString(), QStringLiteral("Auftrag wurde nicht übertragen"));
    EXPECT_EQ(form["name"].toString(), QStringLiteral("Erika Muster"));
    // The attachments are the last file parts and are therefore addressed from the end: with two
    // listings, three logs and two attachments there are seven files, and size() - 2 is index 5,
    // the first attachment.
    const QJsonArray files = posts[0]["files"].toArray();
    EXPECT_EQ(files[0].toObject()["type"].toString(), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(files.last().toObject()["filename"].toString(), QStringLiteral("notiz.txt"));
    EXPECT_EQ(files.last().toObject()["size"].toInt(), 1200);
    EXPECT_EQ(files[files.size() - 2].toObject()["size"].toInt(), 500 * 1024);

    // The lab keeps the parts of the first post as files named after the part, which lets the test
    // read the content that really arrived.
    const QString ticket = QDir(m_lab.StateDir()).filePath(QStringLiteral("support/posts/1/"));
    const QString listing = QString::fromUtf8(ReadAll(ticket + QStringLiteral("dirdumpapp")));
    EXPECT_TRUE(listing.contains(QStringLiteral("kvr.ini"))) << listing.toStdString();
    // A heading for the skin folder shows that the listing descends into sub folders.
    EXPECT_TRUE(listing.contains(QStringLiteral("Verzeichnis von ") + program + QStringLiteral("/skin")));
    EXPECT_EQ(ReadAll(ticket + QStringLiteral("log1")), QByteArray("old log\n"));

    // The attempt leaves nothing behind, and the customer's values stay out of the log.
    EXPECT_FALSE(QFileInfo::exists(logCopy));
    // Without this count, the loop below would pass on an empty list and prove nothing.
    ASSERT_EQ(listings.size(), 2);
    for (const QString& path : listings)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // The words come from Input(): name, address and description. fromUtf8 is needed for the
    // umlaut in the last one.
    for (const char* personal : {"Erika", "kunde@example.de", "hängt"})
        EXPECT_FALSE(log.Lines().contains(QString::fromUtf8(personal))) << personal;
}

TEST_F(SupportLabTest, WithoutLogsOnlyTheFieldsAndAttachmentsArePosted)
{
    TSupportRequest request(Input({MakeFile(QStringLiteral("a.txt"), 10)}));
    SendWithPlan(request);
    const QList<QJsonObject> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(Strings(posts[0]["parts"]),
              (QStringList{"name", "email", "title", "description", "attachment0"}));
}

TEST_F(SupportLabTest, AnAnswerWithoutStatusOkIsATransmissionError)
{
    // The lab still answers the post, but with the status FAILED, so the error must come from
    // reading the answer and not from the connection.
    m_lab.SetFaults(QJsonObject{{"status", QJsonObject{{"support", "FAILED"}}}});
    TSupportRequest request(Input({}));
    try {
        SendWithPlan(request);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(DumpText(e).contains(QStringLiteral("Response was failed"))) << DumpText(e).toStdString();
        EXPECT_TRUE(DumpText(e).contains(QStringLiteral("TSupportRequest.SendReport")));
    }
}

TEST_F(SupportLabTest, AFileIsLargeAboveOneMillionBytes)
{
    const struct
    {
        // The limit itself is not large, one byte more is. A new sender is used for each case, so
        // the files of the first cannot count in the second.
        qint64 size;
        bool large;
    } cases[] = {{1000000, false}, {1000001, true}};
    for (const auto& c : cases) {
        TSupportLargeFilesFtpSender sender;
        sender.AddFile(MakeFile(QStringLiteral("f%1.bin").arg(c.size), c.size));
        // A folder is added as well. It must not count as a large file or add to the size, which
        // is why the first case still expects 0.
        sender.AddFile(m_work.path());
        sender.CollectLargeFiles();
        EXPECT_EQ(sender.HasLargeFiles(), c.large) << c.size;
        EXPECT_EQ(sender.LargeFilesSize(), c.large ? c.size : 0);
    }
}

TEST_F(SupportLabTest, OverHttpLargeFilesGoInThePostBelowTwentyFourMillionBytes)
{
    UseProtocol(P::ipHttp);
    test::ScriptedPrompter prompter;
    // One byte below 24 million, while the file alone is already large. The plan is therefore
    // InPost and the file travels as a normal attachment.
    const QString big = MakeFile(QStringLiteral("gross.bin"), 23999999);
    TSupportRequest request(Input({big}));
    EXPECT_EQ(request.PlanLargeFiles(), TLargeFilesPlan::InPost);
    request.Send({});
    const QList<QJsonObject> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0]["files"].toArray()[0].toObject()["size"].toInt(), 23999999);

    // 23999999 + 1000001 gives 25000000 bytes, so the sum of the large files decides, not the size
    // of a single one.
    TSupportRequest refused(Input({big, MakeFile(QStringLiteral("eins.bin"), 1000001)}));
    try {
        refused.PlanLargeFiles();
        FAIL() << "not refused";
    } catch (const SilentAbort&) {
    }
    // The exact list also proves that the first request, which went into the post, showed no
    // message.
    EXPECT_EQ(
        prompter.Texts(),
        QStringList{
            "Für den Upload großer Dateien muss in der Konfiguration das Protokoll FTP aktiviert sein."});
    EXPECT_EQ(m_lab.RequestsFor(QStringLiteral("prepareftp")).size(), 0);
}

TEST_F(SupportLabTest, LargeFilesGoByFtpAndTheirLinksIntoTheDescription)
{
    const QString a = MakeFile(QStringLiteral("a b.bin"), 1000001);
    const QString b = MakeFile(QStringLiteral("b.bin"), 1200000);
    const QString small = MakeFile(QStringLiteral("klein.txt"), 100);
    // The small file stands between the two large ones. It still becomes attachment0, because only
    // the files that remain in the post are numbered.
    TSupportRequest request(Input({a, small, b}));
    SendWithPlan(request);

    const TSupportLargeFilesFtpSender* sender = request.LargeFilesSender();
    ASSERT_NE(sender, nullptr);
    ASSERT_EQ(sender->DownloadLinks().size(), 2);
    const QList<QJsonObject> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(Strings(posts[0]["parts"]),
              (QStringList{"name", "email", "title", "description", "attachment0"}));
    EXPECT_EQ(posts[0]["files"].toArray()[0].toObject()["filename"].toString(), QStringLiteral("klein.txt"));
    const QString description = posts[0]["form"].toObject()["description"].toString();
    EXPECT_EQ(description, QStringLiteral("Mein Auftrag hängt.\n\nExterne Dateien:\n") +
                               sender->DownloadLinks().join(QLatin1Char('\n')));
    // 00 is the index of the first uploaded file, and the space in its name must be encoded for
    // the link to work.
    EXPECT_TRUE(sender->DownloadLinks()[0].contains(QStringLiteral("file=00_a%20b.bin&")))
        << sender->DownloadLinks()[0].toStdString();

    // The links fetch the stored files, and the session was ended.
    THttpClient client;
    EXPECT_EQ(client.Get(sender->DownloadLinks()[0]).body.size(), 1000001);
    EXPECT_EQ(client.Get(sender->DownloadLinks()[1]).body.size(), 1200000);
    EXPECT_EQ(m_lab.RequestsFor(QStringLiteral("prepareftp.stop")).size(), 1);
}

TEST_F(SupportLabTest, FailingServersAreTriedAtMostThreeTimes)
{
    const struct
    {
        // All entries name the same lab host, so the attempts can be counted there. With one
        // server there is one attempt; with five, the sender gives up after three.
        int servers;
        int attempts;
    } cases[] = {{1, 1}, {5, 3}};
    for (const auto& c : cases) {
        QStringList hosts;
        for (int i = 0; i < c.servers; ++i)
            hosts << m_lab.ServiceHost();
        UseServers(hosts);
        m_lab.SetFaults(QJsonObject{{"status", QJsonObject{{"prepareftp", "FAILED"}}}});
        // The lab's record keeps growing over both cases, so only the difference counts: the
        // second case starts with the one request of the first.
        const int before = int(m_lab.RequestsFor(QStringLiteral("prepareftp")).size());
        TSupportLargeFilesFtpSender sender;
        // A fixed seed makes the choice of servers the same in every run.
        QRandomGenerator seeded(4711);
        sender.SetRandomIndex([&seeded](int bound) { return int(seeded.bounded(bound)); });
        sender.AddFile(MakeFile(QStringLiteral("gross.bin"), 1000001));
        sender.CollectLargeFiles();
        try {
            sender.Execute();
            FAIL() << "no error";
        } catch (const std::exception& e) {
            EXPECT_TRUE(DumpText(e).contains(
                QStringLiteral("Failed connect to ftp server, no session password gathered")));
        }
        EXPECT_EQ(m_lab.RequestsFor(QStringLiteral("prepareftp")).size() - before, c.attempts) << c.servers;
        // No session was opened, so there must be none to end.
        EXPECT_EQ(m_lab.RequestsFor(QStringLiteral("prepareftp.stop")).size(), 0);
    }
}

TEST_F(SupportLabTest, AnUploadErrorEndsTheSessionAndReachesTheCaller)
{
    // Here the session is opened and the transfer itself fails, unlike in the test above. The
    // session must therefore be ended exactly once, the error must still reach the caller, and no
    // link may be offered.
    m_lab.SetFaults(QJsonObject{{"ftpdropstor", 5}});
    TSupportLargeFilesFtpSender sender;
    sender.AddFile(MakeFile(QStringLiteral("gross.bin"), 1000001));
    sender.CollectLargeFiles();
    try {
        sender.Execute();
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(DumpText(e).contains(QStringLiteral("TSupportLargeFilesFtpSender.Execute")));
    }
    EXPECT_EQ(m_lab.RequestsFor(QStringLiteral("prepareftp.stop")).size(), 1);
    EXPECT_TRUE(sender.DownloadLinks().isEmpty());
}

TEST(SupportLargeFilesFtpSenderTest, RemoteNamesCarryTheIndexWithTwoDigitsAtLeast)
{
    const struct
    {
        // The index is filled up to two digits but never cut: 9 becomes 09 and 100 stays 100. Only
        // the last part of the local path is kept.
        int k;
        const char* name;
    } cases[] = {{0, "00_x"}, {9, "09_x"}, {10, "10_x"}, {100, "100_x"}};
    for (const auto& c : cases)
        EXPECT_EQ(TSupportLargeFilesFtpSender::RemoteFileName(c.k, QStringLiteral("/tmp/ordner/x")),
                  QString::fromLatin1(c.name));
    // The id is an S followed by date, time and three digits of milliseconds, so 89 ms appears as
    // 089.
    EXPECT_EQ(TSupportLargeFilesFtpSender::SupportId(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89))),
              QStringLiteral("S20260304050607089"));
}

TEST(DirectoryDumperTest, ListsSubFoldersAndDoesNotFollowLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    QFile(dir.filePath(QStringLiteral("a/b/tief.txt"))).open(QIODevice::WriteOnly);
    // The link points back to the top folder, so a dumper that followed it would walk in a circle.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("a/schleife"))));
    TDirectoryDumper dumper;
    dumper.Execute(dir.path());
    const QString text = dumper.Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("tief.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("<SYMLINK>")));
    // One heading each for the top folder, a and a/b. A followed link would add more.
    EXPECT_EQ(text.count(QStringLiteral("Verzeichnis von ")), 3);
    EXPECT_TRUE(QFileInfo(dumper.FileName()).fileName().startsWith(QLatin1String("dirdump_")));
    EXPECT_EQ(QString::fromUtf8(ReadAll(dumper.FileName())).trimmed(), text.trimmed());
    // The listing file still exists after Execute, so the test deletes it itself.
    QFile::remove(dumper.FileName());

    TDirectoryDumper missing;
    try {
        missing.Execute(dir.filePath(QStringLiteral("fehlt")));
        FAIL() << "no error";
    } catch (const std::exception& e) {
        // The dump has to name the step reached as well as the method, which ties the failure to
        // the missing folder.
        EXPECT_TRUE(DumpText(e).contains(QStringLiteral("TDirectoryDumper.Execute @DebugFortchritt 1")));
    }
}

} // namespace
} // namespace kvr
