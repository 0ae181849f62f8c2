// The version settings: the shipped archive, the dated upgrade steps, payment rules and surcharges.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "support/homearchivefixture.h"
#include "support/thrownmessage.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {
namespace {

/// A complete document at the newest layout; %PAYMENT% and %EXTRA% are replaced per case.
const QByteArray kNewestXml = R"(<version version="20080516">
  <countries><country>D</country><country>A</country></countries>
  <appname>Kalvaro</appname>
  <distribution>KVR</distribution>
  <dealer><id>1203</id><name>Kalvaro Fotolabor</name><homepage>http://lab.example/</homepage></dealer>
  <bon>off</bon>
  <auftragexport><directory>True</directory></auftragexport>
  <paymentmethods>%PAYMENT%</paymentmethods>
  <postaldelivery><active>True</active><dealerid>9000</dealerid></postaldelivery>
  <extravalues>%EXTRA%</extravalues>
  <newsletter><default>False</default><visible>True</visible></newsletter>
  <agb><firstConfirmationRequired>False</firstConfirmationRequired></agb>
  <customerdata><membernumber><visible>True</visible><title>Mitgliedsnummer</title><DefaultValue>M-</DefaultValue></membernumber></customerdata>
</version>)";

// Invoice, credit card and direct debit all have to be present, because a load fails on a payment
// element that is not there. The split matters too: shop can be paid by invoice or card, postal by
// card or direct debit, with a different limit for each kind.
const QByteArray kAllPayments = R"(<invoice deliverytype="shop" limit="250"/>
  <creditcard deliverytype="shop,postal" limit="1000"/><directdebit deliverytype="postal" limit="500"/>)";

// Builds a loadable document by plain text substitution. With extras left empty the extravalues
// element stays in place but holds nothing, which loads as no surcharges at all.
QByteArray Document(const QByteArray& payments, const QByteArray& extras = QByteArray())
{
    // QByteArray::replace changes the array it is called on, so the shared constant is copied
    // first.
    QByteArray xml = kNewestXml;
    return xml.replace("%PAYMENT%", payments).replace("%EXTRA%", extras);
}

class KvrVersionSettingsTest : public test::HomeArchiveTest
{
protected:
    KvrVersionSettingsTest() : HomeArchiveTest(QStringLiteral("version.zip")) {}

    // Replaces the home archive and loads from it, so a later StoredDocument call shows the result
    // of the latest load, including what an upgrade wrote back.
    std::unique_ptr<TKvrVersionSettings> LoadXml(const QByteArray& xml)
    {
        WriteHomeArchive(xml);
        return TSettings::Create<TKvrVersionSettings>();
    }

    // Returns the context lines of the failed load as one text joined by " | ", which lets a case
    // check both where the load failed and why.
    QString LoadError(const QByteArray& xml)
    {
        return test::ThrownContext([&] { LoadXml(xml); });
    }

    // Reads the archive on disk again instead of asking a settings object, so it shows whether an
    // upgrade was really stored.
    QDomDocument StoredDocument() const { return TSettings::ParseXml(UnzippedXml()); }
};

TEST_F(KvrVersionSettingsTest, StagedArchiveDescribesTheDistribution)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_PROGRAM_DIR "/version.zip"), HomeArchive()));
    const QDateTime before = QFileInfo(HomeArchive()).lastModified();
    const auto settings = TSettings::Create<TKvrVersionSettings>();

    EXPECT_EQ(settings->Version(), 20080516);
    EXPECT_EQ(QFileInfo(HomeArchive()).lastModified(), before)
        << "already at the newest date: not written back";
    EXPECT_EQ(settings->AppName(), QStringLiteral("Kalvaro"));
    EXPECT_FALSE(settings->Distribution().isEmpty());
    EXPECT_FALSE(settings->IsOmbralinkDistribution());
    EXPECT_GT(settings->Zentrale().Id(), 0);
    EXPECT_FALSE(settings->Countries().isEmpty());
    EXPECT_EQ(settings->Currency(), QStringLiteral("EUR"));
    EXPECT_TRUE(settings->Postversand().Active);
    EXPECT_GT(settings->Postversand().DealerId, 0);
    EXPECT_FALSE(settings->PaymentMethods().empty());
    // Checks the shipped data rather than the code: a delivery type without any payment kind would
    // leave its orders unpayable.
    for (TDeliveryType delivery : {TDeliveryType::Shop, TDeliveryType::Postal}) {
        // Starts again at false for each delivery type. Declared outside the loop, a payment kind
        // found for shop would also count for postal.
        bool payable = false;
        for (const auto& method : settings->PaymentMethods())
            payable = payable || method->HasDeliveryType(delivery);
        EXPECT_TRUE(payable) << "every delivery type has a payment kind";
    }

    // Callers cannot store version settings. The write-back seen in the upgrade tests happens
    // inside the load, not through Save.
    EXPECT_EQ(test::ThrownMessage([&] { settings->Save(); }),
              QStringLiteral("TVersionSettings.Save: Unsupported Method"));
}

