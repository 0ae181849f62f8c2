// The system settings: the shipped archive, defaults, required elements and the lookups.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "settings/core/settingsarchive.h"
#include "support/settingsfixture.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {
namespace {

// Holds what the load requires and leaves out optional elements such as httptimeout, resizemethod
// and news, so their defaults show. Some entries are deliberately uneven: two servers share id 7,
// one of them is an element named s, and the case of jpg and TIF, JPG and png is mixed. Tests
// derive their variants by replacing text such as <dpi>, so those strings must stay unique here.
const QByteArray kMinimalXml = R"(<system version="20240301">
  <files><file>jpg</file><file>TIF</file></files>
  <internet>
    <urls>
      <version>/v</version><system>/s</system><order>/o</order><check>/c</check><upload>/u</upload>
      <articles>/a</articles><bon>/b</bon><card>/cc</card>
      <register>/r</register><dealer>/d</dealer><download>/dl</download><homepage>/h</homepage><faq>/f</faq>
    </urls>
    <servers>
      <server id="3">first:pw@one.invalid</server>
      <s id="7">a:b:c@two.invalid:21</s>
      <server id="7">later:x@three.invalid</server>
    </servers>
  </internet>
  <qualityfactor><JPG>85</JPG><png>70</png></qualityfactor>
  <imagequalities>
    <q title="klein" width="640" height="480" filename="q1.png"/>
    <q title="gross" width="3000" height="2000" filename="q2.png"/>
  </imagequalities>
  <transfersizes><size name="10x15.jpg">600</size></transfersizes>
  <pluginversions><Kalender title="K" description="D" currVersion="2.1" minVersion="2.0" minBuild="12"/></pluginversions>
  <dpi>300</dpi><minsize>50</minsize><warnsize>80</warnsize>
</system>)";

// Gives the document without the one element at path, which is relative to the root and may
// contain slashes, as in internet/urls/faq. A QDomElement is a handle onto the document's own
// node, so removing it through its parent changes the document that is serialized afterwards.
QByteArray Without(const QByteArray& xml, const QString& path)
{
    QDomDocument document = TSettings::ParseXml(xml);
    QDomElement element = TXmlTools::RequiredChild(document.documentElement(), path);
    element.parentNode().removeChild(element);
    return TSettings::SerializeXml(document);
}

class SystemSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseStagedInstallationConfig();
        // The home folder must exist before a test puts system.zip there; QFile::copy, for one,
        // does not create missing folders.
        QDir().mkpath(TLogFile::GetHomeDir());
    }

    QString HomeArchive() const { return TLogFile::GetHomeDir() + QStringLiteral("/system.zip"); }

    // Goes through a real archive in the home folder rather than handing the XML to the parser, so
    // the load covers unpacking as well. Tests call it repeatedly on the same path, which is why
    // each call starts a new archive instead of adding to the previous one.
    std::unique_ptr<TKvrSystemSettings> LoadXml(const QByteArray& xml)
    {
        TSettingsArchive::WriteEntry(HomeArchive(), QStringLiteral("system.xml"), xml,
                                     TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                     TSettingsArchive::WriteMode::NewArchive);
        return TSettings::Create<TKvrSystemSettings>();
    }

    /// The innermost messages of a failed load, joined.
    QString LoadError(const QByteArray& xml)
    {
        // Only ApplicationException is turned into text; another exception type leaves the helper
        // and fails the test. A load that succeeds gives an empty string, which cannot satisfy the
        // startsWith and contains checks of the callers, so an unexpected success is noticed
        // there.
        try {
            LoadXml(xml);
        } catch (const ApplicationException& e) {
            QStringList texts;
            for (const auto& line : e.Context())
                texts << line.text;
            return texts.join(QStringLiteral(" | "));
        }
        return QString();
    }

    // As a member it is constructed before SetUp runs and lives until the test is over, so it
    // covers the folder creation and the load alike.
    test::ScopedDataHome m_home;
};

