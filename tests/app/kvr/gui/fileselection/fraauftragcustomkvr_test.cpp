// The file-selection step on the default skin: a folder of photos, adding the selection, all files or a
// dropped folder with their working copies, and the way back to the cart.
#include "app/kvr/gui/fileselection/fraauftragcustomkvr.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QValidator>

#include <QDomDocument>

#include <gtest/gtest.h>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/order/iauftragstatistikrechner.h"
#include "gui/articlechoice/fraartikelauspraegungauswahl.h"
#include "gui/articlechoice/fraartikelbrowser.h"
#include "gui/cart/frawarenkorbcontroller.h"
#include "gui/cart/frawarenkorbpositioneditingcontroller.h"
#include "gui/cart/imagelistview.h"
#include "gui/cart/positionimageeditor.h"
#include "gui/explorer/explorerfilelist.h"
#include "gui/explorer/explorerthumbnailloader.h"
#include "gui/explorer/fraauftragcustomexplorercommandcontroller.h"
#include "gui/skin/skinguicontrol.h"
#include "gui/skin/skinguipaintbox.h"
#include "settings/application/applicationsettings.h"
#include "support/auftraghomefixture.h"
#include "support/plainrechner.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

using test::PlainRechner;

// Exercises the file-selection step on the real skin: a folder of generated photos is browsed,
// files are chosen and added, and the order and the copies on disk are compared with the
// originals. The first fixture feeds the step a small catalogue and its own folders and answers
// the checks for space and picture size itself, so the results do not depend on the machine. The
// second runs on the settings of a prepared home to cover what comes from there. Windows that
// block are answered by a timer set before the call that opens them, and other messages are
// collected by a scripted prompter.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Two prints (one the default) and a poster with a choice of border.
QByteArray StepCatalogueXml()
{
    // Each article has its part: 1013 is the default the browser starts with, 2030 has a choice of
    // border, 1015 has none, and A10 and B10 belong to two product lines that must not meet in one
    // order.
    static const char* const xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<artikelstamm version="20260101000000">
  <systemarticles><cd>S1</cd><basefee>S1</basefee><delivery>S1</delivery></systemarticles>
  <categories>
    <category id="A" name="Linie A" defaultartikel="A10"/>
    <category id="B" name="Linie B" defaultartikel="B10"/>
  </categories>
  <groups><group id="2" name="Abzüge"/><group id="10" name="Poster"/></groups>
  <articles>
    <article number="1015" name="Foto 10x15 matt" dsc="1015" active="True"><group>2</group><preis>0,19</preis>
      <width>15</width><height>10</height></article>
    <article number="1013" name="Foto 10x13 glänzend" dsc="1013" active="True" default="True"><group>2</group>
      <preis>0,17</preis><width>13</width><height>10</height></article>
    <article number="2030" name="Poster 20x30" dsc="2030" active="True"><group>10</group><preis>4,5</preis>
      <width>30</width><height>20</height>
      <options type="Rand" title="Bildrand" default="R0">
        <value type="R0">ohne Rand</value>
        <value type="RW">weißer Rand</value>
      </options>
    </article>
    <article number="A10" name="Fotobuch A" dsc="A10" category="A" active="True"><group>10</group><preis>9</preis></article>
    <article number="B10" name="Leinwand B" dsc="B10" category="B" active="True"><group>10</group><preis>19</preis></article>
    <article number="S1" name="System" dsc="S1" active="True" system="True"><group>2</group></article>
  </articles>
</artikelstamm>)";
    return QByteArray(xml);
}

// Builds a new catalogue on each call, so a catalogue from one test is not shared with another.
std::shared_ptr<const TArtikelKatalog> ReadCatalogue(const QByteArray& xml)
{
    QDomDocument document;
    document.setContent(xml);
    auto katalog = std::make_shared<TArtikelKatalog>();
    katalog->ReadXml(document);
    return katalog;
}

// Handed to the step as a function and not as a catalogue, so the step fetches it when it needs
// it.
std::shared_ptr<const TArtikelKatalog> StepCatalogue()
{
    return ReadCatalogue(StepCatalogueXml());
}

