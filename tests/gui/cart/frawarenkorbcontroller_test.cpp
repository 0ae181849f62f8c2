// The list controller: tiles follow the order's positions, and deleting a cover takes its pages and
// only the program's own files inside the temp folder with it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/frawarenkorbcontroller.h"
#include "gui/cart/frawarenkorbglobalimagecache.h"
#include "gui/cart/imagelistview.h"
#include "gui/cart/positionimageeditor.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguipaintbox.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

// The members are built in the order of their declaration: both folders exist before the
// controller is given their paths, and the controller is destroyed before the list and the order
// it works on.
class WarenkorbControllerTest : public testing::Test
{
protected:
    WarenkorbControllerTest()
        : m_controller(m_list, m_temp.filePath(QStringLiteral("temp")), m_program.path())
    {
        // The temp folder is one level below the test's own directory. That leaves room for a
        // sibling folder that lies outside it and is still removed after the test.
        QDir().mkpath(TempFolder());
        m_controller.SetAuftrag(&m_auftrag);
        m_controller.SetPriceCheck([](TAuftrag&) {});
        // The width decides how many tiles fit in a line, so it is fixed here for tests that check
        // positions.
        m_list.resize(600, 400);
    }

    QString TempFolder() const { return m_temp.filePath(QStringLiteral("temp")); }

    /// A position whose picture lies in `folder` as `name`.
    TAuftragPositionBild& Add(const QString& folder, const QString& name, TAuftragPositionFileState state,
                              int positionId = 0, int parentId = 0)
    {
        // The folder may be one that a test has only named so far, such as "outside".
        QDir().mkpath(folder);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // A real JPEG is written, because the thumbnails are read from the file.
        picture.save(folder + '/' + name, "JPG");
        auto position = std::make_unique<TAuftragPositionBild>();
        position->SetArtikelNr(QStringLiteral("1015"));
        position->SetBezeichnung(QStringLiteral("10x15"));
        position->SetAnzahl(1);
        position->SetDirectory(folder);
        position->SetFilename(name);
        position->SetFileState(state);
        position->SetPositionId(positionId);
        position->SetParentId(parentId);
        // The order owns the position from here on, so the reference must not be used after the
        // position is removed.
        return m_auftrag.Positionen().Add(std::move(position));
    }

    QTemporaryDir m_temp;
    QTemporaryDir m_program;
    TAuftrag m_auftrag;
    TImageListView m_list;
    TFraAuftragWarenkorbController m_controller;
};

TEST_F(WarenkorbControllerTest, ReplacedPositionGetsANewTileAndKeepsTheOthers)
{
    Add(TempFolder(), QStringLiteral("a.jpg"), TAuftragPositionFileState::fsCopied);
    TAuftragPositionBild& second =
        Add(TempFolder(), QStringLiteral("b.jpg"), TAuftragPositionFileState::fsCopied);
    m_controller.SyncPositions(false);
    // Thumbnails are finished separately from the tiles, so ThumbnailReady can be relied on only
    // after this wait.
    m_controller.WaitForThumbnails();
    ASSERT_EQ(m_list.Positions().size(), 2);
    QWidget* firstTile = m_list.Positions()[0];
    EXPECT_TRUE(dynamic_cast<TFraAuftragPosition*>(firstTile)->ThumbnailReady());

    auto replacement = second.Clone();
    // Read before the move below leaves the pointer empty.
    const QString newGuid = static_cast<TAuftragPositionBild&>(*replacement).Guid();
    // The clone was made first, because the original must not be touched after its removal.
    m_auftrag.Positionen().Remove(&second);
    m_auftrag.Positionen().Add(std::move(replacement));
    m_controller.SyncPositions(false);

    ASSERT_EQ(m_list.Positions().size(), 2);
    // The same widget address shows that the tile was kept and not rebuilt with equal content.
    EXPECT_EQ(m_list.Positions()[0], firstTile);
    EXPECT_EQ(dynamic_cast<TFraAuftragPosition*>(m_list.Positions()[1])->Guid(), newGuid);
    // The new tile takes the number of its place in the list, counted from 1, so the name of the
    // removed tile is used again.
    EXPECT_EQ(m_list.Positions()[1]->objectName(), QStringLiteral("frmPreview2"));
}