TEST_F(SystemSettingsTest, StagedArchivePointsEveryServiceAtTheLabSimulator)
{
    // QFile::copy refuses to overwrite, so this depends on the home folder not holding a
    // system.zip yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_PROGRAM_DIR "/system.zip"), HomeArchive()));
    const auto settings = TSettings::Create<TKvrSystemSettings>();

    // Asserted rather than expected, because the server lookups that follow make no sense with
    // another list.
    ASSERT_EQ(settings->Servers().size(), 2u);
    EXPECT_EQ(settings->DefaultServer().Host, QStringLiteral("127.0.0.1:47180"));
    const TSystemSettingsServer* upload = settings->FindServer(2);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->Host, QStringLiteral("127.0.0.1:47121"));
    EXPECT_EQ(upload->User, QStringLiteral("kvrupload"));
    // The password contains a colon itself, so this also shows that only the first colon ends the
    // user name.
    EXPECT_EQ(upload->Password, QStringLiteral("Up9:Ftp4"));

    const TKvrSystemSettingsUrls& urls = settings->KvrUrls();
    // These entries are paths on the default server and therefore begin with a slash; the group
    // after them consists of complete URLs.
    for (const QString& path :
         {urls.Version, urls.System, urls.Order, urls.Check, urls.Upload, urls.Articles, urls.Bon,
          urls.PluginDownload, urls.PrepareFtp, urls.Support, urls.SupportFile, urls.Register, urls.Dealer,
          urls.Download, urls.Homepage, urls.Faq, urls.Filebase})
        EXPECT_TRUE(path.startsWith(QLatin1Char('/'))) << path.toStdString();
    for (const QString& url : {urls.Card, urls.Pay, urls.News, urls.Agb, urls.OmbralinkNewUser,
                               urls.OmbralinkLogin, urls.OmbralinkHelp})
        EXPECT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:47180/"))) << url.toStdString();

    EXPECT_TRUE(settings->IsSupportedFile(QStringLiteral("urlaub/IMG_0001.JPG")));
    EXPECT_EQ(settings->Dpi(), 300);
    EXPECT_FALSE(settings->ImageQualities().empty());
    EXPECT_FALSE(settings->SupportTopics().empty());
    EXPECT_EQ(settings->SupportTopics().front().GroupTitle, QStringLiteral("Bestellung"));
    EXPECT_FALSE(settings->TransferSizeValue(QStringLiteral("10X15.JPG")).isEmpty());

    // The system settings can be loaded but not saved: Save raises an error instead of quietly
    // doing nothing.
    try {
        settings->Save();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TSystemSettings.Save: Unsupported Method"));
    }
}

TEST_F(SystemSettingsTest, MissingOptionalElementsGiveDefaultsWithTheirWarnings)
{
    // Must exist before the load, because the warnings are logged while the document is being
    // read.
    test::LogCapture log;
    const auto settings = LoadXml(kMinimalXml);
    EXPECT_EQ(settings->Version(), QStringLiteral("20240301"));
    // None of the elements behind the next six values is in the minimal document, so these are the
    // built-in defaults, among them 40 for the megapixel limit and 97 for the burning fill
    // percentage.
    EXPECT_EQ(settings->HttpTimeout(), 0);
    EXPECT_EQ(settings->ResizeMethod(), TResizeMethod::ImageMagick);
    EXPECT_EQ(settings->UploadSizeLimit(), 0);
    EXPECT_FALSE(settings->UploadJpeg2000());
    EXPECT_EQ(settings->ResizeMegapixelMax(), 40);
    EXPECT_EQ(settings->BurningFillPercent(), 97);
    EXPECT_TRUE(settings->SupportTopics().empty());
    EXPECT_TRUE(settings->KvrUrls().News.isEmpty());
    EXPECT_DOUBLE_EQ(settings->MinSize(), 50.0);
    EXPECT_DOUBLE_EQ(settings->WarnSize(), 80.0);
    // Each size becomes one name=value string: the name attribute 10x15.jpg and the element text
    // 600 give "10x15.jpg=600".
    EXPECT_EQ(settings->TransferSizes(), QStringList{"10x15.jpg=600"});

    const QString lines = log.Lines();
    for (const char* line : {"ChildNode httptimeout not found, using default value '0'",
                             "ChildNode resizemethod not found, using default value 'imagemagick'",
                             "ChildNode uploadsizelimit not found, using default value '0'",
                             "ChildNode plugindownload not found, using default value ''",
                             "ChildNode prepareftp not found, using default value ''",
                             "ChildNode agb not found, using default value ''",
                             "ChildNode ombralinkhelp not found, using default value ''"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_FALSE(lines.contains(QStringLiteral("ChildNode news"))) << "news is optional without a warning";
}

TEST_F(SystemSettingsTest, MissingRequiredElementFailsTheLoad)
{
    // The messages come in two forms. Sections are looked up from the root with their whole path,
    // so the message repeats it, as in "Child internet/urls not found". The single addresses are
    // looked up inside the urls element, so only the last name appears: removing
    // internet/urls/order gives "Child order not found".
    const std::vector<std::pair<QString, QString>> cases = {
        {"files", "Child files not found"},
        {"internet/urls", "Child internet/urls not found"},
        {"internet/servers", "Child internet/servers not found"},
        {"transfersizes", "Child transfersizes not found"},
        {"pluginversions", "Child pluginversions not found"},
        {"dpi", "Child dpi not found"},
        {"minsize", "Child minsize not found"},
        {"warnsize", "Child warnsize not found"},
        {"internet/urls/order", "Child order not found"},
        {"internet/urls/articles", "Child articles not found"},
        {"internet/urls/register", "Child register not found"},
        {"internet/urls/faq", "Child faq not found"},
    };
    for (const auto& [path, message] : cases) {
        const QString error = LoadError(Without(kMinimalXml, path));
        // The outermost context comes first and carries the step the load had reached, here 3 in
        // every case; the cause follows after the separator. Removing dpi thus gives "error in
        // TKvrSystemSettings.Load@3 | Child dpi not found".
        EXPECT_TRUE(error.startsWith(QStringLiteral("error in TKvrSystemSettings.Load@3 | ") + message))
            << path.toStdString() << ": " << error.toStdString();
    }

    // A missing address can be logged with its empty default and still fail the load: faq is in
    // the list of required elements above and also leaves the warning expected here.
    test::LogCapture log;
    LoadError(Without(kMinimalXml, QStringLiteral("internet/urls/faq")));
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("ChildNode faq not found, using default value ''")));
}

