// The application singleton: life cycle, error reports, progress, input and screen saver, and the
// HTTP clients it prepares, against a loopback server.
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "platform/desktop/screensavercontrol.h"
#include "platform/net/httpclient.h"
#include "platform/net/netexception.h"
#include "settings/core/settingsarchive.h"
#include "support/netfailure.h"
#include "support/serverprocess.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {
namespace {

/// An application class without settings classes.
class TBareApplicationSettings : public TApplicationSettings
{
public:
    TBareApplicationSettings() = default;
};

// Keeps each report as one string of message, exception text, details and kind, joined by bars, so
// a test can compare the whole list of reports at once and sees a missing, extra or misplaced one.
class RecordingReporter : public IExceptionReporter
{
public:
    void ShowExceptionDialog(const QString& message, const std::exception& e, bool details,
                             TExceptionKind kind) override
    {
        // The flag goes in as 1 or 0 and the kind as its number: a warning without details ends in
        // "|0|1".
        reports
            << QStringLiteral("%1|%2|%3|%4").arg(message, ExceptionMessage(e)).arg(details).arg(int(kind));
    }
    QStringList reports;
};

// Stands in for the desktop's screen saver. `active` is the state it starts in; with `obeys`
// false, each switch is refused.
class FakeScreenSaver : public IScreenSaverControl
{
public:
    FakeScreenSaver(bool active, bool obeys) : m_active(active), m_obeys(obeys) {}
    bool IsActive() const override { return m_active; }
    bool SetActive(bool active) override
    {
        // A refused switch returns false and leaves the state as it was, so the caller can learn
        // of the failure from the return value alone.
        if (m_obeys)
            m_active = active;
        return m_obeys;
    }

private:
    bool m_active;
    bool m_obeys;
};

/// Counts the input and other events that reach it.
class EventCounter : public QObject
{
public:
    // sendEvent runs the application's event filters before it calls this method, so an event that
    // such a filter swallows is not counted. The counters therefore show what got through to the
    // receiver.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
            ++input;
        else if (e->type() == QEvent::User)
            ++other;
        return QObject::event(e);
    }
    int input = 0;
    int other = 0;
};

// Gives each test its own data home with system, user and version archives, and leaves no
// singleton behind for the next test. A test that needs other values rewrites an archive before it
// calls CreateInstance.
class ApplicationSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseStagedInstallationConfig();
        // 30000 is the value the source file already holds, so this writes the system settings
        // unchanged.
        WriteSystemXml(QStringLiteral("30000"));
        WriteUserXml(QString());
        WriteArchive(QStringLiteral("version"),
                     test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/version.xml")));
    }
    // Also runs after tests that have already destroyed the singleton themselves, so
    // DestroyInstance has to accept that there is none.
    void TearDown() override { TApplicationSettings::DestroyInstance(); }

    void WriteSystemXml(const QString& httpTimeout)
    {
        QByteArray xml = test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/system.xml"));
        // The replacement below would silently do nothing if the element were written differently,
        // and the tests would then run with the wrong timeout. The assertion leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(xml.contains("<httptimeout>30000</httptimeout>"));
        xml.replace("<httptimeout>30000</httptimeout>",
                    "<httptimeout>" + httpTimeout.toUtf8() + "</httptimeout>");
        WriteArchive(QStringLiteral("system"), xml);
    }

    /// The default user.xml, with `httpProxy` (the whole httpproxy element) in place of its proxy when given.
    void WriteUserXml(const QString& httpProxy)
    {
        QByteArray xml = test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/user.xml"));
        // Searched without the closing bracket because the element carries an attribute, as in
        // <httpproxy active="0">.
        const qsizetype begin = xml.indexOf("<httpproxy");
        const qsizetype end = xml.indexOf("</httpproxy>");
        // indexOf returns -1 for a missing tag. The start must also be above 0, since an enclosing
        // root element has to come before it.
        ASSERT_TRUE(begin > 0 && end > begin);
        // An empty argument keeps the proxy of the source file. The 12 is the length of the
        // closing tag "</httpproxy>", so that the old element is cut out whole.
        if (!httpProxy.isEmpty())
            xml.replace(begin, end + 12 - begin, httpProxy.toUtf8());
        WriteArchive(QStringLiteral("user"), xml);
    }

    // Packs the text as `name`.xml into `name`.zip in the data home. The timeout and proxy tests
    // call it again for a name that SetUp has already written and rely on the later content being
    // read.
    static void WriteArchive(const QString& name, const QByteArray& xml)
    {
        QDir().mkpath(TLogFile::GetHomeDir());
        TSettingsArchive::WriteEntry(TLogFile::GetHomeDir() + QLatin1Char('/') + name +
                                         QStringLiteral(".zip"),
                                     name + QStringLiteral(".xml"), xml, TSettings::GetSettingsZipPassword(),
                                     QDateTime::currentDateTime(), TSettingsArchive::WriteMode::NewArchive);
    }

    // As a member it is built before SetUp and destroyed after TearDown. The data home is
    // therefore still in place when DestroyInstance writes update.zip.
    test::ScopedDataHome m_home;
};

