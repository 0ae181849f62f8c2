// Running plugins built as real shared objects: the order of the exports, the answers of Run2 and Run
// turned into checked positions, the callbacks, and every way a run is refused.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/plugins/pluginhost.h"
#include "business/plugins/pluginpositionfactory.h"
#include "business/plugins/pluginrunner.h"
#include "settings/core/settingsarchive.h"
#include "settings/plugins/plugininfo.h"
#include "support/homearchivefixture.h"
#include "support/photojpeg.h"
#include "support/preisfixture.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// The two articles differ in plugintitle: 101 takes over the title a plugin supplies, 102 does
// not. The position tests rely on that difference.
std::shared_ptr<const TArtikelKatalog> Katalog()
{
    static const char* const xml = R"(<artikelstamm version="1">
  <systemarticles><cd>102</cd><basefee>102</basefee><delivery>102</delivery></systemarticles>
  <categories><category id="A" name="Linie A" defaultartikel="101"/></categories>
  <groups><group id="1" name="Abzüge"/></groups>
  <articles>
    <article number="101" name="Fotobuch" dsc="101" active="True"><group>1</group><preis>9,5</preis>
      <plugintitle>True</plugintitle></article>
    <article number="102" name="Seite" dsc="102" active="True"><group>1</group><preis>0,5</preis></article>
  </articles>
</artikelstamm>)";
    return test::LoadKatalog(QByteArray(xml));
}

/// Records what the plugin asked of the windows; the editor answers `editAnswer`.
class RecordingHost : public IPluginHost
{
public:
    // Notes the bare file name, because the folder is a temporary one that changes with each run.
    // The size comes from the article passed in, so the test can see which dimensions the runner
    // put there.
    std::optional<TEditResult> EditImage(const QString& fileName, int angle, const TArtikel& artikel) override
    {
        edits << QStringLiteral("%1 %2 %3x%4")
                     .arg(QFileInfo(fileName).fileName())
                     .arg(angle)
                     .arg(artikel.Width())
                     .arg(artikel.Height());
        return editAnswer;
    }
    void ViewImage(const QString& fileName, int angle) override
    {
        views << QStringLiteral("%1 %2").arg(QFileInfo(fileName).fileName()).arg(angle);
    }
    void ShowPriceList(const QStringList& articleNumbers) override { priceLists << articleNumbers.join(';'); }

    // Empty by default, which is how the editor reports that the user cancelled.
    std::optional<TEditResult> editAnswer;
    QStringList edits;
    QStringList views;
    QStringList priceLists;
};

/// A program folder with plugins installed from the sample shared objects and a work folder.
class PluginRunnerTest : public test::HomeArchiveTest
{
protected:
    PluginRunnerTest() : HomeArchiveTest(QStringLiteral("system.zip")) {}

    void SetUp() override
    {
        // The base fixture has to be ready before the program and work folders are used.
        HomeArchiveTest::SetUp();
        ASSERT_TRUE(m_program.isValid());
        ASSERT_TRUE(QDir().mkpath(Work()));
    }

    QString AppDir() const { return m_program.path(); }
    QString Work() const { return AppDir() + QStringLiteral("/work"); }
    QString WorkFile(const QString& name) const { return Work() + QLatin1Char('/') + name; }