TEST_F(SystemSettingsTest, BadListEntriesNameTheirPlace)
{
    QByteArray badGroup = kMinimalXml;
    // The topic sits directly in a section, with no group between them. The load checks the name
    // of a topic's parent, and the message reports the name it found.
    badGroup.replace("<dpi>", "<support><section title=\"S\"><topic title=\"T\"/></section></support><dpi>");
    const QString groupError = LoadError(badGroup);
    EXPECT_TRUE(groupError.contains(QStringLiteral(
        "TKvrSystemSettings.LaodSupportTopicGroup | "
        "TSystemSettingsSupportTopic.Load: topic parent is supposed to be group and is section")))
        << groupError.toStdString();

    QByteArray badQuality = kMinimalXml;
    // Only the smaller quality has width 640, so exactly one entry is damaged. The number is not
    // replaced by a default; the conversion error is passed on below the name of the loading
    // method.
    badQuality.replace("width=\"640\"", "width=\"wide\"");
    EXPECT_TRUE(LoadError(badQuality)
                    .contains(QStringLiteral("error in TSystemSettingsImageQuality.Load | "
                                             "'wide' is not a valid integer value")));

    QByteArray badMethod = kMinimalXml;
    // An unknown method name is an error, unlike a missing element, which falls back to
    // imagemagick.
    badMethod.replace("<dpi>", "<resizemethod>bicubic</resizemethod><dpi>");
    EXPECT_TRUE(LoadError(badMethod).contains(QStringLiteral("Invalid ResizeMethod bicubic")));
}

TEST(SystemSettingsServer, ParseServerSplitsAtTheFirstColonAndTheFollowingAt)
{
    struct Case
    {
        QString text, user, password, host;
    };
    // The user ends at the first colon, the password at the first @ after it, and the rest is the
    // host. In "u:p@h@x" the colon is at index 1 and the @ at index 3, which leaves "h@x" as host.
    // In the first case the later colons therefore stay in the password and in the host's port.
    // Text with neither separator is all host.
    const std::vector<Case> cases = {
        {"kvrupload:Up9:Ftp4@127.0.0.1:47121", "kvrupload", "Up9:Ftp4", "127.0.0.1:47121"},
        {"user:pass@host", "user", "pass", "host"},
        {"u:p@h@x", "u", "p", "h@x"},
        {"hostonly", "", "", "hostonly"},
        {"u:@h", "u", "", "h"},
    };
    for (const Case& c : cases) {
        TSystemSettingsServer server;
        TSystemSettings::ParseServer(server, c.text);
        EXPECT_EQ(server.User, c.user) << c.text.toStdString();
        EXPECT_EQ(server.Password, c.password) << c.text.toStdString();
        EXPECT_EQ(server.Host, c.host) << c.text.toStdString();
    }
    // The fields are given in the order id, host, user, password. Assigning copies the last three
    // and keeps the target's own id.
    TSystemSettingsServer target{5, "h", "u", "p"};
    TSystemSettings::AssignServer(target, TSystemSettingsServer{9, "h2", "u2", "p2"});
    EXPECT_EQ(target.Id, 5);
    EXPECT_EQ(target.Host + target.User + target.Password, QStringLiteral("h2u2p2"));
}

