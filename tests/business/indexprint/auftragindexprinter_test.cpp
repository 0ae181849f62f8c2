/*
 * Lays out index sheets of thumbnails and checks the result by reading pixels back from the
 * written JPEG files. The geometry comes first: it turns the article size, resolution and grid
 * format into page, cell and offset values, which the printer then takes together with the file
 * list. Test pictures are plain colours derived from their index, so a pixel tells which picture
 * landed in which cell. The printer reports progress through a callback, which one test also uses
 * to set the cancel flag in the middle of a run.
 */
#include "business/indexprint/auftragindexprinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "business/indexprint/formateignung.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Compares channel by channel with some slack, because the colours have been through lossy JPEG
// compression and do not come back exactly.
bool Near(QRgb pixel, QColor colour, int tolerance = 16)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

TEST(IndexPageGeometryTest, PageAndGridOfEachFormat)
{
    // The cell is the smaller of page width / columns and free height / rows, and the offset
    // centres the grid. Format 3 on 1772 x 1181 has 7 x 5 cells: 1091 / 5 = 218 is less than 1772
    // / 7 = 253, and (1772 - 7 * 218) / 2 = 123. On the 1417 x 1417 disc cover the width decides
    // instead: 1417 / 7 = 202, offset 1.
    struct Case
    {
        int widthCm;
        int heightCm;
        bool cdCover;
        int format;
        int pageWidth;
        int pageHeight;
        int cell;
        int offsetX;
    };
    // 10 x 15 cm at 300 dpi is 1181 x 1772 pixels, turned to landscape; 1091 pixels stay below the header.
    const Case cases[] = {
        {10, 15, false, 0, 1772, 1181, 545, 341},
        {10, 15, false, 1, 1772, 1181, 545, 68},
        {10, 15, false, 2, 1772, 1181, 272, 206},
        {10, 15, false, 3, 1772, 1181, 218, 123},
        // A disc cover limits both sides to 12 cm.
        {20, 30, true, 3, 1417, 1417, 202, 1},
        {10, 15, true, 2, 1417, 1181, 272, 28},
    };
    for (const Case& c : cases) {
        const TIndexPageGeometry g =
            TIndexPageGeometry::Compute(c.widthCm, c.heightCm, 300, c.cdCover, c.format);
        SCOPED_TRACE(testing::Message()
                     << c.widthCm << "x" << c.heightCm << " cd " << c.cdCover << " format " << c.format);
        EXPECT_EQ(g.pageWidth, c.pageWidth);
        EXPECT_EQ(g.pageHeight, c.pageHeight);
        EXPECT_EQ(g.columns, TFormatEignung::Columns(c.format));
        EXPECT_EQ(g.rows, TFormatEignung::Rows(c.format));
        EXPECT_EQ(g.cell, c.cell);
        // The 12 pixels taken off the cell leave room for the caption.
        EXPECT_EQ(g.imageHeight, c.cell - 12);
        EXPECT_EQ(g.offsetX, c.offsetX);
    }
}

TEST(IndexPageGeometryTest, AnArticleWithoutRoomForAPictureIsRefused)
{
    EXPECT_THROW(TIndexPageGeometry::Compute(0, 0, 300, false, 0), Exception);
    // 1 cm is 118 pixels at 300 dpi. Less the 90 of the header, 28 remain for five rows, so a cell
    // of 5 pixels could not even hold the 12 for the caption. With 2 cm the cell is 29 pixels and
    // a small picture still fits.
    EXPECT_THROW(TIndexPageGeometry::Compute(1, 1, 300, false, 3), Exception);
    EXPECT_NO_THROW(TIndexPageGeometry::Compute(2, 2, 300, false, 3));
}

