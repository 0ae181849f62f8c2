// Installing the lab's settings archives from the lab simulator, and refusing damaged downloads.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/update/settingfileonlineupdater.h"
#include "platform/net/httpclient.h"
#include "settings/application/applicationurlbuilder.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

/// One settings archive of the lab: its URL key, the standard keys its request carries, its file.
struct ArchiveKind
{
    QString urlKey;
    int flags;
    QString archive;
};

const ArchiveKind kSystem{"system", 7, "system.zip"};
const ArchiveKind kDealer{"dealer", 7, "dealer.zip"};
const ArchiveKind kArticles{"articles", 15, "artikelstamm.zip"};

// Every test starts its own lab simulator and builds an application home that points at it. The
// usual path is Serve, which puts an XML document into the simulator's state folder, then Execute
// with the address from Url, then Unzipped or ReadAll on the installed file to see what arrived.
class SettingFileOnlineUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        // The home takes the simulator's service host, so the simulator has to be running before
        // this line. If Start fails, the assertion leaves SetUp early and m_home stays null, which
        // the reset in TearDown accepts.
        m_home = std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()},
                                                            QStringLiteral("anna@example.com"));
    }
    void TearDown() override { m_home.reset(); }

    // Builds the address from the configured path of the archive and its flags. A key other than
    // "system" or "dealer" falls through to the article path, so a further ArchiveKind needs its
    // own branch here.
    QString Url(const ArchiveKind& kind) const
    {
        const auto& urls = TKvrApplicationSettings::Instance().KvrSystemSettings().KvrUrls();
        const QString path = kind.urlKey == "system"   ? urls.System
                             : kind.urlKey == "dealer" ? urls.Dealer
                                                       : urls.Articles;
        TApplicationUrlBuilder builder;
        return builder.Build(m_lab.ServiceHost(), path, kind.flags);
    }

    /// Makes the simulator serve the shipped document of `kind` with the root's version set to `version`.
    QByteArray Serve(const ArchiveKind& kind, const QByteArray& version) const
    {
        // The entry name follows from the archive name, for example dealer.xml for dealer.zip, and
        // serves both as the name of the source document and as the name under which it is served.
        const QString entry = TSettingsArchive::EntryNameFor(kind.archive);
        QByteArray xml = test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/") + entry);
        // The search starts behind "?>" because the XML declaration has a version attribute of its
        // own. The 9 is the length of version=" with its quote, so `at` is the first character of
        // the value. The document must have both the declaration and a version on its root.
        const qsizetype at = xml.indexOf("version=\"", xml.indexOf("?>")) + 9;
        // Replaces up to the closing quote, whatever the old length, so an eight-digit date can
        // take the place of a fourteen-digit one.
        xml.replace(at, xml.indexOf('"', at) - at, version);
        ServeRaw(entry, xml);
        // The changed bytes are returned so that a test can compare them with the entry unpacked
        // from the installed archive.
        return xml;
    }
    // Stores the bytes as they are, which lets a test serve XML that is malformed or of the wrong
    // kind. The folder is created first because a fresh simulator state may not have it.
    void ServeRaw(const QString& entry, const QByteArray& xml) const
    {
        QDir().mkpath(m_lab.StateDir() + "/archives");
        EXPECT_TRUE(test::WriteAll(m_lab.StateDir() + "/archives/" + entry, xml));
    }

    static QString Installed(const QString& archive)
    {
        // The name is appended without a separator, so this relies on SettingsDir() ending in one.
        return TSettingFileOnlineUpdater().SettingsDir() + archive;
    }
    /// The entry of an installed archive as Info-ZIP unpacks it.
    static QByteArray Unzipped(const QString& path)
    {
        // The option -p writes the entry to standard output, so nothing has to be unpacked to
        // disk, and -P passes the settings password. Using a separate program checks the archive
        // independently of the updater's own zip code.
        const test::ProcessResult result = test::RunProgram(
            "unzip", {"-p", "-P", test::SettingsPasswordText(), path, TSettingsArchive::EntryNameFor(path)});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.out;
    }
    static QStringList UpdateFolderContent()
    {
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // be noticed.
        return QDir(TSettingFileOnlineUpdater().UpdateDir()).entryList(QDir::Files | QDir::Hidden);
    }

    LabSimFixture m_lab;
    // Declared after m_lab, so it would be destroyed before the simulator even without the reset
    // in TearDown.
    std::unique_ptr<test::LabApplicationHome> m_home;
};

