// The overview page without its window: the order of the input checks, the upload-size limit, the
// voucher service's answers, the re-check of percent vouchers, the saving position and the 2:3 cut.
#include <atomic>
#include <deque>
#include <mutex>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/oberflaeche.h"
#include "business/order/auftrag.h"
#include "business/pricing/auftragstatistikrechner.h"
#include "business/pricing/preiskatalog.h"
#include "gui/overview/auftragstatistikmodel.h"
#include "gui/overview/auftragstatistikview.h"
#include "gui/overview/fraauftraguebersicht.h"
#include "gui/overview/frmimagecutter.h"
#include "gui/overview/gutscheinservice.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

// The overview page is run for real on this small price list, while the voucher answers, the
// upload size and the prompts are scripted. P10 costs 0,19 and allows resizing, POSTER does not,
// AKT carries a promotion value of 0,35, and VERS is the delivery article named under
// systemarticles. UebersichtTest builds the page and an order around it; a test adds pictures with
// Bild, changes fields or scripted answers, and reads messages, voucher state and summary rows.
// Changing a price or flag here shifts the amounts the tests expect.
const char kKatalog[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<artikelstamm version="20250301120000">
  <systemarticles><cd>CD</cd><basefee>GEB</basefee><delivery>VERS</delivery></systemarticles>
  <categories><category id="FOTO" name="Fotos" defaultartikel="P10"/></categories>
  <groups><group id="PRINT" name="Abzüge"/></groups>
  <articles>
    <article number="P10" name="Abzug 10x15" dsc="10x15" category="FOTO" active="True">
      <group>PRINT</group><preis>0,19</preis><allowresize>True</allowresize>
    </article>
    <article number="POSTER" name="Poster 50x70" dsc="Poster" category="FOTO" active="True">
      <preis>9,95</preis>
    </article>
    <article number="AKT" name="Aktionsabzug" dsc="Akt" category="FOTO" active="True">
      <preis>0,35</preis>
      <aktionen><aktionspreis interval="1" type="value">0,35</aktionspreis></aktionen>
    </article>
    <article number="VERS" name="Versand" dsc="Versand" active="True" system="True"><preis>4,9</preis></article>
  </articles>
</artikelstamm>)";

// Reads the text into a new catalogue on each call. It is handed out as const, so page, calculator
// and order can share it without one of them changing it.
std::shared_ptr<const TArtikelKatalog> Katalog()
{
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(QByteArray(kKatalog))));
    auto katalog = std::make_shared<TArtikelKatalog>();
    katalog->ReadXml(doc);
    return katalog;
}

/// Answers each check with the next scripted step: a status with the voucher's value, or an error.
class FakeGutscheinService : public IGutscheinService
{
public:
    // The defaults describe a valid voucher worth 5. An empty `answers` queue therefore accepts
    // every voucher.
    struct Answer
    {
        TGutscheinStatus status = TGutscheinStatus::Ok;
        TGutscheinTyp type = TGutscheinTyp::Value;
        double value = 5;
        bool malformed = false;
        QString error;
        QString artikel;
        static Answer Of(TGutscheinStatus status, TGutscheinTyp type = TGutscheinTyp::Value, double value = 5)
        {
            Answer answer;
            answer.status = status;
            answer.type = type;
            answer.value = value;
            return answer;
        }
        static Answer Malformed()
        {
            Answer answer;
            answer.malformed = true;
            return answer;
        }
        static Answer Failure(const QString& text)
        {
            Answer answer;
            answer.error = text;
            return answer;
        }
    };
    TGutscheinStatus Check(TGutschein& gutschein) override
    {
        Answer answer;
        {
            // The lock covers the counter and the queue only. It is released before `wait` runs,
            // which may block for seconds.
            std::lock_guard lock(m_mutex);
            ++calls;
            if (!answers.empty()) {
                answer = answers.front();
                // The last answer stays in the queue, so one scripted answer serves repeated
                // checks of the same voucher.
                if (answers.size() > 1)
                    answers.pop_front();
            }
        }
        if (wait)
            wait();
        // Two kinds of exception, because the page treats them differently: a malformed answer
        // gets a fixed text, while another error has its own text shown.
        if (answer.malformed)
            throw TGutscheinAnswerError(QStringLiteral("XML parse error at line 1, column 1: junk"));
        if (!answer.error.isEmpty())
            throw Exception(answer.error);
        gutschein.SetStatus(answer.status);
        if (answer.status == TGutscheinStatus::Ok || answer.status == TGutscheinStatus::OkUnconfirmed) {
            gutschein.SetType(answer.type);
            gutschein.SetValue(answer.value);
            gutschein.SetSystem(true);
            gutschein.SetArtikelNr(answer.artikel);
            // The amount is updated last, after type, value and article have been set.
            gutschein.UpdateWert();
        } else {
            // A refused voucher loses its data, as opposed to the two Ok states, which fill it.
            gutschein.Clear();
        }
        // Taken from the answer, since the voucher itself may just have been cleared.
        return answer.status;
    }
    std::deque<Answer> answers;
    // Atomic because the worker counts while the test reads it without the lock.
    std::atomic<int> calls{0};
    /// Runs on the worker before the answer.
    std::function<void()> wait;

private:
    std::mutex m_mutex;
};

