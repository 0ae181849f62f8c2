// The edition's overview: payment types by delivery, minimum sums, bank data, the shipping and
// adjustment rows, the edition's checks, and a card booking withdrawn at the lab simulator on Back.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/gui/overview/fraauftraguebersichtkvr.h"
#include "app/kvr/gui/overview/fraauftraguebersichtkvrcontroller.h"
#include "app/kvr/gui/overview/frmpreislisteoutdateddlg.h"
#include "app/kvr/gui/overview/uebersichtkvrumgebung.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/haendler.h"
#include "business/order/auftrag.h"
#include "business/pricing/auftragstatistikrechner.h"
#include "business/transfer/auftraghttpsender.h"
#include "gui/overview/auftragstatistikview.h"
#include "gui/overview/gutscheinservice.h"
#include "gui/skin/skinguipaintbox.h"
#include "support/auftragsenderfixture.h"
#include "support/scriptedprompter.h"
#include "support/settingsfixture.h"
#include "system/exception.h"

namespace kvr {
namespace {

using K = TZahlungsArtKind;
using D = TDeliveryType;

// The price list the tests calculate with. The poster E1 costs exactly 1, so a total equals the
// number of posters, and VERS is named as the delivery article, whose 4,9 becomes the price of the
// shipping row. Prices use a decimal comma. One test replaces the text of the VERS price, so that
// element must keep its exact spelling.
const char kKatalog[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<artikelstamm version="20250301120000">
  <systemarticles><cd>CD</cd><basefee>GEB</basefee><delivery>VERS</delivery></systemarticles>
  <categories><category id="FOTO" name="Fotos" defaultartikel="P10"/></categories>
  <groups><group id="PRINT" name="Abzüge"/></groups>
  <articles>
    <article number="P10" name="Abzug 10x15" dsc="10x15" category="FOTO" active="True">
      <group>PRINT</group><preis>0,19</preis>
    </article>
    <article number="AKT" name="Aktionsabzug 13x18" dsc="Akt" category="FOTO" active="True">
      <preis>0,35</preis>
      <aktionen><aktionspreis interval="1" type="value">0,05</aktionspreis></aktionen>
    </article>
    <article number="E1" name="Poster 20x30" dsc="Poster" category="FOTO" active="True"><preis>1</preis></article>
    <article number="VERS" name="Versand" dsc="Versand" active="True" system="True"><preis>4,9</preis></article>
  </articles>
</artikelstamm>)";

// Parses the text into a new catalogue. The check is an EXPECT because an ASSERT cannot be used in
// a function that returns a value; unreadable XML is therefore reported, and the function still
// returns a catalogue.
std::shared_ptr<const TArtikelKatalog> Katalog(const QByteArray& xml = kKatalog)
{
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(xml)));
    auto katalog = std::make_shared<TArtikelKatalog>();
    katalog->ReadXml(doc);
    return katalog;
}

/// Settings, dealer and dialogs as each test sets them; the sender is made only when a lab is given.
class FakeKvr : public IUebersichtKvrUmgebung
{
public:
    // The dealer starts without a type. Tests that depend on shop or postal delivery set it
    // themselves.
    FakeKvr()
    {
        haendler = std::make_shared<THaendler>();
        haendler->SetId(17);
        haendler->SetName("Foto Muster");
        haendler->SetName2("am Markt");
        haendler->SetStreet("Marktplatz 3");
        haendler->SetCountry("D");
        haendler->SetZip("10115");
        haendler->SetCity("Berlin");
    }
    std::shared_ptr<const THaendler> Haendler() const override { return haendler; }
    bool ShopWithPostal() const override { return shopWithPostal; }
    // The set holds pairs of payment kind and delivery as plain integers. As the tests use them,
    // kinds 0, 1 and 2 are invoice, card and direct debit, and deliveries 0 and 1 are shop and
    // postal; {2, 1} is thus direct debit by post.
    bool IsPaymentAllowed(K kind, D delivery) const override
    {
        return allowed.contains({int(kind), int(delivery)});
    }
    // A kind without an entry yields 0, which means no minimum sum.
    double PaymentLimit(K kind) const override { return limits.value(int(kind)); }
    double Surcharge(D delivery, const QDate& date) const override
    {
        // Keeps the question so that a test can see for which date the surcharge was requested.
        // The interface method is const, hence the mutable field.
        surchargeAsked = {int(delivery), date};
        return surcharge;
    }
    bool AuftragExportActive() const override { return exportActive; }
    QString Currency() const override { return "EUR"; }
    bool AgbConfirmed() const override { return agb; }
    void SetAgbConfirmed() override { agb = true; }
    QString Email() const override { return email; }
    TTransportMedia TransportMedia() const override { return media; }
    void SetTransportMedia(TTransportMedia value) override { media = value; }
    bool IsWine() const override { return wine; }
    bool IsArtikelUpToDate() const override { return upToDate; }
    QString KatalogVersion() const override { return version; }
    QDateTime Now() const override { return now; }
    TLieferadresse KundenLieferadresse() const override { return kept; }
    void SetKundenLieferadresse(const TLieferadresse& adresse) override
    {
        kept = adresse;
        // Counting the saves lets a test tell an address that was stored again from one that was
        // left alone.
        ++keptSaves;
    }
    bool ConfirmAgb() override
    {
        ++agbAsked;
        return agbAnswer;
    }
    bool AskPreislisteUpdate() override { return preislisteAnswer; }
    void Terminate() override { terminated = true; }
    std::unique_ptr<TAuftragSender> CreateSender(TAuftrag& auftrag, bool prepareOnly) override
    {
        // This is the real HTTP sender, so booking in the lab tests sends real requests to the
        // simulator.
        return std::make_unique<TAuftragHttpSender>(auftrag, prepareOnly);
    }
    // No payment page is opened; the order number is noted, which shows whether the payment step
    // was reached and for which order.
    void PayByCard(const TAuftrag&, const QString& orderNumber) override { paid << orderNumber; }
    void CheckCardPayment(TAuftrag&, const QString& orderNumber) override
    {
        // Payment counts as unconfirmed until a test sets the flag. The technical text thrown here
        // differs from what the customer should read, so a test can check that the page replaces
        // it.
        if (!cardConfirmed)
            throw Exception("key mismatch for " + orderNumber);
    }