TEST_F(WarenkorbControllerTest, ThumbnailsOfAnotherListAreReused)
{
    TAuftragPositionBild& position =
        Add(TempFolder(), QStringLiteral("a.jpg"), TAuftragPositionFileState::fsCopied);
    m_controller.SyncPositions(false);
    m_controller.WaitForThumbnails();
    TFraAuftragWarenkorbGlobalImageCache cache;
    // The first list already holds a finished thumbnail of the same picture, which the second
    // controller can find through the cache.
    cache.RegisterListView(&m_list);
    TImageListView other;
    TFraAuftragWarenkorbController otherController(other, TempFolder(), m_program.path());
    otherController.SetGlobalImageCache(&cache);
    TFraAuftragPosition& tile = otherController.AddPreviewPosition(position);
    // There is no wait before this check: the thumbnail must be there as soon as
    // AddPreviewPosition returns.
    EXPECT_TRUE(tile.ThumbnailReady());
    EXPECT_EQ(tile.Thumbnail(), dynamic_cast<TFraAuftragPosition*>(m_list.Positions()[0])->Thumbnail());
}

// A file is deleted only if its state marks it as the program's own and its resolved path lies
// inside the temp folder. The pages below each break one of these conditions or meet both.
TEST_F(WarenkorbControllerTest, DeletingACoverDeletesItsPagesAndOnlyOwnFilesInTheTempFolder)
{
    const QString outside = m_temp.filePath(QStringLiteral("outside"));
    Add(TempFolder(), QStringLiteral("keep.jpg"), TAuftragPositionFileState::fsCopied);
    // Id 7 makes this the cover of the pages that follow with parent id 7.
    Add(TempFolder(), QStringLiteral("cover.jpg"), TAuftragPositionFileState::fsCreated, 7);
    Add(TempFolder(), QStringLiteral("page1.jpg"), TAuftragPositionFileState::fsCreated, 0, 7);
    // This is the customer's own file, so its state alone protects it.
    Add(outside, QStringLiteral("page2.jpg"), TAuftragPositionFileState::fsExternal, 0, 7);
    // The state would allow deletion here; the folder is what protects the file.
    Add(outside, QStringLiteral("page3.jpg"), TAuftragPositionFileState::fsCopied, 0, 7);
    // A name that climbs out of the temp folder.
    TAuftragPositionBild& climbing =
        Add(outside, QStringLiteral("page4.jpg"), TAuftragPositionFileState::fsCopied, 0, 7);
    // The directory now looks right, but together with the name the path leads to
    // outside/page4.jpg. Comparing the directory alone would delete that file.
    climbing.SetDirectory(TempFolder());
    climbing.SetFilename(QStringLiteral("../outside/page4.jpg"));
    m_controller.SyncPositions(false);
    m_controller.WaitForThumbnails();
    // Six positions give two tiles, for "keep" and for the cover, because pages have none.
    ASSERT_EQ(m_list.Positions().size(), 2);

    // Index 1 is the cover. Its four pages are not selected and have to go along with it.
    m_list.ClickPosition(*m_list.Positions()[1], Qt::NoModifier);
    m_controller.DeleteSelectedAndNotify();

    // One of six positions is left, so pages also leave the order when their file stays on disk.
    EXPECT_EQ(m_auftrag.GetBildPositionen().size(), 1u);
    EXPECT_EQ(m_list.Positions().size(), 1);
    EXPECT_TRUE(QFile::exists(TempFolder() + "/keep.jpg"));
    EXPECT_FALSE(QFile::exists(TempFolder() + "/cover.jpg"));
    EXPECT_FALSE(QFile::exists(TempFolder() + "/page1.jpg"));
    EXPECT_TRUE(QFile::exists(outside + "/page2.jpg"));
    EXPECT_TRUE(QFile::exists(outside + "/page3.jpg"));
    EXPECT_TRUE(QFile::exists(outside + "/page4.jpg"));
}

