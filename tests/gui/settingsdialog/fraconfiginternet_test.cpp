// The internet page: its bindings, the warnings on change, the proxy import, and the HTTP and FTP
// connection tests against the lab simulator and a real FTP server on loopback.
#include "gui/settingsdialog/fraconfiginternet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QValidator>

#include <gtest/gtest.h>

#include "business/cart/istatuswindow.h"
#include "platform/net/netexception.h"
#include "settings/core/settings.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "support/labsimfixture.h"
#include "support/scriptedprompter.h"
#include "support/serverprocess.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

using Answer = IPrompter::Answer;

/// Every popup the page opens writes what it is told into one list.
class StatusRecorder
{
public:
    StatusRecorder()
    {
        SetStatusWindowFactory(
            [this] { return std::unique_ptr<IStatusWindow>(std::make_unique<Window>(events)); });
    }
    ~StatusRecorder() { SetStatusWindowFactory({}); }

    QStringList events;

private:
    class Window : public IStatusWindow
    {
    public:
        explicit Window(QStringList& events) : m_events(events) {}
        void SetTitle(const QString& title) override { m_events << QStringLiteral("title ") + title; }
        void SetStatusText(const QString& text) override { m_events << QStringLiteral("text ") + text; }
        void SetProgress(int percent) override { m_events << QStringLiteral("progress %1").arg(percent); }
        void Show() override { m_events << QStringLiteral("show"); }
        void Hide() override { m_events << QStringLiteral("hide"); }

    private:
        QStringList& m_events;
    };
};

/// The shipped system settings with the upload servers `servers` ("user:password@host:port").
std::unique_ptr<TSystemSettings> SystemSettings(const QStringList& servers)
{
    QByteArray xml = test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/system.xml"));
    const qsizetype begin = xml.indexOf("<servers>");
    const qsizetype end = xml.indexOf("</servers>");
    QByteArray list = "<servers>";
    for (int i = 0; i < servers.size(); ++i)
        list += "<server id=\"" + QByteArray::number(i + 1) + "\">" + servers[i].toUtf8() + "</server>";
    xml.replace(begin, end - begin, list);
    auto settings = std::make_unique<TSystemSettings>();
    settings->ReadXml(TSettings::ParseXml(xml));
    return settings;
}

QString Closed()
{
    return QStringLiteral("127.0.0.1:%1").arg(test::ClosedPort());
}

class FraConfigInternetTest : public ::testing::Test
{
protected:
    void SetUp() override { test::UseStagedInstallationConfig(); }

    /// A page over the user settings with `servers`, loaded.
    TFraConfigInternet& Page(const QStringList& servers)
    {
        m_system = SystemSettings(servers);
        m_page = std::make_unique<TFraConfigInternet>(m_user, *m_system);
        m_page->LoadSettings();
        return *m_page;
    }

    /// A real FTP server that lets "tester" in with "secret".
    test::ServerProcess& Ftp()
    {
        if (!m_ftp)
            m_ftp = std::make_unique<test::ServerProcess>(
                QStringLiteral("net/ftpserver.py"),
                QStringList{QStringLiteral("--home"), m_ftpHome.path(), QStringLiteral("--user"),
                            QStringLiteral("tester"), QStringLiteral("secret")});
        EXPECT_TRUE(m_ftp->IsRunning()) << m_ftp->Error().toStdString();
        return *m_ftp;
    }
    QString FtpServer(const QString& password = QStringLiteral("secret"))
    {
        return QStringLiteral("tester:%1@%2").arg(password, Ftp().HostPort());
    }

    TUserSettings m_user;
    std::unique_ptr<TSystemSettings> m_system;
    std::unique_ptr<TFraConfigInternet> m_page;
    QTemporaryDir m_ftpHome;
    std::unique_ptr<test::ServerProcess> m_ftp;
};