    // Held as non-const so that tests can change the dealer in place, while the page sees it as
    // const through the getter. It may be reset to null to stand for no dealer chosen.
    std::shared_ptr<THaendler> haendler;
    bool shopWithPostal = false;
    // By default each of the three payment kinds is allowed for both deliveries, so a test narrows
    // the set when it is about the choice on offer.
    QSet<QPair<int, int>> allowed = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    QHash<int, double> limits;
    double surcharge = 0;
    mutable QPair<int, QDate> surchargeAsked;
    bool exportActive = true;
    bool agb = true;
    bool agbAnswer = true;
    int agbAsked = 0;
    QString email = "kunde@example.de";
    TTransportMedia media = TTransportMedia::Disc;
    bool wine = false;
    bool upToDate = true;
    QString version = "20250301120000";
    // Today for the page. The surcharge test compares catalogue versions with this date, so moving
    // it past January 2027 would change which of them lie in the future.
    QDateTime now = QDateTime(QDate(2026, 12, 24), QTime(10, 0));
    TLieferadresse kept;
    int keptSaves = 0;
    bool preislisteAnswer = true;
    bool terminated = false;
    QStringList paid;
    bool cardConfirmed = false;
};

/// The update as a test scripts it: required or not, and what a refresh does to the order.
class FakeUpdate : public IUebersichtUpdateController
{
public:
    bool IsUpdateRequired() const override { return required; }
    bool ShowRequiredUpdate() override { return updateNow; }
    // Counts the run before anything else, so even a failing refresh is recorded. An empty refresh
    // function is skipped, since calling it would throw, and the order then stays as it was.
    bool Execute(TAuftrag& auftrag) override
    {
        ++runs;
        if (refresh)
            refresh(auftrag);
        return succeeds;
    }
    bool required = false;
    bool updateNow = false;
    bool succeeds = true;
    int runs = 0;
    std::function<void(TAuftrag&)> refresh;
};

// Rejects each code as unknown, for the tests in which vouchers play no part and no server should
// be contacted.
class NoVouchers : public IGutscheinService
{
public:
    TGutscheinStatus Check(TGutschein&) override { return TGutscheinStatus::BonNotFound; }
};

/// Every code is worth 2.50.
class ValueVouchers : public IGutscheinService
{
public:
    TGutscheinStatus Check(TGutschein& gutschein) override
    {
        gutschein.SetStatus(TGutscheinStatus::Ok);
        gutschein.SetType(TGutscheinTyp::Value);
        gutschein.SetValue(2.5);
        // Runs after status, type and value are set, so the update sees the complete voucher.
        gutschein.UpdateWert();
        return TGutscheinStatus::Ok;
    }
};

/// A controller over an order of prints, with the customer's address filled in.
class UebersichtKvrTest : public testing::Test
{
public:
    // Amounts in the expected messages are written the German way, such as 20,00. The calculator
    // receives the catalogue that exists now and keeps it, even if a test later replaces the
    // member.
    UebersichtKvrTest()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        auftrag.SetStatistikRechner(std::make_shared<TAuftragStatistikRechner>(katalog));
    }
    // The default locale is global to the process, so it is put back for the tests that follow.
    ~UebersichtKvrTest() override { QLocale::setDefault(QLocale::c()); }

    TUebersichtUmgebung Umgebung()
    {
        TUebersichtUmgebung umgebung;
        // Reads the member at the time of the call, not a copy taken now. This is how a test can
        // swap the catalogue under a page that already exists.
        umgebung.katalog = [this] { return katalog; };
        umgebung.gutscheine = std::make_shared<NoVouchers>();
        umgebung.currency = "EUR";
        umgebung.countries = {"D", "A"};
        umgebung.upload = [](const TAuftrag&) { return TUploadSchaetzung{}; };
        return umgebung;
    }

    // Builds the page on first use, so a test can prepare dealer, order and settings before the
    // page sees them. Later calls return the same page with its state. The address typed in after
    // ShowAddress is complete, so the address check passes unless a test clears a field.
    TFraAuftragUebersichtKvrController& Page()
    {
        if (!page) {
            page = std::make_unique<TFraAuftragUebersichtKvrController>(host, Umgebung(), kvr, update);
            page->SetAuftrag(&auftrag);
            page->InitializeTask();
            page->ShowAddress();
            page->edtKundeName->setText("Erika Muster");
            page->edtKundeStrasse->setText("Hauptstr. 1");
            page->cbxKundeLand->setCurrentText("D");
            page->edtKundePlz->setText("10115");
            page->edtKundeOrt->setText("Berlin");
        }
        return *page;
    }

    /// `count` posters at 1.00 each.
    void Poster(int count)
    {
        auto position = std::make_unique<TAuftragPositionBild>();
        position->AssignArtikel(*katalog->FindArtikel("E1"));
        position->SetAnzahl(count);
        auftrag.Positionen().Add(std::move(position));
    }

    // A position with a free number and price that needs no catalogue article, for reaching a
    // given total or planting a row such as "999" beforehand.
    void Position(const QString& nummer, double preis)
    {
        auto position = std::make_unique<TAuftragPosition>();
        position->SetArtikelNr(nummer);
        position->SetBezeichnung(nummer);
        position->SetAnzahl(1);
        position->SetPreis(preis);
        auftrag.Positionen().Add(std::move(position));
    }

    QStringList PaymentItems()
    {
        QStringList items;
        for (int i = 0; i < Page().cbxPaymentType->count(); ++i)
            items << Page().cbxPaymentType->itemText(i);
        return items;
    }

    // The ASSERT leaves just this helper when the payment type is not offered, so the calling test
    // records a failure and carries on.
    void Choose(const QString& payment)
    {
        const int index = Page().cbxPaymentType->findText(payment);
        ASSERT_GE(index, 0) << payment.toStdString();
        Page().cbxPaymentType->setCurrentIndex(index);
    }

    /// Runs `action` and returns the messages; `aborted` tells whether it stopped silently.
    template <class F>
    QStringList Run(F action, bool* aborted = nullptr, QList<IPrompter::Answer> answers = {})
    {
        // A new prompter for each call, so the returned texts belong to this action alone.
        // Exceptions other than SilentAbort pass through to the test. The flag is written in both
        // outcomes, which lets callers reuse one variable.
        test::ScriptedPrompter prompter(answers);
        bool stopped = false;
        try {
            action();
        } catch (const SilentAbort&) {
            stopped = true;
        }
        if (aborted)
            *aborted = stopped;
        return prompter.Texts();
    }

    std::shared_ptr<const TArtikelKatalog> katalog = Katalog();
    std::shared_ptr<FakeKvr> kvr = std::make_shared<FakeKvr>();
    std::shared_ptr<FakeUpdate> update = std::make_shared<FakeUpdate>();
    QWidget host;
    TAuftrag auftrag;
    // Declared last and so destroyed first, while the host widget and the order it points to still
    // exist.
    std::unique_ptr<TFraAuftragUebersichtKvrController> page;
};

