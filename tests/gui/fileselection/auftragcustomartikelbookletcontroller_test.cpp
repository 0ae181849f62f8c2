/*
 * Tests the offer to turn newly added prints of an order into photo booklets, from the choice of
 * pictures through the question to the replaced positions. The fixture writes real JPEG copies
 * into a temporary folder and keeps the order, its tiles and the remembered Guids in step. The
 * controller tests answer through a callback in place of the dialog. The dialog tests collect the
 * positions, let a composer check them and only then hand both to the real dialog, because the
 * dialog presents what that check found.
 */
#include "gui/fileselection/auftragcustomartikelbookletcontroller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "business/booklet/auftragartikelbookletcomposer.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/fileselection/frmauftragcustomartikelbookletdlg.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "support/bookletcatalogue.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

using Answer = TAuftragCustomArtikelBookletController::Answer;
using TTile = TAuftragCustomArtikelBookletController::TTile;

// The tiles hold plain pointers into the order's positions, so the two have to be emptied
// together. Members are destroyed in reverse order: the tiles go before the order, and the
// directory with its files goes last.
class BookletOfferTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        katalog = test::LoadKatalog(test::BookletKatalogXml());
        temp = dir.filePath(QStringLiteral("temp"));
        QDir().mkpath(temp);
        QDir().mkpath(dir.filePath(QStringLiteral("photos")));
    }

    /// `count` imported positions of `artikel` on copies in the temp folder, each with a tile.
    void Add(int count, const QString& artikel = QStringLiteral("P10"), bool remembered = false)
    {
        for (int i = 0; i < count; ++i) {
            auto position = std::make_unique<TAuftragPositionBild>();
            position->AssignArtikel(*katalog->FindArtikel(artikel));
            position->SetAnzahl(1);
            // The number runs on through all calls within a test, so names never collide: Add(2)
            // writes 1-img.jpg and 2-img.jpg, and a following Add(30) writes 3-img.jpg to
            // 32-img.jpg.
            const QString name = QStringLiteral("%1-img.jpg").arg(++made);
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            EXPECT_TRUE(image.save(QDir(temp).filePath(name), "JPEG"));
            position->SetDirectory(temp);
            position->SetFilename(name);
            position->SetFileState(TAuftragPositionFileState::fsCopied);
            // The move leaves the local pointer empty, so the tile and the Guid are taken from the
            // object the order now holds.
            TAuftragPositionBild& stored = auftrag.Positionen().Add(std::move(position));
            tiles.push_back({&stored, false});
            // A remembered Guid marks the position as one the order had before; NewPositions then
            // leaves it out unless its tile is marked.
            if (remembered)
                guids << stored.Guid();
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<const TArtikelKatalog> katalog;
    QString temp;
    TAuftrag auftrag;
    std::vector<TTile> tiles;
    QStringList guids;
    TAuftragFilenameNummernkreis counter;
    int made = 0;
};

// Of 32 tiles 2 are remembered, so 30 pictures are offered. After the yes the order holds 34
// positions: the 2 kept prints, then 32 positions of the books.
TEST_F(BookletOfferTest, YesReplacesTheNewPicturesByPricedBooks)
{
    test::ScopedLog log;
    Add(2, QStringLiteral("P13"), true);
    Add(30);
    // A position that claims to be a copy but lies outside the temp folder keeps its file.
    const QString outside = dir.filePath(QStringLiteral("photos/mine.jpg"));
    // The rename has to come first, since GetFullFileName follows the directory and name that the
    // next two lines change.
    ASSERT_TRUE(QFile::rename(tiles.back().position->GetFullFileName(), outside));
    tiles.back().position->SetDirectory(dir.filePath(QStringLiteral("photos")));
    tiles.back().position->SetFilename(QStringLiteral("mine.jpg"));
    // The counter holds the last number used. With 32 files made it stands at 32, so the first
    // file of the books gets 33.
    counter.SetValue(made);

    TAuftragCustomArtikelBookletController controller(katalog, temp, QString(), counter);
    int asked = 0;
    // The callback stands in for the dialog. Its title parameter is an output: "Sommer" comes
    // back, in quotes, as the original file name of the first book position.
    controller.SetDialog([&](const TAuftragArtikelBookletComposer& composer, const TAuftrag&,
                             const TAuftragCustomArtikelBookletController::Positions& positions,
                             QString& title) {
        ++asked;
        EXPECT_EQ(positions.size(), 30u);
        EXPECT_NE(composer.Booklet(), nullptr);
        title = QStringLiteral("Sommer");
        return Answer::Yes;
    });
    controller.Execute(tiles, auftrag, guids);

    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(controller.BookletsMade());
    const auto images = auftrag.GetBildPositionen();
    ASSERT_EQ(images.size(), 2u + 2u + 30u);
    // Indexes 0 and 1 are the remembered P13 prints, which keep their place; the books start at
    // index 2.
    EXPECT_EQ(images[0]->ArtikelNr(), QStringLiteral("P13"));
    EXPECT_EQ(images[2]->ArtikelNr(), QStringLiteral("HEFT"));
    EXPECT_EQ(images[2]->Filename(), QStringLiteral("33-KVR_001_FTB_00_PAGEDUMMY.jpg"));
    EXPECT_EQ(images[2]->FilenameOriginal(), QStringLiteral("\"Sommer\""));
    EXPECT_DOUBLE_EQ(images[2]->Preis(), 9.95);
    // The prints' copies are gone from the temp folder; the file outside it stays.
    QStringList left = QDir(temp).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 2 + 32); // the other prints and the books
    EXPECT_TRUE(left.contains(QStringLiteral("1-img.jpg")));
    // 3-img.jpg belonged to the first of the 30 offered prints, while 1-img.jpg belongs to a
    // remembered one.
    EXPECT_FALSE(left.contains(QStringLiteral("3-img.jpg")));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(log.Text().contains(QStringLiteral(
        "TAuftragCustomArtikelBookletController.Execute - composer check = crReady, force = 0")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("creating Fotoheft")));
}

