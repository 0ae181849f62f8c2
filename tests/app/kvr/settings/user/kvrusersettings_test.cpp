// The user settings archive: shipped default, upgrade of the oldest layout, round trip, text forms,
// the plugin section and the dealer.
#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "app/kvr/settings/user/kvrusersettings.h"
#include "settings/core/settingsxml.h"
#include "support/settingsfixture.h"
#include "support/usersettingsfixture.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/xmltools.h"

namespace kvr {
namespace {

using test::CountChildren;
using test::LogCapture;
using test::TextAt;

class KvrUserSettingsTest : public test::UserSettingsTestBase
{
protected:
    // The lookup is static and would stay in force for the next test, where it could drop that
    // test's dealer id. An empty one switches the check off.
    void TearDown() override { TUserSettings::SetHaendlerLookup({}); }

    // Puts the document into the home archive and loads it from there, so upgrade, write-back and
    // file permissions take part as in a normal start.
    std::unique_ptr<TKvrUserSettings> Load(const QByteArray& xml)
    {
        WriteHomeArchive(xml);
        return TSettings::Create<TKvrUserSettings>();
    }

    /// The context lines of a failed load, joined.
    QString LoadError(const QByteArray& xml)
    {
        // Only ApplicationException carries context lines. An exception of another kind passes
        // through and fails the test by itself.
        try {
            Load(xml);
        } catch (const ApplicationException& e) {
            QStringList texts;
            for (const auto& line : e.Context())
                texts << line.text;
            return texts.join(QStringLiteral(" | "));
        }
        // Returned when the load succeeds, so a case that expected an error fails with a readable
        // text instead of an empty one.
        return QStringLiteral("<loaded>");
    }
};

TEST_F(KvrUserSettingsTest, ShippedArchiveIsCurrentAndWorksInTheHomeFolder)
{
    const QString shipped = QStringLiteral(KVR_PROGRAM_DIR "/user.zip");
    const QDomElement root = UnzippedDocument(shipped).documentElement();
    // The shipped archive has to carry the newest version, and the next check pins that date. A
    // new upgrade step therefore needs the archive and this test changed together.
    EXPECT_EQ(root.attribute(QStringLiteral("version")), TKvrUserSettings::NewestVersion());
    EXPECT_EQ(TKvrUserSettings::NewestVersion(), QStringLiteral("20120717"));

    ASSERT_TRUE(QFile::copy(shipped, HomeArchive()));
    // Taken after the copy and before the load, so the comparison below covers exactly what the
    // load does to the file.
    const QByteArray before = test::ReadAll(HomeArchive());
    const auto settings = TSettings::Create<TKvrUserSettings>();
    EXPECT_EQ(test::ReadAll(HomeArchive()), before) << "a current document is not written back";
    // Covers reading and writing for group and others. The owner's bits are left out because the
    // user has to keep access.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(HomeArchive()) & others) << "the archive holds passwords";
    // The permissions are checked again after a save, since writing the archive could bring back
    // wider default rights that the load had taken away.
    settings->Save();
    EXPECT_FALSE(QFile::permissions(HomeArchive()) & others);

    // Kind 2 stands for the home folder here, and the resolved directory ends with a slash. Other
    // tests show 0 for %appdir% and 3 for a fixed path.
    EXPECT_EQ(settings->WorkingDirectory().GetKind(), 2);
    EXPECT_EQ(settings->WorkingDirectory().GetDirectory(), TLogFile::GetHomeDir() + QStringLiteral("/"));
    EXPECT_TRUE(settings->Customer().FirstRun);
    EXPECT_TRUE(settings->Customer().IsEmpty());
    // The newsletter has three states, so a user who was not yet asked can be told from one who
    // declined.
    EXPECT_EQ(settings->Customer().Newsletter(), TNewsletterChoice::NotChosen);
    EXPECT_FALSE(settings->HaendlerId().has_value());
    EXPECT_EQ(settings->TransportMedia, TTransportMedia::Internet);
    EXPECT_TRUE(TFixedFormat::IsZero(settings->RessourceLimitWarning().LastWarning));
    EXPECT_EQ(settings->DirectoryExport().DirectorySelection,
              TDirectoryExportDirectorySelection::dsUserDefined);
}

TEST_F(KvrUserSettingsTest, OldestLayoutIsUpgradedInOneLoadAndWrittenBackOnce)
{
    const QByteArray oldest = test::ReadAll(QStringLiteral(KVR_FIXTURES_DIR "/user/user-oldest.xml"));
    // Stops here if the fixture could not be read; otherwise the failures below would point at the
    // upgrade instead of the file.
    ASSERT_FALSE(oldest.isEmpty());
    // Has to be in place before the load, because the steps log while they run.
    LogCapture firstLog;
    const auto settings = Load(oldest);

    const QDomElement root = UnzippedDocument().documentElement();
    EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("20120717"));
    // Every element a step adds is there exactly once, with the step's value.
    const std::vector<std::pair<QString, QString>> added = {
        {"recorder/useexternalaspi", "False"},
        {"agb", "20050104"},
        {"directoryexport/directory", ""},
        {"internet/imageuploadoptimization", "True"},
        {"directoryexport/imageuploadoptimization", "True"},
        {"filebase", ""},
        {"forcetermination", "False"},
        {"internet/uploadverification", "filesize"},
        {"user/newsletter", ""},
        {"workingdirectory", "%appdir%"},
        {"plugins", ""},
        {"directoryexport/encryption", "True"},
        {"directoryexport/directorySelection", "userdefined"},
        {"browsedirectory", ""},
        {"debuglog", "False"},
        {"user/membernumber", ""},
        {"adobergb/hastested", "False"},
        {"adobergb/passed", "False"},
        {"adobergb/deactivated", "False"},
        {"ressourceLimitWarning/lastwarning", ""},
        {"ressourceLimitWarning/discspaceRequired", "0"},
        {"directsmileversion", ""},
        {"adobergb/imageadddialogdeactivated", "False"},
        {"adobergb/autofilldialogdeactivated", "False"},
        {"pluginprojecttemplateversion", ""},
        {"user/delivery/name", ""},
        {"user/delivery/city", ""},
    };
    for (const auto& [path, text] : added) {
        EXPECT_EQ(TextAt(root, path), text) << path.toStdString();
        // Splits the path into parent and name. For "user/delivery/name" the last slash is at 13,
        // which gives "user/delivery" and "name". Without a slash the index is -1, so the root is
        // the parent and mid(0) returns the whole path.
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        const QDomElement parent = slash < 0 ? root : TXmlTools::RequiredChild(root, path.left(slash));
        // The text check finds only one element of that name, so counting the children is what
        // reveals a step that added a second one.
        EXPECT_EQ(CountChildren(parent, path.mid(slash + 1)), 1) << path.toStdString();
    }
    // One step takes an element away instead of adding one: skin has to be gone.
    EXPECT_TRUE(root.firstChildElement(QStringLiteral("skin")).isNull());
    EXPECT_EQ(TXmlTools::RequiredChild(root, QStringLiteral("agb")).attribute(QStringLiteral("confirmed")),
              QStringLiteral("True"));
    EXPECT_EQ(TXmlTools::RequiredChild(root, QStringLiteral("user"))
                  .attribute(QStringLiteral("synchronizationRequired")),
              QStringLiteral("False"));
    EXPECT_EQ(
        TXmlTools::RequiredChild(root, QStringLiteral("user/delivery")).attribute(QStringLiteral("active")),
        QStringLiteral("False"));
    // The new directoryexport element is inserted right before recorder, not at the end of the
    // root.
    EXPECT_EQ(root.firstChildElement(QStringLiteral("directoryexport")).nextSiblingElement().tagName(),
              QStringLiteral("recorder"));

