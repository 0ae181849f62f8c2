/*
 * Prices an order in four passes that share one Lauf: image positions are grouped by article
 * number, each group gets its unit prices, promotion savings are worked out from those prices, and
 * last the voucher's order amount is taken from fresh price summaries. The passes must run in that
 * order, since the later ones read the groups and prices the earlier ones wrote. The results go
 * into the order's positions, the voucher and m_summe, while the groups and indexes end with the
 * check. One catalogue snapshot serves all passes, the summaries for the voucher included.
 */
#include "business/pricing/auftragpreispruefer.h"

#include <algorithm>
#include <optional>

#include "business/order/auftrag.h"
#include "business/pricing/artikelcriteria.h"
#include "business/pricing/auftragstatistik.h"
#include "business/pricing/preiskatalog.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

/// `a` / `b` rounded towards positive infinity (b != 0).
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    // Integer division truncates towards zero, so only an inexact positive quotient needs the step
    // up: 5 / 2 gives 2 and becomes 3, while -5 / 2 gives -2, which is already the ceiling.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) == (b < 0)))
        ++q;
    return q;
}

} // namespace

/// The working state of one check: the catalogue snapshot, the groups and the indexes over the
/// order's positions that keep every step linear in the number of positions.
struct TAuftragPreisPruefer::Lauf
{
    Lauf(TAuftrag& a, const TPreisKatalog& k) : auftrag(a), katalog(k) {}

    TAuftrag& auftrag;
    const TPreisKatalog& katalog;
    // Holds the groups through pointers, so the addresses kept in gruppeOf stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<TAuftragSonderpreisGruppe>> gruppen;
    QHash<QString, TAuftragSonderpreisGruppe*> gruppeOf;
    /// Image positions per parent id, counted over the whole order.
    QHash<std::int32_t, std::int32_t> childCount;

    struct Seite
    {
        // Running number over the positions of the page groups; it lets the pages of several
        // parents be merged back into walk order.
        std::size_t reihenfolge;
        const TAuftragPositionBild* position;
    };
    /// The positions of page groups per parent id, in the order the groups and their positions come.
    QHash<std::int32_t, std::vector<Seite>> seitenOf;
    bool seitenBuilt = false;
};

TAuftragPreisPruefer::TAuftragPreisPruefer() = default;

TAuftragPreisPruefer::TAuftragPreisPruefer(std::shared_ptr<const TArtikelKatalog> katalog)
    : m_katalog(std::move(katalog))
{
}

TAuftragPreisPruefer::~TAuftragPreisPruefer() = default;

void TAuftragPreisPruefer::Check(TAuftrag& auftrag)
{
    const TPreisKatalog katalog = m_katalog ? TPreisKatalog(m_katalog) : TPreisKatalog();
    Lauf lauf(auftrag, katalog);
    BuildGruppen(lauf);
    // Can throw; m_summe then still holds the savings of the previous check, because it is cleared
    // only in CalcAktionen.
    CalcPreise(lauf);
    CalcAktionen(lauf);
    CalcGutschein(lauf);
}

void TAuftragPreisPruefer::BuildGruppen(Lauf& lauf) const
{
    for (const auto& item : lauf.auftrag.Positionen()) {
        auto* position = dynamic_cast<TAuftragPositionBild*>(item.get());
        if (!position)
            continue;
        FindOrAddGruppe(lauf, position->ArtikelNr()).Add(*position);
        // Counts positions, not quantities, across all articles; CalcSeitenPreise falls back on it
        // when a position gives a page count of 0.
        if (position->ParentId() != 0)
            ++lauf.childCount[position->ParentId()];
    }
}