TEST_F(WarenkorbControllerTest, DeleteAllAsksFirst)
{
    Add(TempFolder(), QStringLiteral("a.jpg"), TAuftragPositionFileState::fsCopied);
    m_controller.SyncPositions(false);
    // The answers are used in order: the first call is refused and changes nothing, the second is
    // confirmed.
    test::ScriptedPrompter prompter({IPrompter::Answer::No, IPrompter::Answer::Yes});
    m_controller.DeleteAll();
    EXPECT_EQ(m_list.Positions().size(), 1);
    m_controller.DeleteAll();
    EXPECT_TRUE(m_list.Positions().isEmpty());
    EXPECT_TRUE(m_auftrag.GetBildPositionen().empty());
    // Both calls put the same question, so the refusal is not remembered.
    EXPECT_EQ(prompter.Texts(),
              QStringList(2, QStringLiteral("Wollen Sie den Inhalt des Warenkorbs wirklich entfernen?")));
}

TEST_F(WarenkorbControllerTest, UnreadableFileShowsTheNotAvailablePicture)
{
    // The replacement picture is looked for below the program folder, so the test builds its own
    // skin there.
    QDir().mkpath(m_program.filePath(QStringLiteral("skin")));
    QImage notAvailable(90, 90, QImage::Format_RGB32);
    notAvailable.fill(Qt::blue);
    notAvailable.save(m_program.filePath(QStringLiteral("skin/preview_na.jpg")), "JPG");
    TAuftragPositionBild& position =
        Add(TempFolder(), QStringLiteral("a.jpg"), TAuftragPositionFileState::fsCopied);
    // The valid JPEG is replaced by plain text. The file still exists under its name, so it is the
    // decoding that fails and not the search for the file.
    QFile::remove(position.GetFullFileName());
    QFile broken(position.GetFullFileName());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    m_controller.SyncPositions(false);
    m_controller.WaitForThumbnails();
    const auto* tile = dynamic_cast<TFraAuftragPosition*>(m_list.Positions()[0]);
    ASSERT_TRUE(tile->ThumbnailReady());
    // JPEG is lossy, so the blue is checked with a threshold and not for equality. The original
    // picture was red, so a high blue value can come only from the replacement.
    EXPECT_GT(qBlue(tile->Thumbnail().pixel(45, 45)), 200);
}

TEST_F(WarenkorbControllerTest, ADozenPositionsFillFourLines)
{
    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkYellow, Qt::darkCyan, Qt::magenta};
    for (int i = 0; i < 12; ++i) {
        TAuftragPositionBild& position =
            Add(TempFolder(), QStringLiteral("bild%1.jpg").arg(i), TAuftragPositionFileState::fsCopied);
        // Landscape and portrait pictures alternate, so both ways of fitting into the square
        // appear in the screenshot.
        QImage picture(i % 2 == 0 ? 300 : 200, i % 2 == 0 ? 200 : 300, QImage::Format_RGB32);
        picture.fill(colours[i % 6]);
        // Overwrites the small red picture from Add before the thumbnails are made.
        picture.save(position.GetFullFileName(), "JPG");
        position.SetBezeichnung(i % 3 == 0 ? QStringLiteral("Foto 10x15 matt")
                                           : QStringLiteral("Poster 20x30"));
        position.SetAnzahl(1 + i);
        position.SetPreis(i % 3 == 0 ? 0.19 : 4.99);
        position.SetPreisAktion(i == 4);
    }
    m_list.resize(620, 420);
    m_controller.SyncPositions(false);
    m_controller.WaitForThumbnails();
    ASSERT_EQ(m_list.Positions().size(), 12);
    EXPECT_EQ(m_list.Positions()[11]->pos(), QPoint(7 * 3 + 2 * 187, 300));
    m_list.ClickPosition(*m_list.Positions()[1], Qt::NoModifier);
    // Control adds to the selection, so the screenshot has two highlighted tiles, one of them with
    // the promotion mark.
    m_list.ClickPosition(*m_list.Positions()[4], Qt::ControlModifier);

    m_list.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    // The check covers the writing of the screenshot, not what it looks like.
    EXPECT_TRUE(m_list.grab().save(screenshots + QStringLiteral("positionlist.png")));
}