    /// plugins/<sample>/<sample>.so with a descriptor of version `version`, loaded.
    std::unique_ptr<TPluginInfo> Install(const QString& sample,
                                         const QString& version = QStringLiteral("1.0"))
    {
        const QString folder = AppDir() + QStringLiteral("/plugins/") + sample;
        // A function that returns a value cannot use the ASSERT macros, so a failed step here is
        // reported but does not stop the test.
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString so = folder + QLatin1Char('/') + sample + QStringLiteral(".so");
        // QFile::copy does not overwrite. Tests that install the same sample several times have to
        // remove the plugins folder in between.
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(KVR_TEST_PLUGIN_BIN "/") + sample + QStringLiteral(".so"), so));
        // The descriptor lies beside the shared object in a password-protected archive; its
        // version is the one checked against the minimum version.
        TSettingsArchive::WriteEntry(
            folder + QStringLiteral("/system.zip"), QStringLiteral("system.xml"),
            QStringLiteral("<system version=\"%1\"><id>%2</id><name>Assistent %2</name></system>")
                .arg(version, sample)
                .toUtf8(),
            TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
            TSettingsArchive::WriteMode::NewArchive);
        auto info = std::make_unique<TPluginInfo>(so, AppDir());
        info->Load();
        return info;
    }

    // The screen resolution stays unset here, so its export is not called unless a test fills it
    // in. Reloads are only counted, which lets a test tell the two answer paths apart.
    TPluginRunSettings Settings()
    {
        TPluginRunSettings settings;
        settings.appDir = AppDir();
        settings.workFolder = Work();
        settings.resizeMode = QStringLiteral("stretchblt");
        settings.debugLogging = true;
        settings.country = QStringLiteral("D");
        settings.qualityFactor = [](const QString&) { return 80; };
        settings.reloadUserSettings = [this] { ++m_reloads; };
        return settings;
    }

    // Created at the first call and kept, so Positions() after Execute() asks the same runner.
    // Tests that need other settings or another host build their own.
    TPluginRunner& Runner()
    {
        if (!m_runner)
            m_runner = std::make_unique<TPluginRunner>(Settings(), m_host, *m_katalog);
        return *m_runner;
    }

    // The sample plugins append one line per call, as name=value, to calls.txt in the work folder.
    // Tests that run several plugins delete the file in between, or they would see the earlier
    // lines as well.
    QStringList Calls() const
    {
        return QString::fromUtf8(test::ReadAll(WorkFile(QStringLiteral("calls.txt"))))
            .split('\n', Qt::SkipEmptyParts);
    }

    /// A picture in the work folder (or at `path`), with its MD5 as the checksum text.
    QString Picture(const QString& path)
    {
        EXPECT_TRUE(test::WriteJpeg(path, test::PhotoLike(60, 40)));
        // Upper-case hex, the same form in which the position stores its checksum.
        return QString::fromLatin1(
            QCryptographicHash::hash(test::ReadAll(path), QCryptographicHash::Md5).toHex().toUpper());
    }

    // Wraps the given positions in the document that the sample's Run2 hands back. The text is not
    // checked, so a stray end tag gives the case with broken XML.
    void Answer(const QString& positions)
    {
        ASSERT_TRUE(test::WriteAll(
            WorkFile(QStringLiteral("answer.xml")),
            (QStringLiteral("<answer><positionen>") + positions + QStringLiteral("</positionen></answer>"))
                .toUtf8()));
    }

    // Contains only what a valid position needs, with count 1 and price 1,0. Further elements go
    // in through extra, for instance an id that is already taken.
    QString Position(const QString& article, const QString& file, const QString& extra = QString()) const
    {
        return QStringLiteral("<p><artikelnr>%1</artikelnr><filename>%2</filename><anzahl>1</anzahl>"
                              "<preis>1,0</preis>%3</p>")
            .arg(article, file, extra);
    }

    QTemporaryDir m_program;
    std::shared_ptr<const TArtikelKatalog> m_katalog = Katalog();
    RecordingHost m_host;
    TAuftrag m_auftrag;
    int m_reloads = 0;
    // Declared last and so destroyed first, while the host, the catalogue and the program folder
    // it was built with still exist.
    std::unique_ptr<TPluginRunner> m_runner;
};