class AuftragIndexPrinterTest : public ::testing::Test
{
protected:
    // Without a temporary folder the test body would write to a wrong place, so a failure here
    // keeps it from running.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the pictures as Bild_01.jpg, Bild_02.jpg and so on, and returns their paths in that
    // order; picture i has Colour(i).
    QStringList MakeJpegs(int count)
    {
        QStringList files;
        QDir().mkpath(dir.filePath(QStringLiteral("photos")));
        for (int i = 0; i < count; ++i) {
            QImage image(400, 300, QImage::Format_RGB32);
            image.fill(Colour(i));
            const QString name =
                dir.filePath(QStringLiteral("photos/Bild_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
            EXPECT_TRUE(image.save(name, "JPEG", 95));
            files << name;
        }
        return files;
    }

    // Steps the hue by 29 degrees. Among the first twelve pictures any two hues are at least 29
    // degrees apart, more than Near tolerates, so swapped thumbnails are noticed.
    static QColor Colour(int i) { return QColor::fromHsv((i * 29) % 360, 200, 220); }

    // Only the path is given; the folder does not exist until the printer or a test creates it.
    QString Temp() const { return dir.filePath(QStringLiteral("temp")); }

    QTemporaryDir dir;
};

TEST_F(AuftragIndexPrinterTest, TwelveThumbnailsFillTheirCellsOfTheGrid)
{
    const QStringList files = MakeJpegs(12);
    const TIndexPageGeometry g = TIndexPageGeometry::Compute(10, 15, 300, false, 2);
    TAuftragIndexPrinter printer(Temp(), 90);
    std::vector<int> progress;
    QStringList names;
    printer.Execute(files, g, [&](const TAuftragIndexPrinter& sender) {
        progress.push_back(sender.Progress());
        names << sender.CurrentFile();
    });
    ASSERT_EQ(printer.Pages(), QStringList{QDir(Temp()).filePath(QStringLiteral("Index1.jpg"))});
    // The first call reports one picture of twelve, 8.33 %, as 8.
    EXPECT_EQ(progress.front(), 8);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(names.front(), QStringLiteral("Bild_01.jpg"));

    const QImage page = QImage(printer.Pages().front()).convertToFormat(QImage::Format_RGB32);
    // The pixel reads below rely on this size, so a page of another size ends the test here.
    ASSERT_EQ(page.size(), QSize(1772, 1181));
    // The sheet is kept in the build folder, since the temporary one is deleted with the fixture.
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(page.save(screenshots + QStringLiteral("index_sheet.png")));

    // A 400 x 300 picture fitted into the 262 x 250 box is 262 x 197, centred in it.
    for (int cell = 0; cell < g.CellsPerPage(); ++cell) {
        const int x = g.CellX(cell);
        const int y = g.CellY(cell);
        SCOPED_TRACE(cell);
        // The picture box starts 5 pixels inside the cell; 131 and 125 are half of its 262 x 250.
        // The fitted picture begins 26 pixels below the top of the box, so y + 10 is still white,
        // while x + 8 is already 3 pixels inside it.
        const QPoint centre(x + 5 + 131, y + 5 + 125);
        if (cell < 12) {
            EXPECT_TRUE(Near(page.pixel(centre), Colour(cell)));
            EXPECT_TRUE(Near(page.pixel(x + 8, centre.y()), Colour(cell)));
            EXPECT_TRUE(Near(page.pixel(x + g.cell - 8, centre.y()), Colour(cell)));
            // White above and below the fitted picture and in the margin between the cells.
            EXPECT_TRUE(Near(page.pixel(centre.x(), y + 10), Qt::white));
            EXPECT_TRUE(Near(page.pixel(x + 2, centre.y()), Qt::white));
            // The caption is dark text below the picture.
            int dark = 0;
            // These are the 17 rows from the end of the picture box (5 + 250 = 255 of 272) to the
            // end of the cell.
            for (int cy = y + g.cell - 17; cy < y + g.cell; ++cy)
                for (int cx = x + 5; cx < x + g.cell - 5; ++cx)
                    dark += qGray(page.pixel(cx, cy)) < 100 ? 1 : 0;
            EXPECT_GT(dark, 20);
        } else {
            EXPECT_TRUE(Near(page.pixel(centre), Qt::white));
            EXPECT_TRUE(Near(page.pixel(centre.x(), y + g.cell - 9), Qt::white));
        }
    }
    // The title is drawn in the header, left of x = 640.
    int dark = 0;
    for (int cy = 0; cy < 60; ++cy)
        for (int cx = 40; cx < 640; ++cx)
            dark += qGray(page.pixel(cx, cy)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 500);
}

TEST_F(AuftragIndexPrinterTest, ThirtySixImagesInSevenByFiveGiveTwoNumberedPagesAfterExistingOnes)
{
    const QStringList files = MakeJpegs(36);
    QDir().mkpath(Temp());
    // An empty file is enough to occupy the name, so numbering has to go on with 2.
    QFile taken(QDir(Temp()).filePath(QStringLiteral("Index1.jpg")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    const TIndexPageGeometry g = TIndexPageGeometry::Compute(10, 15, 100, false, 3);
    TAuftragIndexPrinter printer(Temp(), 90);
    // An empty callback is accepted when no progress is wanted.
    printer.Execute(files, g, {});
    EXPECT_EQ(printer.Pages(), (QStringList{QDir(Temp()).filePath(QStringLiteral("Index2.jpg")),
                                            QDir(Temp()).filePath(QStringLiteral("Index3.jpg"))}));
    // The second page holds one picture, in its first cell.
    const QImage second = QImage(printer.Pages().back()).convertToFormat(QImage::Format_RGB32);
    const QPoint first(g.CellX(0) + g.cell / 2, g.CellY(0) + g.imageHeight / 2);
    const QPoint next(g.CellX(1) + g.cell / 2, g.CellY(1) + g.imageHeight / 2);
    // 7 x 5 cells take the pictures 0 to 34, so index 35 opens the second page.
    EXPECT_TRUE(Near(second.pixel(first), Colour(35)));
    EXPECT_TRUE(Near(second.pixel(next), Qt::white));
}

TEST_F(AuftragIndexPrinterTest, TheTitleCountsThePages)
{
    const TIndexPageGeometry g = TIndexPageGeometry::Compute(10, 15, 300, false, 3);
    // A fixed time keeps the pages comparable; with the current time two equal calls could differ.
    const QDateTime now(QDate(2026, 3, 1), QTime(10, 0));
    // Different titles give different headers; the same title the same.
    const QImage one = TAuftragIndexPrinter::CreatePage(g, 1, 2, now);
    const QImage two = TAuftragIndexPrinter::CreatePage(g, 2, 2, now);
    EXPECT_EQ(one, TAuftragIndexPrinter::CreatePage(g, 1, 2, now));
    // The page number changes the top 60 rows only; the strip right below them stays the same.
    EXPECT_NE(one.copy(0, 0, 640, 60), two.copy(0, 0, 640, 60));
    EXPECT_EQ(one.copy(0, 60, 640, 20), two.copy(0, 60, 640, 20));
}

TEST_F(AuftragIndexPrinterTest, ACancelEndsBeforeTheNextPictureWithoutAHalfPage)
{
    const QStringList files = MakeJpegs(6);
    const TIndexPageGeometry g = TIndexPageGeometry::Compute(10, 15, 100, false, 0);
    // The printer gets only the address of the flag, so the flag is declared first and outlives
    // it.
    std::atomic_bool cancel{false};
    TAuftragIndexPrinter printer(Temp(), 90);
    printer.SetCancel(&cancel);
    int calls = 0;
    EXPECT_THROW(printer.Execute(files, g,
                                 [&](const TAuftragIndexPrinter&) {
                                     // Four pictures fill the first page, so the fifth call falls
                                     // into the second one, which must not be saved.
                                     if (++calls == 5)
                                         cancel = true;
                                 }),
                 SilentAbort);
    // The first page of four was written; nothing else is in the folder.
    EXPECT_EQ(printer.Pages().size(), 1);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    EXPECT_EQ(QDir(Temp()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Index1.jpg")});
}

} // namespace
} // namespace kvr
