/*
 * Builds the order overview page on a host widget and takes its order through pricing, voucher
 * checks, address entry and the checks before it is finished. RecalcSummary is the hub: it prices
 * the order, brings the promotion-saving position up to date and feeds model and grid, so whoever
 * changes the voucher has to call it afterwards. Addresses live in the controls until CheckInput,
 * its checks passed, has StoreAddress write them to the order. NextClick runs CheckInput,
 * CutImages and OnNext in that order, and a check that fails leaves this chain by an exception.
 * SetAuftrag must come before ShowTask, since RequireAuftrag throws without an order.
 */
#include "gui/overview/fraauftraguebersicht.h"

#include <cmath>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

#include "business/cart/istatuswindow.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/oberflaeche.h"
#include "business/order/auftrag.h"
#include "business/pricing/auftraggutscheinerroranalyzer.h"
#include "business/pricing/auftragpreispruefer.h"
#include "business/pricing/auftragstatistik.h"
#include "business/pricing/preiskatalog.h"
#include "business/transfer/auftragsender.h"
#include "business/transfer/auftraguploadvorhersage.h"
#include "gui/overview/auftragstatistikmodel.h"
#include "gui/overview/auftragstatistikview.h"
#include "gui/overview/frmimagecutter.h"
#include "gui/overview/gutscheinservice.h"
#include "gui/overview/statusworker.h"
#include "gui/skinlayout/skinpicture.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/lab/versionsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// The host becomes the Qt parent and deletes the widget, so the returned pointer must not be
// deleted by the page.
template <class T> T* Make(QWidget& host, const char* name)
{
    auto* widget = new T(&host);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Selects the country, appending one the list lacks so that an order's stored value is not lost.
// An empty country that is not in the list gives index -1, which leaves the box without a
// selection and its currentText empty.
void SetCountry(QComboBox& box, const QString& country)
{
    int index = box.findText(country);
    if (index < 0 && !country.isEmpty()) {
        box.addItem(country);
        index = box.count() - 1;
    }
    box.setCurrentIndex(index);
}

} // namespace

// Without application settings the defaults stay: no voucher field, no countries and no upload
// limit.
TUebersichtUmgebung TUebersichtUmgebung::FromApplication(const QString& programFolder)
{
    TUebersichtUmgebung umgebung;
    // Fetches the catalogue at each call, so every recalculation works with the one current at
    // that moment.
    umgebung.katalog = [] { return TArtikelRepository::Instance().Katalog(); };
    umgebung.gutscheine = std::make_shared<TGutscheinService>();
    umgebung.upload = [](const TAuftrag& auftrag) {
        TAuftragUploadVorhersage vorhersage;
        vorhersage.Calculate(TAuftragSender::BuildUploadPositions(auftrag), -1);
        // The values follow the field order of TUploadSchaetzung: actualKb, predictedKb, seconds.
        return TUploadSchaetzung{vorhersage.ActualSize(), vorhersage.PredictedSize(),
                                 vorhersage.EstimatedUploadSeconds()};
    };
    // These values are copied once; a setting changed later does not reach a page that already has
    // its TUebersichtUmgebung.
    if (TApplicationSettings::HasInstance()) {
        TApplicationSettings& settings = TApplicationSettings::Instance();
        const TVersionSettings& version = settings.VersionSettings();
        umgebung.currency = version.Currency();
        umgebung.bonActive = version.BonActive();
        umgebung.imageCutterActive = version.ImageCutterActive();
        umgebung.countries = version.Countries();
        umgebung.uploadSizeLimit = settings.SystemSettings().UploadSizeLimit();
        umgebung.mediumCapacity = settings.UserSettings().Recorder().MediaSize;
        umgebung.disableScreenSaver = [] { TApplicationSettings::Instance().DisableScreenSaver(); };
    }
    const QString symbol = QDir(programFolder).filePath(QStringLiteral("skin/symbol_info.png"));
    if (QFileInfo::exists(symbol))
        umgebung.infoSymbol = ReadSkinPicture(symbol);
    return umgebung;
}