// The sample exports everything the runner looks for. Setting each optional value therefore gives
// the complete sequence: settings first, then callbacks, the run, the browse folder and the
// unloading.
TEST_F(PluginRunnerTest, CallsThePresentExportsInTheirOrderAndUnloadsLast)
{
    const auto plugin = Install(QStringLiteral("runboth"));
    TPluginRunSettings settings = Settings();
    settings.screenResolution = QStringLiteral("1024x768");
    TPluginRunner runner(settings, m_host, *m_katalog);
    runner.SetBrowseDrive(QLatin1Char('C'));
    runner.SetBrowseFolder(QStringLiteral("/bilder"));
    int unloadedEvents = 0;
    runner.SetOnPluginUnloaded([&] { ++unloadedEvents; });

    // No answer.xml has been written, so the plugin returns an empty answer and the run ends
    // without positions.
    runner.Execute(*plugin, QStringLiteral("'a','b'"), m_auftrag);

    // Run is present too, but only Run2 runs; GetBrowseDir's second answer is kept.
    EXPECT_EQ(Calls(),
              (QStringList{"SetBrowseDrive=C", "SetBrowseInitialDir=/bilder", "SetScreenResolution=1024x768",
                           "SetImageResizeMode=stretchblt", "SetDebugLogging=1", "SetPluginData='a','b'",
                           "SetCountry=D", "SetWorkingDirectory=", "RegisterImageViewerCallback3=",
                           "RegisterImageViewerReadOnlyCallback2=", "RegisterPreislisteCallback=", "Run2=",
                           "GetBrowseDir=", "GetBrowseDir=", "unloaded="}));
    // GetBrowseDir is called twice and the sample numbers its answers, hence the ending -2.
    EXPECT_EQ(runner.BrowseFolder(), WorkFile(QStringLiteral("browsed-2")));
    EXPECT_EQ(unloadedEvents, 1);
    EXPECT_EQ(m_reloads, 1) << "an empty answer still reloads the user settings";
    EXPECT_TRUE(runner.Positions().empty());
}

TEST_F(PluginRunnerTest, LeavesOutTheExportsWithoutAValue)
{
    const auto plugin = Install(QStringLiteral("runboth"));
    Runner().Execute(*plugin, QString(), m_auftrag);
    // Drive, folder, screen resolution and plugin data are empty here and their exports are
    // skipped. SetWorkingDirectory and the callbacks are still called.
    EXPECT_EQ(Calls(), (QStringList{"SetImageResizeMode=stretchblt", "SetDebugLogging=1", "SetCountry=D",
                                    "SetWorkingDirectory=", "RegisterImageViewerCallback3=",
                                    "RegisterImageViewerReadOnlyCallback2=", "RegisterPreislisteCallback=",
                                    "Run2=", "GetBrowseDir=", "GetBrowseDir=", "unloaded="}));
}

