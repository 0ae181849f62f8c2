/*
 * Exercises the composer that turns an order's photo positions into photo booklets, together with
 * the surcharge and cover text helpers around it. The fixture puts photos into an order, Check
 * judges the chosen positions and settles the booklet, and Execute then produces one cover
 * position per book followed by its page positions, which are read back through Generated. The
 * file name counter and the order are passed into Execute, so both influence the names that come
 * out. Splitting images into books and summarising books are static and are also tested without a
 * composer run.
 */
#include "business/booklet/auftragartikelbookletcomposer.h"

#include <set>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "business/booklet/bookletcovertext.h"
#include "business/booklet/bookletsurcharge.h"
#include "business/catalogue/artikelbooklet.h"
#include "business/order/auftragpositionbild.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "support/bookletcatalogue.h"
#include "support/scopedlog.h"
#include "system/exception.h"

namespace kvr {
namespace {

using Result = TAuftragFototaschenbuchCheckResult;
using Positions = TAuftragArtikelBookletComposer::Positions;

// GoogleTest builds a new fixture for each test, so the order, the temporary folder and the image
// counter start fresh and no test sees another's positions.
class BookletComposerTest : public ::testing::Test
{
public:
    // A failed ASSERT here keeps the test body from running. The photo folder is created, but temp
    // is only a path, which lets the preview test prove that nothing was written there.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        katalog = test::LoadKatalog(test::BookletKatalogXml());
        temp = dir.filePath(QStringLiteral("temp"));
        photos = dir.filePath(QStringLiteral("photos"));
        QDir().mkpath(photos);
    }

    /// `count` positions of `artikel` appended to the order, each on a real JPEG of its own.
    Positions Add(int count, const QString& artikel = QStringLiteral("P10"), int anzahl = 1)
    {
        // Positions hold shared pointers to the objects the order owns, so an edit made through
        // this list also changes the order.
        Positions added;
        for (int i = 0; i < count; ++i) {
            auto position = std::make_unique<TAuftragPositionBild>();
            position->AssignArtikel(*katalog->FindArtikel(artikel));
            position->SetAnzahl(anzahl);
            // The counter is raised before use, so the first file is img1.jpg and a later call in
            // the same test continues the numbering instead of overwriting files.
            const QString name = QStringLiteral("img%1.jpg").arg(++made);
            QImage image(40, 30, QImage::Format_RGB32);
            // Steps of 7 around the 360 hues give neighbouring images different colours: image 1
            // has hue 7, image 30 has hue 210. A page's colour therefore tells which photo it came
            // from.
            image.fill(QColor::fromHsv(made * 7 % 360, 180, 200));
            // EXPECT rather than ASSERT, because ASSERT returns without a value and would not
            // compile in a function that returns Positions.
            EXPECT_TRUE(image.save(QDir(photos).filePath(name), "JPEG"));
            position->SetDirectory(photos);
            position->SetFilename(name);
            position->SetFilenameOriginal(QDir(photos).filePath(name));
            // Ownership moves to the order here. The returned reference is the way back to the
            // stored object, whose index then yields the shared pointer; position itself is empty
            // from this point.
            auto& stored = auftrag.Positionen().Add(std::move(position));
            added.push_back(std::static_pointer_cast<TAuftragPositionBild>(
                auftrag.Positionen().GetItem(auftrag.Positionen().IndexOf(&stored))));
        }
        return added;
    }