// Groups are created in the order their article numbers first occur, which fixes the order in
// which prices, pages and savings are processed later.
TAuftragSonderpreisGruppe& TAuftragPreisPruefer::FindOrAddGruppe(Lauf& lauf, const QString& artikelnr) const
{
    auto found = lauf.gruppeOf.constFind(artikelnr);
    if (found != lauf.gruppeOf.constEnd())
        return **found;
    lauf.gruppen.push_back(std::make_unique<TAuftragSonderpreisGruppe>(artikelnr));
    TAuftragSonderpreisGruppe* gruppe = lauf.gruppen.back().get();
    lauf.gruppeOf.insert(artikelnr, gruppe);
    return *gruppe;
}

// The first position decides for the whole group: with a parent it is a page group and costs
// nothing itself, with a position id of its own it is priced by its pages, otherwise by quantity
// steps alone. Groups whose article the catalogue lacks keep the prices they had.
void TAuftragPreisPruefer::CalcPreise(Lauf& lauf) const
{
    for (const auto& gruppe : lauf.gruppen) {
        const TArtikel& artikel = lauf.katalog.FindArtikel(gruppe->ArtikelNr());
        if (artikel.IsEmpty() || gruppe->IsEmpty())
            continue;
        if (gruppe->First().ParentId() != 0)
            gruppe->SetPreiseZero();
        else if (gruppe->First().PositionId() != 0)
            CalcSeitenPreise(lauf, *gruppe, artikel);
        else
            gruppe->SetPreise(artikel);
    }
}

// A composed product costs its step price plus the page price for each started block of pages
// beyond the included ones. With a step price of 20.00, 24 pages included, an interval of 2 and a
// page price of 1.50, 29 pages leave 5 extra, CeilDiv makes 3 blocks of them, and the price is
// 24.50.
void TAuftragPreisPruefer::CalcSeitenPreise(Lauf& lauf, const TAuftragSonderpreisGruppe& gruppe,
                                            const TArtikel& artikel) const
{
    const SubArtikel sub = FindSubartikel(lauf, gruppe);
    // The page price is read at the quantity of the pages of all the group's parents together, so
    // every product of the group shares one page step.
    const TBetrag seitenPreis =
        TBetrag::FromDouble(lauf.katalog.FindArtikel(sub.artikelnr).GetPreis(sub.anzahl));
    const TBetrag grundPreis = TBetrag::FromDouble(artikel.GetPreis(gruppe.GetAnzahl()));
    for (TAuftragPositionBild* position : gruppe.Positionen()) {
        if (position->HasParent()) {
            position->SetPreis(0);
            position->SetPreisBasis(0);
            continue;
        }
        std::int64_t seiten = position->ArtikelSeitePositionCnt();
        if (seiten == 0)
            seiten = CountChildPositions(lauf, *position);
        // Fewer pages than included must not lower the price, hence the floor of 0. With an
        // interval of 0 each extra page is its own block: 5 extra pages at 1.50 then add 7.50.
        std::int64_t bloecke = std::max<std::int64_t>(seiten - artikel.PreisPositionsIncluded(), 0);
        if (artikel.PreisPositionsInterval() != 0)
            bloecke = CeilDiv(bloecke, artikel.PreisPositionsInterval());
        const double preis = (grundPreis + seitenPreis * bloecke).ToDouble();
        position->SetPreis(preis);
        position->SetPreisBasis(preis);
    }
}