    // The stored values of the old layout survive.
    EXPECT_EQ(settings->TransportMedia, TTransportMedia::Directory);
    EXPECT_EQ(settings->Internet().Protocol, TInternetUserSettingsProtocol::ipHttp);
    EXPECT_TRUE(settings->Internet().HttpProxyActive);
    EXPECT_EQ(settings->Internet().HttpProxy.host, QStringLiteral("proxy.invalid"));
    EXPECT_EQ(settings->Internet().HttpProxy.port, 3128);
    // The flag is derived from the proxy password: an empty password turns it off, as the table of
    // text forms shows.
    EXPECT_TRUE(settings->Internet().HttpProxyBasicAuthentication);
    EXPECT_FALSE(settings->Internet().FtpProxyActive);
    EXPECT_EQ(settings->Internet().FtpProxy.kind, TFtpProxyKind::Site);
    EXPECT_EQ(settings->Internet().FtpProxy.port, 0);
    EXPECT_FALSE(settings->Internet().FtpPassive);
    EXPECT_EQ(settings->Recorder().MediaSize, 681574400);
    EXPECT_TRUE(settings->Recorder().TestWrite);
    EXPECT_EQ(settings->Customer().City, QStringLiteral("Köln"));
    EXPECT_EQ(settings->GetEmail(), QStringLiteral("erika@example.invalid"));
    EXPECT_EQ(settings->Customer().Password(), QStringLiteral("geheim"));
    EXPECT_FALSE(settings->Customer().FirstRun);
    // No dealer lookup is installed in this test, so the stored id is taken without a check.
    EXPECT_EQ(settings->HaendlerId(), 4711);
    EXPECT_EQ(settings->AgbVersion, QStringLiteral("20050104"));
    EXPECT_TRUE(settings->AgbConfirmed);
    // The oldest layout had no working directory. The step gives it %appdir%, which is kind 0,
    // while the shipped archive uses the home folder, kind 2.
    EXPECT_EQ(settings->WorkingDirectory().GetKind(), 0);
    EXPECT_FALSE(firstLog.Lines().contains(QStringLiteral("Error")));

