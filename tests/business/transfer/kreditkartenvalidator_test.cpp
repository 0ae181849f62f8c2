// Card payment and its confirmation at the lab simulator's card-payment service.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include "business/order/auftrag.h"
#include "business/order/zahlungsartinformation.h"
#include "business/transfer/kreditkartenvalidator.h"
#include "platform/net/httpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/core/installationconfig.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"
#include "system/logfile.h"

namespace kvr {
namespace {

// The URL tests spell this address out literally, and the log test searches the captured lines for
// it, so changing it here means changing the expected query and key texts too.
const QString kMail = QStringLiteral("anna@example.com");
// Expected when the service gives no usable answer or an answer without a key. A key that is
// present but wrong gives kInvalid instead, and the tests keep the two apart.
const QString kCheckFailed =
    QStringLiteral("Beim Überprüfen der Kreditkartendaten ist ein Fehler aufgetreten.");
const QString kInvalid = QStringLiteral("Die Kreditkarteninformationen sind ungültig.");

// The expected URLs are compared exactly, so the upper-case hex matters here although the
// validator accepts a confirmation key in either case.
QString Md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex())
        .toUpper();
}

/// A price summary that answers one fixed total.
class FixedTotal : public IAuftragStatistikRechner
{
public:
    // With 12.5 as the total, the amount in the URLs and keys is "12,5", with a decimal comma and
    // no trailing zero.
    explicit FixedTotal(double total) : m_total(total) {}
    TAuftragSumme Berechne(const TAuftrag&, bool, bool, const QString&, const QString&) const override
    {
        return {m_total, 1};
    }

private:
    double m_total;
};

class KreditKartenValidatorTest : public ::testing::Test
{
protected:
    // The simulator has to run before the application home is built from it. The ASSERT ends SetUp
    // when the start fails, so nothing is configured against a simulator that is not there.
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home = std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()}, kMail);
        m_auftrag.SetZahlungsArt(std::make_unique<TZahlungsArtKreditKarte>());
        m_auftrag.SetStatistikRechner(std::make_shared<FixedTotal>(12.5));
    }

    /// Books an order at the simulator's order service, as the overview does before a card payment,
    /// and returns its number.
    QString BookOrder()
    {
        const TApplicationSettings& settings = TApplicationSettings::Instance();
        // The key covers the first five characters of the address, the mode and the size: here the
        // MD5 of "anna@prepare100". Changing mode or size in the query therefore means changing
        // the key text as well. The value 12,5 matches the total set in SetUp.
        const QString url = QStringLiteral("http://%1%2?mode=prepare&mail=%3&files=1&size=100&dist=%4&znr=%5"
                                           "&hnr=0000&type=H&value=12,5&articles=1&key=%6")
                                .arg(m_lab.ServiceHost(), m_lab.Url("order"), kMail, settings.Distribution(),
                                     TApplicationUrlBuilder::FormatId(settings.ZentraleId()),
                                     Md5(kMail.left(5) + QStringLiteral("prepare100")));
        THttpClient client;
        const QByteArray answer = client.Get(url).body;
        const qsizetype begin = answer.indexOf("<ordernr>");
        const qsizetype end = answer.indexOf("</ordernr>");
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(begin > 0 && end > begin) << answer.toStdString();
        // The opening tag is 9 characters long. With begin at 10 and the number 1000, the text
        // starts at 19, the closing tag at 23, and the length is 23 - 10 - 9 = 4.
        return QString::fromLatin1(answer.mid(begin + 9, end - begin - 9));
    }

    /// A validator whose "browser" loads the payment page, which pays the order at the simulator.
    TKreditKartenValidator PayingValidator()
    {
        // The callback keeps a pointer to the fixture, so the validator must not outlive the test.
        // It requests the page before it returns, so a Check after Pay finds the order already
        // paid.
        return TKreditKartenValidator([this](const QUrl& url) {
            m_opened << url.toString();
            THttpClient browser;
            // The request needs the percent-encoded form, while the list of opened URLs keeps the
            // readable one for the assertions.
            browser.Get(url.toString(QUrl::FullyEncoded));
            return true;
        });
    }

    // The cast is unchecked and holds only while the order carries the card payment from SetUp.
    // The test that sets another payment type must not call this.
    TZahlungsArtKreditKarte& Card() { return static_cast<TZahlungsArtKreditKarte&>(m_auftrag.ZahlungsArt()); }

    LabSimFixture m_lab;
    std::unique_ptr<test::LabApplicationHome> m_home;
    TAuftrag m_auftrag;
    QStringList m_opened;
};