    QTemporaryDir dir;
    std::shared_ptr<const TArtikelKatalog> katalog;
    QString temp;
    QString photos;
    TAuftrag auftrag;
    // Number of images written so far in this test, shared by all Add calls.
    int made = 0;
};

// Check reports the last rule that is broken, not the first: wrong article plus wrong quantity
// gives crDifferentAnzahl, and a wrong product line on top gives crDifferentProductLinie. Nine
// photos are too few and ten are enough, so the minimum for P10 is 10.
TEST_F(BookletComposerTest, CheckAnswersInItsOrder)
{
    struct Case
    {
        const char* name;
        // A function rather than a finished list, so the positions are built on the running
        // fixture when their case comes up.
        std::function<Positions(BookletComposerTest&)> positions;
        Result result;
    };
    // Builds count valid positions and then spoils one in the middle, so a check that looked at
    // the first position alone would miss it. The index needs count to be at least 5.
    const auto change = [](int count, const std::function<void(TAuftragPositionBild&)>& edit) {
        // count and edit are captured by copy because the returned function runs after change has
        // returned.
        return [count, edit](BookletComposerTest& t) {
            Positions p = t.Add(count);
            edit(*p[4]);
            return p;
        };
    };
    const Case cases[] = {
        {"no positions", [](BookletComposerTest&) { return Positions(); }, Result::crNoImages},
        {"no booklet for the article",
         [](BookletComposerTest& t) { return t.Add(12, QStringLiteral("HEFT")); },
         Result::crUnsupportedArtikel},
        {"fewer than the minimum", [](BookletComposerTest& t) { return t.Add(9); }, Result::crToFewImages},
        {"another article", change(12, [](auto& p) { p.SetArtikelNr(QStringLiteral("P13")); }),
         Result::crDifferentArtikel},
        {"another quantity", change(12, [](auto& p) { p.SetAnzahl(2); }), Result::crDifferentAnzahl},
        {"another product line", change(12, [](auto& p) { p.SetProduktLinie(TProduktLinie()); }),
         Result::crDifferentProductLinie},
        {"article and quantity: the later rule",
         change(12,
                [](auto& p) {
                    p.SetArtikelNr(QStringLiteral("P13"));
                    p.SetAnzahl(3);
                }),
         Result::crDifferentAnzahl},
        {"everything: the product line",
         change(12,
                [](auto& p) {
                    p.SetArtikelNr(QStringLiteral("P13"));
                    p.SetAnzahl(3);
                    p.SetProduktLinie(TProduktLinie());
                }),
         Result::crDifferentProductLinie},
        {"ready", [](BookletComposerTest& t) { return t.Add(10); }, Result::crReady},
    };
    for (const Case& c : cases) {
        // A new composer per case, so a booklet found for one case cannot linger into the next.
        // The order does keep growing, but Check is handed just the positions of its own case.
        TAuftragArtikelBookletComposer composer(katalog, temp, QString(), false);
        EXPECT_EQ(composer.Check(c.positions(*this)), c.result) << c.name;
        // A booklet is available exactly when the result is crReady, and is null after any
        // refusal.
        EXPECT_EQ(composer.Booklet() != nullptr, c.result == Result::crReady) << c.name;
    }
    EXPECT_EQ(CheckResultName(Result::crDifferentAnzahl), QStringLiteral("crDifferentAnzahl"));
}

// The number of books is the smallest that holds all images, and the leading books are rounded up
// to even page counts while the last takes the rest. For 49 images and at most 24 pages that means
// three books of about 16.3, which become 18, 16 and 15. An odd total leaves the odd count in the
// last book.
TEST(BookletSplitTest, BooksShareTheImagesEvenlyWithEvenPageCounts)
{
    struct Case
    {
        int images;
        int pagesMax;
        std::vector<int> books;
    };
    const Case cases[] = {
        {30, 24, {16, 14}},
        {10, 24, {10}},
        {24, 24, {24}},
        {48, 24, {24, 24}},
        {49, 24, {18, 16, 15}},
        {62, 24, {22, 20, 20}},
        {47, 24, {24, 23}},
        {25, 24, {14, 11}},
        // A full book closes at an odd maximum too, so that no book grows beyond it.
        {50, 25, {25, 25}},
        {51, 25, {18, 18, 15}},
        {0, 24, {}},
    };
    for (const Case& c : cases) {
        const std::vector<int> books = TAuftragArtikelBookletComposer::SplitIntoBooks(c.images, c.pagesMax);
        EXPECT_EQ(books, c.books) << c.images << " / " << c.pagesMax;
        for (int pages : books)
            EXPECT_LE(pages, c.pagesMax);
    }
    // No images is a valid input with an empty result, whereas a maximum of zero pages is refused
    // with an exception.
    EXPECT_THROW(TAuftragArtikelBookletComposer::SplitIntoBooks(5, 0), Exception);
}

TEST_F(BookletComposerTest, ThirtyImagesBecomeTwoBooksOfCoverAndPages)
{
    test::ScopedLog log;
    const Positions images = Add(30);
    TAuftragFilenameNummernkreis counter;
    TAuftragArtikelBookletComposer composer(katalog, temp, QString(), false);
    std::vector<std::pair<int, int>> books;
    // Progress can be reported repeatedly for one book, so the value 0 is taken as its start. The
    // expected pairs show that the book index counts from 1.
    composer.SetOnBookProgress([&](int index, int count, int percent) {
        if (percent == 0)
            books.emplace_back(index, count);
    });
    // Check has to come before Execute, as it determines the booklet; the ASSERT stops the test if
    // the photos were refused.
    ASSERT_EQ(composer.Check(images), Result::crReady);
    composer.Execute(images, auftrag, counter, QStringLiteral("Urlaub 2026"));

    const auto& made = composer.Generated();
    // Covers and pages share one flat list: cover 1 at index 0, its 16 pages at 1 to 16, cover 2
    // at 17 and its 14 pages at 18 to 31.
    ASSERT_EQ(made.size(), 2u + 30u);
    EXPECT_EQ(books, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    const TAuftragPositionBild& cover1 = *made[0];
    const TAuftragPositionBild& page1 = *made[1];
    const TAuftragPositionBild& cover2 = *made[17];
    // A name consists of the running file number, the book number and the page number, with page
    // 00 for the cover. The file number runs on across books, so the second cover is 18, while the
    // page number starts again.
    EXPECT_EQ(cover1.Filename(), QStringLiteral("1-KVR_001_FTB_00_PAGEDUMMY.jpg"));
    EXPECT_EQ(page1.Filename(), QStringLiteral("2-KVR_001_FTB_01.jpg"));
    EXPECT_EQ(made[16]->Filename(), QStringLiteral("17-KVR_001_FTB_16.jpg"));
    EXPECT_EQ(cover2.Filename(), QStringLiteral("18-KVR_002_FTB_00_PAGEDUMMY.jpg"));
    EXPECT_EQ(made.back()->Filename(), QStringLiteral("32-KVR_002_FTB_14.jpg"));
    EXPECT_EQ(cover1.ArtikelNr(), QStringLiteral("HEFT"));
    // The cover carries the page count of its book and the price; the pages are system positions
    // at price 0, so the book is charged once.
    EXPECT_EQ(cover1.ArtikelSeitePositionCnt(), 16);
    EXPECT_EQ(cover2.ArtikelSeitePositionCnt(), 14);
    EXPECT_DOUBLE_EQ(cover1.Preis(), 9.95);
    // The cover text travels in the original file name, wrapped in quotation marks.
    EXPECT_EQ(cover1.FilenameOriginal(), QStringLiteral("\"Urlaub 2026\""));
    EXPECT_NE(cover1.PositionId(), 0);
    EXPECT_NE(cover1.PositionId(), cover2.PositionId());
    EXPECT_EQ(page1.ArtikelNr(), QStringLiteral("SEITE"));
    // Pages point to their cover through its position id, which is why the ids must be non-zero
    // and differ between the books.
    EXPECT_EQ(page1.ParentId(), cover1.PositionId());
    EXPECT_EQ(made.back()->ParentId(), cover2.PositionId());
    EXPECT_TRUE(page1.SystemPosition());
    EXPECT_DOUBLE_EQ(page1.Preis(), 0);
    EXPECT_TRUE(page1.FilenameOriginal().isEmpty());
    for (const auto& position : made) {
        EXPECT_EQ(position->FileState(), TAuftragPositionFileState::fsCopied);
        EXPECT_TRUE(QFileInfo(position->GetFullFileName()).isFile()) << position->Filename().toStdString();
        EXPECT_EQ(position->Checksum().size(), 32);
    }
    // Without a cover picture the cover is the first image; the page copies its own image.
    EXPECT_EQ(cover1.Checksum(), page1.Checksum());
    EXPECT_EQ(QImage(page1.GetFullFileName()).pixelColor(20, 15).hue(),
              QImage(images[0]->GetFullFileName()).pixelColor(20, 15).hue());
    EXPECT_TRUE(
        log.Text().contains(QStringLiteral("Buecheranzahl 2, AvgImagesPerBook 15, Rundungsausgleich 0")));
    // The range is zero-based with an exclusive end: 30 - 16 = 14 pages.
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Generating Booklet for image index 16 - 30, pages 14")));
    EXPECT_EQ(TAuftragArtikelBookletComposer::BooksSummary(made),
              QStringLiteral("1 x 16 Seiten,1 x 14 Seiten"));
}

TEST_F(BookletComposerTest, BookNumbersContinueTheOrdersBooksOfThatCover)
{
    // Books 1 and 2 of HEFT, a page whose name looks like book 7, and a cover with a foreign name.
    for (const char* name : {"3-KVR_001_FTB_00_PAGEDUMMY.jpg", "9-KVR_002_FTB_00_PAGEDUMMY.jpg",
                             "x_yz_FTB.jpg", "short_name.jpg"})
        Add(1, QStringLiteral("HEFT")).front()->SetFilename(QString::fromLatin1(name));
    Positions page = Add(1, QStringLiteral("HEFT"));
    // The parent id marks this position as a page, so its 007 is ignored and the next number is 3
    // rather than 8.
    page.front()->SetFilename(QStringLiteral("12-KVR_007_FTB_01.jpg"));
    page.front()->SetParentId(5);
    EXPECT_EQ(TAuftragArtikelBookletComposer::GetNextBookletNumber(auftrag, QStringLiteral("HEFT")), 3);
    // Numbers are kept per cover article, so one without books starts at 1.
    EXPECT_EQ(TAuftragArtikelBookletComposer::GetNextBookletNumber(auftrag, QStringLiteral("P10")), 1);

    const Positions images = Add(30);
    TAuftragFilenameNummernkreis counter;
    // Files continue after 40: the first cover gets 41, and the second, 17 positions later, gets
    // 58. The book numbers go on independently with 003 and 004.
    counter.SetValue(40);
    TAuftragArtikelBookletComposer composer(katalog, temp, QString(), false);
    ASSERT_EQ(composer.Check(images), Result::crReady);
    composer.Execute(images, auftrag, counter, QString());
    EXPECT_EQ(composer.Generated()[0]->Filename(), QStringLiteral("41-KVR_003_FTB_00_PAGEDUMMY.jpg"));
    EXPECT_EQ(composer.Generated()[17]->Filename(), QStringLiteral("58-KVR_004_FTB_00_PAGEDUMMY.jpg"));
}

TEST_F(BookletComposerTest, ThePreviewComposesWithoutFilesAndTheCatalogueCoverIsTaken)
{
    const QString artikel = dir.filePath(QStringLiteral("artikel"));
    QDir().mkpath(artikel);
    // The size differs from the 40 x 30 photos, so the finished cover shows which picture was
    // used.
    QImage cover(20, 20, QImage::Format_RGB32);
    cover.fill(Qt::red);
    ASSERT_TRUE(cover.save(QDir(artikel).filePath(QStringLiteral("HEFT.jpg"))));

    const Positions images = Add(62);
    TAuftragFilenameNummernkreis counter;
    TAuftragArtikelBookletComposer preview(katalog, temp, artikel, true);
    ASSERT_EQ(preview.Check(images), Result::crReady);
    preview.Execute(images, auftrag, counter, QString());
    EXPECT_EQ(TAuftragArtikelBookletComposer::BooksSummary(preview.Generated()),
              QStringLiteral("1 x 22 Seiten,2 x 20 Seiten"));
    // A preview leaves the file counter untouched and does not even create the temp folder, so the
    // real run afterwards starts from the same state.
    EXPECT_EQ(counter.Value(), 0);
    EXPECT_FALSE(QDir(temp).exists());
    EXPECT_EQ(preview.GetCoverImageFile(*katalog->FindArtikel(QStringLiteral("HEFT")), *images[0]),
              QDir(artikel).filePath(QStringLiteral("HEFT.jpg")));

    TAuftragArtikelBookletComposer real(katalog, temp, artikel, false);
    ASSERT_EQ(real.Check(images), Result::crReady);
    real.Execute(images, auftrag, counter, QString());
    EXPECT_EQ(QImage(real.Generated()[0]->GetFullFileName()).size(), QSize(20, 20));
}

// Two covers at 9.95 less thirty prints at 0.19 give 19.90 - 5.70 = 14.20. The three P13 prints
// are in the order but not among the booklet's images, so they must not change the amount.
TEST_F(BookletComposerTest, TheSurchargeIsTheCoversLessThePrintsTheyReplace)
{
    Add(3, QStringLiteral("P13"));
    const Positions images = Add(30);
    TAuftragFilenameNummernkreis counter;
    TAuftragArtikelBookletComposer preview(katalog, temp, QString(), true);
    ASSERT_EQ(preview.Check(images), Result::crReady);
    preview.Execute(images, auftrag, counter, QString());
    EXPECT_NEAR(TBookletSurcharge::Compute(katalog, auftrag, images, preview.Generated()),
                2 * 9.95 - 30 * 0.19, 1e-9);
}

// The result lists the rejected characters in text order and keeps repeats, as the two quotation
// marks show. An empty text has nothing to reject.
TEST(BookletCoverTextTest, OnlyTheAllowedCharactersPass)
{
    struct Case
    {
        QString text;
        QString invalid;
    };
    const Case cases[] = {
        {QStringLiteral("Urlaub 2026 (Rom) & mehr!"), QString()},
        {QStringLiteral("A-Z/a+z@'x'"), QString()},
        {QStringLiteral("Großmütter"), QStringLiteral("ßü")},
        {QStringLiteral("Ja, \"so\"; #1"), QStringLiteral(",\"\";#")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBookletCoverText::InvalidCharacters(c.text), c.invalid) << c.text.toStdString();
}

} // namespace
} // namespace kvr
