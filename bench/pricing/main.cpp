// Times the price check with the order summary on orders of 100, 1,000 and 10,000 positions and
// prints the time per order and how it grows from one size to the next: a factor near 10 for ten
// times the positions is linear, near 100 would be quadratic.

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QString>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/pricing/auftragpreispruefer.h"
#include "business/pricing/auftragstatistik.h"
#include "business/pricing/preiskatalog.h"

using namespace kvr;

namespace {

// MakeAuftrag takes its print numbers modulo this value, so they stay within A0 to A39 and are
// found in the catalogue.
constexpr int kArtikel = 40;

// A catalogue of prints with quantity steps, promotions on every fourth, a book priced by its pages,
// and a base fee with surcharges by country, article and group.
std::shared_ptr<const TArtikelKatalog> MakeKatalog()
{
    QString xml =
        QStringLiteral("<artikelstamm version=\"20250101000000\"><systemarticles><cd>CD</cd>"
                       "<basefee>GEB</basefee><delivery>VERS</delivery></systemarticles>"
                       "<categories/><groups><group id=\"PRINT\" name=\"Abzüge\"/></groups><articles>");
    for (int i = 0; i < kArtikel; ++i) {
        // The first arg replaces both places of %1, the second fills in the cents: article 0 costs
        // 0,19 and article 39 costs 0,58. Even the cheapest is above the step prices of 0,15 and
        // 0,11. The numbers carry a decimal comma, as in the rest of this XML.
        xml += QStringLiteral(
                   "<article number=\"A%1\" name=\"Abzug %1\" dsc=\"\" active=\"True\"><group>PRINT</group>"
                   "<preis>0,%2</preis><staffel><staffelpreis min=\"50\" number=\"\" barcode=\"\">0,15"
                   "</staffelpreis><staffelpreis min=\"200\" number=\"\" barcode=\"\">0,11</staffelpreis>"
                   "</staffel>")
                   .arg(i)
                   .arg(19 + i);
        if (i % 4 == 0)
            xml +=
                QStringLiteral("<aktionen><aktionspreis interval=\"7\" type=\"percent\">12,5</aktionspreis>"
                               "<aktionspreis interval=\"10\" type=\"value\">0,05</aktionspreis></aktionen>");
        xml += QStringLiteral("</article>");
    }
    // Defines the articles CD, GEB and VERS that the head of the XML refers to by number. Of the
    // three addons, country D and article BUCH occur in the orders built below, while the group
    // XYZ exists nowhere in this catalogue, so matching and non-matching criteria are both
    // present.
    xml += QStringLiteral(
        "<article number=\"BUCH\" name=\"Fotobuch\" dsc=\"\" active=\"True\"><preis>12,95</preis>"
        "<preisPositionsIncluded>24</preisPositionsIncluded><preisPositionsInterval>4</"
        "preisPositionsInterval></article>"
        "<article number=\"SEITE\" name=\"Seite\" dsc=\"\" active=\"True\" "
        "system=\"True\"><preis>0,8</preis></article>"
        "<article number=\"CD\" name=\"CD\" dsc=\"\" active=\"True\" "
        "system=\"True\"><preis>2,5</preis></article>"
        "<article number=\"VERS\" name=\"Versand\" dsc=\"\" active=\"True\" "
        "system=\"True\"><preis>3,9</preis></article>"
        "<article number=\"GEB\" name=\"Gebühr\" dsc=\"\" active=\"True\" "
        "system=\"True\"><preis>1,5</preis><addons>"
        "<addon depends=\"country\" criteria=\"D\" group=\"Z\" value=\"2\"/>"
        "<addon depends=\"article\" criteria=\"BUCH\" group=\"Z\" value=\"3\"/>"
        "<addon depends=\"group\" criteria=\"XYZ\" group=\"Y\" value=\"1\"/></addons></article>"
        "</articles></artikelstamm>");
    QDomDocument doc;
    doc.setContent(xml);
    // Filled while still mutable, then returned as a pointer to const, so the price catalogue and
    // the checkers share it without being able to change it through that pointer.
    auto katalog = std::make_shared<TArtikelKatalog>();
    katalog->ReadXml(doc);
    return katalog;
}

// About a tenth of the positions belong to books (a parent and 32 pages each), the rest are prints
// spread over the articles with small quantities; a delivery and a voucher complete the order.
std::unique_ptr<TAuftrag> MakeAuftrag(int positionen)
{
    auto auftrag = std::make_unique<TAuftrag>();
    auftrag->Kunde().SetLand(QStringLiteral("D"));
    int added = 0;
    int buch = 0;
    while (added < positionen) {
        // A book starts at each multiple of 330 if its 33 positions still fit. Size 100 gets one
        // book (33 positions), size 1,000 gets three at 0, 330 and 660 (99), as only 10 are left
        // at 990, and size 10,000 gets 31 (1,023).
        if (added % 330 == 0 && positionen - added >= 33) {
            auto parent = std::make_unique<TAuftragPositionBild>();
            parent->SetArtikelNr(QStringLiteral("BUCH"));
            parent->SetAnzahl(1);
            // Ids start at 1 and are unique among the books; the pages below name their book by
            // the same number.
            parent->SetPositionId(++buch);
            // Odd books carry the page count themselves, even ones carry 0, so from size 1,000 on
            // both forms occur in one order.
            parent->SetArtikelSeitePositionCnt(buch % 2 ? 32 : 0);
            auftrag->Positionen().Add(std::move(parent));
            for (int s = 0; s < 32; ++s) {
                auto seite = std::make_unique<TAuftragPositionBild>();
                seite->SetArtikelNr(QStringLiteral("SEITE"));
                seite->SetAnzahl(1);
                seite->SetParentId(buch);
                auftrag->Positionen().Add(std::move(seite));
            }
            // The parent and its 32 pages. Counting them keeps `added` equal to the positions in
            // the order, so the loop ends exactly at `positionen`.
            added += 33;
            continue;
        }
        auto bild = std::make_unique<TAuftragPositionBild>();
        // Runs through the articles in turn, while the quantity cycles through 1, 2 and 3:
        // position 80 is article A0 with a quantity of 1 + 80 % 3 = 3.
        bild->SetArtikelNr(QStringLiteral("A%1").arg(added % kArtikel));
        bild->SetBezeichnung(QStringLiteral("Abzug %1").arg(added % kArtikel));
        bild->SetAnzahl(1 + added % 3);
        auftrag->Positionen().Add(std::move(bild));
        ++added;
    }
    // Added on top of the requested number, so an order of size 100 holds 101 positions. Its price
    // is the one the catalogue lists for VERS.
    auto versand = std::make_unique<TAuftragPosition>();
    versand->SetArtikelNr(QStringLiteral("VERS"));
    versand->SetBezeichnung(QStringLiteral("Versand"));
    versand->SetPreis(3.9);
    versand->SetAnzahl(1);
    auftrag->Positionen().Add(std::move(versand));
    auftrag->Gutschein().SetNr(QStringLiteral("GS"));
    auftrag->Gutschein().SetValue(5);
    return auftrag;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto katalog = MakeKatalog();
    // Built once and reused for the three sizes, so its construction is not part of the measured
    // time.
    const TPreisKatalog preisKatalog(katalog);

    std::printf("%10s %8s %16s %10s %14s\n", "positions", "orders", "ms per order", "growth", "total");
    // 0 marks the first size, which has nothing to be compared with and prints a dash.
    double previous = 0;
    for (const int size : {100, 1000, 10000}) {
        auto auftrag = MakeAuftrag(size);
        // A new checker for each size, so nothing it may keep from a smaller order can affect a
        // larger one.
        TAuftragPreisPruefer pruefer(katalog);
        // Warm up, then run for at least half a second.
        pruefer.Check(*auftrag);
        double total = 0;
        int runs = 0;
        QElapsedTimer timer;
        timer.start();
        // The same order is checked again in each pass, and the statistic is computed after the
        // check so that it sees the checked order. The body runs at least once, which keeps the
        // division by `runs` below valid.
        do {
            pruefer.Check(*auftrag);
            total = TAuftragStatistik(*auftrag, false, true, std::nullopt, preisKatalog).Total();
            ++runs;
        } while (timer.nsecsElapsed() < 500'000'000LL);
        // Nanoseconds to milliseconds, then per run: 500,000,000 ns over 1,000 runs gives 0.5 ms.
        const double msPerOrder = double(timer.nsecsElapsed()) / 1e6 / runs;
        if (previous > 0)
            std::printf("%10d %8d %16.4f %9.1fx %14.2f\n", size, runs, msPerOrder, msPerOrder / previous,
                        total);
        else
            std::printf("%10d %8d %16.4f %10s %14.2f\n", size, runs, msPerOrder, "-", total);
        previous = msPerOrder;
    }
    std::printf(
        "growth: time per order against the size ten times smaller (10x is linear, 100x quadratic)\n");
    return 0;
}
