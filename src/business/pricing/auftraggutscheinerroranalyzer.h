#pragma once

// Why a voucher does not apply to an order.

#include <memory>

#include <QString>
#include <QStringList>

#include "business/catalogue/artikelkatalog.h"

namespace kvr {

class TAuftrag;

/// Explains in German why the voucher of an order does not apply: it has no effect, or the order does
/// not reach the voucher's minimum amount.
class TAuftragGutscheinErrorAnalyzer
{
public:
    /// Amounts are written after `currency`; articles are named from the repository's catalogue.
    explicit TAuftragGutscheinErrorAnalyzer(const QString& currency);
    TAuftragGutscheinErrorAnalyzer(const QString& currency, std::shared_ptr<const TArtikelKatalog> katalog);

    /// Adds the explanation for the order's voucher to the messages; an order without a voucher adds
    /// nothing.
    void Analyze(const TAuftrag& auftrag);
    bool HasErrors() const { return !m_messages.isEmpty(); }

    const QStringList& Messages() const { return m_messages; }
    /// 0, or 2 when the voucher has no effect on the order.
    int Kind() const { return m_kind; }

private:
    void AddMinimumMessage(const TAuftrag& auftrag);

    QString m_currency;
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    QStringList m_messages;
    int m_kind = 0;
};

} // namespace kvr