TEST_F(UebersichtKvrTest, OffersThePaymentTypesTheDealersDeliveryAllows)
{
    struct Case
    {
        const char* name;
        const char* type;
        bool postalChosen;
        QStringList items;
    };
    // Shop allows invoice and card, postal only card and direct debit.
    kvr->allowed = {{0, 0}, {1, 0}, {1, 1}, {2, 1}};
    // The fourth and fifth cases differ only in the dealer type: the postal choice moves "SP" to
    // the postal payments but leaves "S" with those of the shop. No case offers a type that is
    // allowed for the other delivery alone.
    const std::vector<Case> cases = {
        {"shop", "S", false, {"Rechnung", "Kreditkarte"}},
        {"postal dealer", "P", false, {"Kreditkarte", "Bankeinzug"}},
        {"shop offering post, pick-up chosen", "SP", false, {"Rechnung", "Kreditkarte"}},
        {"shop offering post, post chosen", "SP", true, {"Kreditkarte", "Bankeinzug"}},
        {"shop that offers no choice, post chosen", "S", true, {"Rechnung", "Kreditkarte"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvr->haendler->SetType(c.type);
        kvr->shopWithPostal = c.postalChosen;
        // The page is reused from case to case, so it has to be told of the change before its list
        // is read.
        Page().HaendlerChange();
        EXPECT_EQ(PaymentItems(), c.items);
        EXPECT_EQ(Page().cbxPaymentType->currentIndex(), 0);
    }
    kvr->allowed.clear();
    Page().HaendlerChange();
    // With nothing allowed the list is empty and no kind is selected; applying the payment then
    // throws rather than falling back to some type.
    EXPECT_FALSE(Page().GetPaymentKind().has_value());
    EXPECT_THROW(Page().ApplyZahlungsArt(), Exception);
}

TEST_F(UebersichtKvrTest, APaymentTypesMinimumSumIsReachedByAnEqualTotal)
{
    kvr->limits = {{0, 20.0}};
    const QString refused = "Für die ausgewählte Zahlungsart muss die Bestellsumme mind. EUR 20,00 betragen.";
    struct Case
    {
        int posters;
        double adjustment;
        QString message;
    };
    // 20 posters make exactly 20.00 and pass, so the limit itself is enough. An extra row of -0.01
    // brings the total to 19.99, which is refused. The 120 posters lie well above it.
    for (const Case& c : {Case{20, 0, {}}, Case{20, -0.01, refused}, Case{120, 0, {}}}) {
        SCOPED_TRACE(c.posters + c.adjustment);
        // The order is shared by the cases. Clearing the positions and the payment gives each one
        // its own total and makes "none" the starting value that a refusal must leave in place.
        auftrag.Positionen().Clear();
        auftrag.SetZahlungsArt(nullptr);
        Poster(c.posters);
        if (c.adjustment != 0)
            Position("999", c.adjustment);
        Page().RecalcSummary();
        EXPECT_DOUBLE_EQ(auftrag.GetGesamtpreis(), c.posters + c.adjustment);
        Choose("Rechnung");
        bool aborted = false;
        EXPECT_EQ(Run([&] { Page().ApplyZahlungsArt(); }, &aborted).join('|').toStdString(),
                  c.message.toStdString());
        EXPECT_EQ(aborted, !c.message.isEmpty());
        EXPECT_EQ(auftrag.ZahlungsArt().XmlType().toStdString(), c.message.isEmpty() ? "invoice" : "none");
    }
}

TEST_F(UebersichtKvrTest, DirectDebitNeedsBankCodeAndAccountNumber)
{
    Position("X", 10);
    Choose("Bankeinzug");
    EXPECT_TRUE(Page().Views().bankFelder);
    Page().edtBankBlz->setText("10020030");
    // Bank code given, account number missing.
    EXPECT_EQ(Run([&] { Page().ApplyZahlungsArt(); }), QStringList{"Bitte geben Sie die KontoNr ein."});
    Page().edtBankBlz->clear();
    // Both fields are empty now and just the bank code is reported, so it is checked first and a
    // single message appears at a time.
    EXPECT_EQ(Run([&] { Page().ApplyZahlungsArt(); }), QStringList{"Bitte geben Sie die Bankleitzahl ein."});
    Page().edtBankBlz->setText("10020030");
    Page().edtBankKontoNr->setText("1234567890123");
    // The field cuts input at 12 characters: of the 13 digits typed the final 3 is lost, which is
    // why the stored number below ends in 2.
    EXPECT_EQ(Page().edtBankKontoNr->text().size(), 12);
    EXPECT_TRUE(Run([&] { Page().ApplyZahlungsArt(); }).isEmpty());
    // Casting to a reference throws if the order holds another payment type, so this line also
    // checks the type.
    const auto& bank = dynamic_cast<const TZahlungsArtBankeinzug&>(auftrag.ZahlungsArt());
    EXPECT_EQ(bank.Blz(), "10020030");
    EXPECT_EQ(bank.KontoNr(), "123456789012");
}

TEST_F(UebersichtKvrTest, TheAdjustmentRowCarriesTheDatedSurchargeWithItsSign)
{
    struct Case
    {
        const char* name;
        double amount;
        QString version;
        QString text;
        QDate asked;
        QString warning;
    };
    const QDate today(2026, 12, 24);
    // The sign picks the text and stays in the price, as -2.5 under "ABZGL." shows. The first
    // three versions are older than today, so the surcharge is asked for today. A version from 15
    // January 2027 is later and its own date is used. Month 99 gives no valid date, so the page
    // falls back to today and logs a different warning.
    const std::vector<Case> cases = {
        {"surcharge", 1.5, "20250301120000", "ZZGL.", today, {}},
        {"deduction", -2.5, "20250301120000", "ABZGL.", today, {}},
        {"none", 0, "20250301120000", {}, today, {}},
        {"catalogue from the future", 3, "20270115080000", "ZZGL.", QDate(2027, 1, 15),
         "Artikeldaten more recent than Systemdatum"},
        {"unreadable future date", 3, "20279999080000", "ZZGL.", today,
         "Cannot convert ArtikelRepository.Version to date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvr->surcharge = c.amount;
        kvr->version = c.version;
        // Starts a new capture in each round, so a warning from an earlier case cannot satisfy a
        // later one.
        test::LogCapture log;
        Page().UpdateAdjustmentPosition();
        const auto row = auftrag.FindPosition("999");
        if (c.text.isEmpty()) {
            // The deduction row from the round before is still in the order at this point, so this
            // also shows that a zero amount removes an existing row.
            EXPECT_FALSE(row);
        } else {
            ASSERT_TRUE(row);
            EXPECT_EQ(row->Bezeichnung(), c.text);
            EXPECT_DOUBLE_EQ(row->Preis(), c.amount);
            EXPECT_EQ(row->Anzahl(), 1);
        }
        EXPECT_EQ(kvr->surchargeAsked.second, c.asked);
        if (!c.warning.isEmpty()) {
            EXPECT_TRUE(log.Lines().contains(c.warning)) << log.Lines().toStdString();
        }
    }
}

TEST_F(UebersichtKvrTest, TheShippingRowIsThereOnlyForPostalDeliveryAtAPrice)
{
    kvr->haendler->SetType("SP");
    Page().UpdateDeliveryPosition();
    // The dealer offers post, but the customer has not chosen it, so no row is added.
    EXPECT_FALSE(auftrag.FindPosition("VERS"));
    kvr->shopWithPostal = true;
    Page().UpdateDeliveryPosition();
    const auto row = auftrag.FindPosition("VERS");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Bezeichnung(), "Versand");
    EXPECT_DOUBLE_EQ(row->Preis(), 4.9);

    // Swaps in a catalogue where shipping costs nothing. The page fetches the catalogue anew, and
    // the row added a moment ago must disappear instead of staying at a price of 0.
    QByteArray free(kKatalog);
    free.replace("<preis>4,9</preis>", "<preis>0</preis>");
    katalog = Katalog(free);
    Page().UpdateDeliveryPosition();
    EXPECT_FALSE(auftrag.FindPosition("VERS"));
}

TEST_F(UebersichtKvrTest, TheEditionsChecksComeFirstInTheirOrder)
{
    Position("X", 10);
    struct Case
    {
        const char* name;
        std::function<void(UebersichtKvrTest&)> arrange;
        QStringList messages;
    };
    // The first four cases also carry a fault that belongs to a later check, so the expected
    // result proves the order and not just the check. Without a dealer, for example, an update is
    // required too, yet only the dealer is reported. An empty message list means the step stops
    // without a text of its own, because the question was already put to the customer.
    const std::vector<Case> cases = {
        {"no dealer",
         [](UebersichtKvrTest& t) {
             t.kvr->haendler.reset();
             t.update->required = true;
         },
         {"Bitte wählen Sie einen Händler aus."}},
        {"update required",
         [](UebersichtKvrTest& t) {
             t.update->required = true;
             t.kvr->agb = false;
         },
         {}},
        {"terms refused",
         [](UebersichtKvrTest& t) {
             t.kvr->agb = false;
             t.kvr->agbAnswer = false;
             t.kvr->email.clear();
             t.kvr->media = TTransportMedia::Internet;
         },
         {}},
        {"no e-mail for an upload",
         [](UebersichtKvrTest& t) {
             t.kvr->email.clear();
             t.kvr->media = TTransportMedia::Internet;
             t.Page().edtKundeName->clear();
         },
         {"Bitte vervollständigen Sie Ihre Emailadresse in den Einstellungen"}},
        {"then the page's own checks",
         [](UebersichtKvrTest& t) { t.Page().edtKundeName->clear(); },
         {"Die Zustelladresse ist nicht vollständig."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case drops the dealer, so it is held here and put back after the round.
        const auto keep = kvr->haendler;
        c.arrange(*this);
        bool aborted = false;
        EXPECT_EQ(Run([&] { Page().CheckInput(); }, &aborted), c.messages);
        EXPECT_TRUE(aborted);
        // A check that fails must stop before the payment type is written to the order.
        EXPECT_EQ(auftrag.ZahlungsArt().XmlType(), "none");
        // Reset for the next case.
        kvr->haendler = keep;
        update->required = false;
        kvr->agb = true;
        kvr->agbAnswer = true;
        kvr->email = "kunde@example.de";
        kvr->media = TTransportMedia::Disc;
        Page().edtKundeName->setText("Erika Muster");
    }
    // The update was required in two cases but not accepted, so the program keeps running.
    EXPECT_FALSE(kvr->terminated);
    // Just the third case got as far as the terms. In the two before it an earlier check had
    // already stopped the step, although the second also had them unconfirmed.
    EXPECT_EQ(kvr->agbAsked, 1);

    // Everything in order: payment data set, the delivery address kept once.
    auftrag.SetLieferKundeActive(false);
    // Without an active delivery address the checks pass, the payment is set and nothing is stored
    // for the customer.
    EXPECT_TRUE(Run([&] { Page().CheckInput(); }).isEmpty());
    EXPECT_EQ(auftrag.ZahlungsArt().XmlType(), "invoice");
    EXPECT_EQ(kvr->keptSaves, 0);
    Page().chkLieferKundeAktiv->setChecked(true);
    Page().edtLieferkundeName->setText("Max Muster");
    Page().edtLieferkundeStrasse->setText("Nebenweg 2");
    Page().cbxLieferkundeLand->setCurrentText("A");
    Page().edtLieferkundePLZ->setText("1010");
    Page().edtLieferkundeOrt->setText("Wien");
    EXPECT_TRUE(Run([&] { Page().CheckInput(); }).isEmpty());
    // The delivery address is new, so it is stored.
    EXPECT_EQ(kvr->keptSaves, 1);
    EXPECT_EQ(kvr->kept.ort, "Wien");
    EXPECT_TRUE(Run([&] { Page().CheckInput(); }).isEmpty());
    // The same address passes a second time without another save, so the page stores it only when
    // it differs from the kept one.
    EXPECT_EQ(kvr->keptSaves, 1);
}

TEST_F(UebersichtKvrTest, ARequiredUpdateThatTheCustomerAcceptsEndsTheProgram)
{
    Position("X", 10);
    update->required = true;
    update->updateNow = true;
    bool aborted = false;
    // Unlike a required update that is declined, which just aborts, this one also asks the
    // environment to end the program.
    Run([&] { Page().CheckInput(); }, &aborted);
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(kvr->terminated);
}

TEST_F(UebersichtKvrTest, AnOutdatedPriceListIsRefreshedAndAChangedTotalStopsTheUploadOnce)
{
    // Ten posters at 1.00 and an adjustment row at 0 make a total of 10.00 to compare against.
    Poster(10);
    Position("999", 0);
    kvr->media = TTransportMedia::Internet;
    kvr->upToDate = false;
    // Plays the part of new prices: the row goes from 0 to 2.50, the total from 10.00 to 12.50,
    // and the message gives the difference.
    update->refresh = [](TAuftrag& a) { a.FindPosition("999")->SetPreis(2.5); };
    bool aborted = false;
    EXPECT_EQ(Run([&] { Page().NextUploadClick(); }, &aborted),
              QStringList{"Der Gesamtpreis hat sich durch die Aktualisierung um 2,50 erhöht."});
    EXPECT_TRUE(aborted);
    int nexts = 0;
    Page().OnNext = [&nexts] { ++nexts; };
    update->refresh = {};
    // The list still counts as outdated, so the refresh runs again. This time it changes nothing,
    // and since the raised total is now the basis of the comparison, the page moves on.
    EXPECT_TRUE(Run([&] { Page().NextUploadClick(); }).isEmpty());
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(update->runs, 2);

    update->refresh = [](TAuftrag& a) { a.FindPosition("999")->SetPreis(1); };
    // The row falls from 2.50 to 1.00, so the difference is 1.50. The message gives it without a
    // sign and uses the word for a reduction.
    EXPECT_EQ(Run([&] { Page().NextUploadClick(); }),
              QStringList{"Der Gesamtpreis hat sich durch die Aktualisierung um 1,50 reduziert."});
    kvr->preislisteAnswer = false;
    EXPECT_TRUE(Run([&] { Page().NextUploadClick(); }, &aborted).isEmpty());
    EXPECT_TRUE(aborted);
    // Declining the refresh stops the upload before the update is run, so the count stays at
    // three.
    EXPECT_EQ(update->runs, 3);
}

TEST_F(UebersichtKvrTest, CardPaymentDisablesTheDiscAndExportButtons)
{
    Choose("Rechnung");
    TUebersichtKvrViews views = Page().Views();
    EXPECT_TRUE(views.btnNextEnabled);
    EXPECT_TRUE(views.btnNextDirectoryExportEnabled);
    EXPECT_FALSE(views.btnPayment);
    Choose("Kreditkarte");
    // Views returns a snapshot, so it has to be read again after the payment type changes.
    views = Page().Views();
    EXPECT_FALSE(views.btnNextEnabled);
    EXPECT_FALSE(views.btnNextDirectoryExportEnabled);
    // The export button is greyed but stays visible; enabled and visible are separate states.
    EXPECT_TRUE(views.btnNextDirectoryExportVisible);
    EXPECT_TRUE(views.btnPayment);
    // Calling the step directly is refused as well, so the rule does not depend on the button
    // being disabled.
    EXPECT_EQ(Run([&] { Page().NextClick(); }),
              QStringList{"Bei CD Aufträgen ist die Zahlung mit Kreditkarte leider nicht möglich."});
    Choose("Rechnung");
    kvr->wine = true;
    // With an invoice the disc button would be available again; under Wine it stays disabled
    // whatever the payment.
    EXPECT_FALSE(Page().Views().btnNextEnabled);
}

TEST_F(UebersichtKvrTest, TheDealerLabelsAndTheEmptyPlace)
{
    Page().UpdateDealerLabels();
    EXPECT_EQ(Page().Labels().haendlerName, "Foto Muster");
    EXPECT_EQ(Page().Labels().haendlerZusatz, "am Markt");
    EXPECT_EQ(Page().Labels().haendlerLandPlzOrt, "D-10115-Berlin");
    kvr->haendler = std::make_shared<THaendler>();
    Page().UpdateDealerLabels();
    // An empty dealer gives an empty text and not the bare hyphens between the missing parts.
    EXPECT_TRUE(Page().Labels().haendlerLandPlzOrt.isEmpty());
}

TEST(UebersichtKvrStepTest, ShowsAPricedOrderWithVoucherAndDeliveryAddress)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir folder;
    const auto katalog = Katalog();
    TAuftrag auftrag;
    auftrag.SetStatistikRechner(std::make_shared<TAuftragStatistikRechner>(katalog));
    const std::pair<const char*, int> bilder[] = {{"P10", 24}, {"P10", 12}, {"AKT", 10}};
    int n = 0;
    for (const auto& [artikel, anzahl] : bilder) {
        const QString name = QStringLiteral("bild%1.jpg").arg(++n);
        QImage picture(600, 400, QImage::Format_RGB32);
        // A hue of 70, 140 and 210 for the three pictures makes them easy to tell apart in the
        // screenshots.
        picture.fill(QColor::fromHsv(n * 70, 160, 200));
        ASSERT_TRUE(picture.save(folder.filePath(name), "JPG"));
        auto position = std::make_unique<TAuftragPositionBild>();
        position->AssignArtikel(*katalog->FindArtikel(artikel));
        position->SetAnzahl(anzahl);
        position->SetDirectory(folder.path());
        position->SetFilename(name);
        position->SetFileState(TAuftragPositionFileState::fsCopied);
        auftrag.Positionen().Add(std::move(position));
    }
    auftrag.Kunde().SetName("Erika Muster");
    auftrag.Kunde().SetStrasse("Hauptstr. 1");
    auftrag.Kunde().SetLand("D");
    auftrag.Kunde().SetPlz("10115");
    auftrag.Kunde().SetOrt("Berlin");
    auftrag.SetLieferKundeActive(true);
    auftrag.LieferKunde().SetName("Max Muster");
    auftrag.LieferKunde().SetStrasse("Nebenweg 2");
    auftrag.LieferKunde().SetLand("A");
    auftrag.LieferKunde().SetPlz("1010");
    auftrag.LieferKunde().SetOrt("Wien");

    // Starts from what the program itself would load, then replaces catalogue, upload estimate and
    // vouchers, so neither the installed price list nor a server affects the result.
    TUebersichtUmgebung umgebung = TUebersichtUmgebung::FromApplication(QStringLiteral(KVR_PROGRAM_DIR));
    ASSERT_FALSE(umgebung.infoSymbol.isNull());
    umgebung.katalog = [katalog] { return katalog; };
    // Sizes in KB and a time in seconds: 2560 / 1024 is 2.50 MB, 1843 / 1024 rounds to 1.80 MB,
    // and 236 seconds are 3 minutes 56, as the labels below expect.
    umgebung.upload = [](const TAuftrag&) { return TUploadSchaetzung{2560, 1843, 236}; };
    umgebung.gutscheine = std::make_shared<ValueVouchers>();
    umgebung.currency = "EUR";
    umgebung.bonActive = true;
    umgebung.countries = {"D", "A", "CH"};
    auto kvr = std::make_shared<FakeKvr>();
    // Together with the postal choice and the surcharge below, this makes the page add both the
    // shipping row and the adjustment row.
    kvr->haendler->SetType("SP");
    kvr->shopWithPostal = true;
    kvr->surcharge = 1.5;
    TFraAuftragUebersichtKvr step(nullptr, "FraAuftragUebersicht", "TFraAuftragUebersichtKvr",
                                  "layout_uebersicht.xml", "Auftragsübersicht", 0, std::move(umgebung), kvr,
                                  std::make_shared<FakeUpdate>());
    step.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
    step.resize(1024, 700);
    step.SetAuftrag(&auftrag);
    // Must exist before the page is initialised, so that messages raised while it opens are caught
    // too and fail the check below.
    test::ScriptedPrompter prompter;
    step.InitializeTask();
    step.ShowTask();
    step.Controller().edtGutschein->setText("GS-4711");
    step.Controller().AddGutschein();
    step.ApplyViews();
    EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('|').toStdString();

    EXPECT_TRUE(auftrag.FindPosition("VERS"));
    EXPECT_TRUE(auftrag.FindPosition("999"));
    EXPECT_TRUE(auftrag.FindPosition("1003"));
    EXPECT_TRUE(auftrag.HasGutschein());
    // Qt reports a widget as visible only if its parents are shown as well, so this also depends
    // on the step having been shown.
    EXPECT_TRUE(step.Controller().edtLieferkundeOrt->isVisible());
    EXPECT_EQ(step.Controller().Grid().geometry(), QRect(56, 88, 540, 236));
    EXPECT_EQ(step.Controller().Labels().uploadInfoSize.toStdString(),
              "Auftragsgröße: 2,50 MB, Geschätzte Uploadgröße: 1,80 MB");
    EXPECT_EQ(step.Controller().Labels().uploadInfoTime.toStdString(),
              "Ungefähre Uploadzeit (64KBit/sek): 00:03:56");

    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(step.grab().save(screenshots + QStringLiteral("uebersicht.png")));

    // Card payment shows its button and greys the disc and export buttons; direct debit its bank fields.
    QComboBox& payment = *step.Controller().cbxPaymentType;
    // Nothing calls ApplyViews after this change, so selecting the entry must by itself update the
    // drawn buttons.
    payment.setCurrentIndex(payment.findText("Kreditkarte"));
    EXPECT_TRUE(step.PaintBox()->FindControl("btnPayment")->Visible());
    EXPECT_FALSE(step.PaintBox()->FindControl("btnNext")->Enabled());
    EXPECT_TRUE(step.grab().save(screenshots + QStringLiteral("uebersicht-kreditkarte.png")));
    payment.setCurrentIndex(payment.findText("Bankeinzug"));
    EXPECT_TRUE(step.Controller().edtBankKontoNr->isVisible());
    EXPECT_TRUE(step.PaintBox()->FindControl("lblBankKontoNr")->Visible());
    EXPECT_FALSE(step.PaintBox()->FindControl("btnPayment")->Visible());
    EXPECT_TRUE(step.grab().save(screenshots + QStringLiteral("uebersicht-bankeinzug.png")));
    // There is no fixture to put the locale back, so the test does it at its end.
    QLocale::setDefault(QLocale::c());
}

TEST(FrmPreislisteOutdatedDlgTest, AsksWithItsTwoButtons)
{
    TFrmPreislisteOutdatedDlg dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Preisliste aktualisieren");
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    // Joining the texts checks the wording, the number of buttons and their order in one
    // comparison.
    EXPECT_EQ(buttons.join('|').toStdString(), "Jetzt Aktualisieren|Abbrechen");
    // The dialog is never shown, so it is given its natural size before the picture is taken.
    dialog.adjustSize();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("preislisteoutdated.png")));
}

/// The edition's overview against the lab simulator.
class UebersichtKvrLabTest : public test::AuftragSenderLabTest
{
public:
    void SetUp() override
    {
        // The base class comes first, because the order is built with its help. The order stays
        // owned by the base; the pointer kept here is a plain reference to it.
        test::AuftragSenderLabTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        MakeAuftrag(2);
        auftrag = m_auftrag.get();
        TUebersichtUmgebung umgebung;
        umgebung.katalog = [this] { return katalog; };
        umgebung.gutscheine = std::make_shared<TGutscheinService>();
        umgebung.currency = "EUR";
        umgebung.countries = {"D", "A"};
        umgebung.upload = [](const TAuftrag&) { return TUploadSchaetzung{}; };
        page = std::make_unique<TFraAuftragUebersichtKvrController>(host, std::move(umgebung), kvr, update);
        page->SetAuftrag(auftrag);
        page->InitializeTask();
        page->ShowAddress();
        page->edtKundeName->setText("Erika Muster");
        page->edtKundeStrasse->setText("Hauptstr. 1");
        page->cbxKundeLand->setCurrentText("D");
        page->edtKundePlz->setText("10115");
        page->edtKundeOrt->setText("Berlin");
        for (const auto& bild : auftrag->GetBildPositionen())
            bild->SetFileState(TAuftragPositionFileState::fsCopied);
    }
    void TearDown() override
    {
        // The page points to the order and may still hold a booking sender, so it goes before the
        // base class tears its part down.
        page.reset();
        QLocale::setDefault(QLocale::c());
        test::AuftragSenderLabTest::TearDown();
    }

    std::shared_ptr<const TArtikelKatalog> katalog = Katalog();
    std::shared_ptr<FakeKvr> kvr = std::make_shared<FakeKvr>();
    std::shared_ptr<FakeUpdate> update = std::make_shared<FakeUpdate>();
    QWidget host;
    TAuftrag* auftrag = nullptr;
    std::unique_ptr<TFraAuftragUebersichtKvrController> page;
};

TEST_F(UebersichtKvrLabTest, ACardBookingIsWithdrawnAtTheLabWhenTheCustomerGoesBack)
{
    page->cbxPaymentType->setCurrentIndex(page->cbxPaymentType->findText("Kreditkarte"));
    int states = 0;
    // Counts how often the page reports a change: once for the booking and once for its
    // withdrawal.
    page->OnStateChanged = [&states] { ++states; };
    {
        test::ScriptedPrompter prompter;
        page->PaymentClick();
        EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('|').toStdString();
    }
    ASSERT_TRUE(page->IsRegistered());
    // Read after the booking, so the comparison uses the number under which the order was
    // registered and paid.
    const QString nummer = auftrag->Id();
    EXPECT_EQ(kvr->paid, QStringList{nummer});
    EXPECT_EQ(states, 1);
    // The environment started with the disc. Booking by card switches it to the upload, the way
    // such an order has to be sent.
    EXPECT_EQ(kvr->media, TTransportMedia::Internet);
    // While the booking stands, the payment type is locked; it opens again after the cancellation
    // below.
    EXPECT_FALSE(page->Views().zahlungAenderbar);
    EXPECT_TRUE(page->Views().payHinweis);
    EXPECT_EQ(LabRequestsFor("order.prepare").size(), 1);
    EXPECT_TRUE(LabRequestsFor("order.cancel").isEmpty());

    // Booked, the addresses are still checked before the upload; the unconfirmed payment stops it.
    page->edtKundeOrt->clear();
    {
        test::ScriptedPrompter prompter;
        EXPECT_THROW(page->NextUploadClick(), SilentAbort);
        EXPECT_EQ(prompter.Texts(), QStringList{"Die Zustelladresse ist nicht vollständig."});
    }
    page->edtKundeOrt->setText("Berlin");
    // Written out by hand because the message matters: the customer reads a plain sentence instead
    // of the technical text that the environment threw.
    try {
        page->NextUploadClick();
        ADD_FAILURE() << "the upload went on without the payment";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Die Zahlung wurde noch nicht erfolgreich durchgeführt.");
    }

    // Back, answered No: nothing changes.
    int backs = 0;
    page->OnPrevious = [&backs] { ++backs; };
    {
        test::ScriptedPrompter prompter({IPrompter::Answer::No});
        page->PreviousClick();
    }
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(page->IsRegistered());
    EXPECT_TRUE(LabRequestsFor("order.cancel").isEmpty());

    {
        test::ScriptedPrompter prompter({IPrompter::Answer::Yes});
        // Yes cancels at the lab and then goes back. The page drops its sender, reports the change
        // and releases the payment type.
        page->PreviousClick();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.front().kind, IPrompter::Kind::Confirmation);
    }
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(page->IsRegistered());
    EXPECT_EQ(page->RegistrationSender(), nullptr);
    EXPECT_EQ(states, 2);
    const QList<QJsonObject> cancels = LabRequestsFor("order.cancel");
    ASSERT_EQ(cancels.size(), 1);
    // The simulator accepted the cancellation, so the booking is gone at the lab and not just on
    // the page.
    EXPECT_EQ(cancels.front().value("status").toString(), "OK");
    EXPECT_TRUE(page->Views().zahlungAenderbar);
}

