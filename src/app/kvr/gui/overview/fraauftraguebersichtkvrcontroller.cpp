/*
 * Decides what the overview step shows and what must hold before an order may leave it. Showing
 * the step or changing the dealer brings the delivery and adjustment rows of the order up to date,
 * then the labels and views, which the page fetches after OnViewsChanged. The three Next clicks
 * store the transport medium, run the checks, cut the images and fire OnNext; a failed check
 * leaves by exception. A card payment first books the order on the server, and m_sender keeps that
 * booking so that it can be paid, withdrawn or handed on.
 */
#include "app/kvr/gui/overview/fraauftraguebersichtkvrcontroller.h"

#include <cmath>

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QTime>

#include "app/kvr/gui/overview/uebersichtkvrumgebung.h"
#include "business/cart/istatuswindow.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendler.h"
#include "business/order/auftrag.h"
#include "business/pricing/artikelzuschlagpruefer.h"
#include "business/pricing/preiskatalog.h"
#include "business/transfer/auftragsender.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/guivalidator.h"
#include "system/logfile.h"

namespace kvr {

namespace {

QString Plain(double value)
{
    // Two decimals in the default locale without group separators: 1234.5 becomes "1234,50" with
    // German settings.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

// Keeps at most one row for the number: an existing row gets the new text and price and keeps its
// count, so repeated calls do not add up.
void SetPosition(TAuftrag& auftrag, const QString& nummer, const QString& bezeichnung, double preis)
{
    std::shared_ptr<TAuftragPosition> position = auftrag.FindPosition(nummer);
    if (!position) {
        auto neu = std::make_unique<TAuftragPosition>();
        neu->SetArtikelNr(nummer);
        neu->SetAnzahl(1);
        auftrag.Positionen().Add(std::move(neu));
        // Add() takes over the unique pointer, so the row is looked up again to go on with the
        // shared one.
        position = auftrag.FindPosition(nummer);
    }
    position->SetBezeichnung(bezeichnung);
    position->SetPreis(preis);
}

void RemovePosition(TAuftrag& auftrag, const QString& nummer)
{
    if (const auto position = auftrag.FindPosition(nummer))
        auftrag.Positionen().Remove(position.get());
}

} // namespace

TFraAuftragUebersichtKvrController::TFraAuftragUebersichtKvrController(
    QWidget& host, TUebersichtUmgebung umgebung, std::shared_ptr<IUebersichtKvrUmgebung> kvr,
    std::shared_ptr<IUebersichtUpdateController> update)
    : TFraAuftragUebersicht(host, std::move(umgebung)), cbxPaymentType(new QComboBox(&host)),
      edtBankBlz(new QLineEdit(&host)), edtBankKontoNr(new QLineEdit(&host)), m_kvr(std::move(kvr)),
      m_update(std::move(update))
{
    cbxPaymentType->setObjectName(QStringLiteral("cbxPaymentType"));
    edtBankBlz->setObjectName(QStringLiteral("edtBankBlz"));
    edtBankKontoNr->setObjectName(QStringLiteral("edtBankKontoNr"));
    edtBankKontoNr->setMaxLength(12);
    edtBankKontoNr->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), edtBankKontoNr));
    // Filling the list also changes the index. The flag suppresses those signals, so the views are
    // not worked out from a half-filled list.
    QObject::connect(cbxPaymentType, &QComboBox::currentIndexChanged, cbxPaymentType, [this] {
        if (!m_loadingPaymentTypes)
            GuardEntry([this] { UpdateViews(); });
    });
    LoadPaymentTypes();
}

TFraAuftragUebersichtKvrController::~TFraAuftragUebersichtKvrController() = default;

bool TFraAuftragUebersichtKvrController::IsRegistered() const
{
    // A non-empty id marks an order that is booked on the server; payment kind and voucher are
    // locked from then on.
    return Auftrag() != nullptr && !Auftrag()->Id().isEmpty();
}