// The host owns the controls and the grid, so it must outlive the page's use of them. m_grid is
// declared before m_model because the model's constructor takes the grid.
TFraAuftragUebersicht::TFraAuftragUebersicht(QWidget& host, TUebersichtUmgebung umgebung)
    : cbxOberflaeche(Make<QComboBox>(host, "cbxOberflaeche")),
      chkCutImage(Make<QCheckBox>(host, "chkCutImage")), edtGutschein(Make<QLineEdit>(host, "edtGutschein")),
      edtKundeName(Make<QLineEdit>(host, "edtKundeName")),
      edtKundeStrasse(Make<QLineEdit>(host, "edtKundeStrasse")),
      cbxKundeLand(Make<QComboBox>(host, "cbxKundeLand")), edtKundePlz(Make<QLineEdit>(host, "edtKundePlz")),
      edtKundeOrt(Make<QLineEdit>(host, "edtKundeOrt")),
      edtLieferkundeName(Make<QLineEdit>(host, "edtLieferkundeName")),
      edtLieferkundeStrasse(Make<QLineEdit>(host, "edtLieferkundeStrasse")),
      cbxLieferkundeLand(Make<QComboBox>(host, "cbxLieferkundeLand")),
      edtLieferkundePLZ(Make<QLineEdit>(host, "edtLieferkundePLZ")),
      edtLieferkundeOrt(Make<QLineEdit>(host, "edtLieferkundeOrt")),
      chkLieferKundeAktiv(Make<QCheckBox>(host, "chkLieferKundeAktiv")), m_host(host),
      m_umgebung(std::move(umgebung)), m_grid(new TAuftragStatistikView(&host)),
      m_model(new TAuftragStatistikModel(m_grid))
{
    m_grid->SetStatistikModel(m_model);
    m_grid->SetInfoSymbol(m_umgebung.infoSymbol);
    // Typing is limited to 24 letters, digits and hyphens; the empty text stays acceptable, so the
    // field can be cleared.
    edtGutschein->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Za-z-]{0,24}")), edtGutschein));
    edtGutschein->setPlaceholderText(QStringLiteral("Gutscheinnummer"));
    chkLieferKundeAktiv->setText(QStringLiteral("Abweichende Lieferadresse"));
    chkCutImage->setText(QStringLiteral("Bilder in 2:3 Format konvertieren"));
    for (QComboBox* land : {cbxKundeLand, cbxLieferkundeLand})
        land->addItems(m_umgebung.countries);
    // Builds the slot for one group of controls. m_showingAddress is read when the signal arrives,
    // not when it is connected, so changes made by ShowAddress are dropped. AddressChanged is
    // virtual, so a derived page's override is the one that runs.
    const auto changed = [this](bool countryOrFlag) {
        return [this, countryOrFlag] {
            if (!m_showingAddress)
                GuardEntry([this, countryOrFlag] { AddressChanged(countryOrFlag); });
        };
    };
    // textChanged also fires for setText, unlike textEdited, which is why filling the page needs
    // the m_showingAddress flag.
    for (QLineEdit* edit : {edtKundeName, edtKundeStrasse, edtKundePlz, edtKundeOrt, edtLieferkundeName,
                            edtLieferkundeStrasse, edtLieferkundePLZ, edtLieferkundeOrt})
        QObject::connect(edit, &QLineEdit::textChanged, edit, changed(false));
    for (QComboBox* land : {cbxKundeLand, cbxLieferkundeLand})
        QObject::connect(land, &QComboBox::currentTextChanged, land, changed(true));
    QObject::connect(chkLieferKundeAktiv, &QCheckBox::toggled, chkLieferKundeAktiv, changed(true));
}

TFraAuftragUebersicht::~TFraAuftragUebersicht() = default;

// Turns a missing order into an exception instead of a null dereference. The order comes back
// modifiable even though the method is const, as the page only points to it.
TAuftrag& TFraAuftragUebersicht::RequireAuftrag() const
{
    if (m_auftrag == nullptr)
        throw Exception(QStringLiteral("TFraAuftragUebersicht: no order"));
    return *m_auftrag;
}