TEST_F(UebersichtKvrLabTest, ClosingTheShownPageWithdrawsItsBooking)
{
    page->cbxPaymentType->setCurrentIndex(page->cbxPaymentType->findText("Kreditkarte"));
    {
        test::ScriptedPrompter prompter;
        page->PaymentClick();
    }
    ASSERT_TRUE(page->IsRegistered());
    // A hidden page leaves the booking to the page that shows it.
    page->CloseQuery(false);
    EXPECT_TRUE(page->IsRegistered());
    page->CloseQuery(true);
    EXPECT_FALSE(page->IsRegistered());
    EXPECT_EQ(LabRequestsFor("order.cancel").size(), 1);
}

TEST_F(UebersichtKvrLabTest, AFailedBookingLeavesTheOrderUnbooked)
{
    page->cbxPaymentType->setCurrentIndex(page->cbxPaymentType->findText("Kreditkarte"));
    // Makes the simulator answer the booking with a failure instead of breaking the connection.
    m_lab.SetFaults(QJsonObject{{"status", QJsonObject{{"order.prepare", "FAILED"}}}});
    test::ScriptedPrompter prompter;
    page->PaymentClick();
    ASSERT_EQ(prompter.Texts().size(), 1);
    // Compares just the fixed beginning, since the cause after the blank line comes from the
    // failure itself.
    EXPECT_TRUE(prompter.Texts().front().startsWith(
        "Es ist ein Fehler beim Anmelden des Auftrags am Server aufgetreten.\r\n\r\n"));
    EXPECT_FALSE(page->IsRegistered());
    // The payment step follows a successful booking, so a refused order never reaches it.
    EXPECT_TRUE(kvr->paid.isEmpty());
}