TDeliveryType TFraAuftragUebersichtKvrController::DeliveryType() const
{
    const std::shared_ptr<const THaendler> haendler = m_kvr->Haendler();
    // Without a dealer the order counts as collected in the shop, so no delivery charge arises.
    if (!haendler)
        return TDeliveryType::Shop;
    if (haendler->Typ() == THaendler::TypPostal || (haendler->DeliveryChoice() && m_kvr->ShopWithPostal()))
        return TDeliveryType::Postal;
    return TDeliveryType::Shop;
}

void TFraAuftragUebersichtKvrController::LoadPaymentTypes()
{
    m_loadingPaymentTypes = true;
    // Lowers the flag on every way out, also when an exception leaves the loop; otherwise later
    // choices of the customer would be ignored.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_loadingPaymentTypes};
    cbxPaymentType->clear();
    const TDeliveryType delivery = DeliveryType();
    const std::pair<const char*, TZahlungsArtKind> kinds[] = {{"Rechnung", TZahlungsArtKind::Rechnung},
                                                              {"Kreditkarte", TZahlungsArtKind::KreditKarte},
                                                              {"Bankeinzug", TZahlungsArtKind::Bankeinzug}};
    for (const auto& [text, kind] : kinds) {
        // The kind is stored as item data, because the index depends on which kinds are allowed:
        // without Rechnung, Kreditkarte stands at index 0.
        if (m_kvr->IsPaymentAllowed(kind, delivery))
            cbxPaymentType->addItem(QString::fromUtf8(text), int(kind));
    }
    // The earlier choice is lost and the first allowed kind is selected. The change signal is
    // suppressed, so the caller has to refresh the views.
    if (cbxPaymentType->count() > 0)
        cbxPaymentType->setCurrentIndex(0);
}

std::optional<TZahlungsArtKind> TFraAuftragUebersichtKvrController::GetPaymentKind() const
{
    // An empty list has no current item; callers get no kind instead of a wrong one converted from
    // missing data.
    if (cbxPaymentType->currentIndex() < 0)
        return std::nullopt;
    return TZahlungsArtKind(cbxPaymentType->currentData().toInt());
}

void TFraAuftragUebersichtKvrController::InitializeTask()
{
    TFraAuftragUebersicht::InitializeTask();
    m_loadingPaymentTypes = true;
    if (cbxPaymentType->count() > 0)
        cbxPaymentType->setCurrentIndex(0);
    m_loadingPaymentTypes = false;
}

void TFraAuftragUebersichtKvrController::ShowTask()
{
    // The rows are put into the order before the base class runs, so that it already finds them
    // there.
    UpdateDeliveryPosition();
    UpdateAdjustmentPosition();
    UpdateUploadInfo();
    UpdateDealerLabels();
    // Drops the sender of an earlier visit. A card order then passes CheckCardPayment() only after
    // a booking made during this visit.
    m_sender.reset();
    TFraAuftragUebersicht::ShowTask();
    UpdateViews();
}

void TFraAuftragUebersichtKvrController::AuftragChanged()
{
    // UpdateDeliveryPosition() requires an order, so a change to no order ends here.
    if (Auftrag() == nullptr)
        return;
    UpdateDeliveryPosition();
    TFraAuftragUebersicht::AuftragChanged();
}

void TFraAuftragUebersichtKvrController::ArtikelRepositoryChanged()
{
    UpdateViews();
}

void TFraAuftragUebersichtKvrController::HaendlerChange()
{
    Guarded(QStringLiteral("TFraAuftragUebersichtKvr.HaendlerChange"), [this] {
        // The dealer can change while no order is open; labels and payment kinds are still renewed
        // then.
        if (Auftrag() != nullptr) {
            UpdateDeliveryPosition();
            UpdateAdjustmentPosition();
        }
        UpdateDealerLabels();
        // Which payment kinds are allowed depends on the delivery type and so on the dealer.
        // UpdateViews() must follow, because loading the list suppresses its signal.
        LoadPaymentTypes();
        UpdateViews();
    });
}