// Needs no order. The box holds display texts because CheckInput turns the chosen text back into a
// surface with TOberflaeche::FromString.
void TFraAuftragUebersicht::InitializeTask()
{
    cbxOberflaeche->clear();
    cbxOberflaeche->addItem(TOberflaeche::Matt().GetDisplayText());
    cbxOberflaeche->addItem(TOberflaeche::Glanz().GetDisplayText());
    // Index 1 is Glanz, as Matt was added first; changing the order of the two calls above would
    // change the preselection.
    cbxOberflaeche->setCurrentIndex(1);
    edtGutschein->setVisible(m_umgebung.bonActive);
    edtGutschein->clear();
}

// The addresses are filled first. The percent voucher is refreshed before the last RecalcSummary,
// because the refresh can replace or clear the voucher and the summary has to show the outcome.
void TFraAuftragUebersicht::ShowTask()
{
    TAuftrag& auftrag = RequireAuftrag();
    ShowAddress();
    auftrag.CalcMediumCount(m_umgebung.mediumCapacity);
    chkCutImage->setChecked(m_umgebung.imageCutterActive);
    RefreshPercentGutschein();
    RecalcSummary();
}

// Unlike ShowTask this accepts a page without an order and then does nothing.
void TFraAuftragUebersicht::AuftragChanged()
{
    if (m_auftrag == nullptr)
        return;
    RefreshPercentGutschein();
    RecalcSummary();
}

// Asks the service about a percent voucher again, with the status window, if the pricing has moved
// its amount. The result can be ignored: a refused voucher is already cleared, and both callers
// recalculate afterwards.
void TFraAuftragUebersicht::RefreshPercentGutschein()
{
    const TAuftrag& auftrag = RequireAuftrag();
    if (auftrag.HasGutschein() && auftrag.Gutschein().Type() == TGutscheinTyp::Percent)
        ApplyGutschein(auftrag.Gutschein().Nr(), true, true);
}

// Reads the catalogue once and uses it for pricing, summary and voucher analysis, so the three
// cannot disagree. It can be called repeatedly, as the saving position is updated rather than
// added again.
void TFraAuftragUebersicht::RecalcSummary()
{
    TAuftrag& auftrag = RequireAuftrag();
    const std::shared_ptr<const TArtikelKatalog> katalog = m_umgebung.katalog();
    TAuftragPreisPruefer pruefer(katalog);
    pruefer.Check(auftrag);
    // Must precede the new TAuftragStatistik, which is built from the order and would otherwise
    // read the previous saving.
    UpdateSavingsPosition(pruefer.Summe());
    m_aktionSumme.Assign(pruefer.Summe());
    // The summary keeps the catalogue it was made with.
    auto preise = std::make_unique<TPreisKatalog>(katalog);
    auto statistik = std::make_unique<TAuftragStatistik>(auftrag, false, true, std::nullopt, *preise);
    statistik->AddGesamtRow();
    // The model moves to the new summary before the old one is destroyed by the assignment below.
    // The old price catalogue is released last, because the old summary was constructed with it.
    m_model->SetStatistik(*statistik);
    m_statistik = std::move(statistik);
    m_preisKatalog = std::move(preise);

    // Only reports: errors reach the model and the grid, but the voucher stays in the order.
    // Removing it is left to AddGutschein.
    TAuftragGutscheinErrorAnalyzer analyzer(m_umgebung.currency, katalog);
    analyzer.Analyze(auftrag);
    m_model->SetGutscheinFehler(analyzer.HasErrors());
    m_grid->SetGutscheinMessages(analyzer.Messages());
    m_grid->SetAktionText(m_aktionSumme.HasAktion() ? m_aktionSumme.GetText(m_umgebung.currency) : QString());
}