TEST_F(ApplicationSettingsTest, LivesFromCreateInstanceToDestroyInstance)
{
    // Asking for the instance too early raises an error that names the method; it neither creates
    // one nor returns null.
    EXPECT_EQ(test::ThrownMessage([] { TApplicationSettings::Instance(); }),
              QStringLiteral("TApplicationSettings.Instance: Not yet initialized"));
    // The bare class names no user settings class, so creation fails halfway. The check after it
    // makes sure that no half-built instance stays registered, which would also block the next
    // CreateInstance.
    EXPECT_EQ(test::ThrownMessage([] { TApplicationSettings::CreateInstance<TBareApplicationSettings>(); }),
              QStringLiteral("Unsupported method: TApplicationSettings.UserSettingsClass"));
    EXPECT_FALSE(TApplicationSettings::HasInstance());

    {
        // The owner creates the singleton here and destroys it at the end of the block, which the
        // checks after the block rely on.
        TApplicationSettingsOwner<TKvrApplicationSettings> owner;
        TKvrApplicationSettings& settings = TKvrApplicationSettings::Instance();
        EXPECT_EQ(&settings, &owner.Get());
        EXPECT_EQ(&TApplicationSettings::Instance(), &settings);
        EXPECT_FALSE(settings.KvrSystemSettings().Servers().empty());
        // The typed and the general accessor must give the same object. With two copies, a change
        // made through one would not be seen through the other.
        EXPECT_EQ(static_cast<TUserSettings*>(&settings.KvrUserSettings()), &settings.UserSettings());
        EXPECT_EQ(settings.GetTempDir(), TLogFile::GetHomeDir() + QStringLiteral("/temp/"));
        EXPECT_EQ(settings.GetUpdateDir(), TLogFile::GetHomeDir() + QStringLiteral("/update/"));
        EXPECT_EQ(settings.GetSaveDir(), TLogFile::GetHomeDir() + QStringLiteral("/save/"));

        TApplicationUrlBuilder builder;
        // The dealer number is still 0 here and is padded to four digits, hence "0000".
        EXPECT_EQ(builder.Build(QStringLiteral("h"), QStringLiteral("/p"),
                                TApplicationUrlBuilder::Hnr | TApplicationUrlBuilder::Os),
                  QStringLiteral("http://h/p?hnr=0000&os=UK"));
        // The flags value 7 adds version, dist and znr, in this order.
        EXPECT_EQ(builder.Build(QStringLiteral("h"), QStringLiteral("/p"), 7),
                  QStringLiteral("http://h/p?version=%1&dist=KVR&znr=%2")
                      .arg(TApplicationSettings::GetFileVersion(),
                           TApplicationUrlBuilder::FormatId(settings.ZentraleId())));
        // The builder was made before this change and still writes 0012 afterwards, so it reads
        // the number at each Build and not once in its constructor.
        settings.UserSettings().SetHaendler(12);
        EXPECT_EQ(builder.Build(QStringLiteral("h"), QStringLiteral("/p"), TApplicationUrlBuilder::Hnr),
                  QStringLiteral("http://h/p?hnr=0012"));
        EXPECT_EQ(settings.OsCode(), QStringLiteral("UK"));
        EXPECT_EQ(settings.OsKind(), 0);
        EXPECT_FALSE(settings.IsWine());
        // The kind starts at 0, which is not Wine; 4 is.
        settings.SetOsKind(4);
        EXPECT_TRUE(settings.IsWine());
        // A resolution that is not fixed still has a usable width.
        EXPECT_FALSE(settings.Resolution().Fixed());
        EXPECT_GT(settings.Resolution().Width(), 0);
        EXPECT_EQ(settings.Nummernkreis().Value(), 0);
        EXPECT_EQ(TApplicationSettings::GetAuftragZipPassword().size(), 36);
        EXPECT_EQ(TApplicationSettings::GetArtikelDir(),
                  TApplicationSettings::GetAppDir() + QStringLiteral("/artikel"));

        // A second creation is refused, and the existing instance stays registered at the same
        // address.
        EXPECT_EQ(
            test::ThrownMessage([] { TApplicationSettings::CreateInstance<TKvrApplicationSettings>(); }),
            QStringLiteral("TApplicationSettings.CreateInstance: already initialized"));
        EXPECT_EQ(&TApplicationSettings::Instance(), &settings);
    }
    EXPECT_FALSE(TApplicationSettings::HasInstance());
    // The update record was saved on the way out.
    EXPECT_TRUE(QFile::exists(TLogFile::GetHomeDir() + QStringLiteral("/update.zip")));
}

