// Checking and using vouchers at the lab simulator's voucher service.
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include "business/order/gutschein.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/serverprocess.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// The customer address each test sets up and the service receives; a voucher bound to a different
// address is answered with UserNotFound.
const QString kMail = QStringLiteral("anna@example.com");
// Compared in full with the exception text, so a change of wording in the voucher code has to be
// repeated here.
const QString kNoServer =
    QStringLiteral("Es konnte kein Server zur Überprüfung des Gutscheins erreicht werden.");

/// The simulator's vouchers for these tests: the defaults plus one bound to another customer and
/// ones with article restrictions.
QJsonObject Vouchers()
{
    // Amounts are texts with a decimal comma, as the service sends them, while the percentage is a
    // plain number. KVRUSE1 is kept for the test that spends it, so KVR5 stays usable for the
    // others.
    return QJsonObject{
        {"KVR5", QJsonObject{{"value", "5,00"}, {"minvalue", "10,00"}, {"type", "value"}}},
        {"KVR10P", QJsonObject{{"percent", 10}, {"minvalue", "0,00"}, {"type", "percent"}}},
        {"KVRUSED", QJsonObject{{"value", "5,00"}, {"state", "used"}}},
        {"KVROLD", QJsonObject{{"value", "5,00"}, {"state", "expired"}}},
        {"KVRBERT", QJsonObject{{"value", "5,00"}, {"mail", "bert@example.com"}}},
        {"KVRPOSTER", QJsonObject{{"value", "7,50"},
                                  {"minvalue", "0,00"},
                                  {"system", "True"},
                                  {"article", "4711"},
                                  {"articlegroup", "PO*"}}},
        {"KVRUSE1", QJsonObject{{"value", "3,00"}}},
    };
}

/// Hosts on `count` different loopback ports on which nothing listens.
QStringList ClosedHosts(int count)
{
    // ClosedPort may hand out the same port twice, so repeats are skipped until enough distinct
    // hosts are found. The tests tell hosts apart by name in the log and would miscount with
    // duplicates.
    QStringList hosts;
    while (hosts.size() < count) {
        const QString host = LabSimFixture::Host(static_cast<quint16>(test::ClosedPort()));
        if (!hosts.contains(host))
            hosts << host;
    }
    return hosts;
}

// Gives each test a running simulator with the vouchers above and the default random draw. A test
// then creates a LabApplicationHome with the servers and the mail address to use, runs Check or
// Use on a voucher, and looks at the result, the log or the simulator's requests.
class GutscheinServiceTest : public ::testing::Test
{
protected:
    // Every test has a simulator of its own, so that its request log holds only that test's requests.
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // simulator.
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_lab.SetLab(QJsonObject{{"vouchers", Vouchers()}});
        TGutschein::SetRandomSource({});
    }
    // The source is static and would reach into later tests. It can also hold references to locals
    // of the test that set it, which are gone by now; TearDown runs even after a failed ASSERT.
    void TearDown() override { TGutschein::SetRandomSource({}); }

    // The amount is that of the order, not of the voucher: it is sent as gesamtbetrag, and what
    // the voucher is worth comes from the answer.
    static TGutschein Voucher(const QString& code, double amount)
    {
        TGutschein gutschein;
        gutschein.SetNr(code);
        gutschein.SetBetrag(amount);
        return gutschein;
    }

    LabSimFixture& Lab() { return m_lab; }

    /// The logged requests of `service` once there are `count` of them (the log is written just
    /// after the answer).
    QList<QJsonObject> Requests(const QString& service, qsizetype count)
    {
        // Asks every 20 ms for at most 10 seconds. On timeout it returns what is there, so callers
        // must check the size before indexing. The log is not emptied between calls: `count` is
        // the total for the service since the test began, not the number of new requests.
        QDeadlineTimer deadline(10000);
        QList<QJsonObject> requests = Lab().RequestsFor(service);
        while (requests.size() < count && !deadline.hasExpired()) {
            QThread::msleep(20);
            requests = Lab().RequestsFor(service);
        }
        return requests;
    }

    LabSimFixture m_lab;
};