TEST_F(WarenkorbControllerTest, NewTilesTakeTheSkinsWidthAndColours)
{
    Add(TempFolder(), QStringLiteral("a.jpg"), TAuftragPositionFileState::fsCopied);
    // Set before SyncPositions, because the properties are applied when a tile is made.
    m_controller.SetTileProperties(
        {QStringLiteral("element.width=200"), QStringLiteral("element.color=$00FF0000"),
         QStringLiteral("element.colorSelected=clRed"), QStringLiteral("element.image.color=clWhite"),
         QStringLiteral("element.height=nothing")});
    m_controller.SyncPositions(false);
    const auto* tile = dynamic_cast<TFraAuftragPosition*>(m_list.Positions()[0]);
    // The width comes from the skin. "nothing" is not a number, so the height keeps its built-in
    // value.
    EXPECT_EQ(tile->size(), QSize(200, TFraAuftragPosition::TileHeight));
    // The hexadecimal colour is in the order blue, green, red, so FF in $00FF0000 stands for full
    // blue.
    EXPECT_EQ(tile->Color(), QColor(Qt::blue));
    EXPECT_EQ(tile->SelectedColor(), QColor(Qt::red));
    EXPECT_EQ(tile->ImageColor(), std::optional<QColor>(QColor(Qt::white)));
}

TEST_F(WarenkorbControllerTest, AnEditedPictureReplacesItsEarlierCopyUnderTheSameName)
{
    const QString outside = m_temp.filePath(QStringLiteral("outside"));
    TAuftragPositionBild& position =
        Add(outside, QStringLiteral("urlaub.jpg"), TAuftragPositionFileState::fsExternal);
    TAuftragFilenameNummernkreis counter;
    // The next number handed out is 7, which becomes the prefix of the saved copy.
    counter.SetValue(6);
    TFraAuftragPosition& tile = m_controller.AddPreviewPosition(position);
    QImage edited(60, 40, QImage::Format_RGB32);
    edited.fill(Qt::green);

    // The picture is saved without effects and with quality 90. The position then points to the
    // new copy in the temp folder, and the external original stays where it is.
    m_controller.SaveEditedImage(tile, edited, false, 90, counter);
    EXPECT_EQ(position.Directory(), TempFolder());
    EXPECT_EQ(position.Filename(), QStringLiteral("7-urlaub - Ausschnitt.jpg"));
    EXPECT_EQ(position.FileState(), TAuftragPositionFileState::fsCreated);
    EXPECT_EQ(position.Checksum().size(), 32);
    EXPECT_TRUE(QFile::exists(outside + "/urlaub.jpg"));

    // The file is now the program's own copy, so it keeps its 7 and takes no new number. The old
    // suffix is replaced, not repeated, and NC marks the effects.
    m_controller.SaveEditedImage(tile, edited, true, 90, counter);
    EXPECT_EQ(position.Filename(), QStringLiteral("7-urlaub - Ausschnitt NC.jpg"));
    // Saving without effects does not remove an NC that the name already has.
    m_controller.SaveEditedImage(tile, edited, false, 90, counter);
    EXPECT_EQ(position.Filename(), QStringLiteral("7-urlaub - Ausschnitt NC.jpg"));
    // Three saves leave one file, since each save removes the copy before it. Hidden files are
    // listed too, so a leftover under a hidden name would show up.
    EXPECT_EQ(QDir(TempFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("7-urlaub - Ausschnitt NC.jpg")});

    // A picture that cannot be written leaves the position and its file alone.
    EXPECT_THROW(m_controller.SaveEditedImage(tile, QImage(), false, 90, counter), ApplicationException);
    // The failed save must not have deleted the earlier copy first, or the position would point to
    // nothing.
    EXPECT_EQ(position.Filename(), QStringLiteral("7-urlaub - Ausschnitt NC.jpg"));
    EXPECT_TRUE(QFile::exists(position.GetFullFileName()));
    m_controller.WaitForThumbnails();
    EXPECT_TRUE(tile.ThumbnailReady());
}