// Keeps at most one position of its own making, found by the promotion article number. A saving of
// 5.00 gives one piece at -5.00; if the next pricing saves 3.00 the same position becomes -3.00,
// and at 0 it is removed.
void TFraAuftragUebersicht::UpdateSavingsPosition(const TAuftragAktionSumme& summe)
{
    TAuftrag& auftrag = RequireAuftrag();
    const QString nummer = TArtikelRepository::GetAktionArtikelNr();
    std::shared_ptr<TAuftragPosition> position = auftrag.FindPosition(nummer);
    // The tolerance treats a rounding remnant of the floating-point sum as no saving, so no
    // position with a zero price appears.
    if (std::abs(summe.Total()) <= 1e-12) {
        if (position)
            auftrag.Positionen().Remove(position.get());
        return;
    }
    if (!position) {
        auto neu = std::make_unique<TAuftragPosition>();
        neu->SetArtikelNr(nummer);
        neu->SetAnzahl(1);
        auftrag.Positionen().Add(std::move(neu));
        // Ownership went to the order with the move, so the position is looked up again to get the
        // pointer that the order shares.
        position = auftrag.FindPosition(nummer);
    }
    position->SetBezeichnung(QStringLiteral("Sie haben gespart"));
    position->SetPreis(-summe.Total());
}

void TFraAuftragUebersicht::ShowAddress()
{
    const TAuftrag& auftrag = RequireAuftrag();
    m_showingAddress = true;
    // Clears the flag on every way out, exceptions included; if it stayed set, later user input
    // would be ignored for good.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_showingAddress};
    const TKunde& kunde = auftrag.Kunde();
    edtKundeName->setText(kunde.Name());
    edtKundeStrasse->setText(kunde.Strasse());
    SetCountry(*cbxKundeLand, kunde.Land());
    edtKundePlz->setText(kunde.Plz());
    edtKundeOrt->setText(kunde.Ort());
    chkLieferKundeAktiv->setChecked(auftrag.LieferKundeActive());
    const TKunde& liefer = auftrag.LieferKunde();
    edtLieferkundeName->setText(liefer.Name());
    edtLieferkundeStrasse->setText(liefer.Strasse());
    SetCountry(*cbxLieferkundeLand, liefer.Land());
    edtLieferkundePLZ->setText(liefer.Plz());
    edtLieferkundeOrt->setText(liefer.Ort());
}

// The delivery address is written even when its check box is off, so what was typed there is kept
// in the order.
void TFraAuftragUebersicht::StoreAddress()
{
    TAuftrag& auftrag = RequireAuftrag();
    TKunde& kunde = auftrag.Kunde();
    kunde.SetName(edtKundeName->text());
    kunde.SetStrasse(edtKundeStrasse->text());
    kunde.SetLand(cbxKundeLand->currentText());
    kunde.SetPlz(edtKundePlz->text());
    kunde.SetOrt(edtKundeOrt->text());
    auftrag.SetLieferKundeActive(chkLieferKundeAktiv->isChecked());
    TKunde& liefer = auftrag.LieferKunde();
    liefer.SetName(edtLieferkundeName->text());
    liefer.SetStrasse(edtLieferkundeStrasse->text());
    liefer.SetLand(cbxLieferkundeLand->currentText());
    liefer.SetPlz(edtLieferkundePLZ->text());
    liefer.SetOrt(edtLieferkundeOrt->text());
}

// Hook for derived pages; here nothing is needed, since StoreAddress reads all controls at once.
void TFraAuftragUebersicht::AddressChanged(bool) {}