// The fixture passes its own members to the page through the callbacks of TUebersichtUmgebung, so
// a test changes the page's surroundings by setting a member such as uploadKb. The page, the order
// and a hidden host window are new for each test.
class UebersichtTest : public testing::Test
{
public:
    UebersichtTest() : katalog(Katalog()), gutscheine(std::make_shared<FakeGutscheinService>())
    {
        // The expected texts contain German numbers such as "500,00 MB". The locale is set for the
        // whole process, so the destructor puts it back to C.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TUebersichtUmgebung umgebung;
        umgebung.katalog = [this] { return katalog; };
        umgebung.gutscheine = gutscheine;
        umgebung.currency = QStringLiteral("EUR");
        umgebung.bonActive = true;
        umgebung.countries = {QStringLiteral("D"), QStringLiteral("A")};
        // uploadKb is read when the page asks, not now, so a test can set it right before the
        // check.
        umgebung.upload = [this](const TAuftrag&) { return TUploadSchaetzung{uploadKb, uploadKb, 0}; };
        // 0 means no limit, so the size check cannot stop the tests about other checks.
        umgebung.uploadSizeLimit = 0;
        umgebung.disableScreenSaver = [this] { ++screenSaverOff; };
        page = std::make_unique<TFraAuftragUebersicht>(host, std::move(umgebung));
        // The order gets its calculator before the page receives it, so the page can compute a
        // summary from the start.
        auftrag.SetStatistikRechner(std::make_shared<TAuftragStatistikRechner>(katalog));
        page->SetAuftrag(&auftrag);
        page->InitializeTask();
        // The address is typed after InitializeTask, which prepares the page's fields for a new
        // task.
        FillAddress();
    }
    ~UebersichtTest() override { QLocale::setDefault(QLocale::c()); }

    // Fills the edit fields and not the order: the address reaches the order only when CheckInput
    // passes. It is complete, so emptying one field is enough to make the check fail. "D" has to
    // be one of the countries given in the constructor.
    void FillAddress()
    {
        page->edtKundeName->setText(QStringLiteral("Erika Muster"));
        page->edtKundeStrasse->setText(QStringLiteral("Hauptstr. 1"));
        page->cbxKundeLand->setCurrentText(QStringLiteral("D"));
        page->edtKundePlz->setText(QStringLiteral("10115"));
        page->edtKundeOrt->setText(QStringLiteral("Berlin"));
    }

