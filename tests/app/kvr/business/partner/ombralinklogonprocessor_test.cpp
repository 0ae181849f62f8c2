// The partner portal's login against the lab simulator.
#include <QDomDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/kvr/business/partner/ombralinklogonprocessor.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvruser.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "settings/core/installationconfig.h"
#include "support/labapplicationfixture.h"
#include "support/settingsfixture.h"
#include "system/logfile.h"

namespace kvr {
namespace {

// Holds a space, an umlaut and an ampersand, each of which has to be escaped in the login query.
const QString kUser = QStringLiteral("max müller&co");
const QString kPassword = QStringLiteral("Geheim 42");

// Each test starts with a customer that already has a name, a city and FirstRun set, so a login
// that stores nothing can be told from one that overwrites or empties the fields.
class OmbralinkLogonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home =
            std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()}, QString());
        Customer().Name = QStringLiteral("Alter Name");
        Customer().City = QStringLiteral("Alte Stadt");
        Customer().FirstRun = true;
    }
    void TearDown() override { m_home.reset(); }

    // Makes kUser the one partner known to the simulator, with kPassword added to the given data.
    void Partner(const QJsonObject& data) const
    {
        QJsonObject partner = data;
        partner["password"] = kPassword;
        m_lab.SetLab(QJsonObject{{"partners", QJsonObject{{kUser, partner}}}});
    }
    static TKvrUser& Customer() { return TKvrApplicationSettings::Instance().KvrUserSettings().Customer(); }
    QList<QJsonObject> Logins() const { return m_lab.RequestsFor(QStringLiteral("ombralinklogin")); }

    LabSimFixture m_lab;
    std::unique_ptr<test::LabApplicationHome> m_home;
};

TEST_F(OmbralinkLogonTest, AnAcceptedLoginTakesOverTheCustomerData)
{
    Partner({{"firstname", "Max"},
             {"lastname", "Müller"},
             {"street", "Hauptstraße 1"},
             {"zipcode", "1010"},
             {"city", "Wien"}});
    const test::LogCapture log;
    TLogFile::Instance().SetDebugEnabled(true);
    TOmbralinkLogonProcessor processor;
    // The result is kept in a variable so that debug logging, a setting of the shared TLogFile
    // instance, is off again before a failed assertion can leave the test.
    const bool accepted = processor.Logon(kUser, kPassword);
    TLogFile::Instance().SetDebugEnabled(false);
    EXPECT_TRUE(accepted);

    const QList<QJsonObject> logins = Logins();
    ASSERT_EQ(logins.size(), 1);
    const QString hash = TOmbralinkLogonProcessor::PasswordHash(kPassword);
    // Equality with its own upper-case form shows that the hash has no lower-case letters.
    EXPECT_EQ(hash, hash.toUpper());
    EXPECT_EQ(hash.size(), 32);
    // The raw query is compared, before any decoding: the space becomes %20, the ampersand %26,
    // and "ü" the single byte %FC rather than its two UTF-8 bytes.
    EXPECT_EQ(logins[0]["rawquery"].toString(), QStringLiteral("user=max%20m%FCller%26co&pass=") + hash);
    EXPECT_EQ(Customer().Name, QStringLiteral("Max Müller"));
    EXPECT_EQ(Customer().Street, QStringLiteral("Hauptstraße 1"));
    // The partner data above holds no country, so "A" does not come from the answer's fields.
    EXPECT_EQ(Customer().Country, QStringLiteral("A"));
    EXPECT_EQ(Customer().Zip, QStringLiteral("1010"));
    EXPECT_EQ(Customer().City, QStringLiteral("Wien"));
    EXPECT_EQ(Customer().Email(),
              kUser + QLatin1Char('@') + TInstallationConfig::Instance().PartnerMailDomain());
    EXPECT_FALSE(Customer().FirstRun);

    // The request reaches the debug log only with its values masked.
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("login.php?user=***&pass=***")))
        << log.Lines().toStdString();
    // The name is searched for in its plain form and by its escaped part, as either would give the
    // user away.
    for (const QString& secret : {hash, kPassword, QStringLiteral("m%FCller"), kUser})
        EXPECT_FALSE(log.Lines().contains(secret)) << secret.toStdString() << "\n"
                                                   << log.Lines().toStdString();
}

// The request does go out and is refused; the old customer data and FirstRun must survive it.
TEST_F(OmbralinkLogonTest, ARejectedLoginStoresNothing)
{
    Partner({{"firstname", "Max"}, {"lastname", "Müller"}});
    TOmbralinkLogonProcessor processor;
    EXPECT_FALSE(processor.Logon(kUser, QStringLiteral("falsch")));
    EXPECT_EQ(Logins().size(), 1);
    EXPECT_EQ(Customer().Name, QStringLiteral("Alter Name"));
    EXPECT_EQ(Customer().City, QStringLiteral("Alte Stadt"));
    EXPECT_TRUE(Customer().FirstRun);
}

// The first name alone is not used: Name ends up empty, neither "Max" nor the old "Alter Name".
// The login still counts as accepted, and the street, which is missing as well, is empty too.
TEST_F(OmbralinkLogonTest, AMissingLastNameEmptiesTheName)
{
    Partner({{"firstname", "Max"}, {"city", "Graz"}});
    TOmbralinkLogonProcessor processor;
    EXPECT_TRUE(processor.Logon(kUser, kPassword));
    EXPECT_EQ(Customer().Name, QString());
    EXPECT_EQ(Customer().City, QStringLiteral("Graz"));
    EXPECT_EQ(Customer().Street, QString());
}

// The partner exists, so the empty request list shows that the processor itself turns down the
// empty password.
TEST_F(OmbralinkLogonTest, AnEmptyPasswordSendsNoRequest)
{
    Partner({{"firstname", "Max"}, {"lastname", "Müller"}});
    TOmbralinkLogonProcessor processor;
    EXPECT_FALSE(processor.Logon(kUser, QString()));
    EXPECT_TRUE(Logins().isEmpty());
}

} // namespace
} // namespace kvr