TEST_F(SystemSettingsTest, Lookups)
{
    const auto settings = LoadXml(kMinimalXml);

    // The default is the first server in document order, here the one with id 3, not one chosen by
    // its id.
    EXPECT_EQ(settings->DefaultServer().User, QStringLiteral("first"));
    ASSERT_NE(settings->FindServer(7), nullptr);
    EXPECT_EQ(settings->FindServer(7)->User, QStringLiteral("later")) << "the last server with the id";
    EXPECT_EQ(settings->FindServer(8), nullptr);
    // The entry at index 1 is the element named s, so the list takes servers whatever their
    // element is called. It also keeps both entries with id 7, although the lookup reaches only
    // one.
    EXPECT_EQ(settings->Servers().at(1).Password, QStringLiteral("b:c"));

    // Case is ignored on both sides: the list has TIF and the file name tif. The extension is
    // taken from the file name alone, so the dot in the folder dir.jpg does not count.
    EXPECT_TRUE(settings->IsSupportedFile(QStringLiteral("a.tif")));
    EXPECT_TRUE(settings->IsSupportedFile(QStringLiteral("dir.jpg/b.JPG")));
    EXPECT_FALSE(settings->IsSupportedFile(QStringLiteral("dir.jpg/noextension")));
    EXPECT_FALSE(settings->IsSupportedFile(QStringLiteral("a.png")));

    // The extension JPEG uses the factor listed for JPG. An extension without an entry, such as
    // bmp, gets 90.
    EXPECT_EQ(settings->GetQualityFactor(QStringLiteral("IMG.JPEG")), 85);
    EXPECT_EQ(settings->GetQualityFactor(QStringLiteral("img.jpg")), 85);
    EXPECT_EQ(settings->GetQualityFactor(QStringLiteral("img.PNG")), 70);
    EXPECT_EQ(settings->GetQualityFactor(QStringLiteral("img.bmp")), 90);

    // Orientation does not matter. 3200 x 2100 covers 3000 x 2000 either way round, so both calls
    // must return the same entry, compared here by address.
    const auto* landscape = settings->FindImageQuality(3200, 2100);
    const auto* portrait = settings->FindImageQuality(2100, 3200);
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(landscape, portrait);
    EXPECT_EQ(landscape->Title, QStringLiteral("gross"));
    // With 2000 as the long and 700 as the short side, 3000 x 2000 is out of reach but 640 x 480
    // is covered. Once the short side is 470 it falls below 480, and no entry is left.
    EXPECT_EQ(settings->FindImageQuality(700, 2000)->Title, QStringLiteral("klein"));
    EXPECT_EQ(settings->FindImageQuality(470, 2000), nullptr);

    // The second argument selects the value: 0 the current version, 1 the minimum version, 2 the
    // minimum build. The plugin name is matched without regard to case, and an unlisted plugin
    // gives an empty string rather than an error.
    EXPECT_EQ(settings->GetPluginVersion(QStringLiteral("kalender"), 0), QStringLiteral("2.1"));
    EXPECT_EQ(settings->GetPluginVersion(QStringLiteral("KALENDER"), 1), QStringLiteral("2.0"));
    EXPECT_EQ(settings->GetPluginVersion(QStringLiteral("Kalender"), 2), QStringLiteral("12"));
    EXPECT_EQ(settings->GetPluginVersion(QStringLiteral("fotobuch"), 0), QString());
    try {
        // The plugin is listed, so the error can come only from the selector being outside 0 to 2.
        settings->GetPluginVersion(QStringLiteral("Kalender"), 3);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("GetPluginVersion: VersionType 3 not known"));
    }
}

TEST_F(SystemSettingsTest, SupportedFileWithEmptyEntryAcceptsNamesWithoutExtension)
{
    QByteArray xml = kMinimalXml;
    // A name without extension is compared as an empty extension, which the empty file element
    // matches. Without that element such a name is refused, as the lookup test shows.
    xml.replace("<file>TIF</file>", "<file>TIF</file><file></file>");
    EXPECT_TRUE(LoadXml(xml)->IsSupportedFile(QStringLiteral("README")));
}

TEST(SystemSettingsResizeMethod, NamesAndParsing)
{
    // Names are matched without regard to case, and empty text selects ImageMagick.
    const std::vector<std::pair<QString, TResizeMethod>> cases = {{"", TResizeMethod::ImageMagick},
                                                                  {"ImageMagick", TResizeMethod::ImageMagick},
                                                                  {"STRETCHBLT", TResizeMethod::StretchBlt},
                                                                  {"bitmap32", TResizeMethod::Bitmap32}};
    for (const auto& [text, method] : cases) {
        EXPECT_EQ(TSystemSettings::ParseResizeMethod(text), method) << text.toStdString();
        // Whatever name is produced for a method must parse back to the same method; the exact
        // spelling is left open.
        EXPECT_EQ(TSystemSettings::ParseResizeMethod(TSystemSettings::ResizeMethodName(method)), method);
    }
}

} // namespace
} // namespace kvr