TEST_F(FraConfigInternetTest, LoadsAndSavesEveryBinding)
{
    TInternetUserSettings& internet = m_user.Internet();
    internet.Protocol = TInternetUserSettingsProtocol::ipHttp;
    internet.UploadVerification = TUploadVerification::Existence;
    internet.FtpProxyActive = true;
    internet.FtpProxy = {TFtpProxyKind::HttpProxyWithFtp, QStringLiteral("gate"), 8021, QStringLiteral("u"),
                         QStringLiteral("p")};
    TFraConfigInternet& page = Page({});
    EXPECT_EQ(page.UploadProtocol()->currentText(), QStringLiteral("Http"));
    EXPECT_EQ(page.UploadVerification()->currentText(), QStringLiteral("Vorhanden"));
    EXPECT_EQ(page.FtpProxyType()->currentText(), QStringLiteral("HttpProxyWithFtp"));
    EXPECT_TRUE(page.FtpProxyServer()->isEnabled());
    EXPECT_FALSE(page.HttpProxyServer()->isEnabled());

    page.HttpProxy()->click();
    EXPECT_TRUE(page.HttpProxyServer()->isEnabled());
    page.HttpProxyServer()->setText(QStringLiteral("proxy.lan"));
    page.HttpProxyPort()->setText(QString());
    page.HttpProxyUser()->setText(QStringLiteral("anna"));
    page.FtpProxyPort()->setText(QString());
    page.UploadProtocol()->setCurrentIndex(0);
    page.SaveSettings();
    EXPECT_EQ(internet.Protocol, TInternetUserSettingsProtocol::ipFtp);
    EXPECT_TRUE(internet.HttpProxyActive);
    EXPECT_EQ(internet.HttpProxy.host, QStringLiteral("proxy.lan"));
    EXPECT_EQ(internet.HttpProxy.port, 0);
    EXPECT_EQ(internet.FtpProxy.port, 0);
    EXPECT_EQ(internet.FtpProxy.kind, TFtpProxyKind::HttpProxyWithFtp);
    EXPECT_FALSE(internet.HttpProxyBasicAuthentication);
    page.HttpProxyPassword()->setText(QStringLiteral("pw"));
    page.SaveSettings();
    EXPECT_TRUE(internet.HttpProxyBasicAuthentication);

    // A proxy port takes five digits up to 65535.
    QLineEdit& port = *page.HttpProxyPort();
    for (const auto& [text, state] :
         {std::pair{"65535", QValidator::Acceptable}, std::pair{"65536", QValidator::Invalid},
          std::pair{"", QValidator::Acceptable}, std::pair{"8o", QValidator::Invalid}}) {
        QString input = QString::fromLatin1(text);
        int position = 0;
        EXPECT_EQ(port.validator()->validate(input, position), state) << text;
    }
    port.setText(QStringLiteral("10080"));
    page.SaveSettings();
    EXPECT_EQ(internet.HttpProxy.port, 10080);
}

TEST_F(FraConfigInternetTest, WarnsOncePerUntickAndOnlyWhenVerificationIsSwitchedOff)
{
    const QString optimisation = QStringLiteral("Durch das Deaktivieren der Upload Optimierung");
    const QString verification = QStringLiteral("Wenn Sie die Upload Überprüfung wirklich deaktivieren");
    test::ScriptedPrompter prompter;
    TFraConfigInternet& page = Page({});
    page.ImageUploadOptimization()->setChecked(false);
    page.ImageUploadOptimization()->setChecked(true);
    page.ImageUploadOptimization()->setChecked(false);
    ASSERT_EQ(prompter.Texts().size(), 2);
    EXPECT_TRUE(prompter.Texts()[0].startsWith(optimisation));
    EXPECT_TRUE(prompter.Texts()[1].startsWith(optimisation));

    prompter.shown.clear();
    page.UploadVerification()->setCurrentIndex(page.UploadVerification()->findText(QStringLiteral("Keine")));
    ASSERT_EQ(prompter.Texts().size(), 1);
    EXPECT_TRUE(prompter.Texts()[0].startsWith(verification));

    prompter.shown.clear();
    m_user.Internet().UploadVerification = TUploadVerification::None;
    page.LoadSettings();
    page.UploadVerification()->setCurrentIndex(1);
    page.UploadVerification()->setCurrentIndex(0);
    EXPECT_TRUE(prompter.Texts().isEmpty());
}

TEST_F(FraConfigInternetTest, ImportsTheProxiesOfTheEnvironment)
{
    qputenv("http_proxy", "http://user:hidden@web.proxy:3128/");
    qputenv("ftp_proxy", "ftpgate:2121");
    TFraConfigInternet& page = Page({});
    page.ImportInternetExplorerProxy();
    qunsetenv("http_proxy");
    qunsetenv("ftp_proxy");
    EXPECT_TRUE(page.HttpProxy()->isChecked());
    EXPECT_EQ(page.HttpProxyServer()->text(), QStringLiteral("web.proxy"));
    EXPECT_EQ(page.HttpProxyPort()->text(), QStringLiteral("3128"));
    EXPECT_TRUE(page.HttpProxyUser()->text().isEmpty());
    EXPECT_TRUE(page.FtpProxy()->isChecked());
    EXPECT_EQ(page.FtpProxyServer()->text(), QStringLiteral("ftpgate"));
    EXPECT_TRUE(page.FtpProxyServer()->isEnabled());
}