TEST_F(KvrVersionSettingsTest, OldestLayoutReceivesEveryStepAndIsWrittenBack)
{
    WriteHomeArchive(test::ReadAll(QStringLiteral(KVR_FIXTURES_DIR "/version/oldest-layout.xml")));
    const auto settings = TSettings::Create<TKvrVersionSettings>();

    // The values from here to the member number are the ones the upgrade steps fill in, so
    // changing a step's default breaks this block first.
    EXPECT_EQ(settings->Version(), 20080516);
    EXPECT_EQ(settings->AppName(), QStringLiteral("Kalvaro"));
    EXPECT_FALSE(settings->AuftragExport().Directory);
    EXPECT_FALSE(settings->AuftragExport().Individualization);
    EXPECT_TRUE(settings->Newsletter().Default);
    EXPECT_FALSE(settings->Newsletter().Visible);
    EXPECT_TRUE(settings->Agb().FirstConfirmationRequired);
    EXPECT_FALSE(settings->MemberNumberField().Visible);
    EXPECT_EQ(settings->MemberNumberField().Title, QStringLiteral("Kundennummer"));
    EXPECT_TRUE(settings->MemberNumberField().DefaultValue.isEmpty());
    // What the old layout already held is read as it stood.
    EXPECT_EQ(settings->Zentrale().Id(), 815);
    EXPECT_EQ(settings->Zentrale().Name(), QStringLiteral("Fotolabor Süd"));
    EXPECT_TRUE(settings->BonActive()) << "\"on\" in any case";
    EXPECT_FALSE(settings->ImageCutterActive());
    EXPECT_EQ(settings->Currency(), QStringLiteral("CHF"));
    EXPECT_EQ(settings->Countries(), (QStringList{"D", "A"}));

    // From here the stored document is examined. The object alone could hold the right values
    // while the archive still had the old layout.
    const QDomElement root = StoredDocument().documentElement();
    EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("20080516"));
    // The position counts as well as the presence: appname has to be the second child of the root,
    // not appended at the end.
    const QDomElement second = root.firstChildElement().nextSiblingElement();
    EXPECT_EQ(second.tagName(), QStringLiteral("appname"));
    EXPECT_EQ(second.text(), QStringLiteral("Kalvaro"));
    const QDomElement auftragExport = root.firstChildElement(QStringLiteral("auftragexport"));
    EXPECT_EQ(auftragExport.firstChildElement(QStringLiteral("directory")).text(), QStringLiteral("False"));
    EXPECT_TRUE(auftragExport.firstChildElement(QStringLiteral("cd")).isNull())
        << "the disc step is undone later";
    // Looks for a further sibling of the same name, so a null result means that the steps left one
    // export element and not two.
    EXPECT_TRUE(auftragExport.nextSiblingElement(QStringLiteral("auftragexport")).isNull());
    EXPECT_EQ(root.firstChildElement(QStringLiteral("newsletter"))
                  .firstChildElement(QStringLiteral("default"))
                  .text(),
              QStringLiteral("True"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("agb"))
                  .firstChildElement(QStringLiteral("firstConfirmationRequired"))
                  .text(),
              QStringLiteral("True"));
    EXPECT_EQ(TXmlTools::RequiredChild(root, QStringLiteral("customerdata/membernumber/title")).text(),
              QStringLiteral("Kundennummer"));

    // The written-back archive is at the newest date: a second load changes nothing.
    const QByteArray once = test::ReadAll(HomeArchive());
    // Only the side effect of this load matters, so the object is dropped at once. Comparing the
    // bytes of the whole archive shows a rewrite even when the settings would read the same.
    TSettings::Create<TKvrVersionSettings>();
    EXPECT_EQ(test::ReadAll(HomeArchive()), once);
}