    // The article number must exist in kKatalog, because the result of FindArtikel is
    // dereferenced. The returned reference belongs to a position owned by the order and ends with
    // Positionen().Clear().
    TAuftragPositionBild& Bild(const QString& artikelnr, int anzahl)
    {
        auto position = std::make_unique<TAuftragPositionBild>();
        position->AssignArtikel(*katalog->FindArtikel(artikelnr));
        position->SetAnzahl(anzahl);
        position->SetDirectory(folder.path());
        // Numbered by the pictures already in the order, so the first is bild0.jpg and names do
        // not repeat. No such file is written.
        position->SetFilename(QStringLiteral("bild%1.jpg").arg(auftrag.GetBildPositionCount()));
        position->SetFileState(TAuftragPositionFileState::fsCopied);
        return auftrag.Positionen().Add(std::move(position));
    }

    /// The check's messages, and whether it stopped.
    QStringList Check(bool* aborted = nullptr)
    {
        // The prompter lives for this one call, so the texts returned belong to this check and not
        // to an earlier one.
        test::ScriptedPrompter prompter;
        bool stopped = false;
        try {
            page->CheckInput();
        } catch (const SilentAbort&) {
            // CheckInput shows its message and then stops by throwing SilentAbort. Other
            // exceptions are not caught here and make the test fail.
            stopped = true;
        }
        if (aborted)
            *aborted = stopped;
        return prompter.Texts();
    }

    QTemporaryDir folder;
    std::shared_ptr<const TArtikelKatalog> katalog;
    std::shared_ptr<FakeGutscheinService> gutscheine;
    std::int64_t uploadKb = 0;
    int screenSaverOff = 0;
    QWidget host;
    TAuftrag auftrag;
    // Declared last and so destroyed first: the page goes before the order it shows and before its
    // parent `host`, which would otherwise delete it a second time.
    std::unique_ptr<TFraAuftragUebersicht> page;
};

