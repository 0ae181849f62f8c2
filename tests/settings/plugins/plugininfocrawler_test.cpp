// The installed plugins: discovery below the plugins folder, their descriptors and builds, lookups
// and the version gates against the lab's published versions.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "settings/core/settingsarchive.h"
#include "settings/lab/systemsettings.h"
#include "settings/plugins/plugininfo.h"
#include "settings/plugins/plugininfocrawler.h"
#include "settings/plugins/pluginsettings.h"
#include "settings/plugins/pluginversiongate.h"
#include "support/homearchivefixture.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

const QString kWithBuild = QStringLiteral(KVR_TEST_PLUGIN_BIN "/buildplugin.so");
const QString kWithoutBuild = QStringLiteral(KVR_TEST_PLUGIN_BIN "/nobuildplugin.so");

// Both values are passed to one arg call, which replaces the markers in a single pass, so a
// percent sign within the version cannot be taken for a marker. The id is escaped because tests
// also pass ids that are unfit as names, and these must reach the loader as text and not break the
// XML.
QByteArray Descriptor(const QString& id, const QString& version = QStringLiteral("1.2"))
{
    return QStringLiteral(
               "<system version=\"%1\"><id>%2</id><name>Name %2</name>"
               "<description>Beschreibung</description><productcategories><c>1</c></productcategories>"
               "</system>")
        .arg(version, id.toHtmlEscaped())
        .toUtf8();
}

/// A program folder of its own per test, with the log in the test's home folder.
class PluginInfoCrawlerTest : public test::HomeArchiveTest
{
protected:
    PluginInfoCrawlerTest() : HomeArchiveTest(QStringLiteral("system.zip")) {}

    void SetUp() override
    {
        HomeArchiveTest::SetUp();
        // Without a valid temporary folder AppDir would be empty and the plugins would be created
        // below /plugins at the root of the file system.
        ASSERT_TRUE(m_program.isValid());
    }

    QString AppDir() const { return m_program.path(); }
    QString PluginFolder(const QString& name) const { return AppDir() + QStringLiteral("/plugins/") + name; }

    /// plugins/<name> with `library` as <name>.so (none when empty) and the descriptor `xml` as
    /// system.zip (none when empty).
    void MakePlugin(const QString& name, const QString& library, const QByteArray& xml) const
    {
        // A failed assertion in a helper leaves only the helper. The test carries on, with the
        // failure already recorded.
        ASSERT_TRUE(QDir().mkpath(PluginFolder(name)));
        if (!library.isEmpty()) {
            ASSERT_TRUE(
                QFile::copy(library, PluginFolder(name) + QLatin1Char('/') + name + QStringLiteral(".so")));
        }
        if (!xml.isEmpty())
            WriteDescriptor(name, xml);
    }

    // Replaces whatever system.zip the folder has with one that holds a single system.xml under
    // the regular settings password, the form a descriptor must have to load.
    void WriteDescriptor(const QString& name, const QByteArray& xml) const
    {
        TSettingsArchive::WriteEntry(PluginFolder(name) + QStringLiteral("/system.zip"),
                                     QStringLiteral("system.xml"), xml, TSettings::GetSettingsZipPassword(),
                                     QDateTime::currentDateTime(), TSettingsArchive::WriteMode::NewArchive);
    }

    /// The crawl's error as its message and context lines.
    QString CrawlError()
    {
        // A new crawler for each call, so nothing found in an earlier case can affect the next
        // one.
        TPluginInfoCrawler crawler(AppDir());
        return test::ThrownContext([&] { crawler.Crawl(); });
    }

private:
    QTemporaryDir m_program;
};

TEST_F(PluginInfoCrawlerTest, NoPluginsFolderGivesNoPlugins)
{
    // A missing plugins folder is not an error: the crawl ends normally with an empty list, and
    // lookups return null.
    TPluginInfoCrawler crawler(AppDir());
    crawler.Crawl();
    EXPECT_EQ(crawler.Count(), 0);
    EXPECT_EQ(crawler.FindById(QStringLiteral("A")), nullptr);
}