// Runs an answer with a parent and a child through the checks and compares each field, including
// those that change on the way.
TEST_F(PluginRunnerTest, Run2AnswerBecomesCheckedPositions)
{
    const auto plugin = Install(QStringLiteral("runboth"));
    const QString book = WorkFile(QStringLiteral("buch.jpg"));
    const QString page = WorkFile(QStringLiteral("seite.jpg"));
    const QString bookSum = Picture(book);
    const QString pageSum = Picture(page);
    Picture(WorkFile(QStringLiteral("buch_t.jpg")));
    // An id above 32 bits keeps its low 32 bits; the price has a decimal comma.
    Answer(QStringLiteral("<p><artikelnr> 101 </artikelnr><bezeichnung>Urlaub 2026</bezeichnung>"
                          "<positionid>4294967303</positionid><filename>%1</filename><anzahl>2</anzahl>"
                          "<preis>12,5</preis><artikelSeitePositionCnt>1</artikelSeitePositionCnt>"
                          "<filenamethumbnail>%2</filenamethumbnail></p>")
               .arg(book, WorkFile(QStringLiteral("buch_t.jpg"))) +
           QStringLiteral("<p><artikelnr>102</artikelnr><bezeichnung>S1</bezeichnung><parentid>7</parentid>"
                          "<filename>%1</filename><anzahl>2</anzahl><preis>0</preis></p>")
               .arg(page));

    Runner().Execute(*plugin, QString(), m_auftrag);

    auto& positions = Runner().Positions();
    ASSERT_EQ(positions.size(), 2u);
    const TAuftragPositionBild& parent = *positions[0].position;
    EXPECT_EQ(parent.ArtikelNr(), QStringLiteral("101"));
    EXPECT_EQ(parent.Text(), QStringLiteral("Urlaub 2026")) << "the article allows a plugin title";
    EXPECT_EQ(parent.AuspraegungCodes(), QStringLiteral("Urlaub 2026"));
    EXPECT_EQ(parent.PositionId(), 7);
    EXPECT_EQ(parent.ParentId(), 0);
    EXPECT_EQ(parent.Anzahl(), 2);
    EXPECT_DOUBLE_EQ(parent.Preis(), 12.5);
    EXPECT_DOUBLE_EQ(parent.PreisBasis(), 12.5);
    EXPECT_EQ(parent.ArtikelSeitePositionCnt(), 1);
    EXPECT_TRUE(parent.SystemPosition());
    // The full path from the answer is split into file name and folder.
    EXPECT_EQ(parent.Filename(), QStringLiteral("buch.jpg"));
    EXPECT_EQ(parent.Directory(), Work());
    EXPECT_EQ(parent.Checksum(), bookSum);
    EXPECT_EQ(positions[0].thumbnailFileName, WorkFile(QStringLiteral("buch_t.jpg")));

    const TAuftragPositionBild& child = *positions[1].position;
    // The title is kept in AuspraegungCodes() for both positions; only Text() depends on the
    // article.
    EXPECT_EQ(child.Text(), QString()) << "the article allows no plugin title";
    EXPECT_EQ(child.AuspraegungCodes(), QStringLiteral("S1"));
    EXPECT_EQ(child.ParentId(), 7);
    EXPECT_TRUE(child.HasParent());
    EXPECT_EQ(child.Checksum(), pageSum);
    EXPECT_EQ(m_reloads, 1);
}

// Uses the sample that answers through objects instead of XML. The results must match in kind, but
// the price arrives in hundredths and no user settings are reloaded.
TEST_F(PluginRunnerTest, RunAnswersThroughThePositionInterface)
{
    const auto plugin = Install(QStringLiteral("runlist"));
    const QString sum = Picture(WorkFile(QStringLiteral("a.jpg")));
    Picture(WorkFile(QStringLiteral("b.jpg")));
    // The fields are article with title, price in hundredths, count, file, thumbnail, id and
    // parent id. In the first row 1250 becomes 12.5 and "-" stands for no thumbnail; the second
    // row has parent 9, the id of the first.
    ASSERT_TRUE(test::WriteAll(WorkFile(QStringLiteral("list.txt")),
                               QStringLiteral("101 Mein Buch|1250|3|%1|-|9|0\n102|50|1|%2|%1|0|9\n")
                                   .arg(WorkFile(QStringLiteral("a.jpg")), WorkFile(QStringLiteral("b.jpg")))
                                   .toUtf8()));

    Runner().Execute(*plugin, QString(), m_auftrag);

    auto& positions = Runner().Positions();
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].position->ArtikelNr(), QStringLiteral("101"));
    EXPECT_EQ(positions[0].position->Text(), QStringLiteral("Mein Buch"));
    // On this path the title goes only into Text(); the XML answer fills AuspraegungCodes() as
    // well.
    EXPECT_EQ(positions[0].position->AuspraegungCodes(), QString());
    EXPECT_DOUBLE_EQ(positions[0].position->PreisBasis(), 12.5);
    EXPECT_EQ(positions[0].position->Anzahl(), 3);
    EXPECT_EQ(positions[0].position->PositionId(), 9);
    EXPECT_EQ(positions[0].position->Checksum(), sum);
    EXPECT_EQ(positions[1].position->ArtikelNr(), QStringLiteral("102"));
    EXPECT_EQ(positions[1].position->ParentId(), 9);
    EXPECT_EQ(positions[1].thumbnailFileName, WorkFile(QStringLiteral("a.jpg")));
    // The plugin's objects are released before it is unloaded; the list path reloads nothing.
    const QStringList calls = Calls();
    // Compares only the tail from Run on. Both objects must be released before the library goes,
    // because their code lives in it.
    EXPECT_EQ(calls.mid(calls.indexOf("Run=")), (QStringList{"Run=", "released=0", "released=1",
                                                             "GetBrowseDir=", "GetBrowseDir=", "unloaded="}));
    EXPECT_EQ(m_reloads, 0);
}