// The first check that fails ends the method, so later ones neither show a message nor change
// anything. The address comes last and is stored only once it has passed.
void TFraAuftragUebersicht::CheckInput()
{
    TAuftrag& auftrag = RequireAuftrag();
    TGuiValidator::Check(!cbxOberflaeche->currentText().isEmpty(), cbxOberflaeche, IPrompter::Kind::Warning,
                         QStringLiteral("Bitte wählen Sie eine Oberfläche aus."));
    const TOberflaeche& surface = TOberflaeche::FromString(cbxOberflaeche->currentText());
    for (const auto& position : auftrag.GetBildPositionen()) {
        const TOberflaeche& supported = position->OberflaecheSupported();
        // Surfaces are compared by address, which relies on TOberflaeche handing out one shared
        // object per surface. Keine fits every choice; with Glanz chosen, a position that supports
        // only Matt stops the order.
        if (&supported != &TOberflaeche::Keine() && &supported != &surface) {
            ShowInformation(QStringLiteral("Artikel %1 kann nur in %2 bestellt werden.")
                                .arg(position->Bezeichnung(), supported.GetDisplayText()));
            throw SilentAbort(QStringLiteral("Inkompatible Artikel in Auftrag"));
        }
        position->SetOberflaeche(surface);
    }
    if (m_umgebung.disableScreenSaver)
        m_umgebung.disableScreenSaver();
    // AddGutschein empties the edit when it is done, so text left here is a code that was typed
    // but never submitted.
    if (!edtGutschein->text().isEmpty()) {
        ShowWarning(QStringLiteral("Der Gutschein wurde noch nicht hinzugefügt."));
        throw SilentAbort(QStringLiteral("Unchecked bon code"));
    }
    TAuftragGutscheinErrorAnalyzer analyzer(m_umgebung.currency, m_umgebung.katalog());
    analyzer.Analyze(auftrag);
    // Stricter than AddGutschein: kind 2, which may stay in the order there, also stops the order
    // here.
    if (analyzer.HasErrors()) {
        ShowGutscheinWarning(analyzer.Messages().join(QStringLiteral("\r\n")), analyzer.Kind());
        throw SilentAbort(QStringLiteral("Gutschein violated check"));
    }
    CheckAddress();
    StoreAddress();
}

void TFraAuftragUebersicht::CheckAddress()
{
    // Picks the test by control type, as a combo box has no text() and is judged by its
    // currentText.
    const auto check = [](QWidget* control, const QString& message) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            TGuiValidator::CheckNotEmpty(edit, message);
        else if (auto* box = qobject_cast<QComboBox*>(control))
            TGuiValidator::Check(!box->currentText().isEmpty(), box, IPrompter::Kind::Warning, message);
    };
    for (QWidget* control : std::initializer_list<QWidget*>{edtKundeName, edtKundeStrasse, cbxKundeLand,
                                                            edtKundePlz, edtKundeOrt})
        check(control, QStringLiteral("Die Zustelladresse ist nicht vollständig."));
    if (!RequireAuftrag().LieferKundeActive())
        return;
    for (QWidget* control :
         std::initializer_list<QWidget*>{edtLieferkundeName, edtLieferkundeStrasse, cbxLieferkundeLand,
                                         edtLieferkundePLZ, edtLieferkundeOrt})
        check(control, QStringLiteral("Die Lieferadresse ist nicht vollständig."));
}

// Compares the predicted size, rounded to whole MB, with the limit. With a limit of 700, 717000 KB
// is 700.2 MB, rounds to 700 and passes; 717824 KB is 701 MB and is refused. Without an upload
// function the size counts as 0.
void TFraAuftragUebersicht::CheckUploadSize()
{
    const std::int64_t limit = m_umgebung.uploadSizeLimit;
    if (limit == 0)
        return;
    const double kb = double(m_umgebung.upload ? m_umgebung.upload(RequireAuftrag()).predictedKb : 0);
    const auto size = std::int64_t(std::nearbyint(kb / 1024.0));
    // The limit alone picks the unit for both numbers: a limit of 2048 and a size of 2560 read as
    // 2.00 GB and 2.50 GB.
    const bool gb = limit >= 1024;
    const QString unit = gb ? QStringLiteral("GB") : QStringLiteral("MB");
    const double divisor = gb ? 1024.0 : 1.0;
    QLocale plain;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString message =
        QStringLiteral("Es können nur Aufträge bis zu einer Größe von %1 %2 upgeloadet werden.\r\nDer "
                       "aktuelle Auftrag hat %3 %4.")
            .arg(QLocale().toString(double(limit) / divisor, 'f', 2), unit,
                 plain.toString(double(size) / divisor, 'f', 2), unit);
    if (size > limit) {
        ShowInformation(message);
        throw SilentAbort(QStringLiteral("Upload size exceeded"));
    }
}