TEST_F(SettingFileOnlineUpdaterTest, InstallsEveryArchiveOfTheLabAndKeepsThePreviousOne)
{
    for (const ArchiveKind& kind : {kSystem, kDealer, kArticles}) {
        SCOPED_TRACE(kind.archive.toStdString());
        const QString installed = Installed(kind.archive);
        // Both values must be taken before the first Execute, which replaces the file. They decide
        // below whether a backup is expected and what it must contain.
        const bool hadOne = QFileInfo::exists(installed);
        const QByteArray before = test::ReadAll(installed);

        const QByteArray first = Serve(kind, "20300101");
        TSettingFileOnlineUpdater().Execute(kind.archive, Url(kind));
        EXPECT_EQ(Unzipped(installed), first);
        // A first installation makes no backup; otherwise the backup is the archive installed before.
        EXPECT_EQ(QFileInfo::exists(installed + ".bak"), hadOne);
        if (hadOne) {
            EXPECT_EQ(test::ReadAll(installed + ".bak"), before);
        }

        // A second update replaces the old backup by the archive it replaces.
        const QByteArray firstArchive = test::ReadAll(installed);
        const QByteArray second = Serve(kind, "20300202");
        TSettingFileOnlineUpdater().Execute(kind.archive, Url(kind));
        // The second document differs from the first in its version, so this comparison fails if
        // the first archive is still in place.
        EXPECT_EQ(Unzipped(installed), second);
        EXPECT_EQ(test::ReadAll(installed + ".bak"), firstArchive);
        // After a successful update the download must be gone from the update folder.
        EXPECT_EQ(UpdateFolderContent(), QStringList());
    }

    // The simulator's log also holds requests for other services, which the loop skips. Three
    // archives with two updates each give the six requests expected at the end.
    const QList<QJsonObject> requests = m_lab.Requests();
    int archiveRequests = 0;
    for (const QJsonObject& request : requests) {
        const QString service = request.value("service").toString();
        if (service != "system" && service != "dealer" && service != "articles")
            continue;
        ++archiveRequests;
        EXPECT_EQ(request.value("query").toObject().value("zip").toString(), "1");
        EXPECT_EQ(request.value("status").toString(), "200");
    }
    EXPECT_EQ(archiveRequests, 6);
}

TEST_F(SettingFileOnlineUpdaterTest, RepositoriesReadTheInstalledArchiveWhenItsDateChanged)
{
    Serve(kDealer, "20300101");
    Serve(kArticles, "20300101000000");
    TSettingFileOnlineUpdater().Execute(kDealer.archive, Url(kDealer));
    TSettingFileOnlineUpdater().Execute(kArticles.archive, Url(kArticles));

    THaendlerRepository dealers;
    dealers.Load();
    TArtikelRepository articles;
    articles.Load();
    ASSERT_EQ(dealers.Version(), "20300101");
    ASSERT_EQ(articles.Version(), "20300101000000");

    // The repositories loaded above are kept, so the new versions can reach them through
    // CheckReload alone. Articles carry a fourteen-digit version here and dealers an eight-digit
    // one.
    Serve(kDealer, "20300303");
    Serve(kArticles, "20300303000000");
    TSettingFileOnlineUpdater().Execute(kDealer.archive, Url(kDealer));
    TSettingFileOnlineUpdater().Execute(kArticles.archive, Url(kArticles));
    dealers.CheckReload();
    articles.CheckReload();
    EXPECT_EQ(dealers.Version(), "20300303");
    EXPECT_EQ(articles.Version(), "20300303000000");
}