TEST_F(ApplicationSettingsTest, UpdateIsRequiredOnlyBelowTheLabsMinimum)
{
    auto& settings = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    const QString version = TApplicationSettings::GetFileVersion();
    ASSERT_FALSE(version.isEmpty());
    struct Case
    {
        QString minVersion;
        bool required;
    };
    // An empty minimum asks for nothing, and a minimum equal to the running version is already
    // met. The running version with ".1" added has one more part and counts as higher, so the
    // update is required.
    for (const Case& c :
         {Case{QString(), false}, Case{version, false}, Case{QStringLiteral("0.1"), false},
          Case{version + QStringLiteral(".1"), true}, Case{QStringLiteral("999.0.0.0"), true}}) {
        settings.UpdateInfo().SetMinVersion(c.minVersion);
        EXPECT_EQ(settings.IsUpdateRequired(), c.required) << c.minVersion.toStdString();
    }
}

TEST_F(ApplicationSettingsTest, UnhandledErrorsAreDumpedThenReported)
{
    auto& settings = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    test::LogCapture log;
    RecordingReporter reporter;
    // The reporter is handed over by address and has to stay alive while errors can reach it. The
    // test destroys the singleton before this local goes out of scope.
    settings.SetExceptionReporter(&reporter);

    // Each Guarded adds its own name around the error on the way out. GuardEntry is the last stop:
    // it handles the error and returns false instead of letting it escape.
    EXPECT_FALSE(GuardEntry([] {
        Guarded(QStringLiteral("TOuter.Run"),
                [] { Guarded(QStringLiteral("TInner.Load"), [] { throw Exception("disk full"); }); });
    }));
    EXPECT_TRUE(GuardEntry([] {}));
    // A silent abort also gives false, but it is neither reported nor logged: both lists below
    // hold entries for "disk full" and "locked" only.
    EXPECT_FALSE(GuardEntry([] { throw SilentAbort(); }));
    settings.HandleException(QStringLiteral("Fehler beim Speichern des Warenkorbs."), Exception("locked"),
                             false, TExceptionKind::Warning);

    // The error caught by GuardEntry arrives with an empty message, the outermost name TOuter.Run,
    // details on and kind 0. The direct call passes on its own message, details off and kind 1.
    EXPECT_EQ(reporter.reports,
              QStringList({QStringLiteral("|TOuter.Run|1|0"),
                           QStringLiteral("Fehler beim Speichern des Warenkorbs.|locked|0|1")}));
    QStringList lines;
    // Skipping empty parts drops only truly empty lines. A dump line with an empty message still
    // has its date and level in front and stays in the list.
    for (QString line : log.Lines().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // date and time, three blanks, the level padded to 11, three blanks, the message
        ASSERT_TRUE(line.contains(QStringLiteral("   Error         "))) << line.toStdString();
        // The prefix is 3 blanks, 11 characters of level and 3 blanks, 17 in all, so the cut
        // starts right at the message. A carriage return at the end of the line is removed.
        lines << line.mid(line.indexOf(QStringLiteral("   Error ")) + 17).remove(QLatin1Char('\r'));
    }
    // A dump lists the chain from the original error outwards to the last wrapper, followed by the
    // message given to the handler. For the first error that message is empty, which gives the
    // blank entry before the end mark.
    EXPECT_EQ(lines, QStringList({
                         QStringLiteral("Exception dump begin"),
                         QStringLiteral("Exception: disk full"),
                         QStringLiteral("ApplicationException: TInner.Load"),
                         QStringLiteral("ApplicationException: TOuter.Run"),
                         QString(),
                         QStringLiteral("Exception dump end"),
                         QStringLiteral("Exception dump begin"),
                         QStringLiteral("Exception: locked"),
                         QStringLiteral("Fehler beim Speichern des Warenkorbs."),
                         QStringLiteral("Exception dump end"),
                     }))
        << log.Lines().toStdString();

    // Without the singleton, errors still reach the log through the default handler.
    TApplicationSettings::DestroyInstance();
    EXPECT_FALSE(GuardEntry([] { throw Exception("late"); }));
    // Still two reports: with the singleton gone, the reporter it held is no longer called.
    EXPECT_EQ(reporter.reports.size(), 2);
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("Exception: late")));
}