/// The same with the default print offered as a book of 10 to 24 pages.
std::shared_ptr<const TArtikelKatalog> BookletCatalogue()
{
    // Works by replacing text, which would hit each occurrence of a tag, so both tags must appear
    // once in the base XML. "</articles>" does: "</systemarticles>" does not contain it.
    QByteArray xml = StepCatalogueXml();
    xml.replace("<groups>", R"(<booklets>
    <booklet id="B" title="Fotoheft" sourceArticle="1013" targetArticle="HEFT" targetArticlePage="SEITE"
             pagesMin="10" pagesMax="24" autoSuggest="True" optMode="out"/>
  </booklets>
  <groups>)");
    // HEFT and SEITE are the articles the booklet entry names for the book and its pages, so both
    // have to be in the catalogue.
    xml.replace(
        "</articles>",
        R"(<article number="HEFT" name="Fotoheft" dsc="HEFT" active="True" system="True"><preis>7,5</preis></article>
    <article number="SEITE" name="Heftseite" dsc="SEITE" active="True" system="True"><preis>0</preis></article>
  </articles>)");
    return ReadCatalogue(xml);
}

class FileSelectionStepTest : public testing::Test
{
protected:
    FileSelectionStepTest()
        : step(nullptr, QStringLiteral("FraAuftragCustom"), QStringLiteral("TFraAuftragCustomKvr"),
               QStringLiteral("layout_detail.xml"), QStringLiteral("Bilder auswählen"), 0)
    {
        photos = root.filePath(QStringLiteral("Fotos"));
        temp = root.filePath(QStringLiteral("work/temp/"));
        // Creates just the photo folder. The temp folder is left to the step, which must make it
        // before it copies.
        QDir().mkpath(photos);
        step.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        step.resize(1024, 700);
        step.SetAuftrag(&auftrag);
        step.SetKatalogSource(StepCatalogue);
        step.AddController().SetTempFolder(temp);
        step.AddController().SetProgramFolder(root.filePath(QStringLiteral("kalvaro")));
        step.AddController().SetWorkingFolder(root.filePath(QStringLiteral("work")));
        // Answers that there is room for any number of bytes, so a full disk on the test machine
        // cannot stop an import.
        step.AddController().SetSpaceCheck([](qint64) { return true; });
        step.AddController().SetStatusFactory({});
        // Gives the same answer for each picture, so the small generated photos bring up no
        // question about their size and tests can expect an empty prompter.
        step.AddController().SetSizeCheck(
            [](int, int, const TImageSizeArticle&, const QString&) { return 0; });
        // The earlier calculator was already saved by m_earlier's initializer, which runs before
        // this body.
        IAuftragStatistikRechner::SetDefault(std::make_shared<PlainRechner>());
    }
    ~FileSelectionStepTest() override { IAuftragStatistikRechner::SetDefault(m_earlier); }