TEST_F(KvrVersionSettingsTest, OnlyTheStepsAfterTheStoredDateRun)
{
    // A document of 20050905: its export element still holds the disc child of that step.
    QDomDocument old =
        TSettings::ParseXml(test::ReadAll(QStringLiteral(KVR_FIXTURES_DIR "/version/oldest-layout.xml")));
    QDomElement root = old.documentElement();
    // Steps dated up to this value count as done. 20050516 is below 20050905 and is skipped, while
    // the later step that takes the disc child out again still has to run.
    root.setAttribute(QStringLiteral("version"), QStringLiteral("20050905"));
    QDomDocument fragment =
        TSettings::ParseXml("<auftragexport><directory>True</directory><cd><usefixedfoldername>True</"
                            "usefixedfoldername></cd></auftragexport>");
    // A node belongs to the document that created it, so the fragment is imported before it is
    // appended. The true asks for a deep copy; without it the element would arrive without its
    // directory and cd children.
    root.appendChild(old.importNode(fragment.documentElement(), true));
    WriteHomeArchive(TSettings::SerializeXml(old));

    const auto settings = TSettings::Create<TKvrVersionSettings>();
    // The export step sets directory to False, as the oldest layout shows, so a True that survives
    // proves the step was skipped.
    EXPECT_TRUE(settings->AuftragExport().Directory) << "the export step of 20050516 did not run again";
    const QDomElement stored = StoredDocument().documentElement();
    // elementsByTagName searches all descendants, so these counts also find a duplicate or a
    // leftover that sits deeper than the root's children.
    EXPECT_EQ(stored.elementsByTagName(QStringLiteral("auftragexport")).size(), 1);
    EXPECT_EQ(stored.elementsByTagName(QStringLiteral("cd")).size(), 0);
    EXPECT_EQ(stored.elementsByTagName(QStringLiteral("appname")).size(), 1);
    EXPECT_EQ(stored.elementsByTagName(QStringLiteral("customerdata")).size(), 1);

    // A document of 20070707 keeps its own newsletter and receives only the two later steps.
    QByteArray newsletterXml = Document(kAllPayments);
    // These replacements work on literal text, and QByteArray::replace changes nothing when the
    // text is not found. A change to the layout of kNewestXml therefore has to be repeated here,
    // or the case would quietly test another document.
    newsletterXml.replace("version=\"20080516\"", "version=\"20070707\"");
    // The agb and customerdata elements are taken out because the two steps after 20070707 are the
    // ones that add them.
    newsletterXml.replace(
        QByteArray("<agb><firstConfirmationRequired>False</firstConfirmationRequired></agb>"), QByteArray());
    newsletterXml.replace(
        QByteArray(
            R"(<customerdata><membernumber><visible>True</visible><title>Mitgliedsnummer</title><DefaultValue>M-</DefaultValue></membernumber></customerdata>)"),
        QByteArray());
    const auto later = LoadXml(newsletterXml);
    // The newsletter step would have given Visible False and Default True. Both values are the
    // opposite here, so they come from the document.
    EXPECT_TRUE(later->Newsletter().Visible);
    EXPECT_FALSE(later->Newsletter().Default);
    // The template says False for the confirmation and Mitgliedsnummer for the title, so True and
    // Kundennummer can only come from the steps.
    EXPECT_TRUE(later->Agb().FirstConfirmationRequired);
    EXPECT_EQ(later->MemberNumberField().Title, QStringLiteral("Kundennummer"));
    EXPECT_EQ(StoredDocument().documentElement().elementsByTagName(QStringLiteral("newsletter")).size(), 1);
}