// Runs the same callbacks once with an edited picture and once with a cancelled editor. The first
// number of the edit line is 0 after saving and 1 after cancelling; then the two 7s must come back
// unchanged.
TEST_F(PluginRunnerTest, CallbacksReachTheHostAndKeepTheOutValuesWhenCancelled)
{
    const struct
    {
        const char* name;
        bool saved;
        const char* editCall;
    } cases[] = {
        {"saved", true, "edit=0,1,1"},
        {"cancelled", false, "edit=1,7,7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes calls.txt and the picture of the previous round. The plugins folder goes as
        // well, since Install() cannot copy over an existing file.
        QDir(Work()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Work()));
        QDir(AppDir() + QStringLiteral("/plugins")).removeRecursively();
        const auto plugin = Install(QStringLiteral("runboth"));
        const QString edit = WorkFile(QStringLiteral("edit.jpg"));
        Picture(edit);
        const QByteArray before = test::ReadAll(edit);
        // Tells the sample which article and size to pass to the editor. The article itself has no
        // size in the catalogue, so the recorded 20x30 can only come from here.
        ASSERT_TRUE(test::WriteAll(WorkFile(QStringLiteral("callbacks.txt")), "101 20,30\n"));
        RecordingHost host;
        if (c.saved)
            host.editAnswer = IPluginHost::TEditResult{test::PhotoLike(40, 60), true};
        TPluginRunner runner(Settings(), host, *m_katalog);

        runner.Execute(*plugin, QString(), m_auftrag);

        EXPECT_EQ(host.edits, QStringList{"edit.jpg 90 20x30"});
        EXPECT_EQ(host.views, QStringList{"edit.jpg 90"});
        EXPECT_EQ(host.priceLists, QStringList{"101;102"});
        const QStringList calls = Calls();
        EXPECT_TRUE(calls.contains(QString::fromLatin1(c.editCall))) << calls.join(' ').toStdString();
        EXPECT_TRUE(calls.contains("view=0"));
        EXPECT_TRUE(calls.contains("price=0"));
        if (c.saved) {
            // Turned back by the angle the plugin showed it with.
            EXPECT_EQ(QImage(edit).size(), QSize(60, 40));
            EXPECT_NE(test::ReadAll(edit), before);
        } else {
            EXPECT_EQ(test::ReadAll(edit), before);
        }
    }
}