    // The upgraded archive reads again without being rewritten; after a save nothing is missing.
    const QByteArray upgraded = test::ReadAll(HomeArchive());
    TSettings::Create<TKvrUserSettings>();
    EXPECT_EQ(test::ReadAll(HomeArchive()), upgraded);
    settings->Save();
    // Started after the save, so it sees only the load that follows. The reader logs a ChildNode
    // line when it falls back to a default, so an empty result means that Save wrote all elements
    // the reader looks for.
    LogCapture secondLog;
    TSettings::Create<TKvrUserSettings>();
    EXPECT_FALSE(secondLog.Lines().contains(QStringLiteral("ChildNode"))) << secondLog.Lines().toStdString();
}

TEST_F(KvrUserSettingsTest, StepsCreateAMissingParentOnceAndKeepWhatIsThere)
{
    // A document at an older date whose adobergb and user parts are lost.
    const QByteArray damaged = Changed(DefaultXml(), [](QDomElement& root) {
        // The date is old enough that the later steps still run, and these have to cope with a
        // parent element that is not there.
        root.setAttribute(QStringLiteral("version"), QStringLiteral("20100901"));
        root.removeChild(root.firstChildElement(QStringLiteral("adobergb")));
        QDomElement user = root.firstChildElement(QStringLiteral("user"));
        user.removeChild(user.firstChildElement(QStringLiteral("delivery")));
    });
    Load(damaged);
    QDomElement root = UnzippedDocument().documentElement();
    EXPECT_EQ(CountChildren(root, QStringLiteral("adobergb")), 1);
    EXPECT_EQ(TextAt(root, QStringLiteral("adobergb/autofilldialogdeactivated")), QStringLiteral("False"));
    EXPECT_EQ(CountChildren(root.firstChildElement(QStringLiteral("user")), QStringLiteral("delivery")), 1);

    // A current document that lost its version attribute runs every step without doubling anything.
    const QByteArray unversioned = Changed(DefaultXml(), [](QDomElement& root) {
        root.removeAttribute(QStringLiteral("version"));
        // The text is a child node of its own. Setting its value changes the text in place and
        // needs an element that is not empty.
        TXmlTools::RequiredChild(root, QStringLiteral("adobergb/passed"))
            .firstChild()
            .setNodeValue(QStringLiteral("True"));
    });
    const auto settings = Load(unversioned);
    // Points the handle at the document just stored; the old one still refers to the result of the
    // first load.
    root = UnzippedDocument().documentElement();
    EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("20120717"));
    for (const char* name :
         {"agb", "directoryexport", "workingdirectory", "plugins", "adobergb", "filebase", "debuglog"})
        EXPECT_EQ(CountChildren(root, QLatin1String(name)), 1) << name;
    // The step's own value would be %appdir%, so %homedir% shows that an existing element is left
    // as it is.
    EXPECT_EQ(TextAt(root, QStringLiteral("workingdirectory")), QStringLiteral("%homedir%"));
    EXPECT_EQ(TXmlTools::RequiredChild(root, QStringLiteral("agb")).attribute(QStringLiteral("confirmed")),
              QStringLiteral("False"));
    // This value is the exception to keeping what is there: the document said True, and a step
    // sets it back to False.
    EXPECT_FALSE(settings->AdobeRgb().Passed) << "the Adobe RGB test runs again";
}