TEST_F(UebersichtTest, ChecksTheInputInItsOrderAndStopsAtTheFirstFailure)
{
    struct Case
    {
        const char* name;
        // Spoils one thing in an order and page that would otherwise pass.
        std::function<void(UebersichtTest&)> arrange;
        QString message;
        // 0 for the two surface checks and 1 for the later ones: the screen saver is switched off
        // between them, so the count shows how far CheckInput came.
        int screenSaverOff;
    };
    const std::vector<Case> cases = {
        {"no surface", [](UebersichtTest& t) { t.page->cbxOberflaeche->setCurrentIndex(-1); },
         "Bitte wählen Sie eine Oberfläche aus.", 0},
        {"matt-only article with glossy",
         [](UebersichtTest& t) { t.Bild("POSTER", 1).SetOberflaecheSupported(TOberflaeche::Matt()); },
         "Artikel Poster 50x70 kann nur in Matt bestellt werden.", 0},
        {"voucher typed, not added", [](UebersichtTest& t) { t.page->edtGutschein->setText("GS-1234"); },
         "Der Gutschein wurde noch nicht hinzugefügt.", 1},
        {"customer address incomplete", [](UebersichtTest& t) { t.page->edtKundePlz->clear(); },
         "Die Zustelladresse ist nicht vollständig.", 1},
        {"delivery address of the order incomplete",
         [](UebersichtTest& t) {
             // The flag makes the delivery address count, and a name alone leaves it incomplete.
             t.auftrag.SetLieferKundeActive(true);
             t.page->edtLieferkundeName->setText("Max");
         },
         "Die Lieferadresse ist nicht vollständig.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one page and one order, so positions, flag and fields are reset before
        // each. Otherwise the fault of one case would stop the next one too early.
        auftrag.Positionen().Clear();
        auftrag.SetLieferKundeActive(false);
        page->InitializeTask();
        FillAddress();
        // Reset after InitializeTask, so that calls from CheckInput alone are counted.
        screenSaverOff = 0;
        // A valid picture is in every case. In the matt-only case the poster is the second
        // position, so the check has to look beyond the first.
        Bild("P10", 2);
        c.arrange(*this);
        bool aborted = false;
        EXPECT_EQ(Check(&aborted), QStringList{c.message});
        EXPECT_TRUE(aborted);
        EXPECT_EQ(screenSaverOff, c.screenSaverOff);
        // Nothing after the failing check ran: the addresses were not stored.
        EXPECT_TRUE(auftrag.Kunde().Name().isEmpty());
    }
}

TEST_F(UebersichtTest, APassedCheckGivesEveryPictureTheSurfaceAndStoresTheAddresses)
{
    Bild("P10", 2);
    Bild("POSTER", 1).SetOberflaecheSupported(TOberflaeche::Glanz());
    page->chkLieferKundeAktiv->setChecked(false);
    // Starts as true, so the expectation below holds only if Check has really written false.
    bool aborted = true;
    EXPECT_TRUE(Check(&aborted).isEmpty());
    EXPECT_FALSE(aborted);
    // Surfaces are compared by address: Glanz() gives a reference to one shared object, and the
    // pictures must refer to it.
    for (const auto& bild : auftrag.GetBildPositionen())
        EXPECT_EQ(&bild->Oberflaeche(), &TOberflaeche::Glanz());
    EXPECT_EQ(auftrag.Kunde().Name(), "Erika Muster");
    EXPECT_EQ(auftrag.Kunde().Land(), "D");
    EXPECT_EQ(screenSaverOff, 1);
}

TEST_F(UebersichtTest, TheDeliveryAddressIsCheckedByTheOrdersFlagNotTheCheckBox)
{
    page->chkLieferKundeAktiv->setChecked(true);
    // The flag is set after the box, so the two disagree when the check runs, whatever toggling
    // the box does to the order.
    auftrag.SetLieferKundeActive(false);
    EXPECT_NO_THROW(page->CheckAddress());
    page->chkLieferKundeAktiv->setChecked(false);
    // No delivery address was typed, so once the flag is set the check has to fail.
    auftrag.SetLieferKundeActive(true);
    test::ScriptedPrompter prompter;
    EXPECT_THROW(page->CheckAddress(), SilentAbort);
    EXPECT_EQ(prompter.Texts(), QStringList{"Die Lieferadresse ist nicht vollständig."});
}

TEST_F(UebersichtTest, TheUploadSizeIsHeldAgainstTheLimitInMegabytesOrGigabytes)
{
    struct Case
    {
        std::int64_t limit;
        std::int64_t kb;
        QString message;
    };
    const QString text =
        QStringLiteral("Es können nur Aufträge bis zu einer Größe von %1 upgeloadet werden.\r\nDer "
                       "aktuelle Auftrag hat %2.");
    // The limit is in megabytes and the size in kilobytes, hence the factor 1024. A limit of 0
    // lets everything pass, and a size equal to the limit is allowed. Limits of 2048 and more
    // appear in gigabytes: 3072 * 1024 KB is shown as 3,00 GB.
    const std::vector<Case> cases = {
        {0, 50'000'000, {}},
        {500, 600 * 1024, text.arg("500,00 MB", "600,00 MB")},
        {500, 500 * 1024, {}},
        // 500.5 MB rounds to the even 500, 501.5 MB to 502.
        {500, 500 * 1024 + 512, {}},
        {501, 501 * 1024 + 512, text.arg("501,00 MB", "502,00 MB")},
        {2048, 3072 * 1024, text.arg("2,00 GB", "3,00 GB")},
        {1'048'576, 2'097'152LL * 1024, text.arg("1.024,00 GB", "2048,00 GB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // A copy of the fixture's surroundings, whose upload callback still reads this test's
        // uploadKb. The limit is handed over at construction, so each case needs its own page.
        TUebersichtUmgebung umgebung = page->Umgebung();
        umgebung.uploadSizeLimit = c.limit;
        QWidget other;
        // Declared after its parent `other` and so destroyed before it. The other way round the
        // parent would try to delete an object on the stack.
        TFraAuftragUebersicht limited(other, umgebung);
        limited.SetAuftrag(&auftrag);
        uploadKb = c.kb;
        test::ScriptedPrompter prompter;
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(limited.CheckUploadSize());
            EXPECT_TRUE(prompter.Texts().isEmpty());
        } else {
            EXPECT_THROW(limited.CheckUploadSize(), SilentAbort);
            EXPECT_EQ(prompter.Texts(), QStringList{c.message});
        }
    }
}

TEST_F(UebersichtTest, TheVoucherServicesAnswersGiveTheirMessages)
{
    using S = TGutscheinStatus;
    using K = IPrompter::Kind;
    using A = FakeGutscheinService::Answer;
    struct Case
    {
        FakeGutscheinService::Answer answer;
        // Both the result of ApplyGutschein and whether the order keeps the voucher afterwards.
        bool ok;
        QString message;
        K kind;
    };
    // OkUnconfirmed does not count as accepted, although the service fills in the voucher, and
    // Unknown is refused without a message.
    const std::vector<Case> cases = {
        {A::Of(S::Ok), true, {}, K::Information},
        {A::Of(S::OkUnconfirmed), false,
         "Die Gültigkeit des Gutscheins konnte nur begrenzt überprüft werden, da der Hauptserver momentan "
         "nicht "
         "verfügbar ist.",
         K::Information},
        {A::Of(S::UserNotFound), false, "Benutzer nicht gefunden.", K::Error},
        {A::Of(S::BonNotFound), false, "Der Gutschein konnte nicht gefunden werden", K::Warning},
        {A::Of(S::BonOutOfTime), false, "Der Gutschein ist abgelaufen.", K::Warning},
        {A::Of(S::BonUsed), false, "Der Gutschein wurde bereits verwendet.", K::Warning},
        {A::Of(S::Unknown), false, {}, K::Information},
        {A::Malformed(), false, "Ungültige Antwort des Servers. Bitte versuchen Sie es nochmals.", K::Error},
        {A::Failure("Verbindung abgelehnt"), false,
         "Beim überprüfen des Gutscheins ist ein Fehler aufgetreten:\r\n\r\nVerbindung abgelehnt", K::Error},
    };
    // 100 times 0,19 is 19,00, so the voucher worth 5 is below the order's value.
    Bild("P10", 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        gutscheine->answers = {c.answer};
        test::ScriptedPrompter prompter;
        EXPECT_EQ(page->ApplyGutschein(QStringLiteral("GS-4711"), false, true), c.ok);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompter.Texts().isEmpty());
        } else {
            // The assertion ends the test if there is no message, so the access to the front of
            // the list below is valid.
            ASSERT_EQ(prompter.Texts(), QStringList{c.message});
            EXPECT_EQ(prompter.shown.front().kind, c.kind);
        }
        // A voucher that does not apply is forgotten.
        EXPECT_EQ(auftrag.HasGutschein(), c.ok);
    }
}