// Finds the one page article behind a composed group and the summed quantity of its pages. The
// index over the page groups is built on the first call and reused, so later groups only look up
// their own parents. It needs all groups complete, which BuildGruppen has seen to before any price
// is set.
TAuftragPreisPruefer::SubArtikel
TAuftragPreisPruefer::FindSubartikel(Lauf& lauf, const TAuftragSonderpreisGruppe& gruppe) const
{
    if (!lauf.seitenBuilt) {
        std::size_t reihenfolge = 0;
        for (const auto& seitenGruppe : lauf.gruppen) {
            // The same test on the first position by which CalcPreise recognises a page group.
            if (seitenGruppe->IsEmpty() || seitenGruppe->First().ParentId() == 0)
                continue;
            for (const TAuftragPositionBild* position : seitenGruppe->Positionen()) {
                if (position->ParentId() != 0)
                    lauf.seitenOf[position->ParentId()].push_back({reihenfolge, position});
                ++reihenfolge;
            }
        }
        lauf.seitenBuilt = true;
    }

    // The pages of every parent of the group, in the order a walk over the page groups meets them.
    QSet<std::int32_t> parents;
    std::vector<Lauf::Seite> seiten;
    for (const TAuftragPositionBild* position : gruppe.Positionen()) {
        const std::int32_t id = position->PositionId();
        // Taking each parent id once keeps its pages from being counted twice when several
        // positions of the group carry the same id.
        if (id == 0 || parents.contains(id))
            continue;
        parents.insert(id);
        const auto found = lauf.seitenOf.constFind(id);
        if (found != lauf.seitenOf.constEnd())
            seiten.insert(seiten.end(), found->begin(), found->end());
    }
    // Pages were gathered parent by parent: numbers 0 and 2 of one parent and 1 of the next arrive
    // as 0, 2, 1. Sorting restores 0, 1, 2, so the page article used as reference does not depend
    // on the order of the parents. The numbers are unique, so no stable sort is needed.
    std::sort(seiten.begin(), seiten.end(),
              [](const Lauf::Seite& a, const Lauf::Seite& b) { return a.reihenfolge < b.reihenfolge; });

    SubArtikel sub;
    bool first = true;
    for (const Lauf::Seite& seite : seiten) {
        sub.anzahl += seite.position->Anzahl();
        if (first) {
            sub.artikelnr = seite.position->ArtikelNr();
            first = false;
        } else if (seite.position->ArtikelNr() != sub.artikelnr) {
            // One page price has to hold for the whole group, so a second page article cannot be
            // priced.
            throw Exception(
                QStringLiteral("%1.FindSubartikel: unterschiedliche Subartikelnr in Gruppe %2 - %3 vs %4")
                    .arg(QStringLiteral("TAuftragPreisPruefer"), gruppe.ArtikelNr(), sub.artikelnr,
                         seite.position->ArtikelNr()));
        }
    }
    return sub;
}

std::int32_t TAuftragPreisPruefer::CountChildPositions(const Lauf& lauf,
                                                       const TAuftragPositionBild& parent) const
{
    // A ParentId of 0 means no parent, so no page can point at a position with id 0.
    if (parent.PositionId() == 0)
        return 0;
    return lauf.childCount.value(parent.PositionId(), 0);
}

void TAuftragPreisPruefer::CalcAktionen(Lauf& lauf)
{
    m_summe.Clear();
    TBetrag total;
    for (const auto& gruppe : lauf.gruppen) {
        const TArtikel& artikel = lauf.katalog.FindArtikel(gruppe->ArtikelNr());
        if (artikel.IsEmpty() || !artikel.HasAktionen())
            continue;
        for (TAuftragPositionBild* position : gruppe->Positionen())
            position->SetPreisAktion(false);

        // One rule that applied marks every position of the group, also those that completed no
        // interval, and also when the saving came to zero.
        bool anyApplied = false;
        for (const TArtikelAktionsPreis& aktion : artikel.Aktionen()) {
            if (aktion.Interval() == 0) {
                // Would divide by zero; such a rule can never apply.
                TLogFile::Instance().Log(
                    QStringLiteral("Aktionspreis mit Intervall 0 zu Artikel %1 wird ignoriert")
                        .arg(artikel.Number()),
                    TLogLevel::Warning);
                continue;
            }
            // Share ties the article to the catalogue snapshot, since m_summe outlives this
            // check's katalog.
            auto zwischensumme =
                std::make_unique<TAuftragAktionZwischensumme>(lauf.katalog.Share(artikel), aktion);
            bool applied = false;
            const TFeinBetrag ersparnis = CalcAktion(*gruppe, aktion, *zwischensumme, applied);
            anyApplied = anyApplied || applied;
            if (!ersparnis.IsZero()) {
                // Each rule's saving is rounded before it is added, so the total matches the
                // rounded parts: two savings of 0.333 give 0.66, not 0.67.
                total += ersparnis.RoundedToCents();
                m_summe.Add(std::move(zwischensumme));
            }
        }
        if (anyApplied) {
            for (TAuftragPositionBild* position : gruppe->Positionen())
                position->SetPreisAktion(true);
        }
    }
    m_summe.SetTotal(total);
}

