#pragma once

// What the edition's overview asks of the program.

#include <memory>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "settings/lab/zahlungsartdefinition.h"
#include "settings/user/usersettings.h"

namespace kvr {

class TAuftrag;
class TAuftragSender;
class THaendler;

} // namespace kvr

class QWidget;

namespace kvr {

/// The delivery address kept with the customer for the next order.
struct TLieferadresse
{
    bool active = false;
    QString name;
    QString strasse;
    QString land;
    QString plz;
    QString ort;
    bool operator==(const TLieferadresse&) const = default;
};

/// The settings, dealer and dialogs the edition's overview reads and opens; TUebersichtKvrUmgebung
/// is the running program's.
class IUebersichtKvrUmgebung
{
public:
    virtual ~IUebersichtKvrUmgebung() = default;

    /// The user's dealer; null when none is chosen.
    virtual std::shared_ptr<const THaendler> Haendler() const = 0;
    /// Postal delivery chosen from a dealer that offers both.
    virtual bool ShopWithPostal() const = 0;
    virtual bool IsPaymentAllowed(TZahlungsArtKind kind, TDeliveryType delivery) const = 0;
    virtual double PaymentLimit(TZahlungsArtKind kind) const = 0;
    virtual double Surcharge(TDeliveryType delivery, const QDate& date) const = 0;
    virtual bool AuftragExportActive() const = 0;
    virtual QString Currency() const = 0;
    virtual bool AgbConfirmed() const = 0;
    /// Stores the accepted terms and saves the user settings.
    virtual void SetAgbConfirmed() = 0;
    virtual QString Email() const = 0;
    virtual TTransportMedia TransportMedia() const = 0;
    virtual void SetTransportMedia(TTransportMedia media) = 0;
    virtual bool IsWine() const = 0;
    /// The catalogue was installed today for the user's dealer and delivery.
    virtual bool IsArtikelUpToDate() const = 0;
    /// The catalogue's time stamp, fourteen digits yyyymmddhhnnss.
    virtual QString KatalogVersion() const = 0;
    virtual QDateTime Now() const = 0;
    virtual TLieferadresse KundenLieferadresse() const = 0;
    /// Keeps the address with the customer and saves the user settings.
    virtual void SetKundenLieferadresse(const TLieferadresse& adresse) = 0;

    /// The terms dialog; true when the customer accepts them.
    virtual bool ConfirmAgb() = 0;
    /// "Preisliste aktualisieren"; true for "Jetzt Aktualisieren".
    virtual bool AskPreislisteUpdate() = 0;
    /// Ends the program (after the customer chose to install a required update).
    virtual void Terminate() = 0;

    /// A sender of the internet protocol the user chose; `prepareOnly` only books the order.
    virtual std::unique_ptr<TAuftragSender> CreateSender(TAuftrag& auftrag, bool prepareOnly) = 0;
    /// Opens the card-payment page of the booked order.
    virtual void PayByCard(const TAuftrag& auftrag, const QString& orderNumber) = 0;
    /// Confirms the card payment; raises when it is not confirmed.
    virtual void CheckCardPayment(TAuftrag& auftrag, const QString& orderNumber) = 0;
};

/// The online update as the overview needs it; the update itself comes with its own controller.
class IUebersichtUpdateController
{
public:
    virtual ~IUebersichtUpdateController() = default;
    /// The lab accepts this program version no longer.
    virtual bool IsUpdateRequired() const = 0;
    /// The required-update question; true when the customer wants to update now.
    virtual bool ShowRequiredUpdate() = 0;
    /// Refreshes the settings and the catalogue for the order; true when the update succeeded.
    virtual bool Execute(TAuftrag& auftrag) = 0;
};

/// The running program's settings, dealer, dialogs, sender and card service.
class TUebersichtKvrUmgebung : public IUebersichtKvrUmgebung
{
public:
    explicit TUebersichtKvrUmgebung(QWidget* parent) : m_parent(parent) {}

    std::shared_ptr<const THaendler> Haendler() const override;
    bool ShopWithPostal() const override;
    bool IsPaymentAllowed(TZahlungsArtKind kind, TDeliveryType delivery) const override;
    double PaymentLimit(TZahlungsArtKind kind) const override;
    double Surcharge(TDeliveryType delivery, const QDate& date) const override;
    bool AuftragExportActive() const override;
    QString Currency() const override;
    bool AgbConfirmed() const override;
    void SetAgbConfirmed() override;
    QString Email() const override;
    TTransportMedia TransportMedia() const override;
    void SetTransportMedia(TTransportMedia media) override;
    bool IsWine() const override;
    bool IsArtikelUpToDate() const override;
    QString KatalogVersion() const override;
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    TLieferadresse KundenLieferadresse() const override;
    void SetKundenLieferadresse(const TLieferadresse& adresse) override;
    bool ConfirmAgb() override;
    bool AskPreislisteUpdate() override;
    void Terminate() override;
    std::unique_ptr<TAuftragSender> CreateSender(TAuftrag& auftrag, bool prepareOnly) override;
    void PayByCard(const TAuftrag& auftrag, const QString& orderNumber) override;
    void CheckCardPayment(TAuftrag& auftrag, const QString& orderNumber) override;

private:
    QWidget* m_parent;
};

/// The lab's minimum version, the program-update dialog and the online update with its windows.
class TUebersichtOnlineUpdateController : public IUebersichtUpdateController
{
public:
    explicit TUebersichtOnlineUpdateController(QWidget* parent) : m_parent(parent) {}

    bool IsUpdateRequired() const override;
    bool ShowRequiredUpdate() override;
    bool Execute(TAuftrag& auftrag) override;

private:
    QWidget* m_parent;
};

} // namespace kvr