    /// Photos with a sky, a hill and a sun, each in its own light.
    void MakePhotos(int count)
    {
        const QColor skies[] = {QColor(120, 170, 230), QColor(250, 180, 120), QColor(90, 110, 170),
                                QColor(170, 210, 240), QColor(230, 140, 160), QColor(140, 200, 190)};
        for (int i = 0; i < count; ++i) {
            // Indexes 2, 5, 8 and so on become portraits of 600x900, the others landscapes of
            // 900x600, so both orientations pass through the import.
            QImage photo(i % 3 == 2 ? 600 : 900, i % 3 == 2 ? 900 : 600, QImage::Format_RGB32);
            QPainter painter(&photo);
            painter.fillRect(photo.rect(), skies[i % 6]);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(60 + 20 * i, 140, 70));
            painter.drawEllipse(QPoint(photo.width() / 3, photo.height()), photo.width(), photo.height() / 2);
            painter.setBrush(QColor(255, 230, 120));
            painter.drawEllipse(QPoint(photo.width() * 3 / 4, photo.height() / 4), 60, 60);
            // Painting has to be finished before the image is written; the painter would otherwise
            // still be working on it during the save.
            painter.end();
            // The number is padded to two digits so that sorting by name is also sorting by
            // number: "Urlaub 02" stands before "Urlaub 10". Row 1 is therefore "Urlaub 02.jpg".
            photo.save(
                QDir(photos).filePath(QStringLiteral("Urlaub %1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'))),
                "JPEG");
        }
    }

    void Show()
    {
        // Opens the folder directly after the show instead of waiting for the timer that does so
        // half a second later; that way has a test of its own.
        step.ShowTask();
        step.BrowseToFolder(photos);
    }

    void SelectRows(const QList<int>& rows)
    {
        QStringList paths;
        // Rows count from 0 in the list's current sorting and must exist, as at() does not accept
        // an index outside the list.
        for (int row : rows)
            paths << step.FileList().Files().at(row);
        step.FileList().SelectFiles(paths);
    }

    // The members are destroyed from the bottom up, so the step goes before the order it points to
    // and before the folder that holds its files.
    std::shared_ptr<const IAuftragStatistikRechner> m_earlier = IAuftragStatistikRechner::Default();
    test::ScopedLog log;
    QTemporaryDir root;
    QString photos;
    QString temp;
    TAuftrag auftrag;
    TFraAuftragCustomKvr step;
};

TEST_F(FileSelectionStepTest, AddsTheSelectedPhotosAsPositionsWithWorkingCopies)
{
    MakePhotos(6);
    // Taken before the import, so the copy and the original can both be compared with the photo as
    // it was.
    const QByteArray before = ReadAll(QDir(photos).filePath(QStringLiteral("Urlaub 02.jpg")));
    test::ScriptedPrompter prompter;
    Show();
    ASSERT_EQ(step.FileList().Files().size(), 6);
    EXPECT_EQ(step.ArtikelBrowser().ArtikelNr(), QStringLiteral("1013"));
    EXPECT_EQ(step.FilesSelectedText(), QStringLiteral("0 Bilder ausgewählt"));
    // Leaves a gap between the rows, so the positions must follow the selection: rows 1 and 3 are
    // "Urlaub 02" and "Urlaub 04".
    SelectRows({1, 3});
    EXPECT_EQ(step.FilesSelectedText(), QStringLiteral("2 Bilder ausgewählt"));
    step.AnzahlEdit().setText(QStringLiteral("3"));
    step.btnAddClick();

    const auto positions = auftrag.GetBildPositionen();
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0]->FilenameOriginal(), QDir(photos).filePath(QStringLiteral("Urlaub 02.jpg")));
    EXPECT_EQ(positions[0]->Anzahl(), 3);
    EXPECT_EQ(positions[0]->ArtikelNr(), QStringLiteral("1013"));
    // The working copies are in the temp folder, byte for byte; the customer's photos are untouched.
    EXPECT_EQ(positions[0]->FileState(), TAuftragPositionFileState::fsCopied);
    EXPECT_TRUE(positions[0]->GetFullFileName().startsWith(temp))
        << positions[0]->GetFullFileName().toStdString();
    EXPECT_EQ(ReadAll(positions[0]->GetFullFileName()), before);
    EXPECT_EQ(ReadAll(positions[1]->GetFullFileName()),
              ReadAll(QDir(photos).filePath(QStringLiteral("Urlaub 04.jpg"))));
    EXPECT_EQ(ReadAll(QDir(photos).filePath(QStringLiteral("Urlaub 02.jpg"))), before);
    // The working copies belong in the temp folder; a seventh file here would mean that one was
    // written beside the photos.
    EXPECT_EQ(QDir(photos).entryList(QDir::Files).size(), 6);
    EXPECT_EQ(step.Preview().Positions().size(), 2);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.Texts().join('\n').toStdString();

    step.Controller()->WaitForThumbnails();
    // Two loaders work in the background, one for the cart's tiles and one for the file list. The
    // events are then processed so that finished pictures reach the widgets before the screenshot.
    step.FileList().Loader().WaitForDone();
    QApplication::processEvents();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(step.grab().save(screenshots + QStringLiteral("fileselection.png")));
}

TEST_F(FileSelectionStepTest, AddAllSelectsEveryFileAndAddAddsThem)
{
    MakePhotos(4);
    test::ScriptedPrompter prompter;
    Show();
    step.btnAddAllClick();
    EXPECT_EQ(step.FilesSelectedText(), QStringLiteral("4 Bilder ausgewählt"));
    // Marking the files must not touch the order; the positions appear with the click on the add
    // button that follows.
    EXPECT_EQ(auftrag.GetBildPositionCount(), 0);
    step.btnAddClick();
    EXPECT_EQ(auftrag.GetBildPositionCount(), 4);
    // The quantity was left as it was, which gives one copy for each of the four photos.
    EXPECT_EQ(auftrag.GetGesamtAnzahl(), 4);
}

