// Splitting an order into disc orders.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/export/auftragcdqueuebuilder.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/order/auftragpositioncdfile.h"
#include "business/order/gutschein.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// Fills an order with photos and extra files of chosen sizes, has TAuftragCdQueueBuilder split it
// and compares the resulting discs by their file names. A disc counts as full once its files reach
// the capacity, so the sum has to stay below it. The fixture keeps the files in a temporary folder
// and the order in m_auftrag; Names turns the disc orders into plain lists. Sizes are multiples of
// this megabyte of 1024 * 1024 bytes.
constexpr qint64 MB = 1024 * 1024;

// Positions get only a folder and a file name, never a size, so the builder has to find the sizes
// on disk and the files must exist while it runs.
class CdQueueTest : public ::testing::Test
{
protected:
    /// A file of `size` bytes (sparse, so that disc-sized files cost nothing).
    QString MakeFile(const QString& name, qint64 size)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }
    void AddBild(const QString& name, qint64 size)
    {
        MakeFile(name, size);
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetAnzahl(1);
        bild->SetDirectory(m_dir.path());
        bild->SetFilename(name);
        // The order takes over the position, so `bild` must not be used after this.
        m_auftrag.Positionen().Add(std::move(bild));
    }
    void AddCdFile(const QString& name, qint64 size)
    {
        MakeFile(name, size);
        auto file = std::make_unique<TAuftragPositionCdFile>();
        file->SetDirectory(m_dir.path());
        file->SetFilename(name);
        m_auftrag.Positionen().Add(std::move(file));
    }
    /// The file names of each disc order, disc by disc.
    static std::vector<QStringList> Names(const TAuftragCdQueueBuilder::AuftragList& list)
    {
        std::vector<QStringList> discs;
        for (const auto& disc : list) {
            // A disc without files still adds an empty list, which keeps the index equal to the
            // disc number minus one.
            QStringList names;
            for (const auto& item : disc->Positionen()) {
                // Positions that are neither photo nor extra file, such as a voucher adjustment,
                // are left out.
                if (const auto* bild = dynamic_cast<const TAuftragPositionBild*>(item.get()))
                    names << bild->Filename();
                else if (const auto* file = dynamic_cast<const TAuftragPositionCdFile*>(item.get()))
                    names << file->Filename();
            }
            discs.push_back(names);
        }
        return discs;
    }

    QTemporaryDir m_dir;
    TAuftrag m_auftrag;
};

TEST_F(CdQueueTest, FilesAroundTheCapacityStartNewDiscs)
{
    struct Case
    {
        const char* name;
        std::int64_t capacityMb;
        std::vector<qint64> sizes;
        std::vector<QStringList> discs;
    };
    // With 700 MB, 400 + 300 reaches the limit, so 2.jpg opens disc 2, where 300 + 10 fits. A new
    // disc is also begun when the current one is still empty, so a first file of 1 MB or more on 1
    // MB discs leaves disc 1 without files. An order without files still gives one disc.
    const std::vector<Case> cases{
        {"700: 400 + 300 reaches the capacity",
         700,
         {400 * MB, 300 * MB, 10 * MB},
         {{"1.jpg"}, {"2.jpg", "3.jpg"}}},
        {"one byte below a megabyte still fits", 1, {MB / 2, MB / 2 - 1}, {{"1.jpg", "2.jpg"}}},
        {"exactly one megabyte is full", 1, {MB / 2, MB / 2}, {{"1.jpg"}, {"2.jpg"}}},
        {"a first file larger than a disc leaves disc 1 empty", 1, {2 * MB, 10}, {{}, {"1.jpg"}, {"2.jpg"}}},
        {"every file on a disc of its own", 1, {MB, MB, MB}, {{}, {"1.jpg"}, {"2.jpg"}, {"3.jpg"}}},
        {"no files", 700, {}, {{}}},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's order, so the positions of the previous case have to go
        // first. Files of the same name are simply truncated and resized.
        m_auftrag.Positionen().Clear();
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            AddBild(QStringLiteral("%1.jpg").arg(i + 1), c.sizes[i]);
        TAuftragCdQueueBuilder::AuftragList list;
        TAuftragCdQueueBuilder().Build(m_auftrag, list, c.capacityMb);
        EXPECT_EQ(Names(list), c.discs) << c.name;
    }
}