TEST_F(UebersichtTest, APercentVoucherIsCheckedAgainOnlyWhenItsAmountChanged)
{
    // The reference is kept because the quantity changes later: 10 pictures cost 1,90, 11 cost
    // 2,09, and the share of a percent voucher moves with it.
    TAuftragPositionBild& bild = Bild("P10", 10);
    gutscheine->answers = {
        FakeGutscheinService::Answer::Of(TGutscheinStatus::Ok, TGutscheinTyp::Percent, 10)};
    page->edtGutschein->setText(QStringLiteral("GS-4711"));
    {
        test::ScriptedPrompter prompter;
        page->AddGutschein();
        EXPECT_TRUE(prompter.Texts().isEmpty()) << prompter.Texts().join('|').toStdString();
    }
    ASSERT_TRUE(auftrag.HasGutschein());
    // The count is taken here and compared relatively, since adding a voucher may ask the service
    // more than once.
    const int added = gutscheine->calls;
    // The same amount: no request.
    page->AuftragChanged();
    EXPECT_EQ(gutscheine->calls, added);
    // One more picture: 0.19 more, asked again.
    bild.SetAnzahl(11);
    page->AuftragChanged();
    EXPECT_GT(gutscheine->calls, added);
    EXPECT_TRUE(auftrag.HasGutschein());

    // A value voucher is never asked again on a change.
    gutscheine->answers = {FakeGutscheinService::Answer::Of(TGutscheinStatus::Ok, TGutscheinTyp::Value, 1)};
    page->edtGutschein->setText(QStringLiteral("GS-0815"));
    // The new voucher replaces the percent voucher, so the changes that follow meet a value
    // voucher.
    page->AddGutschein();
    const int value = gutscheine->calls;
    bild.SetAnzahl(12);
    page->AuftragChanged();
    EXPECT_EQ(gutscheine->calls, value);
}

