/*
 * Runs an order's disc calculation, its totals and its upload positions on small hand-built
 * fixtures. Files of chosen length lie in a temporary folder, so the disc tests work on real file
 * sizes. A recording price summary returns fixed totals and keeps the flags and filters the order
 * passed on. Upload positions are questioned again after each added position, which shows whether
 * an answer needs all positions or just one. The totals test also installs a default summary
 * through a static setter and clears it at its end.
 */
#include <memory>
#include <vector>

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/order/auftraguploadposition.h"
#include "support/thrownmessage.h"

using namespace kvr;
using kvr::test::ThrownMessage;

namespace {

// The 64-bit type carries over to products such as 701 * MB; in int they would overflow from 2048
// * MB on.
constexpr qint64 MB = 1024 * 1024;

/// A folder of sparse files of given sizes, so that discs can be filled without writing them.
class SizedFiles
{
public:
    // Gives back the bare name, not the path, because the positions take directory and file name
    // separately; the call can thus stand directly as an argument of AddBild or AddCdFile.
    QString Make(const QString& name, qint64 size)
    {
        QFile file(m_dir.filePath(name));
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one. The && keeps resize from running on a file that did not
        // open.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size)) << name.toStdString();
        return name;
    }
    QString Path() const { return m_dir.path(); }

private:
    // Deletes the folder and its files on destruction, so a SizedFiles object has to live until
    // CalcMediumCount has run.
    QTemporaryDir m_dir;
};

// Does not check that the file exists, which the test for a missing image relies on. The order
// takes over ownership of the position.
void AddBild(TAuftrag& a, const SizedFiles& files, const QString& name)
{
    auto p = std::make_unique<TAuftragPositionBild>();
    p->SetDirectory(files.Path());
    p->SetFilename(name);
    a.Positionen().Add(std::move(p));
}

// Differs from AddBild in the position type alone. That type decides whether a file counts in the
// size in KB and whether it needs a disc-only order to count at all.
void AddCdFile(TAuftrag& a, const SizedFiles& files, const QString& name)
{
    auto p = std::make_unique<TAuftragPositionCdFile>();
    p->SetDirectory(files.Path());
    p->SetFilename(name);
    a.Positionen().Add(std::move(p));
}

/// Records what the order asks and answers fixed totals.
class RecordingRechner : public IAuftragStatistikRechner
{
public:
    // The member order must match the braces in Berechne, which fill this struct by position;
    // swapping the two bools would compile and record them the wrong way round.
    struct Call
    {
        bool articlesOnly;
        bool usePromotionPrice;
        QString artikelnr;
        QString artikelgruppe;
    };

    TAuftragSumme Berechne(const TAuftrag& auftrag, bool articlesOnly, bool usePromotionPrice,
                           const QString& artikelnr, const QString& artikelgruppe) const override
    {
        calls.push_back({articlesOnly, usePromotionPrice, artikelnr, artikelgruppe});
        lastOrder = &auftrag;
        // The order reads the first value as the sum and the second as the number of pieces; they
        // differ so that a mix-up would show.
        return {12.5, 7};
    }

    // Mutable because the interface declares Berechne const, yet the call has to be recorded.
    mutable std::vector<Call> calls;
    mutable const TAuftrag* lastOrder = nullptr;
};

} // namespace

