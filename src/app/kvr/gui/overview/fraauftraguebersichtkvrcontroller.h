#pragma once

// The edition's overview without its window: payment, shipping and adjustment rows, booking.

#include <functional>
#include <memory>
#include <optional>

#include "gui/overview/fraauftraguebersicht.h"
#include "settings/lab/zahlungsartdefinition.h"

class QComboBox;
class QLineEdit;

namespace kvr {

class IUebersichtKvrUmgebung;
class IUebersichtUpdateController;
class TAuftragSender;

/// Which of the edition's controls are shown and usable, from the order and the payment choice.
struct TUebersichtKvrViews
{
    bool lieferAdresse = false;
    /// lblBankBlz, lblBankKontoNr and the bank edits.
    bool bankFelder = false;
    /// cbxPaymentType, btnBonAdd, btnBonDelete and the voucher edit.
    bool zahlungAenderbar = true;
    /// lblPayHinweis1 and lblPayHinweis2.
    bool payHinweis = false;
    bool btnPayment = false;
    bool btnNextEnabled = true;
    bool btnNextDirectoryExportVisible = false;
    bool btnNextDirectoryExportEnabled = true;
    bool preislisteAltHinweis = false;
    bool operator==(const TUebersichtKvrViews&) const = default;
};

/// The dealer block and the upload estimate as the labels show them.
struct TUebersichtKvrLabels
{
    QString haendlerName;
    QString haendlerZusatz;
    QString haendlerStrasse;
    QString haendlerLandPlzOrt;
    QString uploadInfoSize;
    QString uploadInfoTime;
};

/// The edition's overview: the payment types the dealer's delivery allows with their minimum sums and
/// bank data, the shipping and adjustment rows, the dealer and upload labels, the edition's checks, the
/// booking of the order for a card payment, its withdrawal, and the three ways to finish.
class TFraAuftragUebersichtKvrController : public TFraAuftragUebersicht
{
public:
    TFraAuftragUebersichtKvrController(QWidget& host, TUebersichtUmgebung umgebung,
                                       std::shared_ptr<IUebersichtKvrUmgebung> kvr,
                                       std::shared_ptr<IUebersichtUpdateController> update);
    ~TFraAuftragUebersichtKvrController() override;

    void InitializeTask() override;
    void ShowTask() override;
    void AuftragChanged() override;
    /// The catalogue changed: the views again.
    void ArtikelRepositoryChanged();
    /// The user chose another dealer.
    void HaendlerChange();

    void LoadPaymentTypes();
    /// The kind of the chosen payment type; empty choice: none.
    std::optional<TZahlungsArtKind> GetPaymentKind() const;
    /// Postal when the dealer is a postal dealer or offers the choice and postal was chosen.
    TDeliveryType DeliveryType() const;
    TUebersichtKvrViews Views() const;
    void UpdateViews();
    TUebersichtKvrLabels Labels() const { return m_labels; }
    void UpdateDealerLabels();
    void UpdateUploadInfo();
    void UpdateDeliveryPosition();
    void UpdateAdjustmentPosition();

    void CheckInput() override;
    void ApplyZahlungsArt();
    void StoreDeliveryAddressInUser();
    void UpdatePreisliste();
    void CheckCardPayment();

    /// btnNext (disc), btnNextUpload, btnNextDirectoryExport.
    void NextClick() override;
    void NextUploadClick();
    void NextDirectoryExportClick();
    /// btnPayment: books the order when it is not booked yet, then opens the payment page.
    void PaymentClick();
    /// Back to the cart; a booked order is withdrawn after the customer agrees.
    void PreviousClick() override;
    /// The frame closes or the program ends; a booked order of a visible page is withdrawn.
    void CloseQuery(bool visible);

    bool IsRegistered() const;
    TAuftragSender* RegistrationSender() const { return m_sender.get(); }
    /// Hands the booking on to the upload page.
    std::unique_ptr<TAuftragSender> TakeRegistrationSender();

    /// After a booking or a withdrawal.
    std::function<void()> OnStateChanged;
    /// After the views changed; the page shows them on its skin controls.
    std::function<void()> OnViewsChanged;

    QComboBox* cbxPaymentType;
    QLineEdit* edtBankBlz;
    QLineEdit* edtBankKontoNr;

protected:
    void AddressChanged(bool countryOrFlag) override;

private:
    void WithdrawOrder();
    void BookOrder();
    void FireStateChanged();

    std::shared_ptr<IUebersichtKvrUmgebung> m_kvr;
    std::shared_ptr<IUebersichtUpdateController> m_update;
    std::unique_ptr<TAuftragSender> m_sender;
    TUebersichtKvrLabels m_labels;
    bool m_loadingPaymentTypes = false;
};

} // namespace kvr