// A field passes this test unnoticed when the value set here equals its default, because then it
// need not have been written at all. A field added later should get a value that differs from the
// default document.
TEST_F(KvrUserSettingsTest, EveryFieldSurvivesASaveAndTheSpecialFormsAreWritten)
{
    auto settings = Load(DefaultXml());
    settings->TransportMedia = TTransportMedia::Directory;
    settings->ForceTermination = true;
    settings->DebugLog = true;
    settings->DirectsmileVersion = QStringLiteral("1.2.3");
    settings->PluginProjectTemplateVersion = QStringLiteral("20240101");
    TInternetUserSettings& internet = settings->Internet();
    internet.Protocol = TInternetUserSettingsProtocol::ipHttp;
    internet.HttpProxyActive = true;
    // The order is host, port, user, password. The FTP proxy below has its kind in front, so the
    // two lists cannot be copied into each other.
    internet.HttpProxy = {QStringLiteral("proxy.invalid"), 8080, QStringLiteral("hu"), QStringLiteral("hp")};
    internet.FtpProxyActive = false;
    internet.FtpProxy = {TFtpProxyKind::UserPass, QStringLiteral("ftpgw.invalid"), 2121, QStringLiteral("fu"),
                         QStringLiteral("fp")};
    internet.FtpPassive = false;
    internet.ImageUploadOptimization = false;
    internet.UploadVerification = TUploadVerification::Existence;
    settings->Recorder().Name = QStringLiteral("/dev/sr0");
    settings->Recorder().TestWrite = true;
    settings->Recorder().UseExternalAspi = true;
    settings->DirectoryExport().Directory = QStringLiteral("/tmp/export");
    settings->DirectoryExport().ImageUploadOptimization = false;
    settings->DirectoryExport().Encryption = false;
    settings->DirectoryExport().DirectorySelection = TDirectoryExportDirectorySelection::dsAutomatic;
    TAdobeRgbUserSettings& rgb = settings->AdobeRgb();
    rgb.HasTested = rgb.Passed = rgb.ImageAddDialogDeactivated = rgb.AutofillDialogDeactivated = true;
    // A leap day with a time down to the second, so rounding or a lost time part shows up after
    // the round trip.
    const QDateTime warned(QDate(2024, 2, 29), QTime(13, 5, 7));
    settings->RessourceLimitWarning().LastWarning = warned;
    // Larger than a 32-bit integer can hold, signed or unsigned, so a narrower type anywhere on
    // the way would change it.
    settings->RessourceLimitWarning().DiscspaceRequired = 5000000000LL;
    settings->WorkingDirectory().SetPattern(QStringLiteral("/data/kalvaro"));
    TKvrUser& customer = settings->Customer();
    customer.Name = QStringLiteral("Jörg Ärger");
    // The ampersand and the angle brackets have to be escaped in XML and come back unchanged; the
    // password further down adds both kinds of quotes.
    customer.Street = QStringLiteral("Weg 1 & 2 <hinten>");
    customer.Country = QStringLiteral("A");
    customer.Zip = QStringLiteral("1010");
    customer.City = QStringLiteral("Wien");
    customer.DeliveryActive = true;
    customer.DeliveryName = QStringLiteral("Büro");
    customer.DeliveryStreet = QStringLiteral("Ring 3");
    customer.DeliveryCountry = QStringLiteral("D");
    customer.DeliveryZip = QStringLiteral("80331");
    customer.DeliveryCity = QStringLiteral("München");
    customer.Phone = QStringLiteral("+43 1 234");
    customer.Mobile = QStringLiteral("+43 660 1");
    customer.SetEmail(QStringLiteral("joerg@example.invalid"));
    customer.SetMemberNumber(QStringLiteral("M-77"));
    customer.SetPassword(QStringLiteral("pw\"'<"));
    customer.SetNewsletter(TNewsletterChoice::No);
    customer.FirstRun = false;
    // Without a dealer lookup any id is accepted, so 12 need not exist in a list.
    settings->SetHaendler(12);
    settings->ShopWithPostal = true;
    settings->News = 42;
    settings->AgbVersion = QStringLiteral("20230915");
    settings->AgbConfirmed = true;
    settings->Filebase = QStringLiteral("3.1");
    settings->BrowseDirectory = QStringLiteral("/home/joerg/Bilder");
    settings->Save();

    // A new object is read from the archive, so nothing can be carried over from the one that was
    // saved.
    const auto back = TSettings::Create<TKvrUserSettings>();
    EXPECT_EQ(back->TransportMedia, TTransportMedia::Directory);
    EXPECT_TRUE(back->ForceTermination);
    EXPECT_TRUE(back->DebugLog);
    EXPECT_EQ(back->DirectsmileVersion, QStringLiteral("1.2.3"));
    EXPECT_EQ(back->PluginProjectTemplateVersion, QStringLiteral("20240101"));
    const TInternetUserSettings& i = back->Internet();
    EXPECT_EQ(i.Protocol, TInternetUserSettingsProtocol::ipHttp);
    EXPECT_TRUE(i.HttpProxyActive);
    EXPECT_EQ(i.HttpProxy.host, QStringLiteral("proxy.invalid"));
    EXPECT_EQ(i.HttpProxy.port, 8080);
    EXPECT_EQ(i.HttpProxy.user, QStringLiteral("hu"));
    EXPECT_EQ(i.HttpProxy.password, QStringLiteral("hp"));
    // Was not set above. It is true because a proxy password was stored.
    EXPECT_TRUE(i.HttpProxyBasicAuthentication);
    EXPECT_FALSE(i.FtpProxyActive);
    EXPECT_EQ(i.FtpProxy.kind, TFtpProxyKind::UserPass);
    EXPECT_EQ(i.FtpProxy.host, QStringLiteral("ftpgw.invalid"));
    EXPECT_EQ(i.FtpProxy.port, 2121);
    EXPECT_EQ(i.FtpProxy.user, QStringLiteral("fu"));
    EXPECT_EQ(i.FtpProxy.password, QStringLiteral("fp"));
    EXPECT_FALSE(i.FtpPassive);
    EXPECT_FALSE(i.ImageUploadOptimization);
    EXPECT_EQ(i.UploadVerification, TUploadVerification::Existence);
    EXPECT_EQ(back->Recorder().Name, QStringLiteral("/dev/sr0"));
    EXPECT_TRUE(back->Recorder().TestWrite);
    EXPECT_TRUE(back->Recorder().UseExternalAspi);
    EXPECT_EQ(back->DirectoryExport().Directory, QStringLiteral("/tmp/export"));
    EXPECT_FALSE(back->DirectoryExport().ImageUploadOptimization);
    EXPECT_FALSE(back->DirectoryExport().Encryption);
    EXPECT_EQ(back->DirectoryExport().DirectorySelection, TDirectoryExportDirectorySelection::dsAutomatic);
    // Asks the derived answer, with both HasTested and Passed set, instead of the two flags
    // themselves.
    EXPECT_TRUE(back->AdobeRgb().IsConversionActive());
    EXPECT_TRUE(back->AdobeRgb().ImageAddDialogDeactivated);
    EXPECT_TRUE(back->AdobeRgb().AutofillDialogDeactivated);
    EXPECT_EQ(back->RessourceLimitWarning().LastWarning, warned);
    EXPECT_EQ(back->RessourceLimitWarning().DiscspaceRequired, 5000000000LL);
    EXPECT_EQ(back->WorkingDirectory().Pattern(), QStringLiteral("/data/kalvaro"));
    EXPECT_EQ(back->WorkingDirectory().GetKind(), 3);
    const TKvrUser& c = back->Customer();
    EXPECT_EQ(c.Name, QStringLiteral("Jörg Ärger"));
    EXPECT_EQ(c.Street, QStringLiteral("Weg 1 & 2 <hinten>"));
    EXPECT_EQ(c.Country, QStringLiteral("A"));
    // The sender country is the customer's own, A, even though a delivery address in D is active.
    EXPECT_EQ(back->GetSenderCountry(), QStringLiteral("A"));
    EXPECT_EQ(c.Zip, QStringLiteral("1010"));
    EXPECT_EQ(c.City, QStringLiteral("Wien"));
    EXPECT_TRUE(c.DeliveryActive);
    EXPECT_EQ(c.DeliveryName, QStringLiteral("Büro"));
    EXPECT_EQ(c.DeliveryStreet, QStringLiteral("Ring 3"));
    EXPECT_EQ(c.DeliveryCountry, QStringLiteral("D"));
    EXPECT_EQ(c.DeliveryZip, QStringLiteral("80331"));
    EXPECT_EQ(c.DeliveryCity, QStringLiteral("München"));
    EXPECT_EQ(c.Phone, QStringLiteral("+43 1 234"));
    EXPECT_EQ(c.Mobile, QStringLiteral("+43 660 1"));
    EXPECT_EQ(c.Email(), QStringLiteral("joerg@example.invalid"));
    EXPECT_EQ(c.MemberNumber(), QStringLiteral("M-77"));
    // Expected true although no line above assigns it, so a change in how the setters or the
    // default document treat this flag shows up here.
    EXPECT_TRUE(c.SynchronizationRequired);
    EXPECT_EQ(c.Password(), QStringLiteral("pw\"'<"));
    EXPECT_EQ(c.Newsletter(), TNewsletterChoice::No);
    EXPECT_FALSE(c.FirstRun);
    EXPECT_EQ(back->HaendlerId(), 12);
    EXPECT_TRUE(back->ShopWithPostal);
    EXPECT_EQ(back->News, 42);
    EXPECT_EQ(back->AgbVersion, QStringLiteral("20230915"));
    EXPECT_TRUE(back->AgbConfirmed);
    EXPECT_EQ(back->Filebase, QStringLiteral("3.1"));
    EXPECT_EQ(back->BrowseDirectory, QStringLiteral("/home/joerg/Bilder"));

    // The checks from here on look at the raw text, since a reader and a writer that share the
    // same mistake would still pass the round trip.
    const QDomElement root = UnzippedDocument().documentElement();
    // The proxy elements write their active flag as -1 or 0, while firstRun below uses True and
    // False. Each element has to keep its own form.
    EXPECT_EQ(TXmlTools::RequiredChild(root, QStringLiteral("internet/httpproxy"))
                  .attribute(QStringLiteral("active")),
              QStringLiteral("-1"));
    EXPECT_EQ(TXmlTools::RequiredChild(root, QStringLiteral("internet/ftpproxy"))
                  .attribute(QStringLiteral("active")),
              QStringLiteral("0"));
    EXPECT_EQ(TextAt(root, QStringLiteral("ressourceLimitWarning/lastwarning")),
              QStringLiteral("29.02.2024 13:05:07"));
    EXPECT_EQ(TextAt(root, QStringLiteral("transportmedia")), QStringLiteral("directory"));
    EXPECT_EQ(TextAt(root, QStringLiteral("internet/uploadverification")), QStringLiteral("existence"));
    EXPECT_EQ(TextAt(root, QStringLiteral("directoryexport/directorySelection")),
              QStringLiteral("automatic"));
    // Written in lower case, unlike the other truth values, because this element has a third state
    // that is stored as empty text.
    EXPECT_EQ(TextAt(root, QStringLiteral("user/newsletter")), QStringLiteral("false"));
    EXPECT_EQ(TextAt(root, QStringLiteral("dealer")), QStringLiteral("12"));
    // Reading does take this element over, as the oldest layout shows with 681574400. A save
    // leaves the text of the document alone, here 0.
    EXPECT_EQ(TextAt(root, QStringLiteral("recorder/mediasize")), QStringLiteral("0"))
        << "mediasize is never written";
    EXPECT_EQ(TXmlTools::RequiredChild(root, QStringLiteral("user")).attribute(QStringLiteral("firstRun")),
              QStringLiteral("False"));

    // The other side of each special form: never warned, proxy off, no dealer, newsletter open.
    back->RessourceLimitWarning().LastWarning = TFixedFormat::ZeroDateTime();
    back->Internet().HttpProxyActive = false;
    back->Internet().FtpProxyActive = true;
    back->SetHaendler(std::nullopt);
    back->Customer().SetNewsletter(TNewsletterChoice::NotChosen);
    back->TransportMedia = TTransportMedia::Disc;
    back->Save();
    const QDomElement again = UnzippedDocument().documentElement();
    // The zero date is written without a time part, while a real warning has date and time.
    EXPECT_EQ(TextAt(again, QStringLiteral("ressourceLimitWarning/lastwarning")),
              QStringLiteral("30.12.1899"));
    EXPECT_EQ(TXmlTools::RequiredChild(again, QStringLiteral("internet/httpproxy"))
                  .attribute(QStringLiteral("active")),
              QStringLiteral("0"));
    EXPECT_EQ(TXmlTools::RequiredChild(again, QStringLiteral("internet/ftpproxy"))
                  .attribute(QStringLiteral("active")),
              QStringLiteral("-1"));
    // A cleared dealer leaves the element in place with empty text. It must not be removed,
    // because a load fails without it.
    EXPECT_EQ(TextAt(again, QStringLiteral("dealer")), QString());
    EXPECT_EQ(TextAt(again, QStringLiteral("user/newsletter")), QString());
    // Disc is stored as cdrom, so the stored word cannot be derived from the name of the enum
    // value.
    EXPECT_EQ(TextAt(again, QStringLiteral("transportmedia")), QStringLiteral("cdrom"));
    // Closes the circle for the empty forms: the zero date and the empty dealer text have to be
    // read back as not set.
    const auto third = TSettings::Create<TKvrUserSettings>();
    EXPECT_TRUE(TFixedFormat::IsZero(third->RessourceLimitWarning().LastWarning));
    EXPECT_FALSE(third->HaendlerId().has_value());
}