TEST_F(KvrVersionSettingsTest, PaymentKindsAreOfferedOnlyWithADeliveryType)
{
    using K = TZahlungsArtKind;
    using D = TDeliveryType;
    // Offered means that the kind is in the list at all; shop and postal tell for which delivery
    // it may be used. The two are separate because a kind can be listed and still be allowed for
    // neither.
    struct Case
    {
        const char* invoice;
        bool offered;
        bool shop;
        bool postal;
    };
    const Case cases[] = {
        {R"(<invoice deliverytype="shop" limit="250"/>)", true, true, false},
        {R"(<invoice deliverytype="postal" limit="250"/>)", true, false, true},
        {R"(<invoice deliverytype="shop,postal" limit="250"/>)", true, true, true},
        {R"(<invoice deliverytype="none" limit="250"/>)", false, false, false},
        {R"(<invoice deliverytype="NONE"/>)", false, false, false},
        {R"(<invoice limit="250"/>)", false, false, false},
        // The delivery words are matched with case: a capital letter offers the kind with neither type.
        {R"(<invoice deliverytype="Shop" limit="250"/>)", true, false, false},
    };
    for (const Case& c : cases) {
        // Only the invoice varies. The other two elements stay fixed, both because the loader
        // needs them and to show that an invoice that is not offered leaves its neighbours alone.
        const QByteArray payments =
            QByteArray(c.invoice) +
            R"(<creditcard deliverytype="shop,postal" limit="1000"/><directdebit deliverytype="postal" limit="500"/>)";
        const auto settings = LoadXml(Document(payments));
        SCOPED_TRACE(c.invoice);
        EXPECT_EQ(settings->FindPaymentMethod(K::Rechnung) != nullptr, c.offered);
        EXPECT_EQ(settings->IsPaymentAllowed(K::Rechnung, D::Shop), c.shop);
        EXPECT_EQ(settings->IsPaymentAllowed(K::Rechnung, D::Postal), c.postal);
        // A kind that is not offered has the limit 0 even when its element names one: deliverytype
        // "none" with limit 250 gives 0.0, not 250.0.
        EXPECT_DOUBLE_EQ(settings->GetPaymentLimit(K::Rechnung), c.offered ? 250.0 : 0.0);
        EXPECT_DOUBLE_EQ(settings->GetPaymentLimit(K::KreditKarte), 1000.0);
        EXPECT_FALSE(settings->IsPaymentAllowed(K::Bankeinzug, D::Shop));
        EXPECT_TRUE(settings->IsPaymentAllowed(K::Bankeinzug, D::Postal));
    }

    const auto settings = LoadXml(Document(kAllPayments));
    ASSERT_EQ(settings->PaymentMethods().size(), 3u);
    // The order is that of the loader, not of the document: kAllPayments names the invoice first,
    // yet the credit card comes out at index 0.
    EXPECT_EQ(settings->PaymentMethods()[0]->Kind(), K::KreditKarte) << "kept in reading order";
    EXPECT_EQ(settings->PaymentMethods()[1]->Kind(), K::Rechnung);
    EXPECT_EQ(settings->PaymentMethods()[2]->Kind(), K::Bankeinzug);
    // The delivery types are a bit set with one bit for each type, so "shop,postal" sets both
    // bits.
    EXPECT_EQ(settings->PaymentMethods()[0]->GetDeliveryTypes(), 0b11);
}