TEST_F(UebersichtTest, APercentVoucherForOneArticleIsCheckedOnceMoreAfterThePricesAreRecomputed)
{
    Bild("P10", 10);
    FakeGutscheinService::Answer answer =
        FakeGutscheinService::Answer::Of(TGutscheinStatus::Ok, TGutscheinTyp::Percent, 10);
    // Ties the percentage to one article, so its amount depends on that article's price and not on
    // the whole order.
    answer.artikel = QStringLiteral("P10");
    gutscheine->answers = {answer};
    EXPECT_TRUE(page->ApplyGutschein(QStringLiteral("GS-4711"), false, false));
    // One check when the voucher is applied and one after the prices have been computed with it.
    // The single scripted answer serves both.
    EXPECT_EQ(gutscheine->calls, 2);
}

TEST_F(UebersichtTest, ThePageKeepsHandlingEventsWhileTheVoucherServiceWorks)
{
    Bild("P10", 10);
    // Atomic because the page's thread sets it while the worker reads it.
    std::atomic<bool> served{false};
    // The service answers only after the page's thread ran a queued call: a blocked thread never would.
    gutscheine->wait = [&served] {
        // Gives up after about 10 seconds (2000 times 5 ms), so a blocked page fails the test at
        // `served` and does not hang it.
        for (int i = 0; i < 2000 && !served; ++i)
            QThread::msleep(5);
    };
    // A timer of 0 ms runs at the next turn of this thread's event loop. The only place for that
    // is inside ApplyGutschein.
    QTimer::singleShot(0, &host, [&served] { served = true; });
    gutscheine->answers = {FakeGutscheinService::Answer::Of(TGutscheinStatus::Ok)};
    test::ScriptedPrompter prompter;
    EXPECT_TRUE(page->ApplyGutschein(QStringLiteral("GS-4711"), false, true));
    EXPECT_TRUE(served);
    // Whatever the page locks during the request, its window has to be usable again once the
    // answer is in.
    EXPECT_TRUE(host.isEnabled());
}