// No Guid is remembered here, so every tile counts as new and only number, article and answer
// decide. Nine P10 prints do not lead to the question but twelve do; P13 prints do not even with
// twelve.
TEST_F(BookletOfferTest, NoCancelAndUnsuitedPicturesChangeNothing)
{
    struct Case
    {
        const char* name;
        int count;
        const char* artikel;
        Answer answer;
        // Expected number of questions. Where it is 0, the Yes of that case is never given, which
        // shows that the order stays unchanged without the callback's doing.
        int asked;
        // Cancel has to leave Execute by SilentAbort so that the caller's step stops too, whereas
        // No lets it return normally.
        bool aborts;
    };
    const Case cases[] = {
        {"no", 12, "P10", Answer::No, 1, false},
        {"cancel", 12, "P10", Answer::Cancel, 1, true},
        {"too few", 9, "P10", Answer::Yes, 0, false},
        {"never suggested", 12, "P13", Answer::Yes, 0, false},
    };
    for (const Case& c : cases) {
        auftrag.Positionen().Clear();
        // The old tiles point to positions the order has just dropped, so they must go before Add
        // appends new ones.
        tiles.clear();
        Add(c.count, QString::fromLatin1(c.artikel));
        TAuftragCustomArtikelBookletController controller(katalog, temp, QString(), counter);
        int asked = 0;
        controller.SetDialog([&](const auto&, const auto&, const auto&, QString&) {
            ++asked;
            return c.answer;
        });
        if (c.aborts)
            EXPECT_THROW(controller.Execute(tiles, auftrag, guids), SilentAbort) << c.name;
        else
            EXPECT_NO_THROW(controller.Execute(tiles, auftrag, guids)) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_FALSE(controller.BookletsMade()) << c.name;
        EXPECT_EQ(auftrag.Positionen().Count(), c.count) << c.name;
    }
}

// Tiles 0 to 2 are remembered, 3 and 4 are new. Marking tile 1 brings it back in, which gives
// tiles 1, 3 and 4 in tile order.
TEST_F(BookletOfferTest, OnlyPicturesAddedNowOrMarkedAreOffered)
{
    Add(3, QStringLiteral("P10"), true);
    Add(2);
    tiles[1].selected = true;
    const auto positions = TAuftragCustomArtikelBookletController::NewPositions(tiles, auftrag, guids);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0].get(), tiles[1].position);
    EXPECT_EQ(positions[1].get(), tiles[3].position);
}