TUebersichtKvrViews TFraAuftragUebersichtKvrController::Views() const
{
    // With no kind selected the comparisons below are false, so the bank fields and the payment
    // button stay hidden.
    const std::optional<TZahlungsArtKind> kind = GetPaymentKind();
    TUebersichtKvrViews views;
    views.lieferAdresse = Auftrag() != nullptr && Auftrag()->LieferKundeActive();
    views.bankFelder = kind == TZahlungsArtKind::Bankeinzug;
    views.zahlungAenderbar = !IsRegistered();
    views.payHinweis = IsRegistered();
    views.btnPayment = kind == TZahlungsArtKind::KreditKarte;
    // With a card the disc and export buttons are disabled and btnPayment appears; the upload
    // button is not affected, as NextUploadClick() checks the payment itself.
    views.btnNextEnabled = !views.btnPayment && !m_kvr->IsWine();
    views.btnNextDirectoryExportVisible = m_kvr->AuftragExportActive();
    views.btnNextDirectoryExportEnabled = !views.btnPayment;
    views.preislisteAltHinweis = !m_kvr->IsArtikelUpToDate();
    return views;
}

void TFraAuftragUebersichtKvrController::UpdateViews()
{
    const TUebersichtKvrViews views = Views();
    // These edits belong to the controller and are set here directly; the skin controls around
    // them belong to the page and follow through OnViewsChanged.
    for (QWidget* edit :
         std::initializer_list<QWidget*>{edtLieferkundeName, edtLieferkundeStrasse, cbxLieferkundeLand,
                                         edtLieferkundePLZ, edtLieferkundeOrt})
        edit->setVisible(views.lieferAdresse);
    edtBankBlz->setVisible(views.bankFelder);
    edtBankKontoNr->setVisible(views.bankFelder);
    cbxPaymentType->setEnabled(views.zahlungAenderbar);
    edtGutschein->setEnabled(views.zahlungAenderbar);
    if (OnViewsChanged)
        OnViewsChanged();
}

void TFraAuftragUebersichtKvrController::UpdateDealerLabels()
{
    const std::shared_ptr<const THaendler> haendler = m_kvr->Haendler();
    THaendler none;
    // Without a dealer an empty THaendler supplies the texts, so the name of the previous one does
    // not remain on the page.
    const THaendler& h = haendler ? *haendler : none;
    m_labels.haendlerName = h.Name();
    m_labels.haendlerZusatz = h.Name2();
    m_labels.haendlerStrasse = h.Street();
    const QString ort = h.Country() + QLatin1Char('-') + h.Zip() + QLatin1Char('-') + h.City();
    m_labels.haendlerLandPlzOrt = ort == QLatin1String("--") ? QString() : ort;
}

