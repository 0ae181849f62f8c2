// Registering the customer's data with the lab simulator's user service.
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include "app/kvr/business/update/userserviceregistration.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "platform/net/httpclient.h"
#include "settings/core/settingsarchive.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// Runs the registration against a lab simulator over HTTP and judges it from three sides: the
// request the simulator logged, the message thrown to the caller, and the flag that says the
// customer's data still has to be sent. A test fills the customer through ChangedCustomer, calls
// Send and, where the request matters, polls the simulator's log with Requests. The customer lives
// in the application settings singleton, so the fixture sets up a fresh lab and home around each
// test. The flag is checked in memory and in the stored user.xml, because a success has to reach
// the disk as well.
const QString kMail = QStringLiteral("anna+kvr@example.com");
const QString kPassword = QStringLiteral("geheim&1");

class UserServiceRegistrationTest : public ::testing::Test
{
protected:
    // The lab has to run before the home is built, since the home takes the lab and its host name.
    // A failed start returns here with m_home still null, which the reset in TearDown tolerates.
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        // kMail is the one user entered here, so another address is answered as unknown and
        // another password as failed, without a fault being set.
        m_lab.SetLab(QJsonObject{{"users", QJsonObject{{kMail, QJsonObject{{"password", kPassword}}}}}});
        m_home = std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()}, kMail);
    }
    // The home is built on m_lab, so it goes first; the lab follows when the fixture's members are
    // destroyed.
    void TearDown() override { m_home.reset(); }

    // Looks the customer up again on each call instead of keeping the reference, because the
    // member-number test destroys the settings instance and creates a new one.
    static TKvrUser& Customer() { return TKvrApplicationSettings::Instance().KvrUserSettings().Customer(); }

    /// The customer whose data changed, with `password`.
    static void ChangedCustomer(const QString& password)
    {
        TKvrUser& customer = Customer();
        // The umlauts show the query's encoding: ü has to arrive as the single Latin-1 byte %FC,
        // not as the UTF-8 pair %C3%BC.
        customer.Name = QStringLiteral("Jürgen Müller");
        customer.Street = QStringLiteral("Hauptstraße 1");
        customer.Zip = QStringLiteral("12345");
        customer.City = QStringLiteral("Köln");
        customer.Country = QStringLiteral("D");
        customer.Phone = QStringLiteral("+49 221 1234");
        customer.Mobile = QStringLiteral("0170 1234");
        customer.SetPassword(password);
        customer.SetNewsletter(TNewsletterChoice::Yes);
        // Raised by hand so that a successful registration has something to clear and a refused
        // one something to leave standing.
        customer.SynchronizationRequired = true;
    }

    /// The user.xml in the home folder's user.zip.
    static QByteArray StoredUserXml()
    {
        // Reads the archive on disk rather than the settings in memory, so a flag that was changed
        // but not saved shows up as a difference.
        return TSettingsArchive::ReadEntry(
            TKvrApplicationSettings::Instance().KvrUserSettings().ArchivePath(), QStringLiteral("user.xml"),
            TSettings::GetSettingsZipPassword());
    }

    /// The logged register requests once there are `count` of them.
    QList<QJsonObject> Requests(qsizetype count) const
    {
        // Polls in steps of 20 ms for at most 10 seconds. On a timeout it returns what has been
        // logged so far, so callers check the size before they take an element.
        QDeadlineTimer deadline(10000);
        QList<QJsonObject> requests = m_lab.RequestsFor("register");
        while (requests.size() < count && !deadline.hasExpired()) {
            QThread::msleep(20);
            requests = m_lab.RequestsFor("register");
        }
        return requests;
    }

    QString Send() const
    {
        // The client is declared before the registration that works on it and therefore outlives
        // it. A call that throws nothing yields the text "<nothing thrown>", which the tests
        // compare like a message.
        THttpClient client;
        TUserServiceRegistration registration(client);
        return test::ThrownMessage([&] { registration.UpdateMail(m_lab.ServiceHost()); });
    }

    LabSimFixture m_lab;
    std::unique_ptr<test::LabApplicationHome> m_home;
};