TEST_F(ApplicationSettingsTest, ProgressReachesTheHandlerWithTheSingletonAsSender)
{
    auto& settings = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    settings.DoProgress(0, 0); // no handler: nothing happens
    QStringList calls;
    settings.SetOnProgress([&](TApplicationSettings& sender, int state, int percent) {
        // Compares addresses, so a copy of the settings passed as sender would fail here.
        EXPECT_EQ(&sender, &settings);
        calls << QStringLiteral("%1:%2").arg(state).arg(percent);
    });
    settings.DoProgress(0, 0);
    settings.DoProgress(1, 42);
    settings.DoProgress(2, 100);
    // Four calls but three entries: the one made before a handler was set is dropped and not
    // delivered later.
    EXPECT_EQ(calls, QStringList({QStringLiteral("0:0"), QStringLiteral("1:42"), QStringLiteral("2:100")}));
}

TEST_F(ApplicationSettingsTest, BlockInputSwallowsKeysAndMouseOnly)
{
    auto& settings = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    EventCounter target;
    // Sends one key press, one mouse press and one user event. sendEvent delivers at once and does
    // not take ownership, so the events can live on the stack.
    const auto sendAll = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&target, &key);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
        QEvent user(QEvent::User);
        QCoreApplication::sendEvent(&target, &user);
    };
    settings.BlockInput();
    // Blocking twice is deliberate: the single UnblockInput below has to end it, so the calls are
    // not counted.
    settings.BlockInput();
    sendAll();
    EXPECT_EQ(target.input, 0);
    EXPECT_EQ(target.other, 1);
    settings.UnblockInput();
    sendAll();
    // Just the two presses of the second round arrive. Those sent while input was blocked are
    // lost, not queued. User events pass in both rounds, hence 1 + 1.
    EXPECT_EQ(target.input, 2);
    EXPECT_EQ(target.other, 2);
}