TEST_F(PluginInfoCrawlerTest, EveryFolderWithItsSharedObjectIsAPlugin)
{
    // The id kalender differs in case from the folder name. The library path must follow the
    // folder, while the lookup goes by the descriptor's id.
    MakePlugin(QStringLiteral("Kalender"), kWithBuild,
               Descriptor(QStringLiteral("kalender"), QStringLiteral("2.1")));
    // Written by hand rather than with Descriptor in order to leave out the description, whose
    // default and warning are checked below.
    MakePlugin(QStringLiteral("Fotobuch"), kWithoutBuild,
               "<system version=\"1.0\"><id>fotobuch</id><name>Fotobuch</name></system>");
    // A valid descriptor alone is not enough; without Kalender-style naming of a library after its
    // folder, the folder is passed over without an error.
    MakePlugin(QStringLiteral("OhneBibliothek"), QString(), Descriptor(QStringLiteral("ohne")));
    // A shared object of another name does not make a plugin either.
    MakePlugin(QStringLiteral("Falsch"), QString(), Descriptor(QStringLiteral("falsch")));
    ASSERT_TRUE(
        QFile::copy(kWithBuild, PluginFolder(QStringLiteral("Falsch")) + QStringLiteral("/anders.so")));
    // A library lying directly in plugins has no folder of its own and must not be counted.
    ASSERT_TRUE(test::WriteAll(AppDir() + QStringLiteral("/plugins/lose.so"), "x"));

    test::LogCapture log;
    TPluginInfoCrawler crawler(AppDir());
    crawler.Crawl();
    // Five candidates were laid out, but only Kalender and Fotobuch have a library with the name
    // of their folder.
    ASSERT_EQ(crawler.Count(), 2);

    const TPluginInfo* kalender = crawler.FindById(QStringLiteral("KALENDER"));
    ASSERT_NE(kalender, nullptr);
    EXPECT_EQ(kalender->DllPath(), PluginFolder(QStringLiteral("Kalender")) + QStringLiteral("/Kalender.so"));
    EXPECT_EQ(kalender->DllBuild(), QStringLiteral("2.0.0.10"));
    EXPECT_EQ(kalender->Settings().Version, QStringLiteral("2.1"));
    EXPECT_EQ(kalender->Settings().Name, QStringLiteral("Name kalender"));
    EXPECT_EQ(kalender->Settings().Description, QStringLiteral("Beschreibung"));
    // The directory is given relative to the program folder, without a leading slash.
    EXPECT_EQ(kalender->GetRelativeDirectory(), QStringLiteral("plugins/Kalender"));
    EXPECT_TRUE(kalender->IsInstalled());

    const TPluginInfo* fotobuch = crawler.FindById(QStringLiteral("fotobuch"));
    ASSERT_NE(fotobuch, nullptr);
    EXPECT_EQ(fotobuch->DllBuild(), QStringLiteral("Version Info Not Available"));
    EXPECT_EQ(fotobuch->Settings().Description, QString());
    EXPECT_TRUE(
        log.Lines().contains(QStringLiteral("ChildNode description not found, using default value ''")))
        << log.Lines().toStdString();

    // A second crawl starts again.
    QDir(PluginFolder(QStringLiteral("Fotobuch"))).removeRecursively();
    // The crawl must drop its earlier results, otherwise the count would be 4 or the deleted
    // plugin would still be found. The plugin pointers taken from the first crawl are not used
    // after this point.
    crawler.Crawl();
    EXPECT_EQ(crawler.Count(), 1);
    EXPECT_EQ(crawler.FindById(QStringLiteral("fotobuch")), nullptr);
}

TEST_F(PluginInfoCrawlerTest, TheLastPluginOfAnIdWins)
{
    // The two ids differ only in case, so for a lookup they are the same. Both plugins stay in the
    // list; only FindById has to choose, and it takes the later one.
    MakePlugin(QStringLiteral("Eins"), kWithBuild,
               Descriptor(QStringLiteral("Doppelt"), QStringLiteral("1")));
    MakePlugin(QStringLiteral("Zwei"), kWithBuild,
               Descriptor(QStringLiteral("doppelt"), QStringLiteral("2")));
    TPluginInfoCrawler crawler(AppDir());
    crawler.Crawl();
    ASSERT_EQ(crawler.Count(), 2);
    EXPECT_EQ(crawler.FindById(QStringLiteral("DOPPELT")), &crawler.Item(1));
}