TEST_F(UserServiceRegistrationTest, RequestCarriesItsKeysInOrderAndTheScrambledSystem)
{
    ChangedCustomer(kPassword);
    // The 7 set here is what the raw query has to end with, as "&znr=7".
    TKvrApplicationSettings::Instance().VersionSettings().Zentrale().SetId(7);
    // The debug switch belongs to the log singleton and outlives this test. It is put back before
    // the first ASSERT, which could otherwise leave the test with debugging still on.
    const bool debug = TLogFile::Instance().DebugEnabled();
    TLogFile::Instance().SetDebugEnabled(true);
    test::LogCapture log;
    EXPECT_EQ(Send(), "<nothing thrown>");
    TLogFile::Instance().SetDebugEnabled(debug);

    const QList<QJsonObject> requests = Requests(1);
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests.first();
    // Comparing arrays checks the order of the keys as well as their presence, so a key moved to
    // another place fails here.
    EXPECT_EQ(request.value("querykeys").toArray(),
              QJsonArray({"mail", "action", "name", "street", "zip", "city", "country", "phone", "mobile",
                          "password", "member", "newsletter", "system", "dist", "znr"}));
    const QString raw = request.value("rawquery").toString();
    // The address goes as it is except for the characters that would change the query.
    EXPECT_TRUE(raw.startsWith("mail=anna%2Bkvr@example.com&action=update&name=J%FCrgen%20M%FCller&"))
        << raw.toStdString();
    // An unescaped "&" in "geheim&1" would end the value after "geheim" and start a new key, so it
    // has to travel as %26.
    EXPECT_TRUE(raw.contains("&password=geheim%261&")) << raw.toStdString();
    EXPECT_TRUE(raw.endsWith("&znr=7")) << raw.toStdString();
    const QJsonObject query = request.value("query").toObject();
    EXPECT_EQ(query.value("mail").toString(), kMail);
    EXPECT_EQ(query.value("name").toString(), "Jürgen Müller");
    EXPECT_EQ(query.value("city").toString(), "Köln");
    EXPECT_EQ(query.value("phone").toString(), "+49 221 1234");
    // The key is sent although the member-number field is hidden in these settings; what stays
    // away is its value.
    EXPECT_EQ(query.value("member").toString(), "");
    EXPECT_EQ(query.value("newsletter").toString(), "1");
    EXPECT_EQ(query.value("dist").toString(), TKvrApplicationSettings::Instance().Distribution());
    // The simulator logs the unscrambled value under "decoded"; comparing it with OsCode proves
    // that the scrambling can be undone on the other side.
    EXPECT_EQ(request.value("decoded").toObject().value("system").toString(),
              TApplicationSettings::Instance().OsCode());

    // Neither the password nor the customer's address reach the log.
    const QString lines = log.Lines();
    // These two lines come first because an empty log would pass the search for secrets without
    // proving anything.
    EXPECT_TRUE(lines.contains("HTTP GET ")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("E (base64) :")) << lines.toStdString();
    // Lists plain and percent-escaped spellings, as a logged address could contain either one.
    const QStringList secrets{"geheim", "J%FCrgen", "Jürgen", "Hauptstra", "12345", "K%F6ln", "1234", kMail};
    for (const QString& secret : secrets)
        EXPECT_FALSE(lines.contains(secret)) << secret.toStdString() << "\n" << lines.toStdString();
}

TEST_F(UserServiceRegistrationTest, MemberNumberTravelsOnlyWhenTheFieldIsShown)
{
    // The version settings of this lab show the member-number field.
    TApplicationSettings::DestroyInstance();
    QByteArray version = test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/version.xml"));
    const qsizetype at = version.indexOf("<membernumber>");
    // Without the tag, indexOf gives -1 and the replacement below would work from a wrong place.
    ASSERT_GT(at, 0);
    // The search starts at the member-number element, so the visibility of an earlier field stays
    // as it is. 24 is the length of "<visible>False</visible>": 9 + 5 + 10 characters.
    version.replace(version.indexOf("<visible>False</visible>", at), 24, "<visible>True</visible>");
    TSettingsArchive::WriteEntry(TLogFile::GetHomeDir() + "/version.zip", "version.xml", version,
                                 TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                 TSettingsArchive::WriteMode::NewArchive);
    TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    // Confirms that the new instance read the changed archive; otherwise the empty member value of
    // a hidden field would be mistaken for a sending error.
    ASSERT_TRUE(TKvrApplicationSettings::Instance().KvrVersionSettings().MemberNumberField().Visible);

    ChangedCustomer(kPassword);
    Customer().SetMemberNumber("K 4711");
    EXPECT_EQ(Send(), "<nothing thrown>");
    const QList<QJsonObject> requests = Requests(1);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().value("query").toObject().value("member").toString(), "K 4711");
    EXPECT_TRUE(requests.first().value("rawquery").toString().contains("&member=K%204711&"));
}