TEST_F(UebersichtTest, TheSavingPositionFollowsThePromotionTotal)
{
    Bild("AKT", 10);
    page->RecalcSummary();
    // The saving is an ordinary position with the fixed number 1003, which is how it is found and
    // replaced.
    const auto saving = auftrag.FindPosition(QStringLiteral("1003"));
    ASSERT_TRUE(saving);
    EXPECT_EQ(saving->Bezeichnung(), "Sie haben gespart");
    // Ten pieces save 0,35 each. The sum of 3,50 is booked as one position with a negative price
    // and quantity 1, not as ten.
    EXPECT_DOUBLE_EQ(saving->Preis(), -3.5);
    EXPECT_EQ(saving->Anzahl(), 1);

    const auto& rows = page->Model().Rows();
    ASSERT_FALSE(rows.empty());
    // The closing row has category 9 and is set in bold, which the FontRole check below confirms
    // for the same row.
    EXPECT_EQ(rows.back().kategorie, "9");
    EXPECT_EQ(page->Model().data(page->Model().index(0, TAuftragStatistikModel::colArtikel)).toString(),
              "Aktionsabzug");
    EXPECT_TRUE(
        page->Model().data(page->Model().index(int(rows.size()) - 1, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(page->Grid().HintAt(page->Model().index(0, TAuftragStatistikModel::colPreis)),
              TAuftragStatistikView::hAktionsPreis);

    // Without a promotion article the recalculation must not create the saving position again.
    auftrag.Positionen().Clear();
    Bild("P10", 10);
    page->RecalcSummary();
    EXPECT_FALSE(auftrag.FindPosition(QStringLiteral("1003")));
}

TEST_F(UebersichtTest, TheGridsHintFollowsThePointerOncePerKindOfCell)
{
    Bild("AKT", 10);
    // AKT was added first, so it is row 0 of the summary and P10 is row 1.
    Bild("P10", 10);
    page->RecalcSummary();
    TAuftragStatistikView& grid = page->Grid();
    grid.setGeometry(0, 0, 540, 236);
    host.resize(600, 300);
    // A cell has a usable rectangle only in a grid that is laid out, so geometry and window come
    // before the mouse moves.
    host.show();
    // Moves the pointer to the middle of a cell and returns the hint then shown. The event goes to
    // the viewport, where an item view takes its mouse events, and sendEvent handles it before
    // returning, so the hint can be read at once.
    const auto move = [&grid](int row, int column) {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        const QPointF at = cell.center();
        QMouseEvent event(QEvent::MouseMove, at, grid.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &event);
        return grid.ShownHint();
    };
    EXPECT_EQ(move(0, TAuftragStatistikModel::colPreis), TAuftragStatistikView::hAktionsPreis);
    // Looks the saving row up by its category 4, because its index depends on how many rows stand
    // before it. -1 means that there is none.
    const int saving = [&] {
        for (int i = 0; i < grid.model()->rowCount(); ++i)
            if (grid.model()->index(i, 0).data(TAuftragStatistikModel::KategorieRole).toString() == "4")
                return i;
        return -1;
    }();
    ASSERT_GE(saving, 0);
    EXPECT_EQ(move(saving, TAuftragStatistikModel::colArtikel), TAuftragStatistikView::hAktionen);
    EXPECT_EQ(move(1, TAuftragStatistikModel::colAnzahl), TAuftragStatistikView::hNone);
    // Coming back from a cell without a hint shows the same hint again, so it is not suppressed as
    // already shown.
    EXPECT_EQ(move(0, TAuftragStatistikModel::colPreis), TAuftragStatistikView::hAktionsPreis);
    QEvent leave(QEvent::Leave);
    // Leave goes to the grid itself and not to its viewport, unlike the moves above.
    QCoreApplication::sendEvent(&grid, &leave);
    EXPECT_EQ(grid.ShownHint(), TAuftragStatistikView::hNone);
}

TEST_F(UebersichtTest, AVoucherThatDoesNotApplyIsRedInTheGridWithItsReasonAsHint)
{
    Bild("P10", 10);
    // The voucher is filled in directly, without the service. Its status is Ok, but the order is
    // worth 10 times 0,19, that is 1,90, and misses the minimum of 50. So the amount alone makes
    // it fail.
    TGutschein& gutschein = auftrag.Gutschein();
    gutschein.SetNr(QStringLiteral("GS-4711"));
    gutschein.SetValue(5);
    gutschein.SetBetragMin(50);
    gutschein.SetStatus(TGutscheinStatus::Ok);
    page->RecalcSummary();
    const TAuftragStatistikModel& model = page->Model();
    int row = -1;
    // The row is found by its text, since its position depends on the other rows of the summary.
    for (int i = 0; i < model.rowCount(); ++i) {
        if (TAuftragStatistikModel::IsGutscheinText(model.data(model.index(i, 0)).toString()))
            row = i;
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.data(model.index(row, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QString hint;
    // The reason is returned through the second argument, next to the kind of hint.
    EXPECT_EQ(page->Grid().HintAt(model.index(row, 0), &hint), TAuftragStatistikView::hGutschein);
    EXPECT_FALSE(hint.isEmpty());
    EXPECT_EQ(page->Grid().HintAt(model.index(row, TAuftragStatistikModel::colAnzahl)),
              TAuftragStatistikView::hNone);

    // Finishing stops with the reason, as a warning titled for the voucher.
    bool aborted = false;
    const QStringList shown = Check(&aborted);
    EXPECT_TRUE(aborted);
    ASSERT_EQ(shown.size(), 1);
    // Grid and prompt give the same reason; only the line breaks differ, "\n" in the hint and
    // "\r\n" in the message.
    EXPECT_EQ(shown.front(), hint.replace('\n', QStringLiteral("\r\n")));
}

TEST_F(UebersichtTest, WithVouchersSwitchedOffTheVoucherEditIsHidden)
{
    // isVisible is true only when the parents are shown as well, so both windows are shown.
    // Otherwise the hidden edit further down would prove nothing.
    host.show();
    // InitializeTask applies the voucher switch to the edit, so it runs on both pages before the
    // comparison.
    page->InitializeTask();
    EXPECT_TRUE(page->edtGutschein->isVisible());
    TUebersichtUmgebung umgebung = page->Umgebung();
    umgebung.bonActive = false;
    QWidget other;
    other.show();
    TFraAuftragUebersicht off(other, umgebung);
    off.InitializeTask();
    EXPECT_FALSE(off.edtGutschein->isVisible());
    EXPECT_EQ(off.cbxOberflaeche->currentText(), "Glanz");
}

TEST(FrmImageCutterTest, CutsThePicturesThatAllowItAndRefusesOnesOnTheCustomersDisc)
{
    QTemporaryDir folder;
    const auto katalog = Katalog();
    TAuftrag auftrag;
    // Writes a real picture of 300 by 100 pixels, wider than 3:2, and adds a position for it.
    // Article and file state decide whether the cutter changes it.
    const auto add = [&](const char* artikel, const char* name, TAuftragPositionFileState state) {
        QImage picture(300, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(folder.filePath(name), "JPG"));
        auto position = std::make_unique<TAuftragPositionBild>();
        position->AssignArtikel(*katalog->FindArtikel(artikel));
        position->SetDirectory(folder.path());
        position->SetFilename(name);
        position->SetFileState(state);
        return &auftrag.Positionen().Add(std::move(position));
    };
    // P10 has allowresize in the catalogue and POSTER has not, so the first picture is cut and the
    // second is left alone.
    add("P10", "cut.jpg", TAuftragPositionFileState::fsCopied);
    add("POSTER", "kept.jpg", TAuftragPositionFileState::fsCreated);
    TFrmImageCutter cutter;
    cutter.Execute(auftrag, TPreisKatalog(katalog));
    // The size is read back from the file on disk, so the cut has replaced the picture in place.
    // With the height kept at 100, a ratio of 3:2 gives a width of 150.
    EXPECT_EQ(QImageReader(folder.filePath("cut.jpg")).size(), QSize(150, 100));
    EXPECT_EQ(QImageReader(folder.filePath("kept.jpg")).size(), QSize(300, 100));
    // The label still names the cut picture, so the skipped one was never announced.
    EXPECT_EQ(cutter.FileNameLabel().text(), "cut.jpg");
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    cutter.adjustSize();
    EXPECT_TRUE(cutter.grab().save(screenshots + QStringLiteral("imagecutter.png")));

    // The article allows the cut, so the file state alone is what makes the cutter refuse.
    add("P10", "extern.jpg", TAuftragPositionFileState::fsExternal);
    try {
        cutter.Execute(auftrag, TPreisKatalog(katalog));
        // Reached only if Execute returns normally, which would mean that the external file was
        // accepted.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot process file on media " + folder.filePath("extern.jpg"));
    }
}

} // namespace
} // namespace kvr