TEST_F(ApplicationSettingsTest, ScreenSaverIsRestoredOnlyWhenTheProgramSwitchedItOff)
{
    const bool debug = TLogFile::Instance().DebugEnabled();
    // The test reads the screen saver messages from the log with debug output on. The switch
    // belongs to the shared log, so its former state is put back at the end.
    TLogFile::Instance().SetDebugEnabled(true);
    test::LogCapture log;
    auto& settings = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();

    settings.DisableScreenSaver(); // this desktop reports no active screen saver
    EXPECT_FALSE(settings.ScreenSaverDisabled());

    // An active screen saver that refuses to be switched off: the failure is logged and
    // ScreenSaverDisabled stays false.
    settings.SetScreenSaverControl(std::make_unique<FakeScreenSaver>(true, false));
    settings.DisableScreenSaver();
    EXPECT_FALSE(settings.ScreenSaverDisabled());
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("Disabling screen saver failed")));

    settings.SetScreenSaverControl(std::make_unique<FakeScreenSaver>(true, true));
    // Nothing was switched off successfully so far, so restoring must do nothing, although the
    // control is active and would obey. Otherwise the program would change a state that it did not
    // cause.
    settings.RestoreScreenSaver();
    EXPECT_FALSE(log.Lines().contains(QStringLiteral("Restored screen saver")));
    settings.DisableScreenSaver();
    EXPECT_TRUE(settings.ScreenSaverDisabled());
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("Disabled screen saver")));
    // Now the program did switch it off, so it is switched on again and the mark is cleared.
    settings.RestoreScreenSaver();
    EXPECT_FALSE(settings.ScreenSaverDisabled());
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("Restored screen saver")));
    TLogFile::Instance().SetDebugEnabled(debug);
}

// Adds a loopback HTTP server that all tests of this suite share. It is started once for the
// suite, while settings and archives are still fresh for each test.
class PreparedHttpClientTest : public ApplicationSettingsTest
{
protected:
    static void SetUpTestSuite() { s_server = new test::ServerProcess(QStringLiteral("net/httpserver.py")); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        // The override replaces the base SetUp, so the base has to be called by hand or the
        // archives would be missing.
        ApplicationSettingsTest::SetUp();
        // Without this check, a server that did not start would show up later as puzzling
        // connection errors.
        ASSERT_TRUE(s_server->IsRunning()) << s_server->Error().toStdString();
    }

    static test::ServerProcess* s_server;
};

test::ServerProcess* PreparedHttpClientTest::s_server = nullptr;

TEST_F(PreparedHttpClientTest, TimeoutsComeFromTheSystemSettings)
{
    struct Case
    {
        const char* setting;
        int expected;
    };
    // A timeout of 0 does not mean waiting forever: it falls back to 5000 ms. Any other value
    // here, such as 1500, is taken as it is for both connecting and stalling.
    for (const Case& c : {Case{"0", 5000}, Case{"1500", 1500}}) {
        // Written before CreateInstance, so that the new instance loads this value.
        WriteSystemXml(QString::fromUtf8(c.setting));
        auto& settings = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
        const std::unique_ptr<IHttpClient> client = settings.PrepareHttpClient();
        EXPECT_EQ(client->Timeouts().connectMs, c.expected) << c.setting;
        EXPECT_EQ(client->Timeouts().stallMs, c.expected) << c.setting;
        EXPECT_EQ(client->Timeouts().lowSpeedBytes, 1);
        EXPECT_FALSE(client->Proxy().IsSet());
        // Needed inside the loop, because the next CreateInstance would throw while an instance
        // exists.
        TApplicationSettings::DestroyInstance();
    }
}

TEST_F(PreparedHttpClientTest, StalledServerEndsWithTheConfiguredTimeout)
{
    WriteSystemXml(QStringLiteral("400"));
    auto& settings = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    THttpClient client;
    // A leftover proxy on a closed port. PrepareHttpClient has to clear it, or the request to
    // /echo would fail.
    client.SetProxy(TProxySettings{QStringLiteral("127.0.0.1"), test::ClosedPort(), {}, {}});
    settings.PrepareHttpClient(client);

    EXPECT_EQ(client.Get(s_server->BaseUrl() + QStringLiteral("/echo")).code, 200);
    // The server is asked to stall for 5 seconds against a limit of 400 ms, so the client has to
    // give up first and report a timeout, not some other network error.
    const NetException error =
        test::NetFailure([&] { client.Get(s_server->BaseUrl() + QStringLiteral("/stall?s=5")); });
    EXPECT_EQ(error.ErrorKind(), NetException::Kind::Timeout) << error.Message().toStdString();
}