TEST_F(BookletOfferTest, TheDialogShowsBooksAndSurchargeAndChecksTheCoverText)
{
    Add(30);
    const auto positions = TAuftragCustomArtikelBookletController::NewPositions(tiles, auftrag, guids);
    TAuftragArtikelBookletComposer composer(katalog, temp, QString(), false);
    // The check has to succeed before Initialize, as the dialog takes its texts from the
    // composer's result.
    ASSERT_EQ(composer.Check(positions), TAuftragFototaschenbuchCheckResult::crReady);

    // The catalogue's picture of the book.
    const QString artikel = dir.filePath(QStringLiteral("artikel"));
    QDir().mkpath(artikel);
    QImage cover(300, 200, QImage::Format_RGB32);
    cover.fill(QColor(190, 60, 40));
    // The picture is named after the article number of the booklet, HEFT, and its folder is the
    // dialog's third argument.
    ASSERT_TRUE(cover.save(QDir(artikel).filePath(QStringLiteral("HEFT.jpg"))));

    TFrmAuftragCustomArtikelBookletDlg dialog(katalog, temp, artikel);
    dialog.Initialize(composer, auftrag, positions, QStringLiteral("EUR"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bilder als Fotoheft bestellen"));
    // The 30 pictures are split over two books of 16 and 14 pages, both within the limit of 24.
    EXPECT_EQ(dialog.OrderInfoTarget().text(),
              QStringLiteral(
                  "Jedes Fotoheft kann 24 Seiten enthalten, Ihre 30 Bilder werden auf 1 x 16 Seiten,1 x 14 "
                  "Seiten aufgeteilt."));
    EXPECT_EQ(dialog.AufpreisValue().text(), QStringLiteral(" EUR 14,20."));
    EXPECT_EQ(dialog.Yes().text(), QStringLiteral("JA, ich möchte meine Bilder als Fotoheft bestellen."));
    // The catalogue preselects "JA"; the cover text can be typed only then.
    EXPECT_TRUE(dialog.Yes().isChecked());
    EXPECT_TRUE(dialog.Title().isEnabled());

    dialog.show();
    QApplication::processEvents();
    for (const QString& key :
         {QStringLiteral("R"), QStringLiteral("ö"), QStringLiteral("m"), QStringLiteral(";")}) {
        // The key code is 0 because the typed text is what counts here. The event goes straight to
        // the field, so focus plays no part, but the field must be enabled, or Qt would drop the
        // key press.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(&dialog.Title(), &press);
    }
    EXPECT_EQ(dialog.Title().text(), QStringLiteral("Rm"));
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("booklet_dialog.png")));

    // A pasted umlaut is refused for "NEIN" as well, and the dialog stays open.
    dialog.Title().setText(QStringLiteral("Römer;"));
    // Choosing no locks the field but keeps its text, so the text set before is still there for
    // the check at OK.
    dialog.No().click();
    EXPECT_FALSE(dialog.Title().isEnabled());
    {
        test::ScriptedPrompter prompter;
        // The exception leaves btnOKClick before the dialog closes. The message names just the
        // refused characters, here "ö;" from "Römer;".
        EXPECT_THROW(dialog.btnOKClick(), SilentAbort);
        EXPECT_EQ(
            prompter.Texts(),
            QStringList{QStringLiteral(
                "Der Einbandtext enthält ungültige Zeichen (ö;).\r\nBitte korrigieren Sie Ihre Eingabe.")});
    }
    EXPECT_TRUE(dialog.isVisible());
    dialog.Title().setText(QStringLiteral("Rom"));
    dialog.btnOKClick();
    EXPECT_EQ(dialog.GetAnswer(), Answer::No);
    // Accepted only says that the dialog was closed by OK; yes or no has to be read from
    // GetAnswer.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// With P15 three pictures are enough for a ready check, and neither answer is preselected. OK then
// asks for a choice and aborts, and GetAnswer stays at Cancel.
TEST_F(BookletOfferTest, WithoutPreselectionTheDialogAsksForAnAnswer)
{
    katalog = test::LoadKatalog(test::BookletKatalogXml());
    Add(3, QStringLiteral("P15"));
    const auto positions = TAuftragCustomArtikelBookletController::NewPositions(tiles, auftrag, guids);
    TAuftragArtikelBookletComposer composer(katalog, temp, QString(), false);
    ASSERT_EQ(composer.Check(positions), TAuftragFototaschenbuchCheckResult::crReady);
    TFrmAuftragCustomArtikelBookletDlg dialog(katalog, temp, QString());
    dialog.Initialize(composer, auftrag, positions, QStringLiteral("EUR"));
    EXPECT_FALSE(dialog.Yes().isChecked());
    EXPECT_FALSE(dialog.No().isChecked());
    EXPECT_FALSE(dialog.Title().isEnabled());
    test::ScriptedPrompter prompter;
    EXPECT_THROW(dialog.btnOKClick(), SilentAbort);
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Bitte treffen Sie eine Auswahl")});
    EXPECT_EQ(dialog.GetAnswer(), Answer::Cancel);

    // A composer that found another booklet is refused.
    Add(12);
    // Skips the three P15 tiles, so the dialog gets twelve P10 positions together with a composer
    // whose check ran on the P15 ones.
    const auto others = TAuftragCustomArtikelBookletController::NewPositions(
        std::vector<TTile>(tiles.begin() + 3, tiles.end()), auftrag, guids);
    TFrmAuftragCustomArtikelBookletDlg second(katalog, temp, QString());
    EXPECT_THROW(second.Initialize(composer, auftrag, others, QStringLiteral("EUR")), ApplicationException);
}

} // namespace
} // namespace kvr