/// Writes down what it was asked to open.
class RecordingImageEditor : public IPositionImageEditor
{
public:
    std::optional<TResult> Edit(const QString& fileName, const TArtikel*) override
    {
        // Keeps the full path, since the test wants to know that the customer's own file is shown
        // and not a copy.
        calls << QStringLiteral("edit ") + fileName;
        return std::nullopt;
    }
    void View(const QString& fileName) override { calls << QStringLiteral("view ") + fileName; }
    QStringList calls;
};

TEST_F(FileSelectionStepTest, ADoubleClickInTheFileListShowsThePictureInTheViewerAndAddsNothing)
{
    MakePhotos(3);
    RecordingImageEditor editor;
    step.SetImageEditor(&editor);
    Show();
    SelectRows({1});
    QListView& view = step.FileList().ThumbnailView();
    // Row 1 in column 0 of the view's model is the same file that Files() gives at index 1, which
    // the expected path relies on.
    const QModelIndex index = view.model()->index(1, 0);
    ASSERT_TRUE(index.isValid());
    // Emits the view's signal directly, so the test does not depend on where the tile is drawn.
    view.doubleClicked(index);
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("view ") + step.FileList().Files().at(1)});
    EXPECT_EQ(auftrag.GetBildPositionCount(), 0);
}

TEST_F(FileSelectionStepTest, TheQuantityTakesOneToThreeDigits)
{
    const QValidator* validator = step.AnzahlEdit().validator();
    ASSERT_NE(validator, nullptr);
    struct Case
    {
        QString text;
        QValidator::State state;
    };
    // "1000" and "a" must be Invalid rather than Intermediate, because a line edit accepts
    // intermediate text while typing and refuses invalid text.
    for (const Case& c : {Case{"1", QValidator::Acceptable}, Case{"999", QValidator::Acceptable},
                          Case{"1000", QValidator::Invalid}, Case{"a", QValidator::Invalid},
                          Case{"-1", QValidator::Invalid}}) {
        // validate takes both arguments by reference and may change them, so it gets copies and
        // the table stays constant.
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(validator->validate(text, position), c.state) << c.text.toStdString();
    }
}

