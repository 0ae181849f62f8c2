#pragma once

// The seam through which a transfer reaches the lab's card-payment and voucher services.

#include <memory>

#include <QString>

namespace kvr {

class TAuftrag;

/// What an order transfer asks of the payment services: the check of a card payment before the
/// files go, and spending the order's voucher once they are there.
class IAuftragZahlungsDienste
{
public:
    virtual ~IAuftragZahlungsDienste() = default;

    /// Raises when the card payment of the order `auftragNr` is not confirmed.
    virtual void CheckKreditKarte(TAuftrag& auftrag, const QString& auftragNr) = 0;
    /// Marks the order's voucher used at the voucher service; raises when that fails.
    virtual void UseGutschein(TAuftrag& auftrag) = 0;

    /// Installs the services the transfers use.
    static void SetInstance(std::shared_ptr<IAuftragZahlungsDienste> dienste);
    /// The installed services; raises "No payment services installed" without.
    static std::shared_ptr<IAuftragZahlungsDienste> Instance();
};

} // namespace kvr