// A file that brings the running total to exactly the capacity already opens another disc: 400 +
// 300 = 700 MB gives 2 discs, 400 + 299 = 699 MB gives 1. An empty order still counts one disc.
TEST(AuftragMediumTest, DiscCountFollowsTheCapacity)
{
    struct Case
    {
        const char* name;
        std::vector<qint64> bilderMB;
        std::vector<qint64> cdFilesMB;
        bool cdonly;
        int discs;
        // Covers the images alone. In the last case 400 + 300 + 100 MB are placed on two discs,
        // but the size stays at 400 * 1024 = 409600 KB.
        int sizeKB;
    };
    const std::vector<Case> cases = {
        {"empty order", {}, {}, false, 1, 0},
        {"second file fills the disc exactly", {400, 300}, {}, false, 2, 700 * 1024},
        {"both files fit", {400, 299}, {}, false, 1, 699 * 1024},
        {"first file larger than a disc", {701}, {}, false, 2, 701 * 1024},
        {"disc files count only for disc-only orders", {400}, {300}, false, 1, 400 * 1024},
        {"disc files open discs without adding to the size", {400}, {300, 100}, true, 2, 400 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SizedFiles files;
        TAuftrag a;
        a.SetCdOnly(c.cdonly);
        // Runs on through both loops, so names stay distinct within the folder: the last case
        // makes b0.jpg, c1.bin and c2.bin.
        int n = 0;
        for (qint64 mb : c.bilderMB)
            AddBild(a, files, files.Make(QStringLiteral("b%1.jpg").arg(n++), mb * MB));
        for (qint64 mb : c.cdFilesMB)
            AddCdFile(a, files, files.Make(QStringLiteral("c%1.bin").arg(n++), mb * MB));
        // The capacity goes in as bytes, while MediumSizeKB answers in KB.
        a.CalcMediumCount(700 * MB);
        EXPECT_EQ(a.MediumCount(), c.discs);
        EXPECT_EQ(a.MediumSizeKB(), c.sizeKB);
    }
}

TEST(AuftragMediumTest, MissingImageFileRaisesNamingIt)
{
    SizedFiles files;
    TAuftrag a;
    AddBild(a, files, QStringLiteral("gone.jpg"));
    // A missing file must not pass as size 0, which would give too small a disc count.
    EXPECT_TRUE(ThrownMessage([&] { a.CalcMediumCount(700 * MB); }).contains(QStringLiteral("gone.jpg")));
}

TEST(AuftragSummenTest, TotalsAreAskedFromThePriceSummary)
{
    TAuftrag a;
    EXPECT_EQ(ThrownMessage([&] { a.GetGesamtpreis(); }),
              QStringLiteral("TAuftrag: no price summary available"));

    auto rechner = std::make_shared<RecordingRechner>();
    a.SetStatistikRechner(rechner);
    EXPECT_DOUBLE_EQ(a.GetGesamtpreis(), 12.5);
    EXPECT_EQ(a.GetGesamtAnzahl(), 7);
    // One flag goes in, but two are recorded: the checks on the third call expect articlesOnly
    // true and usePromotionPrice false.
    EXPECT_DOUBLE_EQ(a.GetSumme(false, QStringLiteral("A1"), QStringLiteral("PR*NT")), 12.5);
    // Must stop the test on failure, since the lines below index calls 0 to 2.
    ASSERT_EQ(rechner->calls.size(), 3u);
    EXPECT_EQ(rechner->lastOrder, &a);
    const auto& total = rechner->calls[0];
    EXPECT_FALSE(total.articlesOnly);
    EXPECT_TRUE(total.usePromotionPrice);
    EXPECT_TRUE(total.artikelnr.isEmpty() && total.artikelgruppe.isEmpty());
    EXPECT_TRUE(rechner->calls[1].articlesOnly);
    EXPECT_TRUE(rechner->calls[1].usePromotionPrice);
    const auto& summe = rechner->calls[2];
    EXPECT_TRUE(summe.articlesOnly);
    EXPECT_FALSE(summe.usePromotionPrice);
    EXPECT_EQ(summe.artikelnr, QStringLiteral("A1"));
    EXPECT_EQ(summe.artikelgruppe, QStringLiteral("PR*NT"));

    // Orders without one of their own use the installed default.
    auto fallback = std::make_shared<RecordingRechner>();
    IAuftragStatistikRechner::SetDefault(fallback);
    TAuftrag b;
    EXPECT_EQ(b.GetGesamtAnzahl(), 7);
    EXPECT_EQ(fallback->calls.size(), 1u);
    // The default outlives this test; left installed, it would break the first check above when
    // the tests are repeated in one process, as that check needs an order with no summary at all.
    IAuftragStatistikRechner::SetDefault(nullptr);
}

TEST(AuftragUploadPositionTest, AnswersAboutItsPositions)
{
    auto plain = std::make_shared<TAuftragPositionBild>();
    plain->SetArtikelNr(QStringLiteral("A1"));
    TProduktLinie line;
    line.SetId(QStringLiteral("FOTO"));
    plain->SetProduktLinie(line);
    auto system = std::make_shared<TAuftragPositionBild>();
    system->SetArtikelNr(QStringLiteral("HEFT"));
    system->SetSystemPosition(true);

    TAuftragUploadPosition u;
    // Without positions, "all have a product line" holds and "one is a system position" does not.
    EXPECT_TRUE(u.HasProduktLinie());
    EXPECT_FALSE(u.HasSystemPosition());
    u.AddPosition(plain);
    EXPECT_TRUE(u.HasProduktLinie());
    EXPECT_FALSE(u.HasSystemPosition());
    u.AddPosition(system);
    // One position without a product line is enough to turn the answer, although the first one has
    // FOTO.
    EXPECT_FALSE(u.HasProduktLinie());
    EXPECT_TRUE(u.HasSystemPosition());
    EXPECT_TRUE(u.Contains(system.get()));
    // Positions are matched by address, so another object of the same type is not found.
    EXPECT_FALSE(u.Contains(std::make_shared<TAuftragPositionBild>().get()));

    u.SetDirectory(QStringLiteral("/tmp/kvr"));
    u.SetFilename(QStringLiteral("0001-a.jpg"));
    u.SetUploadName(QStringLiteral("2-a.jpg"));
    u.SetChecksum(QStringLiteral("AB"));
    u.SetSize(1234);
    u.SetBreite(10);
    u.SetHoehe(15);
    EXPECT_EQ(u.GetFullFileName(), QStringLiteral("/tmp/kvr/0001-a.jpg"));

    TAuftragUploadPosition copy;
    copy.Assign(u);
    EXPECT_EQ(copy.UploadName(), QStringLiteral("2-a.jpg"));
    EXPECT_EQ(copy.Size(), 1234);
    EXPECT_EQ(copy.Hoehe(), 15);
    EXPECT_EQ(copy.Checksum(), QStringLiteral("AB"));
    ASSERT_EQ(copy.Positionen().size(), 2u);
    // Assign copies the list but shares the positions: both lists point to the same object, while
    // adding to the copy leaves the source at two entries.
    EXPECT_EQ(copy.Positionen()[1].get(), system.get());
    copy.AddPosition(std::make_shared<TAuftragPositionBild>());
    EXPECT_EQ(u.Positionen().size(), 2u);
}

// A single known article that forbids optimising decides for the whole upload. FREI has no
// allowuploadoptimize element and so counts as consenting, whereas FEST says False.
TEST(AuftragUploadPositionTest, OptimisingNeedsTheConsentOfEveryKnownArticle)
{
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(QByteArrayLiteral(
        R"(<a version="1"><systemarticles><cd/><basefee/><delivery/></systemarticles><categories/><articles>
             <article number="FREI" name="Frei" dsc="f" active="True"/>
             <article number="FEST" name="Fest" dsc="f" active="True"><allowuploadoptimize>False</allowuploadoptimize></article>
           </articles></a>)"))));
    TArtikelKatalog katalog;
    katalog.ReadXml(doc);

    const auto position = [](const char* number) {
        auto p = std::make_shared<TAuftragPositionBild>();
        p->SetArtikelNr(QString::fromLatin1(number));
        return p;
    };
    struct Case
    {
        std::vector<const char*> numbers;
        bool allowed;
    };
    // Numbers missing from the catalogue do not object, nor does an empty upload. The lookup is
    // case-sensitive: "fest" is unknown and therefore allowed, although "FEST" is not.
    for (const Case& c : {Case{{}, true}, Case{{"FREI"}, true}, Case{{"FREI", "UNBEKANNT"}, true},
                          Case{{"FREI", "FEST"}, false}, Case{{"fest"}, true}}) {
        TAuftragUploadPosition u;
        for (const char* number : c.numbers)
            u.AddPosition(position(number));
        EXPECT_EQ(u.AllowUploadOptimize(katalog), c.allowed) << c.numbers.size();
    }
}