TEST_F(WarenkorbControllerTest, TheDeleteKeyDeletesTheSelectionAndTheWheelScrollsByTwentyPixels)
{
    for (int i = 0; i < 9; ++i)
        Add(TempFolder(), QStringLiteral("bild%1.jpg").arg(i), TAuftragPositionFileState::fsCopied);
    // Nine tiles in three columns need three lines of 100 pixels, about twice the height of the
    // list, so there is something to scroll.
    m_list.resize(600, 150);
    m_controller.SyncPositions(false);
    m_controller.WaitForThumbnails();
    m_list.show();
    // Lets the list process its show and layout events before the range of the scroll bar is read.
    QApplication::processEvents();
    ASSERT_GT(m_list.verticalScrollBar()->maximum(), 20);

    // An angle of -120 is one notch of a usual wheel towards the user, which has to move the list
    // by 20 pixels.
    QWheelEvent down(QPointF(10, 10), m_list.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A scroll area receives wheel events through its viewport, while the key press below goes to
    // the list itself.
    QApplication::sendEvent(m_list.viewport(), &down);
    EXPECT_EQ(m_list.verticalScrollBar()->value(), 20);

    m_list.ClickPosition(*m_list.Positions()[0], Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&m_list, &key);
    EXPECT_EQ(m_list.Positions().size(), 8);
    EXPECT_EQ(m_auftrag.GetBildPositionen().size(), 8u);
    // The remaining tiles move up, so the former second tile now stands in the first place.
    EXPECT_EQ(m_list.Positions()[0]->pos(), QPoint(7, 0));
}

TEST_F(WarenkorbControllerTest, TheOrderTakesTheFirstProductLineAndDropsItWhenNoPositionHasOne)
{
    TAuftragPositionBild& plain =
        Add(TempFolder(), QStringLiteral("a.jpg"), TAuftragPositionFileState::fsCopied);
    TAuftragPositionBild& lined =
        Add(TempFolder(), QStringLiteral("b.jpg"), TAuftragPositionFileState::fsCopied);
    TAuftragPositionBild& other =
        Add(TempFolder(), QStringLiteral("c.jpg"), TAuftragPositionFileState::fsCopied);
    TProduktLinie line;
    line.SetId(QStringLiteral("PL1"));
    // The order has to keep PL1 for this position although the same object is changed to PL2 right
    // after.
    lined.SetProduktLinie(line);
    line.SetId(QStringLiteral("PL2"));
    other.SetProduktLinie(line);
    // The result tells whether the order changed. The first position has no line and is passed
    // over, so PL1 of the second wins over PL2 of the third.
    EXPECT_TRUE(m_controller.SyncProduktLinie());
    EXPECT_EQ(m_auftrag.ProduktLinie().Id(), QStringLiteral("PL1"));
    // Nothing has changed since the last call, so the result is false.
    EXPECT_FALSE(m_controller.SyncProduktLinie());

    m_auftrag.Positionen().Remove(&lined);
    m_auftrag.Positionen().Remove(&other);
    // Only the position without a line is left. Clearing the order's line also counts as a change.
    EXPECT_TRUE(m_controller.SyncProduktLinie());
    EXPECT_TRUE(m_auftrag.ProduktLinie().IsEmpty());
    m_controller.RememberPositionGuids();
    // The GUIDs of the two removed positions are not remembered.
    EXPECT_EQ(m_controller.RememberedGuids(), QStringList{plain.Guid()});
}

struct SavedNameCase
{
    const char* name;
    QString file;
    bool effects;
    // Files that already exist in the folder and block their names.
    QStringList taken;
    QString expected;
};

class WarenkorbSavedName : public testing::TestWithParam<SavedNameCase>
{
};

TEST_P(WarenkorbSavedName, DropsTheEarlierSuffixAndCountsTakenNames)
{
    const SavedNameCase& c = GetParam();
    QTemporaryDir folder;
    for (const QString& taken : c.taken) {
        // Opening for writing creates the file. It stays empty, because only its name matters.
        QFile file(folder.filePath(taken));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The method is static and depends on its arguments and the folder's content, so no controller
    // is needed.
    EXPECT_EQ(TFraAuftragWarenkorbController::MakeSavedName(c.file, QStringLiteral(" - Ausschnitt"),
                                                            c.effects, folder.path()),
              c.expected);
}

// The counter is inserted as " (1) " with a space on both sides, and effects add " NC". That
// explains the space before ".jpg" in "Taken" and the two spaces in "(1)  NC". Counting starts at
// 1, with the first free name taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarenkorbSavedName,
    testing::Values(
        SavedNameCase{
            "First", QStringLiteral("bild.jpg"), false, {}, QStringLiteral("bild - Ausschnitt.jpg")},
        SavedNameCase{
            "Effects", QStringLiteral("bild.jpg"), true, {}, QStringLiteral("bild - Ausschnitt NC.jpg")},
        // The earlier copy was deleted before the save, so its name is free again.
        SavedNameCase{"EditedAgain",
                      QStringLiteral("bild - Ausschnitt.jpg"),
                      false,
                      {},
                      QStringLiteral("bild - Ausschnitt.jpg")},
        SavedNameCase{"EarlierCounterAndEffects",
                      QStringLiteral("bild - Ausschnitt (2)  NC.jpg"),
                      false,
                      {},
                      QStringLiteral("bild - Ausschnitt NC.jpg")},
        SavedNameCase{"Taken",
                      QStringLiteral("bild.jpg"),
                      false,
                      {QStringLiteral("bild - Ausschnitt.jpg")},
                      QStringLiteral("bild - Ausschnitt (1) .jpg")},
        SavedNameCase{"TakenTwice",
                      QStringLiteral("bild.jpg"),
                      false,
                      {QStringLiteral("bild - Ausschnitt.jpg"), QStringLiteral("bild - Ausschnitt (1) .jpg")},
                      QStringLiteral("bild - Ausschnitt (2) .jpg")},
        SavedNameCase{"TakenWithEffects",
                      QStringLiteral("bild.jpg"),
                      true,
                      {QStringLiteral("bild - Ausschnitt NC.jpg")},
                      QStringLiteral("bild - Ausschnitt (1)  NC.jpg")}),
    [](const testing::TestParamInfo<SavedNameCase>& info) { return std::string(info.param.name); });

/// An editor that answers with a prepared picture, or cancels, and keeps what it was asked.
class FakeEditor : public IPositionImageEditor
{
public:
    std::optional<TResult> Edit(const QString& fileName, const TArtikel*) override
    {
        edited << fileName;
        return result;
    }
    void View(const QString& fileName) override { viewed << fileName; }

    // Empty by default, which stands for a cancelled edit, so a test that wants a save must set
    // it.
    std::optional<TResult> result;
    QStringList edited;
    QStringList viewed;
};

class WarenkorbEditTest : public WarenkorbControllerTest
{
protected:
    WarenkorbEditTest()
    {
        m_controller.SetImageEditor(&m_editor);
        m_controller.SetNummernkreis(&m_counter);
        // The key is the file extension without its dot. The low quality of 5 makes the saved file
        // clearly smaller than one saved at 90.
        m_controller.SetQualityFactors({{QStringLiteral("jpg"), QStringLiteral("5")}});
        // The next number handed out is 4; a test can also see from the value whether a number was
        // used.
        m_counter.SetValue(3);
    }

    /// A noisy picture, so that the JPEG quality shows in the file size.
    static QImage Noise()
    {
        // A plain area would compress to almost the same size at any quality, so the pixel values
        // are made to jump between neighbours.
        QImage image(200, 150, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
        return image;
    }

    FakeEditor m_editor;
    TAuftragFilenameNummernkreis m_counter;
};

TEST_F(WarenkorbEditTest, ADoubleClickEditsAndTheSavedCutOutIsTheProgramsOwnCopy)
{
    const QString outside = m_temp.filePath(QStringLiteral("outside"));
    TAuftragPositionBild& position =
        Add(outside, QStringLiteral("urlaub.jpg"), TAuftragPositionFileState::fsExternal);
    TFraAuftragPosition& tile = m_controller.AddPreviewPosition(position);
    m_editor.result = IPositionImageEditor::TResult{Noise(), false};
    // The double click goes through the list, so this also covers the controller's connection to
    // it.
    m_list.PositionDblClick(tile);

    EXPECT_EQ(m_editor.edited, QStringList{outside + "/urlaub.jpg"});
    EXPECT_EQ(position.Directory(), TempFolder());
    // The picture came from outside the temp folder, so its copy takes number 4, the one after 3.
    EXPECT_EQ(position.Filename(), QStringLiteral("4-urlaub - Ausschnitt.jpg"));
    EXPECT_EQ(position.FileState(), TAuftragPositionFileState::fsCreated);
    EXPECT_TRUE(QFile::exists(outside + "/urlaub.jpg"));
    // The quality of the system settings for ".jpg" (5 here) is the one used.
    const QString reference = m_temp.filePath(QStringLiteral("reference.jpg"));
    Noise().save(reference, "JPG", 90);
    // The same picture at quality 90 is the measure. A file below half its size cannot have been
    // saved with a similar quality.
    EXPECT_LT(QFileInfo(position.GetFullFileName()).size(), QFileInfo(reference).size() / 2);
    m_controller.WaitForThumbnails();
    EXPECT_TRUE(tile.ThumbnailReady());
}

TEST_F(WarenkorbEditTest, TheEditButtonEditsTheFirstSelectedTileWithEffectsMarked)
{
    TAuftragPositionBild& position =
        Add(TempFolder(), QStringLiteral("2-bild.jpg"), TAuftragPositionFileState::fsCopied);
    Add(TempFolder(), QStringLiteral("3-bild.jpg"), TAuftragPositionFileState::fsCopied);
    TSkinGuiPaintbox box;
    auto edit = std::make_shared<TSkinGuiButton>();
    // The controller finds the button by this name, so it has to be set before
    // ConnectToUiElements.
    edit->SetName(QStringLiteral("btnEdit"));
    box.AddControl(edit);
    int closed = 0;
    m_controller.SetOnCloseEditor([&closed] { ++closed; });
    m_controller.ConnectToUiElements(&box);
    m_controller.SyncPositions(false);
    // The click reports the closing of the in-place editor even with nothing selected, which is
    // why two clicks later count as 2.
    edit->Click();
    EXPECT_TRUE(m_editor.edited.isEmpty()) << "nothing is selected";
    dynamic_cast<TFraAuftragPosition*>(m_list.Positions()[0])->SetSelected(true);
    dynamic_cast<TFraAuftragPosition*>(m_list.Positions()[1])->SetSelected(true);
    m_editor.result = IPositionImageEditor::TResult{Noise(), true};
    edit->Click();
    EXPECT_EQ(closed, 2);
    // Two tiles are selected, but one click edits just the first of them.
    EXPECT_EQ(m_editor.edited.size(), 1);
    // The picture was already the program's own copy, so it keeps its prefix 2 and the counter is
    // not used.
    EXPECT_EQ(position.Filename(), QStringLiteral("2-bild - Ausschnitt NC.jpg"));
    EXPECT_FALSE(QFile::exists(TempFolder() + "/2-bild.jpg")) << "the earlier copy goes";
    m_controller.WaitForThumbnails();
}

TEST_F(WarenkorbEditTest, ACancelledEditChangesNothing)
{
    TAuftragPositionBild& position =
        Add(TempFolder(), QStringLiteral("2-bild.jpg"), TAuftragPositionFileState::fsCopied);
    TFraAuftragPosition& tile = m_controller.AddPreviewPosition(position);
    const QString checksum = position.Checksum();
    // The editor's result was not set, so this edit counts as cancelled.
    m_controller.EditPosition(tile);
    EXPECT_EQ(m_editor.edited.size(), 1);
    EXPECT_EQ(position.Filename(), QStringLiteral("2-bild.jpg"));
    EXPECT_EQ(position.FileState(), TAuftragPositionFileState::fsCopied);
    EXPECT_EQ(position.Checksum(), checksum);
    EXPECT_EQ(QDir(TempFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("2-bild.jpg")});
    // A number is not taken until there is something to save, so cancelling leaves no gap.
    EXPECT_EQ(m_counter.Value(), 3);
    m_controller.WaitForThumbnails();
}

TEST_F(WarenkorbEditTest, ASystemPositionIsOnlyViewed)
{
    TAuftragPositionBild& position =
        Add(TempFolder(), QStringLiteral("index.jpg"), TAuftragPositionFileState::fsCreated);
    // Set before the tile is made, so the tile is built from a system position.
    position.SetSystemPosition(true);
    TFraAuftragPosition& tile = m_controller.AddPreviewPosition(position);
    // A result is ready, so an edit started by mistake would change the file name checked at the
    // end.
    m_editor.result = IPositionImageEditor::TResult{Noise(), false};
    // For a system position the double click opens the viewer and not the editor.
    m_list.PositionDblClick(tile);
    EXPECT_EQ(m_editor.viewed, QStringList{TempFolder() + "/index.jpg"});
    EXPECT_TRUE(m_editor.edited.isEmpty());
    test::ScriptedPrompter prompter;
    // Called directly, the edit tells the user why it is refused and then throws SilentAbort,
    // which leaves the position unchanged.
    EXPECT_THROW(m_controller.EditPosition(tile), SilentAbort);
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Systemartikel können nicht bearbeitet werden.")});
    EXPECT_EQ(position.Filename(), QStringLiteral("index.jpg"));
    m_controller.WaitForThumbnails();
}

struct LargeFileCase
{
    const char* name;
    qint64 size;
    bool fromSelection;
};

class WarenkorbLargeFileTest : public WarenkorbControllerTest,
                               public testing::WithParamInterface<LargeFileCase>
{
};

// The limit itself is still read from the file: 30,000,000 bytes do not ask the selection,
// 30,000,001 do.
TEST_P(WarenkorbLargeFileTest, AFileAbove30MillionBytesTakesTheSelectionsThumbnail)
{
    TAuftragPositionBild& position =
        Add(TempFolder(), QStringLiteral("gross.jpg"), TAuftragPositionFileState::fsCopied);
    QFile file(position.GetFullFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Growing the file keeps the JPEG data at its start, so the case at the limit still has a
    // picture to read.
    ASSERT_TRUE(file.resize(GetParam().size)) << "a sparse file";
    file.close();
    QStringList asked;
    // Stands in for the file selection, records each name it is asked for and returns a picture
    // four times as wide as high.
    m_controller.SetLargeFileThumbnailSource([&asked](const QString& name) {
        asked << name;
        QImage wide(200, 50, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        return wide;
    });
    TFraAuftragPosition& tile = m_controller.AddPreviewPosition(position);
    m_controller.WaitForThumbnails();
    EXPECT_EQ(asked.size(), GetParam().fromSelection ? 1 : 0);
    ASSERT_TRUE(tile.ThumbnailReady());
    if (GetParam().fromSelection) {
        // Stretched onto the square, not fitted.
        EXPECT_EQ(tile.Thumbnail().size(), QSize(90, 90));
        // Fitted into the square, a 200 x 50 picture would be about 22 pixels high and leave bands
        // above and below. Blue in the corner and near the top edge shows that it was stretched.
        EXPECT_EQ(tile.Thumbnail().pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_EQ(tile.Thumbnail().pixelColor(45, 2), QColor(Qt::blue));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WarenkorbLargeFileTest,
                         testing::Values(LargeFileCase{"Above", 30'000'001, true},
                                         LargeFileCase{"Exactly", 30'000'000, false}),
                         [](const testing::TestParamInfo<LargeFileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WarenkorbControllerTest, ALargeFileTheSelectionHasNoThumbnailForIsRefused)
{
    TAuftragPositionBild& position =
        Add(TempFolder(), QStringLiteral("gross.jpg"), TAuftragPositionFileState::fsCopied);
    QFile file(position.GetFullFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(31'000'000));
    file.close();
    // A null picture means that the selection has no thumbnail for this file.
    m_controller.SetLargeFileThumbnailSource([](const QString&) { return QImage(); });
    // Caught by hand, because the content of the exception is checked and not just its type.
    try {
        m_controller.AddPreviewPosition(position);
        FAIL() << "added";
    } catch (const ApplicationException& e) {
        // The dump joins the message with the place it came from, so one text serves both checks.
        const QString dump = ExceptionDump(e).join('\n');
        EXPECT_TRUE(dump.contains(QStringLiteral(
            "Thumbnail konnte aus der Dateiauswahl nicht in den Warenkorb übernommen werden.")))
            << dump.toStdString();
        EXPECT_TRUE(dump.contains(QStringLiteral("TFraAuftragWarenkorbController.AddPreviewPosition")))
            << dump.toStdString();
    }
    // The refusal must not leave a tile without a picture in the list.
    EXPECT_TRUE(m_list.Positions().isEmpty());
}

} // namespace
} // namespace kvr