// Each case runs against the same order, which has one position with id 5. Whatever the reason for
// the refusal, the runner must end without positions and the order must stay as it was.
TEST_F(PluginRunnerTest, RefusedRunsAndAnswersLeaveNothing)
{
    // Lies in the program folder beside the work folder, so it exists and is readable but is not
    // below the work folder.
    const QString outside = AppDir() + QStringLiteral("/fremd.jpg");
    Picture(outside);
    Picture(WorkFile(QStringLiteral("a.jpg")));
    ASSERT_TRUE(QFile::link(outside, WorkFile(QStringLiteral("link.jpg"))));
    auto& existing = m_auftrag.Positionen().Add(std::make_unique<TAuftragPositionBild>());
    existing.SetPositionId(5);
    // Stands before the bad position in many of the answers, so a runner that kept what it had
    // accepted so far would be noticed.
    const QString good = Position(QStringLiteral("101"), WorkFile(QStringLiteral("a.jpg")));

    // The expected text may be only a part of the message. %so stands for the path of the
    // installed library, which is known only once the case runs.
    const struct
    {
        const char* name;
        const char* sample;
        const char* version;
        QString answer;
        QString expected;
    } cases[] = {
        {"neither Run2 nor Run", "runnone", "1.0", {}, "Could not locate method LoadPlugin"},
        {"cannot load", "runbroken", "1.0", {}, "Could not load module %so"},
        {"too old",
         "runboth",
         "0.9",
         {},
         "Plugin version 0.9 (build 3.0.0.1) is too old, min. version is 1.0 (build 2.0.0.0)"},
        {"unknown article", "runboth", "1.0",
         good + Position(QStringLiteral("999"), WorkFile(QStringLiteral("a.jpg")),
                         QStringLiteral("<bezeichnung>X</bezeichnung>")),
         "Artikel '999', 'X' ist nicht vorhanden."},
        {"id of the order", "runboth", "1.0",
         good + Position(QStringLiteral("101"), WorkFile(QStringLiteral("a.jpg")),
                         QStringLiteral("<positionid>5</positionid>")),
         "PositionId not unique"},
        {"file outside the work folder", "runboth", "1.0", good + Position(QStringLiteral("101"), outside),
         TPluginPositionFactory::OutsideWorkFolderText(outside)},
        {"link out of the work folder", "runboth", "1.0",
         good + Position(QStringLiteral("101"), WorkFile(QStringLiteral("link.jpg"))),
         TPluginPositionFactory::OutsideWorkFolderText(WorkFile(QStringLiteral("link.jpg")))},
        {"relative file", "runboth", "1.0", good + Position(QStringLiteral("101"), QStringLiteral("a.jpg")),
         TPluginPositionFactory::OutsideWorkFolderText(QStringLiteral("a.jpg"))},
        {"missing count", "runboth", "1.0",
         good + QStringLiteral("<p><artikelnr>101</artikelnr><filename>%1</filename><preis>1</preis></p>")
                    .arg(WorkFile(QStringLiteral("a.jpg"))),
         "Child anzahl not found"},
        {"no XML", "runboth", "1.0", QStringLiteral("</p>"), "not a valid XML document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(AppDir() + QStringLiteral("/plugins")).removeRecursively();
        QFile::remove(WorkFile(QStringLiteral("calls.txt")));
        const auto plugin = Install(QString::fromLatin1(c.sample), QString::fromLatin1(c.version));
        // A null answer means that no answer file is present, which is different from an empty
        // one. The file of the previous case has to be deleted, or the plugin would return it
        // again.
        if (!c.answer.isNull())
            Answer(c.answer);
        else
            QFile::remove(WorkFile(QStringLiteral("answer.xml")));
        TPluginRunSettings settings = Settings();
        // The entry is in upper case but applies to the sample runboth, so case does not matter.
        // Version 1.0 meets the minimum and passes; 0.9 does not.
        settings.pluginVersions.push_back(TSystemSettingsPlugin{"RUNBOTH", "", "", "1.1", "1.0", "2.0.0.0"});
        TPluginRunner runner(settings, m_host, *m_katalog);

        // Joins message and context with " | ", so both the runner's name and the cause can be
        // compared.
        const QString thrown = test::ThrownContext([&] { runner.Execute(*plugin, QString(), m_auftrag); });

        QString expected = c.expected;
        expected.replace(QStringLiteral("%so"), plugin->DllPath());
        EXPECT_TRUE(
            thrown.startsWith(QStringLiteral("TPluginRunner.Execute | ") + expected) ||
            (thrown.startsWith(QStringLiteral("TPluginRunner.Execute | ")) && thrown.contains(expected)))
            << thrown.toStdString();
        EXPECT_TRUE(runner.Positions().empty());
        // The library was already loaded when the missing exports were noticed, so it has to be
        // unloaded on this path too.
        if (QString::fromLatin1(c.sample) == QStringLiteral("runnone")) {
            EXPECT_TRUE(Calls().endsWith(QStringLiteral("unloaded="))) << "the library is unloaded";
        }
        if (QString::fromLatin1(c.version) == QStringLiteral("0.9")) {
            EXPECT_TRUE(Calls().isEmpty()) << "a plugin that is too old is never loaded";
        }
    }
    // Still only the position added at the start, after all the refused runs.
    EXPECT_EQ(m_auftrag.Positionen().Count(), 1);
}

// Tries four paths to a working library that are refused because of where it lies. Every one of
// these files could be loaded, so a missing check would show up in calls.txt.
TEST_F(PluginRunnerTest, LoadsOnlyFromBelowThePluginsFolder)
{
    const auto installed = Install(QStringLiteral("runboth"));
    const QString outsideCopy = AppDir() + QStringLiteral("/runboth.so");
    ASSERT_TRUE(QFile::copy(installed->DllPath(), outsideCopy));
    ASSERT_TRUE(QDir().mkpath(AppDir() + QStringLiteral("/plugins/link")));
    // Folder and file name follow the usual plugin layout, so only the target of the link reveals
    // that the library lies elsewhere.
    ASSERT_TRUE(QFile::link(outsideCopy, AppDir() + QStringLiteral("/plugins/link/link.so")));
    // The second path starts with the plugins folder but leaves it through "..". The last one is
    // directly in the plugins folder, which is not enough: a plugin needs a folder of its own
    // below it.
    const QString paths[] = {
        outsideCopy,
        AppDir() + QStringLiteral("/plugins/../runboth.so"),
        AppDir() + QStringLiteral("/plugins/link/link.so"),
        AppDir() + QStringLiteral("/plugins/runboth.so"),
    };
    ASSERT_TRUE(QFile::copy(outsideCopy, paths[3]));
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QFile::remove(WorkFile(QStringLiteral("calls.txt")));
        // The descriptor is not loaded, so the refusal can rest only on the path.
        const TPluginInfo plugin(path, AppDir());
        EXPECT_EQ(test::ThrownContext([&] { Runner().Execute(plugin, QString(), m_auftrag); }),
                  QStringLiteral("TPluginRunner.Execute | ") + TPluginRunner::OutsidePluginsText(path));
        EXPECT_FALSE(QFile::exists(WorkFile(QStringLiteral("calls.txt"))));
    }
}

// Fills the temp folder with a real subfolder, a link to a folder and a link to a file. The first
// must go with its content, the links without touching what they point to.
TEST_F(PluginRunnerTest, ClearingTheWorkFolderRemovesLinksNotTheirTargets)
{
    const QString keep = AppDir() + QStringLiteral("/behalten.jpg");
    Picture(keep);
    ASSERT_TRUE(QDir().mkpath(WorkFile(QStringLiteral("temp/sub"))));
    Picture(WorkFile(QStringLiteral("temp/sub/x.jpg")));
    // Points to the program folder, which contains the work folder itself. Following it while
    // deleting would take the plugins and behalten.jpg along.
    ASSERT_TRUE(QFile::link(AppDir(), WorkFile(QStringLiteral("temp/ordner"))));
    ASSERT_TRUE(QFile::link(keep, WorkFile(QStringLiteral("temp/datei.jpg"))));

    Runner().ClearWorkingDirectory();

    EXPECT_TRUE(QDir(WorkFile(QStringLiteral("temp"))).isEmpty());
    // The file can be reached through both links, so one check covers the two of them.
    EXPECT_TRUE(QFile::exists(keep));
}

} // namespace
} // namespace kvr
