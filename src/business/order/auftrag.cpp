/*
 * Holds an order's customers, payment, voucher and positions, and derives its totals and the
 * number of media it fills. The price and count queries all end in Summe, which hands the order to
 * a replaceable calculator, so no pricing rule lives here. The members created in the constructor
 * stay non-null, which lets the other methods use them unchecked.
 */
#include "business/order/auftrag.h"

#include "system/exception.h"
#include "system/filetools.h"

namespace kvr {

TAuftrag::TAuftrag()
    : m_kunde(std::make_unique<TKunde>()), m_lieferkunde(std::make_unique<TKunde>()),
      m_zahlungsart(std::make_unique<TZahlungsArtKeine>()), m_gutschein(std::make_unique<TGutschein>())
{
}

TAuftrag::~TAuftrag() = default;

void TAuftrag::SetZahlungsArt(std::unique_ptr<TZahlungsArtInformation> zahlungsart)
{
    // Null means no payment method and is stored as TZahlungsArtKeine, because Assign calls Clone
    // on the member without a check.
    m_zahlungsart = zahlungsart ? std::move(zahlungsart) : std::make_unique<TZahlungsArtKeine>();
}

void TAuftrag::Assign(const TAuftrag& other, bool withGutschein)
{
    // Without this guard, assigning an order to itself without the voucher would clear its own
    // voucher.
    if (&other == this)
        return;
    m_id = other.m_id;
    m_archivid = other.m_archivid;
    m_exportmediumdir = other.m_exportmediumdir;
    m_kunde->Assign(*other.m_kunde);
    m_lieferkunde->Assign(*other.m_lieferkunde);
    m_lieferkundeActive = other.m_lieferkundeActive;
    m_cdonly = other.m_cdonly;
    // The payment object is polymorphic, so it is cloned to keep its concrete type; each order
    // owns its own.
    m_zahlungsart = other.m_zahlungsart->Clone();
    if (withGutschein)
        m_gutschein->Assign(*other.m_gutschein);
    else
        m_gutschein->Clear();
}

std::vector<std::shared_ptr<TAuftragPositionBild>> TAuftrag::GetBildPositionen() const
{
    std::vector<std::shared_ptr<TAuftragPositionBild>> list;
    for (auto it = GetBildPositionIterator(); it.HasNext();)
        list.push_back(it.Next());
    return list;
}

std::shared_ptr<TAuftragPosition> TAuftrag::FindPosition(const QString& artikelnr) const
{
    for (auto it = GetPositionIterator(); it.HasNext();) {
        auto position = it.Next();
        if (position->ArtikelNr() == artikelnr)
            return position;
    }
    return nullptr;
}

double TAuftrag::GetGesamtpreis() const
{
    // The total covers more than the articles, hence false for articlesOnly, whereas the count
    // below takes articles only.
    return Summe(false, true, {}, {}).total;
}

std::int32_t TAuftrag::GetGesamtAnzahl() const
{
    return Summe(true, true, {}, {}).count;
}

double TAuftrag::GetSumme(bool usePromotionPrice, const QString& artikelnr,
                          const QString& artikelgruppe) const
{
    return Summe(true, usePromotionPrice, artikelnr, artikelgruppe).total;
}

void TAuftrag::SetStatistikRechner(std::shared_ptr<const IAuftragStatistikRechner> rechner)
{
    m_rechner = std::move(rechner);
}

TAuftragSumme TAuftrag::Summe(bool articlesOnly, bool usePromotionPrice, const QString& artikelnr,
                              const QString& artikelgruppe) const
{
    // The order's own calculator takes precedence over the shared default. The local pointer keeps
    // it alive during the calculation.
    const auto rechner = m_rechner ? m_rechner : IAuftragStatistikRechner::Default();
    if (!rechner)
        throw Exception(QStringLiteral("TAuftrag: no price summary available"));
    return rechner->Berechne(*this, articlesOnly, usePromotionPrice, artikelnr, artikelgruppe);
}

// Fills media in list order without going back to earlier gaps. With a capacity of 700 and files
// of 300, 300 and 200 bytes, the third would make 800, so it opens medium 2 and the sum restarts
// at 200. A file that would fill a medium exactly also opens a new one.
void TAuftrag::CalcMediumCount(qint64 capacityBytes)
{
    m_mediumCount = 1;
    m_mediumSizeKB = 0;
    qint64 sum = 0;
    const auto add = [&](const QString& path, bool countKB) {
        const qint64 size = TFileTools::GetFileSize(path);
        if (sum + size >= capacityBytes) {
            ++m_mediumCount;
            sum = 0;
        }
        // Each file is rounded down by itself: two files of 2047 bytes add 1 + 1 = 2 KB, not 3.
        if (countKB)
            m_mediumSizeKB += std::int32_t(size / 1024);
        sum += size;
    };
    for (auto it = GetBildPositionIterator(); it.HasNext();)
        add(it.Next()->GetFullFileName(), true);
    // These files take up room on the media but stay out of m_mediumSizeKB.
    if (m_cdonly)
        for (auto it = GetCdFileIterator(); it.HasNext();)
            add(it.Next()->GetFullFileName(), false);
}

} // namespace kvr
