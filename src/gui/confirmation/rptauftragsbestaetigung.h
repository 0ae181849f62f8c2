#pragma once

// The order confirmation of an order.

#include <functional>
#include <memory>

#include <QDateTime>

#include "gui/confirmation/auftragsbestaetigunginhalt.h"

namespace kvr {

class TArtikelKatalog;
class TAuftrag;
class TKunde;

/// Fills an order confirmation from an order: the customer, the date, the order number and the price
/// summary with its totals and the promotion note.
class TRptAuftragsBestaetigung
{
public:
    using Clock = std::function<QDateTime()>;

    /// Prices with the running program's catalogue.
    TRptAuftragsBestaetigung();
    explicit TRptAuftragsBestaetigung(std::shared_ptr<const TArtikelKatalog> katalog);
    virtual ~TRptAuftragsBestaetigung();

    virtual void Prepare(const TAuftrag& auftrag);

    const TAuftragsBestaetigungInhalt& Inhalt() const { return m_inhalt; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    /// Country + "-" + zip + " " + city; empty when all three are.
    static QString LandPlzOrt(const TKunde& kunde);
    /// ",0.00": two decimals with the thousands separator of the running system.
    static QString FormatBetrag(double value);

protected:
    TAuftragsBestaetigungInhalt m_inhalt;
    Clock m_clock;

private:
    std::shared_ptr<const TArtikelKatalog> m_katalog;
};

} // namespace kvr