TEST_F(SettingFileOnlineUpdaterTest, ABadDownloadLeavesTheInstalledArchiveAlone)
{
    const QString installed = Installed(kSystem.archive);
    // An earlier update's backup, to see that a refused download does not touch it either.
    ASSERT_TRUE(test::WriteAll(installed + ".bak", "old backup"));
    const QByteArray before = test::ReadAll(installed);
    // Two empty reads would compare equal, so the check for an untouched archive has meaning only
    // if there is content to begin with.
    ASSERT_FALSE(before.isEmpty());

    // One refused download: the faults set in the simulator, the document to serve, and a part of
    // the expected inner message. An empty `served` leaves the simulator's document as it is.
    struct Case
    {
        const char* what;
        QJsonObject faults;
        QByteArray served;
        QString inner;
    };
    // The first three cases fail through simulator faults. The last two pass an empty fault object
    // so that the document itself is delivered, and they expect the same message: a well-formed
    // document with the wrong root is refused just like a broken one.
    const Case cases[] = {
        {"an HTML page", QJsonObject{{"notxml", QJsonArray{"system"}}}, {}, "Downloaded zipfile "},
        {"an HTTP error",
         QJsonObject{{"httpcode", QJsonObject{{"system", 500}}}},
         {},
         "failed: HTTP/1.1 500"},
        {"a redirect",
         QJsonObject{{"httpcode", QJsonObject{{"system", 302}}}},
         {},
         "Download of system.zip answered HTTP status 302"},
        {"malformed XML",
         {},
         "<system version=\"1\"><files>",
         "TSettingFileOnlineUpdater.TestFile: Error loading xml File system.xml"},
        {"XML of another kind",
         {},
         "<dealer version=\"1\"><dealers/></dealer>",
         "TSettingFileOnlineUpdater.TestFile: Error loading xml File system.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_lab.SetFaults(c.faults);
        if (!c.served.isEmpty())
            ServeRaw("system.xml", c.served);
        // Execute puts its own name in front of the inner error, so the checks look for that
        // prefix and for the cause separately.
        const QString context =
            test::ThrownContext([&] { TSettingFileOnlineUpdater().Execute(kSystem.archive, Url(kSystem)); });
        EXPECT_TRUE(context.startsWith("TSettingFileOnlineUpdater.Execute | ")) << context.toStdString();
        EXPECT_TRUE(context.contains(c.inner)) << context.toStdString();
        EXPECT_EQ(test::ReadAll(installed), before);
        EXPECT_EQ(test::ReadAll(installed + ".bak"), "old backup");
        EXPECT_EQ(UpdateFolderContent(), QStringList());
    }
}

/// Received archives made with Info-ZIP that the test refuses.
TEST_F(SettingFileOnlineUpdaterTest, TestFileNamesWhatIsWrongWithTheArchive)
{
    QTemporaryDir dir;
    const QString password = test::SettingsPasswordText();
    const QByteArray xml = test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/dealer.xml"));
    for (const char* folder : {"good", "wrong", "missing", "zero", "cut", "empty"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
    // Both files have the same content, so the archive built from other.xml differs from the good
    // one in its entry name and not in its data.
    ASSERT_TRUE(test::WriteAll(dir.filePath("dealer.xml"), xml));
    ASSERT_TRUE(test::WriteAll(dir.filePath("other.xml"), xml));
    ASSERT_TRUE(test::WriteAll(dir.filePath("empty/dealer.xml"), {}));
    // Each received archive is named dealer.zip, in a folder of its own.
    auto zip = [&](const QString& name, const QStringList& options, const QString& folder,
                   const QString& entry) {
        // Running zip inside the folder with a bare entry name keeps directory parts out of the
        // archive. The option -X leaves out extra file attributes and -q silences the output.
        const test::ProcessResult result = test::RunProgram(
            "zip", QStringList{"-q", "-X"} + options + QStringList{dir.filePath(name), entry}, folder);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return dir.filePath(name);
    };
    const QString goodZip = zip("good/dealer.zip", {"-P", password}, dir.path(), "dealer.xml");
    const QString wrongPassword =
        zip("wrong/dealer.zip", {"-P", "not-the-password"}, dir.path(), "dealer.xml");
    const QString missing = zip("missing/dealer.zip", {"-P", password}, dir.path(), "other.xml");
    const QString empty = zip("zero/dealer.zip", {"-P", password}, dir.filePath("empty"), "dealer.xml");
    const QString truncated = dir.filePath("cut/dealer.zip");
    const QByteArray goodBytes = test::ReadAll(goodZip);
    // A zip file keeps its central directory at the end, so cutting off the second half removes
    // the list of entries.
    ASSERT_TRUE(test::WriteAll(truncated, goodBytes.left(goodBytes.size() / 2)));

    TSettingFileOnlineUpdater updater;
    EXPECT_EQ(test::ThrownMessage([&] { updater.TestFile(goodZip); }), test::kNothingThrown);
    // The start and the end of the message are checked separately because the text between them is
    // not fixed by this test.
    EXPECT_TRUE(test::ThrownMessage([&] { updater.TestFile(wrongPassword); }).startsWith("Error "));
    EXPECT_TRUE(test::ThrownMessage([&] {
                    updater.TestFile(wrongPassword);
                }).endsWith(" unzipping file " + wrongPassword));
    EXPECT_EQ(test::ThrownMessage([&] { updater.TestFile(missing); }),
              "File dealer.xml does not exist in zip");
    // An entry that exists but holds no bytes is reported with the same message as a missing one.
    EXPECT_EQ(test::ThrownMessage([&] { updater.TestFile(empty); }), "File dealer.xml does not exist in zip");
    EXPECT_TRUE(test::ThrownMessage([&] {
                    updater.TestFile(truncated);
                }).startsWith("Downloaded zipfile " + truncated + " is corrupt: "));
}

} // namespace
} // namespace kvr