TEST_F(FileSelectionStepTest, ADroppedFolderIsAddedLikeASelection)
{
    MakePhotos(3);
    // The folder also holds a text file. Three positions from four files prove that files which
    // are not pictures are left out.
    QFile note(QDir(photos).filePath(QStringLiteral("liesmich.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("keine Bilder");
    note.close();
    test::ScriptedPrompter prompter;
    step.ShowTask();
    // The events carry just a pointer to this data, so it has to live until both have been sent.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photos)});
    // A drop is offered only to a widget that has accepted the drag, so the enter event is sent
    // and checked first.
    QDragEnterEvent enter(QPoint(200, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&step, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&step, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(auftrag.GetBildPositionCount(), 3);
    for (const auto& position : auftrag.GetBildPositionen())
        EXPECT_EQ(position->FileState(), TAuftragPositionFileState::fsCopied);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(FileSelectionStepTest, DoneImportsAndGoesBackUnlessAFileIsMissing)
{
    MakePhotos(2);
    int done = 0;
    step.OnDone = [&done](TFraAuftragTask&) { ++done; };
    test::ScriptedPrompter prompter;
    Show();
    auto position = std::make_unique<TAuftragPositionBild>();
    position->SetArtikelNr(QStringLiteral("1015"));
    position->SetDirectory(photos + QLatin1Char('/'));
    position->SetFilename(QStringLiteral("gone.jpg"));
    // Add returns a reference to the object now owned by the order, which the test needs later to
    // remove this very position.
    TAuftragPositionBild& missing = auftrag.Positionen().Add(std::move(position));
    // The file gone.jpg was not written, so leaving must stop with one message that names its path
    // and without a call to OnDone.
    step.btnNextClick();
    EXPECT_EQ(done, 0);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(
        QStringLiteral("Die folgende benötigte Datei(en) sind nicht mehr vorhanden.")));
    EXPECT_TRUE(prompter.shown[0].text.endsWith(photos + QStringLiteral("/gone.jpg")));

    // With the broken position gone the same click succeeds, so it was the missing file that held
    // the step back.
    auftrag.Positionen().Remove(&missing);
    step.btnNextClick();
    EXPECT_EQ(done, 1);
    // Leaving stores the folder last browsed, from which a later visit can start.
    EXPECT_EQ(step.BrowseDirectory, photos);
}

// The expected size follows from the article: 10 cm are 10 / 2.54 * 300 = 1181 pixels and 13 cm
// are 1535, with the short side as the width. The three photos fit on one 2 x 2 sheet, hence one
// position.
TEST_F(FileSelectionStepTest, TheIndexPrintOfTheFolderBecomesASystemPositionOfTheChosenArticle)
{
    MakePhotos(3);
    test::ScriptedPrompter prompter;
    Show();
    step.AnzahlEdit().setText(QStringLiteral("1"));
    // The question is answered as it comes: the folder, all files, the suggested 2 x 2.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    step.btnIndexPrintClick();

    const auto positions = auftrag.GetBildPositionen();
    ASSERT_EQ(positions.size(), 1u) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(positions[0]->ArtikelNr(), QStringLiteral("1013"));
    EXPECT_EQ(positions[0]->Filename(), QStringLiteral("1-Index1.jpg"));
    // The sheet is made by the program and has no original, so its state is created and not
    // copied.
    EXPECT_EQ(positions[0]->FileState(), TAuftragPositionFileState::fsCreated);
    EXPECT_TRUE(positions[0]->SystemPosition());
    // An article 13 cm wide and 10 cm high at 300 dpi, its sides exchanged.
    EXPECT_EQ(QImage(positions[0]->GetFullFileName()).size(), QSize(1181, 1535));
    EXPECT_TRUE(positions[0]->GetFullFileName().startsWith(temp));
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.Texts().join('\n').toStdString();
}

TEST_F(FileSelectionStepTest, LeavingWithEnoughNewPrintsOffersTheBookAndYesMakesIt)
{
    // Replaces the fixture's catalogue before the step is shown, as the base catalogue has no
    // booklet and so nothing to offer.
    step.SetKatalogSource(BookletCatalogue);
    // Twelve prints lie within the booklet's 10 to 24 pages; they are all of article 1013, the
    // booklet's source.
    MakePhotos(12);
    int done = 0;
    step.OnDone = [&done](TFraAuftragTask&) { ++done; };
    test::ScriptedPrompter prompter;
    Show();
    step.btnAddAllClick();
    step.btnAddClick();
    ASSERT_EQ(auftrag.GetBildPositionen().size(), 12u) << prompter.Texts().join('\n').toStdString();
    // Remembered now, because making the book replaces the prints and position 0 is another one
    // afterwards.
    const QString firstCopy = auftrag.GetBildPositionen()[0]->GetFullFileName();

    // The offer comes with "JA" preselected; the cover text is typed and the book ordered.
    QString offered;
    // Runs inside the dialog that btnNextClick opens. The title is kept in a variable and compared
    // after the return, when the dialog may be gone.
    QTimer::singleShot(0, [&offered] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        offered = dialog->windowTitle();
        dialog->findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setText(QStringLiteral("Sommer"));
        // Ends the dialog; without it btnNextClick would not return.
        dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    step.btnNextClick();

    EXPECT_EQ(offered, QStringLiteral("Bilder als Fotoheft bestellen"));
    EXPECT_EQ(done, 1);
    const auto positions = auftrag.GetBildPositionen();
    // The twelve prints are now pages, and the book itself stands in front of them: 12 + 1 = 13.
    ASSERT_EQ(positions.size(), 13u);
    EXPECT_EQ(positions[0]->ArtikelNr(), QStringLiteral("HEFT"));
    EXPECT_EQ(positions[0]->ArtikelSeitePositionCnt(), 12);
    // The book has no source file, so this field carries the typed title in quotation marks.
    EXPECT_EQ(positions[0]->FilenameOriginal(), QStringLiteral("\"Sommer\""));
    // Pages are tied to their book by its position id, not by their place in the list.
    EXPECT_EQ(positions[1]->ParentId(), positions[0]->PositionId());
    EXPECT_TRUE(positions[0]->Filename().contains(QStringLiteral("-KVR_001_FTB_00_PAGEDUMMY")));
    // The prints' working copies are gone; the customer's photos stay.
    EXPECT_FALSE(QFileInfo::exists(firstCopy));
    EXPECT_EQ(QDir(photos).entryList(QDir::Files).size(), 12);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.Texts().join('\n').toStdString();
}

TEST_F(FileSelectionStepTest, HalfASecondAfterTheShowTheBrowseFolderIsOpened)
{
    MakePhotos(2);
    // Set before ShowTask, and BrowseToFolder is not called, so the folder can be opened only by
    // the step itself.
    step.BrowseDirectory = photos;
    step.ShowTask();
    EXPECT_TRUE(step.AfterShowTimer().isActive());
    EXPECT_TRUE(step.AfterShowTimer().isSingleShot());
    EXPECT_EQ(step.AfterShowTimer().interval(), 500);
    QEventLoop loop;
    // The step listens to the same timeout. The queued connection lets quit run after the signal's
    // direct receivers are done, so the folder is already open when the loop ends.
    QObject::connect(&step.AfterShowTimer(), &QTimer::timeout, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    loop.exec();
    EXPECT_EQ(step.GetCurrentFolder(), photos);
    EXPECT_EQ(step.FileList().Files().size(), 2);
}

TEST_F(FileSelectionStepTest, AnArticleWithOptionsShowsThemAndItsPositionsTakeTheChosenCodes)
{
    MakePhotos(1);
    test::ScriptedPrompter prompter;
    Show();
    // The default print has no options, so the panel starts hidden and the later change can be
    // seen.
    EXPECT_TRUE(step.Options().isHidden());
    ASSERT_TRUE(step.ArtikelBrowser().SelectArtikel(QStringLiteral("2030")));
    EXPECT_FALSE(step.Options().isHidden());
    ASSERT_EQ(step.Options().RowCount(), 1);
    // Picks the entry by its text; the position then stores the short code that belongs to it,
    // "RW" and not the default "R0".
    step.Options().ValueBox(0).setCurrentIndex(
        step.Options().ValueBox(0).findText(QStringLiteral("weißer Rand")));
    step.btnAddAllClick();
    step.btnAddClick();
    ASSERT_EQ(auftrag.GetBildPositionCount(), 1);
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->ArtikelNr(), QStringLiteral("2030"));
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->AuspraegungCodes(), QStringLiteral("RW"));
    // Going back to an article without options must hide the panel again.
    ASSERT_TRUE(step.ArtikelBrowser().SelectArtikel(QStringLiteral("1015")));
    EXPECT_TRUE(step.Options().isHidden());
}

TEST_F(FileSelectionStepTest, TheFirstPositionOfAProductLineNarrowsTheArticlesAndKeepsTheChosenOne)
{
    MakePhotos(1);
    test::ScriptedPrompter prompter;
    Show();
    // The order is still empty, so an article of either product line can be chosen.
    ASSERT_TRUE(step.ArtikelBrowser().SelectArtikel(QStringLiteral("A10")));
    step.btnAddAllClick();
    step.btnAddClick();
    ASSERT_EQ(auftrag.GetBildPositionCount(), 1);
    // The line comes from the category of the first position's article: A10 belongs to category A.
    EXPECT_EQ(auftrag.ProduktLinie().Id(), QStringLiteral("A"));
    EXPECT_EQ(step.ArtikelBrowser().ArtikelNr(), QStringLiteral("A10"));
    // SelectArtikel returns false for an article that is not offered, so this shows that line B
    // has left the list.
    EXPECT_FALSE(step.ArtikelBrowser().SelectArtikel(QStringLiteral("B10")));
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.Texts().join('\n').toStdString();
}

TEST_F(FileSelectionStepTest, AnArticleOfAnotherProductLineIsRefused)
{
    MakePhotos(1);
    auto position = std::make_unique<TAuftragPositionBild>();
    position->SetArtikelNr(QStringLiteral("A10"));
    position->SetDirectory(photos + QLatin1Char('/'));
    position->SetFilename(QStringLiteral("Urlaub 01.jpg"));
    // Put into the order directly and not through the step, so line A is already taken before the
    // step is shown.
    auftrag.Positionen().Add(std::move(position));
    test::ScriptedPrompter prompter;
    Show();
    // B10 can still be chosen here, unlike after an add through the step, so the refusal has to
    // come from the add button.
    ASSERT_TRUE(step.ArtikelBrowser().SelectArtikel(QStringLiteral("B10")));
    step.btnAddAllClick();
    step.btnAddClick();
    // The order is unchanged: the one position is A10, and no part of the refused selection was
    // added.
    EXPECT_EQ(auftrag.GetBildPositionCount(), 1);
    EXPECT_EQ(prompter.Texts(),
              QStringList{QStringLiteral("Der Artikel der Produktlinie Linie B kann nicht hinzugefügt "
                                         "werden, da im Auftrag bereits Artikel der Produktlinie "
                                         "Linie A vorhanden sind.")});
}

TEST_F(FileSelectionStepTest, TheListsSkinCommandsSortAndSwitchTheView)
{
    MakePhotos(3);
    Show();
    // The list already sorts by name, so the same command again turns the direction round and
    // "Urlaub 03" comes first.
    step.SkinCommand(TFraAuftragCustomExplorerCommandController::SortCommand(TExplorerSorting::FileName), {});
    EXPECT_EQ(step.ExplorerSettings().SortDirection, TExplorerSortDirection::Descending);
    EXPECT_TRUE(step.FileList().Files().first().endsWith(QStringLiteral("Urlaub 03.jpg")));
    step.SkinCommand(TFraAuftragCustomExplorerCommandController::DisplayCommand(TExplorerDisplay::Details),
                     {});
    EXPECT_EQ(step.ExplorerSettings().Display, TExplorerDisplay::Details);
    EXPECT_EQ(step.FileList().Display(), TExplorerDisplay::Details);
}

TEST_F(FileSelectionStepTest, ClosingTheProgramAsksAboutTheCartAndACancelKeepsItOpen)
{
    MakePhotos(1);
    {
        // Serves the import alone and ends with this block, before the prompter with the prepared
        // answer takes its place.
        test::ScriptedPrompter prompter;
        Show();
        step.btnAddAllClick();
        step.btnAddClick();
    }
    ASSERT_EQ(auftrag.GetBildPositionCount(), 1);
    // Holds a single answer, Cancel, for the one question that closing is expected to ask.
    test::ScriptedPrompter prompter({test::ScriptedPrompter::Answer::Cancel});
    bool canClose = true;
    // The first argument tells closing the program (true) from replacing the order (false). The
    // answer comes back in canClose, which starts as true so that a change is visible.
    step.CloseQuery(true, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(prompter.shown.size(), 1);
    // The folder is remembered even though the closing was cancelled.
    EXPECT_EQ(step.BrowseDirectory, photos);
    // A new order replacing this one asks nothing.
    canClose = true;
    step.CloseQuery(false, canClose);
    EXPECT_TRUE(canClose);
    // Still the one question from before, so the second call asked nothing although the cart is
    // not empty.
    EXPECT_EQ(prompter.shown.size(), 1);
}

TEST_F(FileSelectionStepTest, TheSelectedTilesQuantityIsEditedInPlace)
{
    MakePhotos(2);
    test::ScriptedPrompter prompter;
    Show();
    step.btnAddAllClick();
    step.btnAddClick();
    ASSERT_EQ(step.Preview().Positions().size(), 2);
    ASSERT_NE(step.PositionEditor(), nullptr);
    step.Preview().ClickPosition(*step.Preview().Positions()[0], Qt::NoModifier);
    step.PositionEditor()->BeginEdit();
    EXPECT_TRUE(step.PositionEditor()->Editing());
    // The fields of the position take the place of the list while the edit lasts.
    EXPECT_TRUE(step.Preview().isHidden());
    QLineEdit* anzahl = step.findChild<QLineEdit*>(QStringLiteral("edtPositionAktuellAnzahl"));
    // findChild gives null when no edit of that name exists; stopping here avoids using it.
    ASSERT_NE(anzahl, nullptr);
    anzahl->setText(QStringLiteral("5"));
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(step.grab().save(screenshots + QStringLiteral("fileselection-edit.png")));
    step.PositionEditor()->SaveEdit();
    EXPECT_FALSE(step.PositionEditor()->Editing());
    // The edit reaches just the tile that was clicked: 5 copies there, 1 at its neighbour, 6 in
    // total.
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->Anzahl(), 5);
    EXPECT_EQ(auftrag.GetBildPositionen()[1]->Anzahl(), 1);
    EXPECT_EQ(auftrag.GetGesamtAnzahl(), 6);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.Texts().join('\n').toStdString();
}

TEST_F(FileSelectionStepTest, CancelGoesBackWithoutImporting)
{
    MakePhotos(1);
    int done = 0;
    step.OnDone = [&done](TFraAuftragTask&) { ++done; };
    EXPECT_TRUE(step.CanCancelAction());
    // Works without the step having been shown. It reports through OnDone, the same callback that
    // the way onwards uses, so the owner returns to the cart in both cases.
    step.CancelAction();
    EXPECT_EQ(done, 1);
}

} // namespace
} // namespace kvr

namespace kvr {
namespace {

/// The step over the program's own settings as shipped: their temp folder, file types and system.
class FileSelectionStepSettingsTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        // The base class has to come first, since it prepares the home and the settings the step
        // reads.
        test::AuftragHomeTest::SetUp();
        IAuftragStatistikRechner::SetDefault(std::make_shared<PlainRechner>());
    }
    void TearDown() override
    {
        // The calculator goes back before the base class takes the home away, the reverse of
        // SetUp.
        IAuftragStatistikRechner::SetDefault(m_earlier);
        test::AuftragHomeTest::TearDown();
    }

    std::shared_ptr<const IAuftragStatistikRechner> m_earlier = IAuftragStatistikRechner::Default();
};

TEST_F(FileSelectionStepSettingsTest, UnderWineTheIndexPrintIsHiddenAndPicturesGetCopiesInTheTempFolder)
{
    // Any number other than 0 would do; it makes visible that InitializeTask starts the count
    // again.
    TApplicationSettings::Instance().Nummernkreis().SetValue(7);
    QTemporaryDir photos;
    // The size check is not replaced in this test, so the photo is large enough for the default
    // print to pass without a question.
    QImage photo(2400, 1800, QImage::Format_RGB32);
    photo.fill(QColor(120, 170, 230));
    ASSERT_TRUE(photo.save(QDir(photos.path()).filePath(QStringLiteral("a.jpg")), "JPEG"));
    TAuftrag auftrag;
    TFraAuftragCustomKvr step(nullptr, QStringLiteral("FraAuftragCustom"),
                              QStringLiteral("TFraAuftragCustomKvr"), QStringLiteral("layout_detail.xml"),
                              QStringLiteral("Bilder auswählen"), 0);
    step.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
    step.resize(1024, 700);
    step.SetAuftrag(&auftrag);
    step.SetKatalogSource(StepCatalogue);
    // The one check replaced here; temp folder, file types and size check are those of the
    // program.
    step.AddController().SetSpaceCheck([](qint64) { return true; });
    // Must come before the import: the count starts again from 0, so the first copy is number 1
    // and is named "1-a.jpg".
    step.InitializeTask();
    EXPECT_EQ(TApplicationSettings::Instance().Nummernkreis().Value(), 0);

    struct Case
    {
        int osKind;
        bool visible;
    };
    // Kind 4 hides the button and kind 0 shows it. The step is hidden and shown again in each
    // round, because the button is set on showing, and the loop leaves kind 0 for the import
    // below.
    for (const Case& c : {Case{4, false}, Case{0, true}}) {
        TApplicationSettings::Instance().SetOsKind(c.osKind);
        step.ShowTask();
        const auto button = step.PaintBox()->FindControl(QStringLiteral("btnIndexPrint"));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->Visible(), c.visible) << c.osKind;
        step.HideTask();
    }

    test::ScriptedPrompter prompter;
    step.ShowTask();
    step.BrowseToFolder(photos.path());
    step.btnAddAllClick();
    step.btnAddClick();
    ASSERT_EQ(auftrag.GetBildPositionCount(), 1);
    const auto position = auftrag.GetBildPositionen()[0];
    // No folder was given to the step, so the copy must lie where the settings say.
    EXPECT_EQ(position->Directory(), TApplicationSettings::Instance().GetTempDir());
    EXPECT_EQ(position->Filename(), QStringLiteral("1-a.jpg"));
    // The copy must match the photo byte for byte, so the picture was copied as a file and not
    // saved anew as a JPEG.
    EXPECT_EQ(ReadAll(position->GetFullFileName()),
              ReadAll(QDir(photos.path()).filePath(QStringLiteral("a.jpg"))));
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.Texts().join('\n').toStdString();
}

} // namespace
} // namespace kvr