TEST_F(GutscheinServiceTest, CheckMapsEveryAnswerOfTheService)
{
    struct Case
    {
        QString code;
        double amount;
        TGutscheinStatus status;
        double value;
        double betragmin;
        TGutscheinTyp type;
    };
    // The value column is what the voucher takes off, so KVR10P at an order amount of 25 gives 10
    // % = 2.5. Refused vouchers expect 0 and the type Value, the state after clearing.
    const Case cases[] = {
        {"KVR5", 20, TGutscheinStatus::Ok, 5, 10, TGutscheinTyp::Value},
        // The service answers the amount of a percent voucher for the order amount it was given.
        {"KVR10P", 25, TGutscheinStatus::Ok, 2.5, 0, TGutscheinTyp::Percent},
        {"KVRBERT", 20, TGutscheinStatus::UserNotFound, 0, 0, TGutscheinTyp::Value},
        {"NOSUCHBON", 20, TGutscheinStatus::BonNotFound, 0, 0, TGutscheinTyp::Value},
        {"KVROLD", 20, TGutscheinStatus::BonOutOfTime, 0, 0, TGutscheinTyp::Value},
        {"KVRUSED", 20, TGutscheinStatus::BonUsed, 0, 0, TGutscheinTyp::Value},
    };
    test::LabApplicationHome home(Lab(), {Lab().ServiceHost()}, kMail);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        TGutschein gutschein = Voucher(c.code, c.amount);
        EXPECT_EQ(gutschein.Check(), c.status);
        // A voucher that is not valid is cleared, its status included.
        const bool valid = c.status == TGutscheinStatus::Ok;
        // The reason for a refusal is found in Check's return value alone; asking Status()
        // afterwards yields Unknown.
        EXPECT_EQ(gutschein.Status(), valid ? c.status : TGutscheinStatus::Unknown);
        EXPECT_EQ(gutschein.Nr(), valid ? c.code : QString());
        EXPECT_DOUBLE_EQ(gutschein.Value(), c.value);
        EXPECT_DOUBLE_EQ(gutschein.Wert(), c.value);
        EXPECT_DOUBLE_EQ(gutschein.BetragMin(), c.betragmin);
        EXPECT_EQ(gutschein.Type(), c.type);
        // The order amount survives the clearing, unlike number, value and minimum.
        EXPECT_DOUBLE_EQ(gutschein.GesamtBetrag(), c.amount);
        EXPECT_FALSE(gutschein.Used());
    }

    // Read once after the loop: the checks ran one after the other, so the log has the order of
    // the cases and index 1 is the request for KVR10P.
    const QList<QJsonObject> requests = Requests("bon", std::size(cases));
    ASSERT_EQ(requests.size(), std::size(cases));
    const QJsonObject percent = requests[1].value("query").toObject();
    // Compares the keys as a list, so their order in the query counts as well as their names.
    EXPECT_EQ(requests[1].value("querykeys").toArray(),
              QJsonArray({"dist", "znr", "hnr", "mail", "code", "mode", "gesamtbetrag"}));
    const TApplicationSettings& settings = TApplicationSettings::Instance();
    EXPECT_FALSE(settings.Distribution().isEmpty());
    EXPECT_EQ(percent.value("dist").toString(), settings.Distribution());
    EXPECT_EQ(percent.value("znr").toString(), TApplicationUrlBuilder::FormatId(settings.ZentraleId()));
    EXPECT_EQ(percent.value("hnr").toString(), "0000");
    EXPECT_EQ(percent.value("mail").toString(), kMail);
    EXPECT_EQ(percent.value("code").toString(), "KVR10P");
    EXPECT_EQ(percent.value("mode").toString(), "check");
    // A whole amount goes out without decimals; the next test shows 30.5 sent as "30,5", with a
    // comma whatever the C++ literal looks like.
    EXPECT_EQ(percent.value("gesamtbetrag").toString(), "25");
}

TEST_F(GutscheinServiceTest, CheckReadsTheRestrictionsAndKeepsOldOnesWhenNoneAreGiven)
{
    test::LabApplicationHome home(Lab(), {Lab().ServiceHost()}, kMail);
    TGutschein poster = Voucher("KVRPOSTER", 30.5);
    EXPECT_EQ(poster.Check(), TGutscheinStatus::Ok);
    EXPECT_EQ(poster.ArtikelNr(), "4711");
    EXPECT_EQ(poster.ArtikelGruppe(), "PO*");
    EXPECT_TRUE(poster.System());
    EXPECT_DOUBLE_EQ(poster.Wert(), 7.5);
    EXPECT_EQ(Requests("bon", 1).first().value("query").toObject().value("gesamtbetrag").toString(), "30,5");

    // Article "0" and an empty group say nothing about the restrictions.
    TGutschein plain = Voucher("KVR5", 20);
    // Set before Check on purpose: KVR5 carries no restrictions, so these values must still be
    // there afterwards.
    plain.SetArtikelNr("0815");
    plain.SetArtikelGruppe("AB*");
    EXPECT_EQ(plain.Check(), TGutscheinStatus::Ok);
    EXPECT_EQ(plain.ArtikelNr(), "0815");
    EXPECT_EQ(plain.ArtikelGruppe(), "AB*");
    EXPECT_FALSE(plain.System());
}