TEST_F(KvrVersionSettingsTest, PaymentLimitReadsTheSameInEveryLocale)
{
    // A default constructed QLocale holds the current default. It is kept for the end because
    // setDefault acts on the whole process and would otherwise reach the tests that run later.
    const QLocale old;
    for (const QLocale& locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        // Comma and point both count as the decimal sign and blanks around the number are dropped.
        // German uses the point to group thousands, so "50.5" shows that the parser does not
        // follow the default locale.
        for (const auto& [text, limit] : std::vector<std::pair<QByteArray, double>>{
                 {"50,5", 50.5}, {"50.5", 50.5}, {"1000", 1000.0}, {" 75 ", 75.0}}) {
            // The bare creditcard and directdebit elements only satisfy the loader; without a
            // deliverytype they are not offered.
            const auto settings = LoadXml(Document(R"(<invoice deliverytype="shop" limit=")" + text +
                                                   R"("/><creditcard/><directdebit/>)"));
            EXPECT_DOUBLE_EQ(settings->GetPaymentLimit(TZahlungsArtKind::Rechnung), limit)
                << text.constData() << " in " << locale.name().toStdString();
        }
    }
    QLocale::setDefault(old);

    EXPECT_TRUE(
        LoadError(Document(R"(<invoice deliverytype="shop" limit="viel"/><creditcard/><directdebit/>)"))
            .contains(QStringLiteral("'viel' is not a valid floating point value")));
}

TEST_F(KvrVersionSettingsTest, SurchargesCountUntilTheirValidThroughDate)
{
    // The date is taken once and passed to every query, so a test that runs across midnight still
    // compares against the same day.
    const QDate today = QDate::currentDate();
    // The time is joined directly to the date and needs its own leading blank, as in " 00:00:01".
    const auto extra = [](const char* delivery, const char* value, const QDate& thru, const char* time = "") {
        return QByteArray("<extravalue delivery=\"") + delivery + "\"><value>" + value +
               "</value><validthru>" + TFixedFormat::DateToText(thru).toLatin1() + time +
               "</validthru></extravalue>";
    };
    const auto settings = LoadXml(Document(kAllPayments, extra("shop", "1,5", today.addDays(-1)) +
                                                             extra("shop", "2,25", today.addYears(1)) +
                                                             extra("shop", "0,5", today, " 00:00:01") +
                                                             extra("postal", "4,95", today.addYears(1))));
    // An expired surcharge is still loaded, which makes four entries. The date is applied only
    // when the sum is asked for.
    ASSERT_EQ(settings->Zuschlaege().size(), 4u);
    // 2.25 and 0.5 are added; the 1.5 ended yesterday.
    EXPECT_DOUBLE_EQ(settings->GetSurcharge(TDeliveryType::Shop, today), 2.75)
        << "yesterday's surcharge has expired";
    // The last valid day is included, so yesterday still counts all three shop entries: 1.5 + 2.25
    // + 0.5 = 4.25.
    EXPECT_DOUBLE_EQ(settings->GetSurcharge(TDeliveryType::Shop, today.addDays(-1)), 4.25);
    EXPECT_DOUBLE_EQ(settings->GetSurcharge(TDeliveryType::Shop, today.addDays(1)), 2.25)
        << "a surcharge valid through today ends with today, whatever its time";
    EXPECT_DOUBLE_EQ(settings->GetSurcharge(TDeliveryType::Postal, today), 4.95);
    EXPECT_DOUBLE_EQ(settings->GetSurcharge(TDeliveryType::Postal, today.addYears(2)), 0.0);

    const auto none = LoadXml(Document(kAllPayments));
    EXPECT_DOUBLE_EQ(none->GetSurcharge(TDeliveryType::Shop, today), 0.0);
}