TEST_F(PluginInfoCrawlerTest, ADamagedDescriptorFailsTheCrawlNamingIt)
{
    // An intact plugin stands beside the damaged one to show that a single bad descriptor fails
    // the whole crawl instead of being skipped.
    MakePlugin(QStringLiteral("Gut"), kWithBuild, Descriptor(QStringLiteral("gut")));
    const struct
    {
        const char* name;
        // Receives the plugin's folder, which at that time holds the library but no system.zip.
        std::function<void(const QString& folder)> damage;
        const char* inner;
    } cases[] = {
        {"no descriptor", [](const QString&) {}, "error in TPluginSettings.Load@0"},
        {"no archive",
         [](const QString& f) { test::WriteAll(f + QStringLiteral("/system.zip"), "kein zip"); },
         "error in TPluginSettings.Load@0"},
        {"no document",
         [](const QString& f) {
             // A readable archive whose only entry has another name; looking for system.xml in it
             // fails at the same step as a missing archive.
             TSettingsArchive::WriteEntry(f + QStringLiteral("/system.zip"), QStringLiteral("other.xml"),
                                          "<a/>", TSettings::GetSettingsZipPassword(),
                                          QDateTime::currentDateTime(),
                                          TSettingsArchive::WriteMode::NewArchive);
         },
         "error in TPluginSettings.Load@0"},
        {"wrong password",
         [](const QString& f) {
             // The entry has the right name but was written with a password other than the one the
             // loader uses.
             TSettingsArchive::WriteEntry(f + QStringLiteral("/system.zip"), QStringLiteral("system.xml"),
                                          "<a/>", "falsch", QDateTime::currentDateTime(),
                                          TSettingsArchive::WriteMode::NewArchive);
         },
         "error in TPluginSettings.Load@0"},
        {"broken xml",
         [](const QString& f) {
             // The id element is not closed. The archive itself can be read, so the error comes
             // one step later: 0 covers getting the document out of the archive, 1 parsing it.
             TSettingsArchive::WriteEntry(f + QStringLiteral("/system.zip"), QStringLiteral("system.xml"),
                                          "<system><id>x</system>", TSettings::GetSettingsZipPassword(),
                                          QDateTime::currentDateTime(),
                                          TSettingsArchive::WriteMode::NewArchive);
         },
         "error in TPluginSettings.Load@1"},
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("Kaputt");
        // The folder is reused from case to case. It has to go first, since QFile::copy in
        // MakePlugin would not overwrite the library of the previous round.
        QDir(PluginFolder(name)).removeRecursively();
        // The empty descriptor means that no system.zip is written, which leaves it to the case to
        // supply a damaged one or none.
        MakePlugin(name, kWithBuild, QByteArray());
        c.damage(PluginFolder(name));
        const QString error = CrawlError();
        EXPECT_TRUE(error.startsWith(QStringLiteral("TPluginInfo.Load | ") + QString::fromLatin1(c.inner)))
            << c.name << ": " << error.toStdString();
    }
}

TEST_F(PluginInfoCrawlerTest, ADescriptorIdThatIsNoPlainNameIsRefused)
{
    // Covers both kinds of slash, the bare parent folder and a line break. Each id is well-formed
    // XML, so archive and parser accept it and the refusal comes at step 3, from the check of the
    // id itself.
    for (const char* id : {"../../etc", "a/b", "a\\b", "..", "x\ny"}) {
        QDir(AppDir() + QStringLiteral("/plugins")).removeRecursively();
        MakePlugin(QStringLiteral("Boese"), kWithBuild, Descriptor(QString::fromLatin1(id)));
        const QString error = CrawlError();
        EXPECT_TRUE(error.startsWith(
            QStringLiteral("TPluginInfo.Load | error in TPluginSettings.Load@3 | Plugin id '")))
            << id << ": " << error.toStdString();
        // The message names the archive as well as the id, so the folder at fault can be found.
        EXPECT_TRUE(error.contains(PluginFolder(QStringLiteral("Boese")) + QStringLiteral("/system.zip")))
            << id;
    }
    // Spaces and dots inside a name are allowed. An empty name also passes this check, so it
    // cannot be used to find out whether an id is present.
    EXPECT_TRUE(TPluginSettings::IsBareName(QStringLiteral("Kalender 2.0")));
    EXPECT_TRUE(TPluginSettings::IsBareName(QString()));
}