TEST_F(CdQueueTest, VoucherAndAdjustmentStayWithTheFirstDisc)
{
    m_auftrag.Kunde().SetName(QStringLiteral("Erika Muster"));
    m_auftrag.Gutschein().SetNr(QStringLiteral("BON1"));
    // A plain position without a file takes up no room on a disc; it must appear once only, or its
    // negative price would be deducted per disc.
    auto wertbon = std::make_unique<TAuftragPosition>();
    wertbon->SetArtikelNr(QStringLiteral("999"));
    wertbon->SetPreis(-2.0);
    m_auftrag.Positionen().Add(std::move(wertbon));
    AddBild(QStringLiteral("1.jpg"), 400 * MB);
    // 400 + 400 MB exceeds 700, which forces the second disc this test needs.
    AddBild(QStringLiteral("2.jpg"), 400 * MB);

    TAuftragCdQueueBuilder::AuftragList list;
    TAuftragCdQueueBuilder().Build(m_auftrag, list, 700);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Gutschein().Nr(), QStringLiteral("BON1"));
    EXPECT_FALSE(list[1]->HasGutschein());
    EXPECT_NE(list[0]->FindPosition(QStringLiteral("999")), nullptr);
    EXPECT_EQ(list[1]->FindPosition(QStringLiteral("999")), nullptr);
    EXPECT_EQ(list[1]->Kunde().Name(), QStringLiteral("Erika Muster"));
    // Copies: the disc orders never share a position with the order.
    EXPECT_NE(list[0]->Positionen().GetItem(0).get(), m_auftrag.Positionen().GetItem(0).get());
}

TEST_F(CdQueueTest, ExtraFilesOnlyGoOnDiscsOfADiscOnlyOrder)
{
    AddBild(QStringLiteral("1.jpg"), 300 * MB);
    AddCdFile(QStringLiteral("film.mov"), 500 * MB);
    TAuftragCdQueueBuilder::AuftragList list;
    TAuftragCdQueueBuilder().Build(m_auftrag, list, 700);
    // For an ordinary order film.mov is left out altogether, so it does not open a second disc
    // either.
    EXPECT_EQ(Names(list), (std::vector<QStringList>{{"1.jpg"}}));

    m_auftrag.SetCdOnly(true);
    // The list still holds the result of the first call. Build replaces it, otherwise three discs
    // would come back here. 300 + 500 MB exceeds 700, so the film gets disc 2.
    TAuftragCdQueueBuilder().Build(m_auftrag, list, 700);
    EXPECT_EQ(Names(list), (std::vector<QStringList>{{"1.jpg"}, {"film.mov"}}));
}

TEST_F(CdQueueTest, MissingFileStopsWithTheDiscsMadeSoFar)
{
    AddBild(QStringLiteral("1.jpg"), 600 * MB);
    AddBild(QStringLiteral("2.jpg"), 600 * MB);
    AddBild(QStringLiteral("3.jpg"), 10);
    const QString missing = QDir(m_dir.path()).filePath(QStringLiteral("3.jpg"));
    // The file is deleted only after its position was added, so the order refers to something that
    // is gone.
    ASSERT_TRUE(QFile::remove(missing));
    TAuftragCdQueueBuilder::AuftragList list;
    EXPECT_EQ(test::ThrownMessage([&] { TAuftragCdQueueBuilder().Build(m_auftrag, list, 700); }),
              QStringLiteral("Die Datei %1 ist nicht vorhanden.").arg(missing));
    // The discs come back through the list parameter and not as a return value, so those finished
    // before the exception remain: 1.jpg on the first and 2.jpg on the second.
    EXPECT_EQ(Names(list), (std::vector<QStringList>{{"1.jpg"}, {"2.jpg"}}));
}

} // namespace
} // namespace kvr