TEST_F(UebersichtKvrLabTest, TheVoucherServicesUnreadableOrMissingAnswerIsAClearError)
{
    // The lab knows one voucher, whose value carries a decimal comma; the page must read "2,50" as
    // 2.5.
    m_lab.SetLab(QJsonObject{{"servers", QJsonArray{2}},
                             {"vouchers", QJsonObject{{"GS-4711", QJsonObject{{"value", "2,50"}}}}}});
    page->edtGutschein->setText("GS-4711");
    {
        test::ScriptedPrompter prompter;
        page->AddGutschein();
        EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('|').toStdString();
    }
    EXPECT_TRUE(auftrag->HasGutschein());
    EXPECT_DOUBLE_EQ(auftrag->Gutschein().Value(), 2.5);

    // The answer arrives but cannot be parsed. The customer gets a fixed text, and the voucher
    // accepted a moment ago is removed rather than kept unconfirmed.
    m_lab.SetFaults(QJsonObject{{"notxml", QJsonArray{"bon"}}});
    page->edtGutschein->setText("GS-4711");
    {
        test::ScriptedPrompter prompter;
        page->AddGutschein();
        EXPECT_EQ(prompter.Texts(),
                  QStringList{"Ungültige Antwort des Servers. Bitte versuchen Sie es nochmals."});
    }
    EXPECT_FALSE(auftrag->HasGutschein());

    m_lab.SetFaults(QJsonObject{{"refuse", QJsonArray{"*"}}});
    // Waits until both ports really turn connections away, since the check below would otherwise
    // race against a server that still answers.
    ASSERT_TRUE(WaitUntilRefused(m_lab.ServicePort()));
    ASSERT_TRUE(WaitUntilRefused(m_lab.UploadPort()));
    page->edtGutschein->setText("GS-4711");
    test::ScriptedPrompter prompter;
    page->AddGutschein();
    ASSERT_EQ(prompter.Texts().size(), 1);
    // The rest of the text describes the connection failure and can vary with the system, so only
    // the beginning is compared.
    EXPECT_TRUE(prompter.Texts().front().startsWith(
        "Beim überprüfen des Gutscheins ist ein Fehler aufgetreten:\r\n\r\n"))
        << prompter.Texts().front().toStdString();
    EXPECT_FALSE(auftrag->HasGutschein());
}

} // namespace
} // namespace kvr