TEST_F(PluginInfoCrawlerTest, DescriptorsAreNeverWrittenAndOfferedPluginsComeFromTheSystemSettings)
{
    // A default-constructed plugin has no library and counts as not installed. This is how a
    // plugin that is merely on offer is represented.
    TPluginInfo offered;
    EXPECT_FALSE(offered.IsInstalled());
    offered.Settings().AssignSystemSettingsPlugin({QStringLiteral("kalender"), QStringLiteral("Fotokalender"),
                                                   QStringLiteral("D"), QStringLiteral("2.1"),
                                                   QStringLiteral("2.0"), QStringLiteral("12")});
    EXPECT_EQ(offered.Settings().Id, QStringLiteral("kalender"));
    EXPECT_EQ(offered.Settings().Name, QStringLiteral("Fotokalender"));
    // The listing names 2.1 as the current version, but this is not taken over: the version field
    // describes an installed descriptor, and here there is none. Id and name are copied.
    EXPECT_EQ(offered.Settings().Version, QString());
    EXPECT_EQ(offered.DllBuild(), QString());
    EXPECT_EQ(test::ThrownMessage([&] { offered.Settings().Save(); }),
              QStringLiteral("TPluginSettings.Save: Unsupported Method"));
}

TEST_F(PluginInfoCrawlerTest, ATooOldPluginIsStillFoundAndTheGateReadsTheSystemSettings)
{
    // Each plugin tests another path through the gate: Kalender fails on its version, Fotobuch on
    // its build, and Neu is missing from the list.
    MakePlugin(QStringLiteral("Kalender"), kWithBuild,
               Descriptor(QStringLiteral("Kalender"), QStringLiteral("1.10")));
    MakePlugin(QStringLiteral("Fotobuch"), kWithoutBuild,
               Descriptor(QStringLiteral("fotobuch"), QStringLiteral("1.5")));
    MakePlugin(QStringLiteral("Neu"), kWithBuild, Descriptor(QStringLiteral("neu"), QStringLiteral("0.1")));
    TPluginInfoCrawler crawler(AppDir());
    crawler.Crawl();
    ASSERT_EQ(crawler.Count(), 3);

    // The shipped document serves as the base, so the required elements are present and only the
    // plugin list has to be exchanged.
    QByteArray system = test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/system.xml"));
    const qsizetype begin = system.indexOf("<pluginversions>");
    const qsizetype end = system.indexOf("</pluginversions>");
    // indexOf gives -1 when the text is missing, and the replacement would then work with a wrong
    // range.
    ASSERT_TRUE(begin > 0 && end > begin);
    // The range starts at the opening tag and stops before the closing one, so the new text brings
    // its own opening tag and the old closing tag remains.
    system.replace(
        begin, end - begin,
        "<pluginversions><kalender title=\"K\" currVersion=\"2.0\" minVersion=\"1.9\" minBuild=\"2.0.0.9\"/>"
        "<fotobuch title=\"F\" currVersion=\"1.6\" minVersion=\"1.0\" minBuild=\"57\"/>");
    // Has to come before the settings are created, since they are read from this archive.
    WriteHomeArchive(system);
    const auto settings = TSettings::Create<TKvrSystemSettings>();

    QString minVersion;
    QString minBuild;
    // "1.10" < "1.9" as text, though the build meets its minimum.
    EXPECT_TRUE(TPluginVersionGate::IsTooOld(*crawler.FindById(QStringLiteral("kalender")), *settings,
                                             &minVersion, &minBuild));
    // Both minimums are handed out, not just the one that was missed.
    EXPECT_EQ(minVersion, QStringLiteral("1.9"));
    EXPECT_EQ(minBuild, QStringLiteral("2.0.0.9"));
    // A shared object without build text counts as build 0.
    EXPECT_TRUE(TPluginVersionGate::IsTooOld(*crawler.FindById(QStringLiteral("fotobuch")), *settings));
    // Index 1 is fotobuch, the second entry in document order. Its version 1.5 is above the
    // minimum 1.0, so it is the build, 0 against 57, that forces the update.
    EXPECT_TRUE(TPluginVersionGate::IsUpdateForced(crawler.FindById(QStringLiteral("fotobuch")),
                                                   &settings->PluginVersions().at(1)));
    // Not listed: nothing holds it back, and no update is offered.
    EXPECT_FALSE(TPluginVersionGate::IsTooOld(*crawler.FindById(QStringLiteral("neu")), *settings,
                                              &minVersion, &minBuild));
    // The variable still held 1.9 from the first call, so this shows that the gate clears it for
    // an unlisted plugin.
    EXPECT_EQ(minVersion, QString());
    EXPECT_FALSE(TPluginVersionGate::IsUpdateOffered(crawler.FindById(QStringLiteral("neu")), nullptr));
}