TEST_F(KreditKartenValidatorTest, BuildsThePaymentAndConfirmationUrls)
{
    const TApplicationSettings& settings = TApplicationSettings::Instance();
    const QString znr = QString::number(settings.ZentraleId());
    // Both URLs share this query and differ in script, mode and key. The three values are filled
    // in by one arg call, so a percent sign inside one of them is not taken for a placeholder.
    const QString query =
        QStringLiteral("?mail=anna@example.com&version=%1&dist=%2&znr=%3&id=1000&value=12,5")
            .arg(settings.FileVersion(), settings.Distribution(), znr);
    const QString base = QStringLiteral("http://") + m_lab.ServiceHost();
    // The payment key is built from address, office number, order and amount, joined by plain
    // colons.
    EXPECT_EQ(TKreditKartenValidator::BuildUrl(m_auftrag, "1000", true),
              base + "/kvr/pay.php" + query +
                  "&mode=pay&key=" + Md5("anna@example.com:" + znr + ":1000:12,5"));
    // The confirmation key puts order and amount first and has a space after the second colon.
    // That space is part of the hashed text, so dropping it gives a different key.
    EXPECT_EQ(TKreditKartenValidator::BuildUrl(m_auftrag, "1000", false),
              base + "/kvr/card.php" + query +
                  "&mode=check&key=" + Md5("1000:12,5: anna@example.com:" + znr));
}

TEST_F(KreditKartenValidatorTest, ConfirmsAPaidOrderAndStoresTheTransaction)
{
    const QString order = BookOrder();
    const TKreditKartenValidator validator = PayingValidator();
    validator.Pay(m_auftrag, order);
    // ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].contains("mode=pay"));

    // Debug output is switched on so that the checks below cover the most detailed log lines too.
    // The log file is one shared instance, so it is switched off again for the tests that follow.
    TLogFile::Instance().SetDebugEnabled(true);
    test::LogCapture log;
    validator.Check(m_auftrag, order);
    TLogFile::Instance().SetDebugEnabled(false);
    // The simulator's transaction starts with TX and the order number, which ties the stored value
    // to this order.
    EXPECT_TRUE(Card().Id().startsWith("TX" + order)) << Card().Id().toStdString();

    // Neither the customer's address nor the keys nor the transaction reach the log.
    const QString lines = log.Lines();
    EXPECT_FALSE(lines.contains(kMail)) << lines.toStdString();
    // This also fails for an empty transaction, since every text contains the empty one.
    EXPECT_FALSE(lines.contains(Card().Id())) << lines.toStdString();
    // Compared without case, because a key in the answer may be written in upper or lower case.
    EXPECT_FALSE(lines.contains(TKreditKartenValidator::ExpectedKey(order, "12,5"), Qt::CaseInsensitive));
    EXPECT_FALSE(lines.contains(TInstallationConfig::Instance().CardConfirmationSuffix() + "<"));
}

TEST_F(KreditKartenValidatorTest, AcceptsTheKeyInAnyCaseAndRefusesAWrongOne)
{
    const QString order = BookOrder();
    const TKreditKartenValidator validator = PayingValidator();
    validator.Pay(m_auftrag, order);

    // The wrong key comes first, while no transaction is stored yet: the empty Id then shows that
    // a refused answer stores nothing. The second Check shows that the same paid order can still
    // be confirmed afterwards.
    m_lab.SetFaults(QJsonObject{{"cardkey", "wrong"}});
    EXPECT_EQ(test::ThrownMessage([&] { validator.Check(m_auftrag, order); }), kInvalid);
    EXPECT_TRUE(Card().Id().isEmpty());

    m_lab.SetFaults(QJsonObject{{"cardkey", "lower"}});
    validator.Check(m_auftrag, order);
    EXPECT_FALSE(Card().Id().isEmpty());
}

TEST_F(KreditKartenValidatorTest, AFailedConfirmationLeavesThePaymentAsItWas)
{
    const QString order = BookOrder();
    // A marker value, so that a failed Check which clears the transaction is noticed as well as
    // one that overwrites it.
    Card().SetId("EARLIER");
    const TKreditKartenValidator validator = PayingValidator();
    struct Case
    {
        const char* what;
        QJsonObject faults;
    };
    // The order was never paid: the service answers without a key.
    const Case cases[] = {
        {"not paid", {}},
        {"not XML", QJsonObject{{"notxml", QJsonArray{"card"}}}},
        {"server error", QJsonObject{{"httpcode", QJsonObject{{"card", 500}}}}},
        {"dropped", QJsonObject{{"drop", QJsonArray{"card"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_lab.SetFaults(c.faults);
        // Each round has its own capture, so the error line must come from this case and not from
        // an earlier one.
        test::LogCapture log;
        EXPECT_EQ(test::ThrownMessage([&] { validator.Check(m_auftrag, order); }), kCheckFailed);
        EXPECT_EQ(Card().Id(), "EARLIER");
        EXPECT_TRUE(log.Lines().contains("Error")) << log.Lines().toStdString();
    }
}

TEST_F(KreditKartenValidatorTest, RequiresACardPayment)
{
    m_auftrag.SetZahlungsArt(std::make_unique<TZahlungsArtRechnung>());
    const TKreditKartenValidator validator = PayingValidator();
    const QString message = QStringLiteral("TAuftragSender.CheckCreditCard: Invalid payment type");
    EXPECT_EQ(test::ThrownMessage([&] { validator.Pay(m_auftrag, "1000"); }), message);
    EXPECT_EQ(test::ThrownMessage([&] { validator.Check(m_auftrag, "1000"); }), message);
    // The payment type is checked before the browser callback is called, so no page is opened for
    // the wrong type.
    EXPECT_TRUE(m_opened.isEmpty());
}

} // namespace
} // namespace kvr