TEST_F(KvrUserSettingsTest, TextFormsAreComparedExactlyOrIgnoringCaseAsEachElementWants)
{
    // One row puts a text into one element of the default document and checks the single setting
    // that is read from it.
    struct Case
    {
        const char* path;
        const char* text;
        std::function<void(const TKvrUserSettings&)> check;
    };
    // The transport word is matched with case: "Internet" is not recognised and falls back to
    // Disc, and "FTP" in capitals likewise ends as HTTP. Upload verification and newsletter ignore
    // case, and an unknown word there means None or NotChosen. An unknown word in these elements
    // does not stop the load.
    const std::vector<Case> cases = {
        {"transportmedia", "Internet",
         [](const auto& s) { EXPECT_EQ(s.TransportMedia, TTransportMedia::Disc); }},
        {"transportmedia", "directory",
         [](const auto& s) { EXPECT_EQ(s.TransportMedia, TTransportMedia::Directory); }},
        {"internet/protocol", "FTP",
         [](const auto& s) { EXPECT_EQ(s.Internet().Protocol, TInternetUserSettingsProtocol::ipHttp); }},
        {"internet/uploadverification", "FileSize",
         [](const auto& s) { EXPECT_EQ(s.Internet().UploadVerification, TUploadVerification::FileSize); }},
        {"internet/uploadverification", "EXISTENCE",
         [](const auto& s) { EXPECT_EQ(s.Internet().UploadVerification, TUploadVerification::Existence); }},
        {"internet/uploadverification", "md5",
         [](const auto& s) { EXPECT_EQ(s.Internet().UploadVerification, TUploadVerification::None); }},
        {"internet/httpproxy/port", "", [](const auto& s) { EXPECT_EQ(s.Internet().HttpProxy.port, 0); }},
        {"internet/httpproxy/password", "",
         [](const auto& s) { EXPECT_FALSE(s.Internet().HttpProxyBasicAuthentication); }},
        {"directoryexport/directorySelection", "OrderData",
         [](const auto& s) {
             // Another element that ignores case, but an unknown word here stops the load, as the
             // test of damaged documents shows.
             EXPECT_EQ(s.DirectoryExport().DirectorySelection,
                       TDirectoryExportDirectorySelection::dsOrderData);
         }},
        {"user/newsletter", "TRUE",
         [](const auto& s) { EXPECT_EQ(s.Customer().Newsletter(), TNewsletterChoice::Yes); }},
        {"user/newsletter", "False",
         [](const auto& s) { EXPECT_EQ(s.Customer().Newsletter(), TNewsletterChoice::No); }},
        {"user/newsletter", "ja",
         [](const auto& s) { EXPECT_EQ(s.Customer().Newsletter(), TNewsletterChoice::NotChosen); }},
        {"ressourceLimitWarning/lastwarning", "30.12.1899",
         [](const auto& s) { EXPECT_TRUE(TFixedFormat::IsZero(s.RessourceLimitWarning().LastWarning)); }},
        {"ressourceLimitWarning/lastwarning", "01.03.2024",
         [](const auto& s) {
             // A date without a time is read as midnight of that day.
             EXPECT_EQ(s.RessourceLimitWarning().LastWarning, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
         }},
        {"forcetermination", "-1", [](const auto& s) { EXPECT_TRUE(s.ForceTermination); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + c.text);
        const auto settings = Load(Changed(DefaultXml(), [&](QDomElement& root) {
            QDomElement e = TXmlTools::RequiredChild(root, QLatin1String(c.path));
            // All children are removed and a new text node is added, because an element that is
            // empty in the default document has no text node whose value could be changed.
            while (e.hasChildNodes())
                e.removeChild(e.firstChild());
            e.appendChild(root.ownerDocument().createTextNode(QLatin1String(c.text)));
        }));
        c.check(*settings);
    }

    // Written back in the one form each element has.
    auto settings = Load(Changed(DefaultXml(), [](QDomElement& root) {
        // Appending is enough because the newsletter element is empty in the default document.
        TXmlTools::RequiredChild(root, QStringLiteral("user/newsletter"))
            .appendChild(root.ownerDocument().createTextNode(QStringLiteral("ja")));
        QDomElement port = TXmlTools::RequiredChild(root, QStringLiteral("internet/httpproxy/port"));
        port.removeChild(port.firstChild());
    }));
    settings->Save();
    const QDomElement root = UnzippedDocument().documentElement();
    // The unknown word was read as not chosen and is therefore lost with the save, and the empty
    // port became the number 0.
    EXPECT_EQ(TextAt(root, QStringLiteral("user/newsletter")), QString());
    EXPECT_EQ(TextAt(root, QStringLiteral("internet/httpproxy/port")), QStringLiteral("0"));
}

TEST_F(KvrUserSettingsTest, DamagedDocumentsFailTheLoadNamingWhatIsWrong)
{
    // The default document is at the newest version, so no step runs that could put back what is
    // removed. Elements such as filebase or membernumber, which an upgrade adds to older layouts,
    // therefore also fail the load when they are absent.
    const std::vector<std::pair<std::function<void(QDomElement&)>, QString>> cases = {
        {[](QDomElement& r) { r.removeChild(r.firstChildElement(QStringLiteral("transportmedia"))); },
         "Child transportmedia not found"},
        {[](QDomElement& r) { r.removeChild(r.firstChildElement(QStringLiteral("internet"))); },
         "Child internet not found"},
        {[](QDomElement& r) { r.removeChild(r.firstChildElement(QStringLiteral("dealer"))); },
         "Child dealer not found"},
        {[](QDomElement& r) { r.removeChild(r.firstChildElement(QStringLiteral("filebase"))); },
         "Child filebase not found"},
        {[](QDomElement& r) {
             QDomElement user = r.firstChildElement(QStringLiteral("user"));
             user.removeChild(user.firstChildElement(QStringLiteral("membernumber")));
         },
         "Child membernumber not found"},
        {[](QDomElement& r) {
             // Attributes can be required as well; the message then says Attribute instead of
             // Child.
             r.firstChildElement(QStringLiteral("user"))
                 .removeAttribute(QStringLiteral("synchronizationRequired"));
         },
         "Attribute synchronizationRequired not found"},
        {[](QDomElement& r) {
             QDomElement e =
                 TXmlTools::RequiredChild(r, QStringLiteral("directoryexport/directorySelection"));
             // An unknown word in this element is an error, unlike in transportmedia, where it
             // falls back to a default.
             e.firstChild().setNodeValue(QStringLiteral("elsewhere"));
         },
         "Unsupported value elsewhere in enum DirectorySelection"},
    };
    for (const auto& [change, message] : cases) {
        // Each change is applied to a fresh copy of the default document, so the damage of one
        // case does not reach the next.
        const QString error = LoadError(Changed(DefaultXml(), change));
        EXPECT_TRUE(error.startsWith(QStringLiteral("error in TKvrUserSettings.Load@3 | ") + message))
            << error.toStdString();
    }
}

TEST_F(KvrUserSettingsTest, UnknownPluginContentIsKeptOnEverySave)
{
    // Mixes known settings with content the program has no field for: an extra attribute, a
    // comment and a future element with text that needs escaping.
    const QByteArray pluginsXml = R"(<plugins x-extra="1">
      <plugin id="Kalender"><workingdirectory>%homedir%</workingdirectory><lastprojectnumber>7</lastprojectnumber>
        <options><option name="format">A4 quer</option><option name="leer"/></options></plugin>
      <!-- written by a plugin -->
      <advancedMode><active>True</active><grid><active>False</active><visible>True</visible><layoutDisabled>forbidden</layoutDisabled></grid></advancedMode>
      <explorer><sorting>exifCaptureDate</sorting><display>details</display><future a="b">text &amp; more</future></explorer>
    </plugins>)";
    const QByteArray xml = Changed(DefaultXml(), [&](QDomElement& root) {
        // The new section is parsed as a document of its own, so it has to be imported into the
        // target before it can take the place of the old one.
        const QDomElement replacement = TSettings::ParseXml(pluginsXml).documentElement();
        root.replaceChild(root.ownerDocument().importNode(replacement, true),
                          root.firstChildElement(QStringLiteral("plugins")));
    });
    // Turns an element into text without added white space, so that comparisons do not depend on
    // indentation.
    const auto canonical = [](const QDomElement& e) {
        QString text;
        QTextStream stream(&text);
        e.save(stream, -1);
        return text;
    };

    auto settings = Load(xml);
    EXPECT_EQ(settings->Plugins().GetPluginSetting(QStringLiteral("Kalender")).LastProjectNumber, 7);
    EXPECT_EQ(settings->Plugins().AdvancedMode().LayoutDisabled, TPluginsLayoutDisabled::Forbidden);
    EXPECT_EQ(settings->Plugins().Explorer().Display, TExplorerDisplay::Details);
    // Changes something outside the plugin section, so the save has a real difference to write
    // while that section has to stay as it is.
    settings->Customer().Name = QStringLiteral("Geändert");
    settings->Save();
    // The reference is taken after the first save and not from the input, because that save may
    // add known elements that were absent, such as the thumbs checked below.
    const QString first =
        canonical(UnzippedDocument().documentElement().firstChildElement(QStringLiteral("plugins")));
    settings->Save();
    const QDomElement root = UnzippedDocument().documentElement();
    EXPECT_EQ(CountChildren(root, QStringLiteral("plugins")), 1);
    const QDomElement plugins = root.firstChildElement(QStringLiteral("plugins"));
    EXPECT_EQ(canonical(plugins), first) << "a second save changes nothing";
    EXPECT_EQ(plugins.attribute(QStringLiteral("x-extra")), QStringLiteral("1"));
    EXPECT_TRUE(first.contains(QStringLiteral("<!-- written by a plugin -->"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("<future a=\"b\">text &amp; more</future>")))
        << first.toStdString();
    // Options of a plugin are kept in their order, and one without a value stays an empty element.
    EXPECT_TRUE(
        first.contains(QStringLiteral("<option name=\"format\">A4 quer</option><option name=\"leer\"/>")))
        << first.toStdString();
    // The input has no thumbs element. The setting's value is written next to the unknown content,
    // which shows that a save fills gaps without replacing the section.
    EXPECT_EQ(TextAt(root, QStringLiteral("plugins/explorer/thumbs")), QStringLiteral("medium"));
    EXPECT_EQ(TextAt(root, QStringLiteral("plugins/advancedMode/grid/layoutDisabled")),
              QStringLiteral("forbidden"));
    EXPECT_EQ(TextAt(root, QStringLiteral("user/name")), QStringLiteral("Geändert"));

    // A current document without the element gets an empty one.
    settings = Load(Changed(DefaultXml(), [](QDomElement& root) {
        root.removeChild(root.firstChildElement(QStringLiteral("plugins")));
    }));
    settings->Save();
    EXPECT_EQ(CountChildren(UnzippedDocument().documentElement(), QStringLiteral("plugins")), 1);
}

TEST_F(KvrUserSettingsTest, ABadExplorerValueStopsLoadingTheUserSettings)
{
    const QString error = LoadError(Changed(DefaultXml(), [](QDomElement& root) {
        QDomElement plugins = root.firstChildElement(QStringLiteral("plugins"));
        // appendChild returns the inserted node, and converting it gives a handle to the element
        // in the tree, so the sorting text written next ends up in the document.
        QDomElement explorer =
            plugins.appendChild(root.ownerDocument().createElement(QStringLiteral("explorer"))).toElement();
        TSettingsXml::WriteText(explorer, QStringLiteral("sorting"), QStringLiteral("size"));
    }));
    // The context runs from the outer load to the inner one and ends with the cause. Nothing in
    // the explorer part is replaced by a default here: one bad word makes all user settings fail
    // to load.
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("error in TKvrUserSettings.Load@3 | TPluginsUserSettingsExplorer.Load | "
                       "Value size is not a valid sorting")))
        << error.toStdString();
}