TEST_F(GutscheinServiceTest, FallsBackToTheOtherServersAndMarksTheAnswerUnconfirmed)
{
    const QStringList closed = ClosedHosts(2);
    const QString& closedA = closed[0];
    const QString& closedB = closed[1];
    // With three servers the draw after the first failure can only give the second one.
    test::LabApplicationHome home(Lab(), {closedA, closedB, Lab().UploadHost()}, kMail);
    test::LogCapture log;
    TGutschein gutschein = Voucher("KVR5", 20);
    // The voucher is as valid as with Ok and keeps its number and value; the status differs
    // because the answer did not come from the first server in the list.
    EXPECT_EQ(gutschein.Check(), TGutscheinStatus::OkUnconfirmed);
    EXPECT_EQ(gutschein.Nr(), "KVR5");
    EXPECT_DOUBLE_EQ(gutschein.Wert(), 5);

    const QString lines = log.Lines();
    // Each failed server leaves its own line. indexOf gives -1 for a missing line, so the two
    // checks below prove that both exist and that closedA was tried first.
    const qsizetype first = lines.indexOf("Gutschein Validierung failed - " + closedA + ": ");
    const qsizetype second = lines.indexOf("Gutschein Validierung failed - " + closedB + ": ");
    EXPECT_GE(first, 0) << lines.toStdString();
    EXPECT_GT(second, first) << lines.toStdString();
    EXPECT_FALSE(lines.contains("Gutschein Validierung failed - " + Lab().UploadHost()));
    const QList<QJsonObject> requests = Requests("bon", 1);
    ASSERT_EQ(requests.size(), 1);
    // The simulator answers on a service port and an upload port, so the logged port tells which
    // entry of the server list was reached.
    EXPECT_EQ(requests[0].value("port").toInt(), Lab().UploadPort());
}

TEST_F(GutscheinServiceTest, DrawsAmongTheRemainingServersButTheLast)
{
    const QStringList closed = ClosedHosts(2);
    const QString& closedA = closed[0];
    const QString& closedB = closed[1];
    test::LabApplicationHome home(Lab(), {closedA, closedB, Lab().ServiceHost(), Lab().UploadHost()}, kMail);
    struct Case
    {
        int draw;
        // The limits expected to be passed to the random source, one for each draw; their number
        // thus shows how many servers were drawn after the first failure.
        QList<int> bounds;
        quint16 port;
    };
    // After the first server failed three remain: the draw is over the first two of them.
    const Case cases[] = {
        {0, {2, 1}, Lab().ServicePort()}, // closedB fails, then the service host is the only choice
        {1, {2}, Lab().ServicePort()},
    };
    // Grows by one per case because the log keeps earlier requests. Attempts at closed hosts never
    // reach the simulator and do not count.
    qsizetype sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        QList<int> bounds;
        // The source is a factory: it returns the function that does the drawing. That function
        // notes each bound and caps the wanted index at bound - 1, so it stays valid when few
        // servers remain. Both lambdas refer to locals of this loop pass; the next pass replaces
        // them and TearDown removes the last.
        TGutschein::SetRandomSource([&bounds, &c] {
            return [&bounds, &c](int bound) {
                bounds << bound;
                return std::min(c.draw, bound - 1);
            };
        });
        TGutschein gutschein = Voucher("KVR5", 20);
        EXPECT_EQ(gutschein.Check(), TGutscheinStatus::OkUnconfirmed);
        // Draw 0 takes closedB out of two candidates; it fails, service and upload host remain,
        // and the next draw has bound 1. Draw 1 takes the service host at once, so one bound is
        // noted.
        EXPECT_EQ(bounds, c.bounds);
        const QList<QJsonObject> requests = Requests("bon", ++sent);
        ASSERT_EQ(requests.size(), sent);
        EXPECT_EQ(requests.last().value("port").toInt(), c.port);
    }
}