// Counts quantities through the group and grants the saving at the price of the position that
// completes an interval, carrying the rest on. With an interval of 3 and quantities 2, 2 and 5,
// the count runs 2 (nothing), 4 (once, 1 left), 6 (twice, 0 left). The interval must not be 0,
// which the caller filters out. Each rule starts its own count, so several rules of one article
// add up.
TFeinBetrag TAuftragPreisPruefer::CalcAktion(const TAuftragSonderpreisGruppe& gruppe,
                                             const TArtikelAktionsPreis& aktion,
                                             TAuftragAktionZwischensumme& zwischensumme, bool& applied) const
{
    const std::int64_t interval = aktion.Interval();
    const TBetrag wert = TBetrag::FromDouble(aktion.Value());
    std::int64_t laufend = 0;
    TFeinBetrag ersparnis;
    for (const TAuftragPositionBild* position : gruppe.Positionen()) {
        laufend += position->Anzahl();
        const std::int64_t k = laufend / interval;
        if (k <= 0)
            continue;
        const TBetrag preis = TBetrag::FromDouble(position->Preis());
        TFeinBetrag einzel;
        // The type decides what the rule's value means. For a price of 10.00 and a value of 4.00,
        // aprWert saves 4.00 per application, while aprBetrag takes 4.00 as the price left to pay
        // and saves 6.00.
        switch (aktion.Type()) {
        case aprProzent:
            einzel = TFeinBetrag::Prozent(preis, wert);
            break;
        case aprWert:
            einzel = wert;
            break;
        case aprBetrag:
            einzel = preis - wert;
            break;
        }
        ersparnis += einzel * k;
        zwischensumme.AddAnwendung(std::int32_t(k), einzel, position->Preis());
        laufend -= k * interval;
        applied = true;
    }
    return ersparnis;
}

// Example: articles 50.00, fee 5.00, adjustment -3.00 and a voucher of 10.00 give a gesamt of
// 42.00. Then gebuehren is 42 + 10 - 50 = 2.00 and abzuege is -3.00. If the voucher fits all
// articles, a system voucher gets 52.00 as its amount and any other 47.00.
void TAuftragPreisPruefer::CalcGutschein(Lauf& lauf) const
{
    TAuftrag& auftrag = lauf.auftrag;
    if (!auftrag.HasGutschein())
        return;
    TGutschein& gutschein = auftrag.Gutschein();

    const TBetrag artikel = TAuftragStatistik(auftrag, true, true, std::nullopt, lauf.katalog).TotalBetrag();
    const TBetrag gesamt = TAuftragStatistik(auftrag, false, true, std::nullopt, lauf.katalog).TotalBetrag();
    // The total holds the voucher's own row from the last check; it is taken out again.
    const TBetrag gebuehren = gesamt + TBetrag::FromDouble(gutschein.Wert()) - artikel;

    TBetrag abzuege;
    const auto sonder = TAuftragSonderPositionen::Find(auftrag, QString());
    for (const TAuftragPosition* position : {sonder.wertbon, sonder.aktion}) {
        // Only reductions are collected; an adjustment that raises the price stays out of abzuege,
        // though it is part of gebuehren.
        if (position && position->Preis() < 0)
            abzuege += TBetrag::FromDouble(position->Preis());
    }

    const TBetrag passend =
        TAuftragStatistik(auftrag, true, true,
                          TArtikelCriteria(gutschein.ArtikelNr(), gutschein.ArtikelGruppe()), lauf.katalog)
            .TotalBetrag();
    gutschein.SetBetrag((passend + (gutschein.System() ? gebuehren : abzuege)).ToDouble());
}

} // namespace kvr