TEST_F(UserServiceRegistrationTest, EveryAnswerOfTheService)
{
    struct Case
    {
        const char* what;
        QString mail;
        QString password;
        QJsonObject faults;
        QString error; // empty: success
    };
    const QString unexpected = QStringLiteral("Unerwartete Antwort des Servers");
    // Rows with empty faults get the lab's own verdict, the others a forced answer. They show that
    // the expected status depends on the password: OK counts with one, SENT counts without one,
    // and the other way round both are unexpected. Upper and lower case make no difference.
    const Case cases[] = {
        {"OK", kMail, kPassword, {}, {}},
        {"FAILED", kMail, "falsch", {}, "Das eingegebene Passwort ist ungültigt"},
        {"UNKNOWN", "nobody@example.com", kPassword, {}, "Die E-Mail-Adresse ist unbekannt"},
        {"SENT without a password", kMail, "", {}, {}},
        {"ok in lower case", kMail, kPassword, QJsonObject{{"status", QJsonObject{{"register", "ok"}}}}, {}},
        {"SENT with a password", kMail, kPassword, QJsonObject{{"status", QJsonObject{{"register", "SENT"}}}},
         unexpected},
        {"OK without a password", kMail, "", QJsonObject{{"status", QJsonObject{{"register", "OK"}}}},
         unexpected},
        {"INVALID", kMail, kPassword, QJsonObject{{"status", QJsonObject{{"register", "INVALID"}}}},
         unexpected},
        {"an empty status", kMail, kPassword, QJsonObject{{"status", QJsonObject{{"register", ""}}}},
         unexpected},
        {"no XML", kMail, kPassword, QJsonObject{{"notxml", QJsonArray{"register"}}},
         "Ungültige Antwort des Servers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_lab.SetFaults(c.faults);
        // Refilled in each round, because a successful round has cleared the flag.
        ChangedCustomer(c.password);
        Customer().SetEmail(c.mail);
        // Puts the raised flag on disk first, so that a "False" read afterwards must have been
        // saved by UpdateMail.
        TKvrApplicationSettings::Instance().KvrUserSettings().Save();
        ASSERT_TRUE(StoredUserXml().contains("synchronizationRequired=\"True\""));

        const QString message = Send();
        if (c.error.isEmpty()) {
            EXPECT_EQ(message, "<nothing thrown>");
            EXPECT_FALSE(Customer().SynchronizationRequired);
            EXPECT_TRUE(StoredUserXml().contains("synchronizationRequired=\"False\""));
        } else {
            EXPECT_EQ(message, c.error);
            EXPECT_TRUE(Customer().SynchronizationRequired);
            EXPECT_TRUE(StoredUserXml().contains("synchronizationRequired=\"True\""));
        }
    }
    // Every request reached the service and unscrambled there.
    const QList<QJsonObject> requests = Requests(std::size(cases));
    // The refused cases count too: the ten rows must have produced ten requests, so no row was
    // turned down before sending.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const QJsonObject& request : requests)
        EXPECT_EQ(request.value("decoded").toObject().value("system").toString(),
                  TApplicationSettings::Instance().OsCode());
}

TEST_F(UserServiceRegistrationTest, ConnectionErrorsPassAndChangeNothing)
{
    m_lab.SetFaults(QJsonObject{{"httpcode", QJsonObject{{"register", 503}}}});
    ChangedCustomer(kPassword);
    // An HTTP failure surfaces with its status code instead of one of the German texts for service
    // answers, and the data stays marked for another attempt.
    EXPECT_TRUE(Send().contains("503"));
    EXPECT_TRUE(Customer().SynchronizationRequired);
}

} // namespace
} // namespace kvr
