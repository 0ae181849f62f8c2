#pragma once

// The order.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "business/catalogue/produktlinie.h"
#include "business/order/auftragposition.h"
#include "business/order/auftragpositionbild.h"
#include "business/order/auftragpositioncdfile.h"
#include "business/order/auftragpositionen.h"
#include "business/order/gutschein.h"
#include "business/order/iauftragpositioniterator.h"
#include "business/order/iauftragstatistikrechner.h"
#include "business/order/kunde.h"
#include "business/order/zahlungsartinformation.h"
#include "system/notifyeventlist.h"

namespace kvr {

/// The order the workflow builds and the fulfilment engines transmit: header, customer and delivery
/// address, payment data, voucher and the positions. It owns all of them; prices are set on the
/// positions by the price check and totals are answered by the price summary.
class TAuftrag
{
public:
    /// An order with empty header and addresses, no payment chosen, no voucher and no positions.
    TAuftrag();
    TAuftrag(const TAuftrag&) = delete;
    TAuftrag& operator=(const TAuftrag&) = delete;
    virtual ~TAuftrag();

    /// The order number the order service gave when the order was booked; empty before.
    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }
    /// Fourteen digits yyyymmddhhnnss, set when the order is archived or exported.
    const QString& ArchivId() const { return m_archivid; }
    void SetArchivId(const QString& id) { m_archivid = id; }
    /// The folder the order was exported to.
    const QString& ExportMediumDir() const { return m_exportmediumdir; }
    void SetExportMediumDir(const QString& folder) { m_exportmediumdir = folder; }
    /// The order goes on disc only; its extra disc files count then.
    bool CdOnly() const { return m_cdonly; }
    void SetCdOnly(bool cdonly) { m_cdonly = cdonly; }

    /// The order's own product line; empty when it has none.
    const TProduktLinie& ProduktLinie() const { return m_produktlinie; }
    void SetProduktLinie(const TProduktLinie& line) { m_produktlinie.Assign(line); }

    TKunde& Kunde() { return *m_kunde; }
    const TKunde& Kunde() const { return *m_kunde; }
    TKunde& LieferKunde() { return *m_lieferkunde; }
    const TKunde& LieferKunde() const { return *m_lieferkunde; }
    /// The delivery address is used.
    bool LieferKundeActive() const { return m_lieferkundeActive; }
    void SetLieferKundeActive(bool active) { m_lieferkundeActive = active; }

    TZahlungsArtInformation& ZahlungsArt() { return *m_zahlungsart; }
    const TZahlungsArtInformation& ZahlungsArt() const { return *m_zahlungsart; }
    /// Replaces the payment data; the order owns the new object. A null one counts as no payment.
    void SetZahlungsArt(std::unique_ptr<TZahlungsArtInformation> zahlungsart);

    TGutschein& Gutschein() { return *m_gutschein; }
    const TGutschein& Gutschein() const { return *m_gutschein; }
    /// The voucher has a code.
    bool HasGutschein() const { return !m_gutschein->Nr().isEmpty(); }

    /// Article positions, image positions and extra disc files in cart order.
    TAuftragPositionen& Positionen() { return m_positionen; }
    const TAuftragPositionen& Positionen() const { return m_positionen; }

    /// The listeners told about changes of the order; whoever changes it notifies them.
    TNotifyEventList& Changed() { return m_changed; }
    /// Calls every change listener with this order as sender.
    void NotifyChanged() { m_changed.NotifySender(this); }

    /// Takes header, both addresses, the delivery-address flag, the disc-only flag and a copy of the
    /// payment data from `other`; the voucher too when `withGutschein`, else the own voucher is
    /// cleared. Positions and product line stay as they are.
    void Assign(const TAuftrag& other, bool withGutschein);

    /// Snapshots of article and image positions, of image positions, and of disc files.
    TAuftragPositionIterator GetPositionIterator() const { return TAuftragPositionIterator(m_positionen); }
    TAuftragPositionBildIterator GetBildPositionIterator() const
    {
        return TAuftragPositionBildIterator(m_positionen);
    }
    TAuftragPositionCdFileIterator GetCdFileIterator() const
    {
        return TAuftragPositionCdFileIterator(m_positionen);
    }
    int GetBildPositionCount() const { return GetBildPositionIterator().Count(); }
    int GetCdFileCount() const { return GetCdFileIterator().Count(); }
    /// A list of the image positions, in cart order, that shares them with the order.
    std::vector<std::shared_ptr<TAuftragPositionBild>> GetBildPositionen() const;
    /// The first article or image position with that article number (with case); null when none.
    std::shared_ptr<TAuftragPosition> FindPosition(const QString& artikelnr) const;

    /// The summary's total amount over every row, with promotion prices.
    double GetGesamtpreis() const;
    /// The summary's article count, with promotion prices.
    std::int32_t GetGesamtAnzahl() const;
    /// The total of the article rows of article `artikelnr` and groups matching `artikelgruppe` (each
    /// empty for any), with promotion prices or, without `usePromotionPrice`, base prices.
    double GetSumme(bool usePromotionPrice, const QString& artikelnr, const QString& artikelgruppe) const;
    /// The price summary this order asks; without one of its own, the process-wide default.
    void SetStatistikRechner(std::shared_ptr<const IAuftragStatistikRechner> rechner);

    /// Counts the discs the image files need (and, for a disc-only order, the extra disc files) with
    /// `capacityBytes` per disc, and the size of the image files in KB. Raises when a file cannot be
    /// opened.
    void CalcMediumCount(qint64 capacityBytes);
    /// Discs needed, from the last CalcMediumCount.
    std::int32_t MediumCount() const { return m_mediumCount; }
    /// Size of the image files in KB, from the last CalcMediumCount.
    std::int32_t MediumSizeKB() const { return m_mediumSizeKB; }

private:
    TAuftragSumme Summe(bool articlesOnly, bool usePromotionPrice, const QString& artikelnr,
                        const QString& artikelgruppe) const;

    QString m_id;
    QString m_archivid;
    QString m_exportmediumdir;
    bool m_cdonly = false;
    TProduktLinie m_produktlinie;
    std::unique_ptr<TKunde> m_kunde;
    std::unique_ptr<TKunde> m_lieferkunde;
    bool m_lieferkundeActive = false;
    std::unique_ptr<TZahlungsArtInformation> m_zahlungsart;
    std::unique_ptr<TGutschein> m_gutschein;
    TAuftragPositionen m_positionen;
    std::int32_t m_mediumCount = 0;
    std::int32_t m_mediumSizeKB = 0;
    std::shared_ptr<const IAuftragStatistikRechner> m_rechner;
    TNotifyEventList m_changed;
};

} // namespace kvr