TEST_F(KvrUserSettingsTest, DealerIdIsKeptOnlyWhileTheDealerListKnowsIt)
{
    // The dealer element is empty in the default document, so the appended text is its whole
    // content, 815.
    const QByteArray withDealer = Changed(DefaultXml(), [](QDomElement& root) {
        root.firstChildElement(QStringLiteral("dealer"))
            .appendChild(root.ownerDocument().createTextNode(QStringLiteral("815")));
    });
    // Has to be installed before the load, because the id is checked while reading. This list
    // knows only 4711, so 815 is dropped.
    TUserSettings::SetHaendlerLookup([](int id) { return id == 4711; });
    auto settings = Load(withDealer);
    EXPECT_FALSE(settings->HaendlerId().has_value());
    // Dropping the id is lasting: the save writes the empty dealer back, and a later load with a
    // complete list would not find 815 any more.
    settings->Save();
    EXPECT_EQ(TextAt(UnzippedDocument().documentElement(), QStringLiteral("dealer")), QString());

    TUserSettings::SetHaendlerLookup([](int id) { return id == 815; });
    // Load writes the prepared document again, which brings 815 back into the archive after the
    // save above had emptied it.
    settings = Load(withDealer);
    EXPECT_EQ(settings->HaendlerId(), 815);

    int notified = 0;
    // The handler refers to the local counter, so it is detached at the end of the test, before
    // the counter goes out of scope.
    const TNotifyEvent event = TNotifyEvent::Make(&notified, "count", [&](void*) { ++notified; });
    // Attached after the load, so the counter starts with the Reload and not with the first
    // reading.
    settings->HaendlerChanged().Attach(event);
    settings->Reload();
    EXPECT_EQ(notified, 1) << "reading notifies once";
    settings->SetHaendler(std::nullopt);
    // The second call changes nothing and still notifies, which gives 1 + 2 = 3. Handlers
    // therefore cannot take a call as proof that the dealer is a different one.
    settings->SetHaendler(std::nullopt);
    EXPECT_EQ(notified, 3) << "clearing notifies every time";
    EXPECT_FALSE(settings->HaendlerId().has_value());
    settings->HaendlerChanged().Detach(event);
}

} // namespace
} // namespace kvr