void TFraAuftragUebersicht::RunInBackground(const std::function<void()>& work)
{
    TStatusWorker::Run(work, &m_host);
}

// The code is taken by value because RefreshPercentGutschein passes the number of the very voucher
// that is cleared below. A false result has two meanings: the check failed and the voucher is
// cleared, or the amount was unchanged and the voucher stays as it was.
bool TFraAuftragUebersicht::ApplyGutschein(QString code, bool onlyWhenChanged, bool withStatus)
{
    TAuftrag& auftrag = RequireAuftrag();
    std::unique_ptr<IStatusWindow> status = CreateStatusWindow();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack in Qt, so each set needs exactly one restore. The destructor also
    // covers the early return and exceptions, and nesting inside AddGutschein works.
    struct RestoreCursor
    {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    TGutschein& gutschein = auftrag.Gutschein();
    // Must be read before RecalcSummary, otherwise the amount would be compared with itself. A
    // move from 10.00 to 12.50 asks the service; one from 10.00 to 10.0004 does not.
    const double remembered = gutschein.GesamtBetrag();
    RecalcSummary();
    if (onlyWhenChanged && std::abs(gutschein.GesamtBetrag() - remembered) < 0.001)
        return false;
    // A null pointer tells CheckGutschein that there is no window to hide.
    IStatusWindow* shown = withStatus ? status.get() : nullptr;
    if (shown != nullptr) {
        shown->SetTitle(QStringLiteral("Gutschein aktualisieren"));
        shown->SetStatusText(QString());
        shown->Show();
    }
    // Clearing first keeps data of the earlier check out of the new request, and the order's total
    // is read only after that.
    gutschein.Clear();
    gutschein.SetNr(code);
    gutschein.SetBetrag(auftrag.GetGesamtpreis());
    bool ok = CheckGutschein(shown);
    // Type and restrictions are known only after the first check, as the voucher was cleared
    // before it. A percent voucher bound to an article or group, or one without the System mark,
    // is therefore priced and then checked a second time.
    if (ok && gutschein.Type() == TGutscheinTyp::Percent &&
        (!gutschein.ArtikelNr().isEmpty() || !gutschein.ArtikelGruppe().isEmpty() || !gutschein.System())) {
        // The percentage refers to the amounts priced anew.
        RecalcSummary();
        ok = CheckGutschein(shown);
    }
    // No recalculation follows here; callers run RecalcSummary so that the summary matches the
    // voucher.
    if (!ok)
        gutschein.Clear();
    return ok;
}

// Returns true for Ok alone. Every path that goes on to a message hides the status window first. A
// status without a case, such as Unknown, gives false without a message.
bool TFraAuftragUebersicht::CheckGutschein(IStatusWindow* status)
{
    TGutschein& gutschein = RequireAuftrag().Gutschein();
    TGutscheinStatus result = TGutscheinStatus::Unknown;
    try {
        IGutscheinService& service = *m_umgebung.gutscheine;
        // The work writes to a local variable and to the order's voucher by reference, so
        // RunInBackground must not return before it has finished.
        RunInBackground([&service, &gutschein, &result] { result = service.Check(gutschein); });
    } catch (const SilentAbort&) {
        // Handled ahead of the general handler so that an abort passes through without an error
        // message.
        throw;
    } catch (const TGutscheinAnswerError&) {
        if (status != nullptr)
            status->Hide();
        ShowError(QStringLiteral("Ungültige Antwort des Servers. Bitte versuchen Sie es nochmals."));
        return false;
    } catch (const std::exception& e) {
        if (status != nullptr)
            status->Hide();
        ShowError(QStringLiteral("Beim überprüfen des Gutscheins ist ein Fehler aufgetreten:\r\n\r\n") +
                  ExceptionMessage(e));
        return false;
    }
    if (status != nullptr)
        status->Hide();
    switch (result) {
    case TGutscheinStatus::Ok:
        return true;
    // An unconfirmed voucher counts as not applied: false makes ApplyGutschein clear it.
    case TGutscheinStatus::OkUnconfirmed:
        ShowInformation(
            QStringLiteral("Die Gültigkeit des Gutscheins konnte nur begrenzt überprüft werden, da "
                           "der Hauptserver momentan nicht verfügbar ist."));
        return false;
    case TGutscheinStatus::UserNotFound:
        ShowError(QStringLiteral("Benutzer nicht gefunden."));
        return false;
    case TGutscheinStatus::BonNotFound:
        ShowWarning(QStringLiteral("Der Gutschein konnte nicht gefunden werden"));
        return false;
    case TGutscheinStatus::BonOutOfTime:
        ShowWarning(QStringLiteral("Der Gutschein ist abgelaufen."));
        return false;
    case TGutscheinStatus::BonUsed:
        ShowWarning(QStringLiteral("Der Gutschein wurde bereits verwendet."));
        return false;
    default:
        return false;
    }
}

void TFraAuftragUebersicht::AddGutschein()
{
    const QString code = edtGutschein->text();
    if (code.isEmpty()) {
        ShowInformation(QStringLiteral("Bitte geben Sie die Nummer Ihres Gutschein ein."));
        return;
    }
    TAuftrag& auftrag = RequireAuftrag();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor
    {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The result is not needed: CheckGutschein has told the user of a refusal, and the
    // recalculation shows the order with or without the voucher.
    ApplyGutschein(code, false, false);
    RecalcSummary();
    TAuftragGutscheinErrorAnalyzer analyzer(m_umgebung.currency, m_umgebung.katalog());
    analyzer.Analyze(auftrag);
    // Kind 2 keeps the voucher, and its messages show only in the grid. Other errors remove it,
    // and the summary is renewed before the warning so that the page behind it is already correct.
    if (analyzer.HasErrors() && analyzer.Kind() != 2) {
        auftrag.Gutschein().Clear();
        RecalcSummary();
        ShowGutscheinWarning(analyzer.Messages().join(QStringLiteral("\r\n")), analyzer.Kind());
    }
    edtGutschein->clear();
}

void TFraAuftragUebersicht::DeleteGutschein()
{
    RequireAuftrag().Gutschein().Clear();
    RecalcSummary();
}

// Maps 0 to a warning, 2 to an information and other kinds to an error. AddGutschein never passes
// 2, so the information comes from CheckInput.
void TFraAuftragUebersicht::ShowGutscheinWarning(const QString& text, int analyzerKind)
{
    const IPrompter::Kind kind = analyzerKind == 0   ? IPrompter::Kind::Warning
                                 : analyzerKind == 2 ? IPrompter::Kind::Information
                                                     : IPrompter::Kind::Error;
    Prompter().Show(kind, QStringLiteral("Warnung Gutschein"), text, {IPrompter::Answer::Ok},
                    IPrompter::Answer::Ok);
}

void TFraAuftragUebersicht::CutImages()
{
    if (!chkCutImage->isChecked())
        return;
    // The window lives on the stack and closes when the method ends, also by an exception. Execute
    // runs to its end in this call, so the temporary price catalogue lives long enough.
    TFrmImageCutter cutter(&m_host);
    cutter.show();
    cutter.Execute(RequireAuftrag(), TPreisKatalog(m_umgebung.katalog()));
}

void TFraAuftragUebersicht::NextClick()
{
    // Comes before the cutting because that changes picture files; an order that fails a check
    // leaves them untouched.
    CheckInput();
    CutImages();
    if (OnNext)
        OnNext();
}

void TFraAuftragUebersicht::PreviousClick()
{
    if (OnPrevious)
        OnPrevious();
}

void TFraAuftragUebersicht::BildZuschnittInfoClick()
{
    // Calling an empty std::function would throw, so without a help function the click does
    // nothing.
    if (m_umgebung.showCutHelp)
        m_umgebung.showCutHelp();
}

} // namespace kvr
