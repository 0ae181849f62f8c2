#pragma once

// The price summary of an order.

#include <cstdint>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "business/order/betrag.h"
#include "business/pricing/artikelcriteria.h"

namespace kvr {

class TAuftrag;
class TAuftragPosition;
class TPreisKatalog;

/// The first positions of the delivery article, the adjustment ("999") and the promotion saving
/// ("1003"), found in one walk over an order's positions; null where the order has none.
struct TAuftragSonderPositionen
{
    const TAuftragPosition* lieferung = nullptr;
    const TAuftragPosition* wertbon = nullptr;
    const TAuftragPosition* aktion = nullptr;

    /// `deliveryNr` empty: no delivery position.
    static TAuftragSonderPositionen Find(const TAuftrag& auftrag, const QString& deliveryNr);
};

/// One row of the price summary.
struct TAuftragStatistikRow
{
    /// "1" article, "2" fee or delivery, "3" voucher or adjustment, "4" promotion saving, "9" total.
    QString kategorie;
    /// Article number (article rows only).
    QString artikelNo;
    QString artikel;
    std::int32_t anzahl = 0;
    /// Unit price (article and disc rows).
    TBetrag preis;
    /// A promotion applies to a position of the row.
    bool preisAktion = false;
    TBetrag preisGesamt;

    double Preis() const { return preis.ToDouble(); }
    double PreisGesamt() const { return preisGesamt.ToDouble(); }
};

/// The priced order turned into rows by category (articles, fees, voucher and adjustments, promotion
/// saving, total) with the total amount and the article count. It reads the order and the catalogue
/// when it is made and never changes the order.
class TAuftragStatistik
{
public:
    /// The summary of `auftrag`, calculated at once: only the article rows when `articlesOnly`; unit
    /// prices are the promotion prices when `usePromotionPrice`, else the prices before promotions;
    /// with `criteria` only the article positions it selects count.
    TAuftragStatistik(const TAuftrag& auftrag, bool articlesOnly, bool usePromotionPrice,
                      const std::optional<TArtikelCriteria>& criteria, const TPreisKatalog& katalog);

    /// Calculates the rows, the total and the count again from the start.
    void Calculate();
    /// Appends the total row ("9", "Gesamt", the count, the total).
    void AddGesamtRow();

    /// The rows ordered by category, then article number; rows that tie keep the order they were made.
    const std::vector<TAuftragStatistikRow>& Rows() const { return m_rows; }
    double Total() const { return m_total.ToDouble(); }
    const TBetrag& TotalBetrag() const { return m_total; }
    std::int32_t Count() const { return m_count; }

private:
    void AddArtikelRows();
    void AddRow(const QString& kategorie, const QString& text, TBetrag betrag);
    void Sort();

    const TAuftrag& m_auftrag;
    bool m_articlesOnly;
    bool m_usePromotionPrice;
    std::optional<TArtikelCriteria> m_criteria;
    const TPreisKatalog& m_katalog;

    std::vector<TAuftragStatistikRow> m_rows;
    TBetrag m_total;
    std::int32_t m_count = 0;
};

} // namespace kvr