TEST_F(PreparedHttpClientTest, TheUsersActiveProxyCarriesTheRequests)
{
    // active="-1" means switched on, "0" switched off. The test server itself plays the proxy.
    WriteUserXml(QStringLiteral("<httpproxy active=\"-1\"><server>127.0.0.1</server><port>%1</port>"
                                "<user>kunde</user><password>Proxy:Pass</password></httpproxy>")
                     .arg(s_server->Port()));
    const bool debug = TLogFile::Instance().DebugEnabled();
    TLogFile::Instance().SetDebugEnabled(true);
    test::LogCapture log;
    auto& settings = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    const std::unique_ptr<IHttpClient> client = settings.PrepareHttpClient();
    EXPECT_EQ(client->Proxy().host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(client->Proxy().user, QStringLiteral("kunde"));
    EXPECT_EQ(client->Proxy().password, QStringLiteral("Proxy:Pass"));
    // Nothing listens on the target's port, so a direct request would fail. The answer "proxied "
    // plus the full address shows that the request went through the proxy.
    const QString target = QStringLiteral("http://127.0.0.1:%1/status?x=1").arg(test::ClosedPort());
    EXPECT_EQ(QString::fromUtf8(client->Get(target).body), QStringLiteral("proxied ") + target);
    // Destroyed before the log is checked, so that lines written during the shutdown are searched
    // for the password too. It also clears the way for the second instance below.
    TApplicationSettings::DestroyInstance();
    TLogFile::Instance().SetDebugEnabled(debug);
    // An empty log would make the next check pass without proving anything.
    EXPECT_FALSE(log.Lines().isEmpty());
    EXPECT_FALSE(log.Lines().contains(QStringLiteral("Proxy:Pass")));

    // The same proxy switched off: the client goes direct.
    WriteUserXml(QStringLiteral("<httpproxy active=\"0\"><server>127.0.0.1</server><port>%1</port>"
                                "<user></user><password></password></httpproxy>")
                     .arg(test::ClosedPort()));
    auto& direct = TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    THttpClient reused;
    // The client comes with a proxy that cannot work, which the settings have to remove and not
    // merely leave alone.
    reused.SetProxy(TProxySettings{QStringLiteral("127.0.0.1"), test::ClosedPort(), {}, {}});
    direct.PrepareHttpClient(reused);
    EXPECT_FALSE(reused.Proxy().IsSet());
    EXPECT_EQ(reused.Get(s_server->BaseUrl() + QStringLiteral("/echo")).code, 200);
}

TEST_F(PreparedHttpClientTest, ProxyRuleOnGivenValues)
{
    THttpClient client;
    // Static and fed with explicit values, so no singleton is created in this test. The 0 is the
    // timeout.
    TApplicationSettings::ConfigureHttpClient(
        client, 0, TProxySettings{QStringLiteral("127.0.0.1"), s_server->Port(), {}, {}});
    const QString target = QStringLiteral("http://127.0.0.1:%1/status?x=1").arg(test::ClosedPort());
    const THttpResponse response = client.Get(target);
    EXPECT_EQ(response.code, 200);
    EXPECT_EQ(QString::fromUtf8(response.body), QStringLiteral("proxied ") + target);

    // A host of blanks counts as no proxy even with a port given, and it clears the one set before
    // on the same client.
    TApplicationSettings::ConfigureHttpClient(client, 0, TProxySettings{QStringLiteral("  "), 8080, {}, {}});
    EXPECT_FALSE(client.Proxy().IsSet());
    EXPECT_EQ(client.Get(s_server->BaseUrl() + QStringLiteral("/echo")).code, 200);
}

} // namespace
} // namespace kvr