void TFraAuftragUebersichtKvrController::UpdateUploadInfo()
{
    // Without an order or an estimator the labels keep their last text.
    if (Auftrag() == nullptr || !Umgebung().upload)
        return;
    const TUploadSchaetzung schaetzung = Umgebung().upload(*Auftrag());
    const QLocale locale;
    // The estimate is in KB and shown in MB: 1536 KB becomes 1.50 in the notation of the locale.
    m_labels.uploadInfoSize = QStringLiteral("Auftragsgröße: %1 MB, Geschätzte Uploadgröße: %2 MB")
                                  .arg(locale.toString(double(schaetzung.actualKb) / 1024.0, 'f', 2),
                                       locale.toString(double(schaetzung.predictedKb) / 1024.0, 'f', 2));
    const std::int64_t seconds = schaetzung.seconds;
    // Each part is padded to two digits: 3725 seconds give 01:02:05.
    m_labels.uploadInfoTime = QStringLiteral("Ungefähre Uploadzeit (64KBit/sek): %1")
                                  .arg(QStringLiteral("%1:%2:%3")
                                           .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                                           .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                           .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void TFraAuftragUebersichtKvrController::UpdateDeliveryPosition()
{
    TAuftrag& auftrag = RequireAuftrag();
    const std::shared_ptr<const TArtikelKatalog> katalog = Umgebung().katalog();
    const QString nummer = katalog->DeliveryArtikelNr();
    // An empty number means that the catalogue has no delivery article, so there is no row to set
    // or to remove.
    if (nummer.isEmpty())
        return;
    const TPreisKatalog preise(katalog);
    const TArtikel& artikel = preise.DeliveryArtikel();
    if (DeliveryType() == TDeliveryType::Postal && artikel.Preis() > 0) {
        // The row's price is the article price plus the surcharge for this order: 3.90 and 1.00
        // give 4.90. Any other case removes the row, so a change from postal delivery to
        // collection takes the charge out again.
        const TBetrag zuschlag = TArtikelZuschlagPruefer(preise).Calculate(artikel, auftrag);
        SetPosition(auftrag, nummer, artikel.Name(), artikel.Preis() + zuschlag.ToDouble());
    } else {
        RemovePosition(auftrag, nummer);
    }
}

void TFraAuftragUebersichtKvrController::UpdateAdjustmentPosition()
{
    TAuftrag& auftrag = RequireAuftrag();
    const QDateTime now = m_kvr->Now();
    QDate reference = now.date();
    const QString version = m_kvr->KatalogVersion();
    // The comparison is by text and works because both sides start with the year and go down to
    // the seconds, so text order is time order. A catalogue newer than the system clock means that
    // the clock is behind, and the date of the catalogue is then used for the surcharge.
    if (version > now.toString(QStringLiteral("yyyyMMddHHmmss"))) {
        TLogFile::Instance().Log(QStringLiteral("Artikeldaten more recent than Systemdatum"),
                                 TLogLevel::Warning);
        try {
            // Puts day, month and year, which stand at positions 6, 4 and 0 of the version, into
            // the order dd.mm.yyyy.
            reference = TFixedFormat::TextToDate(version.mid(6, 2) + QLatin1Char('.') + version.mid(4, 2) +
                                                 QLatin1Char('.') + version.left(4));
        } catch (const std::exception&) {
            // The reference date is still today's, because the failed conversion assigned nothing.
            TLogFile::Instance().Log(QStringLiteral("Cannot convert ArtikelRepository.Version to date"),
                                     TLogLevel::Warning);
        }
    }
    const std::shared_ptr<const THaendler> haendler = m_kvr->Haendler();
    // Only the dealer's type counts here: a dealer with a delivery choice is treated as Shop even
    // when the customer chose postal delivery.
    const TDeliveryType delivery =
        haendler && haendler->Typ() == THaendler::TypPostal ? TDeliveryType::Postal : TDeliveryType::Shop;
    const double amount = m_kvr->Surcharge(delivery, reference);
    const QString nummer = TArtikelRepository::GetWertbonArtikelNr();
    // Zero removes the row left from an earlier dealer or date. Other amounts keep their sign in
    // the price: -2.00 gives an "ABZGL." row of -2.00, which lowers the total.
    if (amount == 0) {
        RemovePosition(auftrag, nummer);
        return;
    }
    SetPosition(auftrag, nummer, amount > 0 ? QStringLiteral("ZZGL.") : QStringLiteral("ABZGL."), amount);
}

// Runs from the general conditions to the details of the order. Each obstacle leaves by exception,
// so the payment kind and the user's delivery address are stored only when everything before them
// has passed. The transport medium must be set before the call.
void TFraAuftragUebersichtKvrController::CheckInput()
{
    const std::shared_ptr<const THaendler> haendler = m_kvr->Haendler();
    if (!haendler || haendler->Id() == 0) {
        ShowInformation(QStringLiteral("Bitte wählen Sie einen Händler aus."));
        throw SilentAbort(QStringLiteral("Kein Händler ausgewählt"));
    }
    if (m_update->IsUpdateRequired()) {
        if (m_update->ShowRequiredUpdate())
            m_kvr->Terminate();
        throw SilentAbort(QStringLiteral("Version expired"));
    }
    if (!m_kvr->AgbConfirmed()) {
        if (!m_kvr->ConfirmAgb())
            throw SilentAbort(QStringLiteral("Agbs outdated"));
        // Stored only after the customer agreed, so a refusal brings the question again on the
        // next click.
        m_kvr->SetAgbConfirmed();
    }
    // The e-mail address and a current price list are demanded only for the upload; disc and
    // export orders go on with an old list.
    if (m_kvr->TransportMedia() == TTransportMedia::Internet) {
        TGuiValidator::Check(
            !m_kvr->Email().isEmpty(), nullptr, IPrompter::Kind::Warning,
            QStringLiteral("Bitte vervollständigen Sie Ihre Emailadresse in den Einstellungen"));
        if (!m_kvr->IsArtikelUpToDate())
            UpdatePreisliste();
    }
    TFraAuftragUebersicht::CheckInput();
    ApplyZahlungsArt();
    StoreDeliveryAddressInUser();
}

void TFraAuftragUebersichtKvrController::ApplyZahlungsArt()
{
    TAuftrag& auftrag = RequireAuftrag();
    const std::optional<TZahlungsArtKind> kind = GetPaymentKind();
    if (!kind)
        throw Exception(QStringLiteral("Bitte wählen Sie eine Zahlungsart aus."));
    // A limit of 0 means no minimum. A total equal to the limit passes: with 20.00 an order of
    // 20.00 is accepted and one of 19.99 is not.
    const double minimum = m_kvr->PaymentLimit(*kind);
    if (minimum != 0 && auftrag.GetGesamtpreis() < minimum)
        TGuiValidator::Check(false, cbxPaymentType, IPrompter::Kind::Warning,
                             QStringLiteral("Für die ausgewählte Zahlungsart muss die Bestellsumme mind. ") +
                                 m_kvr->Currency() + QLatin1Char(' ') + Plain(minimum) +
                                 QStringLiteral(" betragen."));
    switch (*kind) {
    case TZahlungsArtKind::KreditKarte:
        auftrag.SetZahlungsArt(std::make_unique<TZahlungsArtKreditKarte>());
        break;
    case TZahlungsArtKind::Bankeinzug: {
        // Both fields are checked before the payment object is created, so the order does not
        // receive incomplete bank data.
        TGuiValidator::CheckNotEmpty(edtBankBlz, QStringLiteral("Bitte geben Sie die Bankleitzahl ein."));
        TGuiValidator::CheckNotEmpty(edtBankKontoNr, QStringLiteral("Bitte geben Sie die KontoNr ein."));
        auto bank = std::make_unique<TZahlungsArtBankeinzug>();
        bank->SetBlz(edtBankBlz->text());
        bank->SetKontoNr(edtBankKontoNr->text());
        auftrag.SetZahlungsArt(std::move(bank));
        break;
    }
    case TZahlungsArtKind::Rechnung:
        auftrag.SetZahlungsArt(std::make_unique<TZahlungsArtRechnung>());
        break;
    }
}

void TFraAuftragUebersichtKvrController::StoreDeliveryAddressInUser()
{
    const TAuftrag& auftrag = RequireAuftrag();
    const TKunde& liefer = auftrag.LieferKunde();
    const TLieferadresse adresse{auftrag.LieferKundeActive(),
                                 liefer.Name(),
                                 liefer.Strasse(),
                                 liefer.Land(),
                                 liefer.Plz(),
                                 liefer.Ort()};
    // Written only when it differs, which spares the settings a needless change on each click.
    if (!(adresse == m_kvr->KundenLieferadresse()))
        m_kvr->SetKundenLieferadresse(adresse);
}

void TFraAuftragUebersichtKvrController::UpdatePreisliste()
{
    TAuftrag& auftrag = RequireAuftrag();
    if (!m_kvr->AskPreislisteUpdate())
        throw SilentAbort(QStringLiteral("UpdatePreisliste: cancelled by user"));
    const double before = auftrag.GetGesamtpreis();
    if (!m_update->Execute(auftrag))
        throw SilentAbort(QStringLiteral("UpdatePreisliste: Update failed"));
    // The total has to be recalculated with the new prices before it is compared with the old one.
    RecalcSummary();
    const double after = auftrag.GetGesamtpreis();
    // Compared as whole millionths, so rounding noise of the doubles does not count as a price
    // change.
    if (TBetrag::FromDouble(after).Millionths() == TBetrag::FromDouble(before).Millionths())
        return;
    ShowInformation(QStringLiteral("Der Gesamtpreis hat sich durch die Aktualisierung um %1 %2.")
                        .arg(Plain(std::abs(after - before)),
                             after > before ? QStringLiteral("erhöht") : QStringLiteral("reduziert")));
    // Stops the click although the update succeeded, so that the customer sees the new total
    // first. From 10.00 to 11.50 the message names 1.50 and "erhöht"; the next click finds the
    // list current and goes on.
    throw SilentAbort(QStringLiteral("UpdatePreisliste: Preis changed"));
}

void TFraAuftragUebersichtKvrController::CheckCardPayment()
{
    TAuftrag& auftrag = RequireAuftrag();
    // Looks at the payment stored in the order, not at the combo box, so CheckInput() must have
    // stored it before.
    if (dynamic_cast<const TZahlungsArtKreditKarte*>(&auftrag.ZahlungsArt()) == nullptr)
        return;
    try {
        if (!m_sender || !IsRegistered())
            throw Exception(QStringLiteral("Order not booked"));
        m_kvr->CheckCardPayment(auftrag, auftrag.Id());
    } catch (const std::exception&) {
        // A missing booking and a failed query end in the same message, as the customer can only
        // complete the payment in either case.
        throw Exception(QStringLiteral("Die Zahlung wurde noch nicht erfolgreich durchgeführt."));
    }
}

void TFraAuftragUebersichtKvrController::NextClick()
{
    if (GetPaymentKind() == TZahlungsArtKind::KreditKarte) {
        ShowWarning(QStringLiteral("Bei CD Aufträgen ist die Zahlung mit Kreditkarte leider nicht möglich."));
        return;
    }
    // Must come before CheckInput(), which reads the medium to decide about the e-mail and price
    // list checks.
    m_kvr->SetTransportMedia(TTransportMedia::Disc);
    CheckInput();
    CutImages();
    if (OnNext)
        OnNext();
}

void TFraAuftragUebersichtKvrController::NextUploadClick()
{
    m_kvr->SetTransportMedia(TTransportMedia::Internet);
    // A booked order skips CheckInput(), so its price list and payment kind are not changed after
    // the server has received them.
    if (!IsRegistered()) {
        CheckInput();
    } else {
        // The addresses stay editable after the booking, so they are checked again before the upload.
        CheckAddress();
        StoreAddress();
    }
    CheckUploadSize();
    // Comes after CheckInput(), which stores the payment kind examined here, and before the images
    // are cut, so an unpaid card order stops early.
    CheckCardPayment();
    CutImages();
    if (OnNext)
        OnNext();
}

void TFraAuftragUebersichtKvrController::NextDirectoryExportClick()
{
    m_kvr->SetTransportMedia(TTransportMedia::Directory);
    CheckInput();
    CutImages();
    if (OnNext)
        OnNext();
}

// Runs the sender's thread to its end while a local event loop keeps the status window painted.
// Success or failure is not judged here; the caller asks m_sender.
void TFraAuftragUebersichtKvrController::BookOrder()
{
    TAuftrag& auftrag = RequireAuftrag();
    std::unique_ptr<TAuftragSender> sender = m_kvr->CreateSender(auftrag, true);
    std::unique_ptr<IStatusWindow> status = CreateStatusWindow();
    status->SetTitle(QStringLiteral("Auftrag anmelden"));
    status->SetStatusText(QString());
    status->Show();
    IStatusWindow* shown = status.get();
    sender->SetOnStatus([shown](TAuftragSender& s) { shown->SetStatusText(s.StatusText()); });
    QEventLoop loop;
    // The signal comes from the sender's thread. Queued, it is handled only once the loop runs, so
    // a sender that finishes before exec() cannot leave the loop waiting for ever.
    QObject::connect(sender.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    const bool enabled = Host().isEnabled();
    // The disabled page and the loop without user input keep a second click from starting another
    // booking; the earlier state is restored afterwards.
    Host().setEnabled(false);
    sender->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The finished signal is sent shortly before the thread really ends, and a QThread must not be
    // destroyed while it runs.
    sender->wait();
    Host().setEnabled(enabled);
    status->Hide();
    m_sender = std::move(sender);
}

void TFraAuftragUebersichtKvrController::PaymentClick()
{
    TAuftrag& auftrag = RequireAuftrag();
    // A booked order goes straight to the payment, so an interrupted card payment can be repeated
    // under the same id.
    if (!IsRegistered()) {
        m_sender.reset();
        m_kvr->SetTransportMedia(TTransportMedia::Internet);
        CheckInput();
        BookOrder();
        if (m_sender->Failed()) {
            ShowError(QStringLiteral(
                          "Es ist ein Fehler beim Anmelden des Auftrags am Server aufgetreten.\r\n\r\n") +
                      m_sender->StatusText());
            return;
        }
        // Locks the payment kind and voucher and tells the workflow about the booking before the
        // payment begins, so both hold even if the payment fails.
        UpdateViews();
        FireStateChanged();
    }
    m_kvr->PayByCard(auftrag, auftrag.Id());
}

void TFraAuftragUebersichtKvrController::PreviousClick()
{
    if (IsRegistered()) {
        const IPrompter::Answer answer = Prompter().Show(
            IPrompter::Kind::Confirmation, QString(),
            QStringLiteral(
                "Der Auftrag wurde bereits am Server angemeldet. Wenn Sie fortfahren wird der Auftrag "
                "vom Server gelöscht. Wollen Sie fortfahren?"),
            {IPrompter::Answer::Yes, IPrompter::Answer::No}, IPrompter::Answer::Yes);
        // On No the customer stays on the page and the booking is kept; only Yes withdraws it
        // before stepping back.
        if (answer == IPrompter::Answer::No)
            return;
        WithdrawOrder();
    }
    TFraAuftragUebersicht::PreviousClick();
}

void TFraAuftragUebersichtKvrController::CloseQuery(bool visible)
{
    // Only the visible page withdraws its booking. Once TakeRegistrationSender() has handed the
    // sender on, closing leaves the order on the server.
    if (visible && m_sender && IsRegistered())
        WithdrawOrder();
}

void TFraAuftragUebersichtKvrController::WithdrawOrder()
{
    if (!m_sender)
        return;
    // The removal needs the sender that made the booking, so it is released only afterwards; the
    // views then follow the new registration state.
    m_sender->RemoveOrderFromServer();
    m_sender.reset();
    UpdateViews();
    FireStateChanged();
}

std::unique_ptr<TAuftragSender> TFraAuftragUebersichtKvrController::TakeRegistrationSender()
{
    // Leaves m_sender empty: the caller owns the booking, and WithdrawOrder() does nothing from
    // then on.
    return std::move(m_sender);
}

void TFraAuftragUebersichtKvrController::FireStateChanged()
{
    if (OnStateChanged)
        OnStateChanged();
}

void TFraAuftragUebersichtKvrController::AddressChanged(bool countryOrFlag)
{
    if (Auftrag() == nullptr)
        return;
    StoreAddress();
    // A change of country or of the delivery address flag can alter the delivery charge. The row
    // is updated before the summary so that the total includes it; other address fields are just
    // stored.
    if (countryOrFlag) {
        UpdateDeliveryPosition();
        RecalcSummary();
        UpdateViews();
    }
}

} // namespace kvr