TEST_F(GutscheinServiceTest, EveryServerFailingIsLoggedAndReported)
{
    // A server that answers with an HTTP error counts as failed like one that cannot be reached.
    const QStringList hosts = ClosedHosts(2) << Lab().ServiceHost();
    test::LabApplicationHome home(Lab(), hosts, kMail);
    // The simulator is still running, but its voucher service now answers with HTTP code 500,
    // which makes the last host fail in a different way from the two closed ones.
    Lab().SetFaults(QJsonObject{{"httpcode", QJsonObject{{"bon", 500}}}});
    test::LogCapture log;
    TGutschein gutschein = Voucher("KVR5", 20);
    EXPECT_EQ(test::ThrownMessage([&] { gutschein.Check(); }), kNoServer);
    // The voucher is cleared even though Check leaves by an exception.
    EXPECT_TRUE(gutschein.Nr().isEmpty());
    EXPECT_EQ(gutschein.Status(), TGutscheinStatus::Unknown);
    TGutschein used = Voucher("KVR5", 20);
    // Use goes through the same list of servers and ends in the same message, without a preceding
    // Check.
    EXPECT_EQ(test::ThrownMessage([&] { used.Use(); }), kNoServer);
    EXPECT_FALSE(used.Used());
    const QString lines = log.Lines();
    // Two lines for each host: one from Check and one from Use, which log the same text.
    for (const QString& host : hosts)
        EXPECT_EQ(lines.count("Gutschein Validierung failed - " + host + ": "), 2) << lines.toStdString();
}

TEST_F(GutscheinServiceTest, AnswersThatAreNoValidConfirmationAreNeverSuccess)
{
    test::LabApplicationHome home(Lab(), {Lab().ServiceHost()}, kMail);
    {
        SCOPED_TRACE("not XML");
        Lab().SetFaults(QJsonObject{{"notxml", QJsonArray{"bon"}}});
        test::LogCapture log;
        TGutschein gutschein = Voucher("KVR5", 20);
        // An unreadable answer ends in an exception, not in a status. The test leaves the message
        // open and asks just that something is thrown.
        EXPECT_NE(test::ThrownMessage([&] { gutschein.Check(); }), test::kNothingThrown);
        EXPECT_TRUE(gutschein.Nr().isEmpty());
        EXPECT_DOUBLE_EQ(gutschein.Wert(), 0);
        // The answer itself must end up in the log, so that one can see what the server sent
        // instead of XML.
        EXPECT_TRUE(log.Lines().contains("<html>")) << log.Lines().toStdString();
    }
    // Status texts are compared exactly: anything but the five known ones is status 0.
    for (const char* status : {"OK", "Ok ", "error", ""}) {
        SCOPED_TRACE(status);
        Lab().SetFaults(QJsonObject{{"status", QJsonObject{{"bon", status}}}});
        TGutschein gutschein = Voucher("KVR5", 20);
        // A readable answer with an unfamiliar status does not throw: Check returns Unknown and
        // clears the voucher, so callers have to look at the result as well as catch exceptions.
        EXPECT_EQ(gutschein.Check(), TGutscheinStatus::Unknown);
        EXPECT_TRUE(gutschein.Nr().isEmpty());
        EXPECT_DOUBLE_EQ(gutschein.Wert(), 0);
    }
}

TEST_F(GutscheinServiceTest, UseMarksTheVoucherUsedOnlyWhenTheServiceConfirms)
{
    test::LabApplicationHome home(Lab(), {Lab().ServiceHost()}, kMail);
    TGutschein gutschein = Voucher("KVRUSE1", 20);
    ASSERT_EQ(gutschein.Check(), TGutscheinStatus::Ok);
    gutschein.Use();
    EXPECT_TRUE(gutschein.Used());
    // The simulator logs uses under "bon.use", apart from the checks under "bon", so the Check
    // above does not count here.
    EXPECT_EQ(Requests("bon.use", 1).size(), 1);
    EXPECT_EQ(Requests("bon.use", 1).last().value("query").toObject().value("mode").toString(), "use");

    // Spent now: a second check and a second use are refused.
    TGutschein again = Voucher("KVRUSE1", 20);
    EXPECT_EQ(again.Check(), TGutscheinStatus::BonUsed);
    TGutschein spent = Voucher("KVRUSE1", 20);
    // Called without a Check first, so the refusal comes from the service's answer to the use
    // itself and not from a status stored in the object.
    EXPECT_NE(test::ThrownMessage([&] { spent.Use(); }), test::kNothingThrown);
    EXPECT_FALSE(spent.Used());

    Lab().SetFaults(QJsonObject{{"notxml", QJsonArray{"bon"}}});
    // KVR5 is unspent and would be accepted, so the garbled answer is the sole reason for the
    // failure. Without a readable confirmation the voucher stays unused on this side.
    TGutschein garbled = Voucher("KVR5", 20);
    EXPECT_NE(test::ThrownMessage([&] { garbled.Use(); }), test::kNothingThrown);
    EXPECT_FALSE(garbled.Used());
}

} // namespace
} // namespace kvr