TEST_F(KvrVersionSettingsTest, ReadErrorsNameTheirCause)
{
    // The delivery word of a surcharge is stricter than that of a payment kind: "Shop" or no
    // attribute stops the load here. An absent value or date is read as empty text and fails in
    // the conversion, hence the '' in those messages. The visible case includes the title tag in
    // its search text so that it hits the member number and not the newsletter.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {Document(
             kAllPayments,
             R"(<extravalue delivery="Shop"><value>1</value><validthru>01.01.2030</validthru></extravalue>)"),
         "Unsupported value 'Shop' for attribute delivery."},
        {Document(kAllPayments,
                  R"(<extravalue><value>1</value><validthru>01.01.2030</validthru></extravalue>)"),
         "Unsupported value '' for attribute delivery."},
        {Document(kAllPayments,
                  R"(<extravalue delivery="postal"><validthru>01.01.2030</validthru></extravalue>)"),
         "'' is not a valid floating point value"},
        {Document(kAllPayments, R"(<extravalue delivery="postal"><value>1,5</value></extravalue>)"),
         "'' is not a valid date and time"},
        {Document(R"(<invoice deliverytype="shop" limit="1"/><creditcard/>)"), "Child directdebit not found"},
        {Document(kAllPayments).replace("<distribution>KVR</distribution>", ""),
         "Child distribution not found"},
        {Document(kAllPayments)
             .replace("<postaldelivery><active>True</active><dealerid>9000</dealerid></postaldelivery>", ""),
         "Child postaldelivery not found"},
        {Document(kAllPayments).replace("<active>True</active>", ""), "Child active not found"},
        {Document(kAllPayments).replace("<visible>True</visible><title>", "<title>"),
         "Child visible not found"},
    };
    for (const auto& [xml, message] : cases) {
        const QString error = LoadError(xml);
        EXPECT_TRUE(error.contains(QStringLiteral("error in TKvrVersionSettings.Load@3 | ") + message))
            << message.toStdString() << ": " << error.toStdString();
    }

    // The capture has to exist before the load, because the lines to check are written while
    // reading.
    test::LogCapture log;
    // An absent appname is tolerated, unlike an absent distribution: the load goes on with the
    // default and logs a line.
    const auto settings = LoadXml(Document(kAllPayments).replace("<appname>Kalvaro</appname>", ""));
    EXPECT_TRUE(settings->AppName().isEmpty());
    EXPECT_EQ(settings->Currency(), QStringLiteral("EUR"));
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("ChildNode appname not found, using default value ''")));
    // The template has no currency element, so the EUR expected here is the reader's default.
    EXPECT_TRUE(
        log.Lines().contains(QStringLiteral("ChildNode currency not found, using default value 'EUR'")));
}

TEST_F(KvrVersionSettingsTest, OmbralinkDistributionIsTheExactCode)
{
    // The code is compared as it stands: neither lower case nor a trailing blank is evened out
    // before the comparison.
    for (const auto& [code, partner] : std::vector<std::pair<QByteArray, bool>>{
             {"OKVR", true}, {"okvr", false}, {"OKVR ", false}, {"KVR", false}}) {
        const auto settings = LoadXml(
            Document(kAllPayments)
                .replace("<distribution>KVR</distribution>", "<distribution>" + code + "</distribution>"));
        EXPECT_EQ(settings->IsOmbralinkDistribution(), partner) << code.constData();
    }
}

TEST_F(KvrVersionSettingsTest, WriteXmlPadsTheLabNumberAndNamesAnUnnamedLab)
{
    const auto settings = LoadXml(Document(kAllPayments));
    settings->Zentrale().SetId(42);
    settings->Zentrale().SetName(QString());
    // WriteXml fills the document it is given, so a freshly parsed one is used and the home
    // archive plays no part.
    QDomDocument document = TSettings::ParseXml(Document(kAllPayments));
    settings->WriteXml(document);
    // A QDomElement is a handle to the live node. It is fetched once and still shows the second
    // WriteXml below, because that call updates the dealer element in place.
    const QDomElement dealer = document.documentElement().firstChildElement(QStringLiteral("dealer"));
    // The number is padded with zeros to four digits, so 42 becomes 0042; 12345 is already longer
    // and is written whole.
    EXPECT_EQ(dealer.firstChildElement(QStringLiteral("id")).text(), QStringLiteral("0042"));
    EXPECT_EQ(dealer.firstChildElement(QStringLiteral("name")).text(), QStringLiteral("Benutzerdefiniert"));
    EXPECT_EQ(dealer.elementsByTagName(QStringLiteral("id")).size(), 1);

    settings->Zentrale().SetId(12345);
    settings->Zentrale().SetName(QStringLiteral("Labor Nord"));
    settings->WriteXml(document);
    EXPECT_EQ(dealer.firstChildElement(QStringLiteral("id")).text(), QStringLiteral("12345"));
    EXPECT_EQ(dealer.firstChildElement(QStringLiteral("name")).text(), QStringLiteral("Labor Nord"));
}

} // namespace
} // namespace kvr