TEST_F(FraConfigInternetTest, HttpTestAsksTheLabsCheckPage)
{
    LabSimFixture lab;
    ASSERT_TRUE(lab.Start()) << lab.Error().toStdString();
    test::ScriptedPrompter prompter;
    StatusRecorder status;
    TFraConfigInternet& page = Page({LabSimFixture::ServerText(lab.ServiceHost())});
    page.TestHttpConnection();
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Http Verbindung erfolgreich getestet")});
    EXPECT_EQ(lab.RequestsFor(QStringLiteral("check")).size(), 1);
    EXPECT_EQ(status.events,
              (QStringList{QStringLiteral("title Http Verbindung testen"), QStringLiteral("progress 15"),
                           QStringLiteral("show"), QStringLiteral("text Verbindung herstellen"),
                           QStringLiteral("progress 60"), QStringLiteral("hide")}));

    status.events.clear();
    prompter.shown.clear();
    TFraConfigInternet& refused = Page({QStringLiteral("kvr:kvr@") + Closed()});
    EXPECT_THROW(refused.TestHttpConnection(), NetException);
    EXPECT_TRUE(prompter.Texts().isEmpty());
    EXPECT_EQ(status.events.last(), QStringLiteral("hide"));
}

TEST_F(FraConfigInternetTest, FtpTestLogsInAtTheSecondServer)
{
    const QString failed = QStringLiteral("Verbindung fehlgeschlagen.\r\n\r\n");
    const struct
    {
        const char* name;
        QStringList servers;
        bool success;
    } cases[] = {
        {"second server answers", {QStringLiteral("a:b@") + Closed(), FtpServer()}, true},
        {"second server refuses", {FtpServer(), QStringLiteral("tester:secret@") + Closed()}, false},
        {"wrong password", {FtpServer(), FtpServer(QStringLiteral("wrong"))}, false},
    };
    for (const auto& c : cases) {
        test::ScriptedPrompter prompter;
        StatusRecorder status;
        TFraConfigInternet& page = Page(c.servers);
        EXPECT_EQ(page.TestFtpConnection(false), c.success) << c.name;
        EXPECT_EQ(page.FtpTestSucceeded(), c.success) << c.name;
        ASSERT_EQ(prompter.shown.size(), 1) << c.name;
        if (c.success) {
            EXPECT_EQ(prompter.Texts()[0], QStringLiteral("Ftp Verbindung erfolgreich getestet"));
            EXPECT_TRUE(status.events.contains(QStringLiteral("text Verbindung testen"))) << c.name;
        } else {
            EXPECT_EQ(prompter.shown[0].kind, IPrompter::Kind::Error) << c.name;
            EXPECT_TRUE(prompter.Texts()[0].startsWith(failed)) << prompter.Texts()[0].toStdString();
        }
        EXPECT_EQ(status.events.first(), QStringLiteral("title Ftp Verbindung testen")) << c.name;
        EXPECT_EQ(status.events.last(), QStringLiteral("hide")) << c.name;

        // Silent, only the answer tells.
        prompter.shown.clear();
        EXPECT_EQ(page.TestFtpConnection(true), c.success) << c.name;
        EXPECT_TRUE(prompter.Texts().isEmpty()) << c.name;
    }

    TFraConfigInternet& page = Page({FtpServer()});
    EXPECT_EQ(test::ThrownMessage([&] { page.TestFtpConnection(true); }),
              QStringLiteral("Kein Uploadserver zum Test verfügbar"));
}

TEST_F(FraConfigInternetTest, FirstRunChecksTheFtpConnectionOnce)
{
    const QString question = QStringLiteral(
        "Die Ftp Internetverbindung konnte nicht hergestellt werden.\r\nWollen Sie diese jetzt einstellen?");
    const struct
    {
        const char* name;
        bool firstRun;
        bool emailEmpty;
        bool http;
        bool ftpWorks;
        Answer answer;
        bool result;
        bool asked;
    } cases[] = {
        {"not the first run", false, false, false, false, Answer::Yes, true, false},
        {"no e-mail address", true, true, false, false, Answer::Yes, true, false},
        {"HTTP upload", true, false, true, false, Answer::Yes, true, false},
        {"FTP works", true, false, false, true, Answer::Yes, true, false},
        {"FTP fails, set it up", true, false, false, false, Answer::Yes, false, true},
        {"FTP fails, go on", true, false, false, false, Answer::No, true, true},
    };
    for (const auto& c : cases) {
        test::ScriptedPrompter prompter({c.answer});
        TFraConfigInternet& page =
            Page({FtpServer(), c.ftpWorks ? FtpServer() : QStringLiteral("tester:secret@") + Closed()});
        page.UploadProtocol()->setCurrentIndex(c.http ? 1 : 0);
        EXPECT_EQ(page.CheckFirstRunFtp(c.firstRun, c.emailEmpty), c.result) << c.name;
        EXPECT_EQ(prompter.Texts(), c.asked ? QStringList{question} : QStringList{}) << c.name;
    }
}

TEST_F(FraConfigInternetTest, Screenshot)
{
    m_user.Internet().HttpProxyActive = true;
    m_user.Internet().HttpProxy = {QStringLiteral("proxy.example.com"), 3128, QStringLiteral("anna"),
                                   QStringLiteral("x")};
    TFraConfigInternet& page = Page({});
    page.resize(640, page.sizeHint().height());
    page.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(page.grab().save(screenshots + QStringLiteral("settings_internet_frame.png")));
}

} // namespace
} // namespace kvr