TEST(PluginVersionGateTest, VersionsCompareAsTextAndBuildsAsDottedNumbers)
{
    const struct
    {
        const char* version;
        const char* build;
        TSystemSettingsPlugin listed;
        bool tooOld;
        bool offered;
        bool forced;
    } cases[] = {
        // version build          curr    min     minBuild   too old offered forced
        {"1.10", "2.0.0.10", {"p", "", "", "1.10", "1.9", ""}, true, false, false},
        {"1.9", "2.0.0.10", {"p", "", "", "1.9", "1.9", "2.0.0.9"}, false, false, false},
        {"1.9", "2.0.0.8", {"p", "", "", "1.9", "1.9", "2.0.0.9"}, true, false, true},
        {"1.2", "5", {"p", "", "", "1.3", "1.0", "5"}, false, true, false},
        {"1.2", "5", {"p", "", "", "1.3", "1.3", "5"}, true, false, true},
        {"1.2", "4", {"p", "", "", "1.2", "1.0", "5"}, true, false, true},
        {"1.2", "5", {"p", "", "", "", "", ""}, false, false, false},
        {"", "", {"p", "", "", "1.0", "", ""}, false, true, false},
        {"1.0", "Version Info Not Available", {"p", "", "", "1.0", "1.0", ""}, false, false, false},
        {"1.0", "Version Info Not Available", {"p", "", "", "1.0", "1.0", "1"}, true, false, true},
    };
    for (const auto& c : cases) {
        const QString v = QString::fromLatin1(c.version);
        const QString b = QString::fromLatin1(c.build);
        const auto where = std::string(c.version) + " / " + c.build;
        // These overloads take plain strings, so the rules can be tested without plugin files or
        // settings.
        EXPECT_EQ(TPluginVersionGate::IsTooOld(v, b, c.listed.MinVersion, c.listed.MinBuild), c.tooOld)
            << where;
        EXPECT_EQ(TPluginVersionGate::IsUpdateOffered(v, b, c.listed), c.offered) << where;
        EXPECT_EQ(TPluginVersionGate::IsUpdateForced(v, b, c.listed), c.forced) << where;
    }
    // Offers and forced updates need a plugin that is installed.
    TPluginInfo offered;
    // The listed values 9 lie above anything the plugin has, so a version comparison alone would
    // call for an update. That the plugin is not installed must decide first.
    const TSystemSettingsPlugin listed{QStringLiteral("p"), {}, {}, QStringLiteral("9"), QStringLiteral("9"),
                                       QStringLiteral("9")};
    EXPECT_FALSE(TPluginVersionGate::IsUpdateOffered(&offered, &listed));
    EXPECT_FALSE(TPluginVersionGate::IsUpdateForced(&offered, &listed));
    // A null plugin is accepted and treated like one that is not installed.
    EXPECT_FALSE(TPluginVersionGate::IsUpdateForced(nullptr, &listed));
}

} // namespace
} // namespace kvr
