/*
 * Tests the index print step, which draws the chosen pictures as small images on numbered sheets
 * and adds each sheet to the order. One part drives the real options dialog and checks how source,
 * marking and sheet format depend on each other. The other part runs the controller with a
 * callback as dialog, a recording progress popup and an adder that appends to the order. Seven
 * small JPEG files serve as the folder's pictures, and the counter starts at 10, so that file
 * names and sheet numbers can be foretold.
 */
#include "gui/fileselection/auftragcustomindexcontroller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include "business/cart/istatuswindow.h"
#include "business/catalogue/artikel.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/fileselection/frmauftragcustomindexprintdlg.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

using Source = TIndexPrintSelection::Source;

// Builds paths only, numbered from 1, without creating files: prefix "f" and count 6 give
// /photos/f1.jpg to /photos/f6.jpg.
QStringList Names(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("/photos/%1%2.jpg").arg(prefix).arg(i);
    return names;
}

// The list in use sets the count, and the count sets the proposed format: 2 pictures choose button
// 0, 6 choose button 1 and 21 choose button 3.
TEST(IndexPrintDialogTest, SourceMarkedOnlyAndFormatFollowTheLists)
{
    TIndexPrintSelection selection;
    selection.folderAll = Names(QStringLiteral("f"), 6);
    selection.cartAll = Names(QStringLiteral("c"), 21);
    selection.cartMarked = Names(QStringLiteral("m"), 2);
    TFrmAuftragCustomIndexPrintDlg dialog(selection, Source::Folder);

    // The folder's marked list is empty (the file list had no focus): "nur markierte" is off.
    EXPECT_TRUE(dialog.Verzeichnis().isChecked());
    EXPECT_FALSE(dialog.MarkierungOnly().isEnabled());
    EXPECT_EQ(dialog.BildAnzahl().text(), QStringLiteral("6"));
    EXPECT_TRUE(dialog.FormatButton(1).isChecked());

    // The cart has two marked tiles: "nur markierte" is on, 2 x 2 suits them.
    dialog.Auftrag().click();
    EXPECT_TRUE(dialog.MarkierungOnly().isEnabled());
    EXPECT_TRUE(dialog.MarkierungOnly().isChecked());
    EXPECT_EQ(dialog.BildAnzahl().text(), QStringLiteral("2"));
    EXPECT_TRUE(dialog.FormatButton(0).isChecked());
    EXPECT_EQ(dialog.Selection().Files(), selection.cartMarked);

    // The box was ticked, so this click clears it and the dialog goes from the 2 marked pictures
    // to all 21 of the cart.
    dialog.MarkierungOnly().click();
    EXPECT_EQ(dialog.BildAnzahl().text(), QStringLiteral("21"));
    EXPECT_TRUE(dialog.FormatButton(3).isChecked());
    // A format chosen by hand replaces the proposal and has to survive the click on the CD cover
    // option that follows.
    dialog.FormatButton(2).click();
    dialog.CdCover().click();
    EXPECT_EQ(dialog.Selection().Format(), 2);
    EXPECT_TRUE(dialog.Selection().CdCover());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Indexprint wählen"));
    EXPECT_EQ(dialog.CdCover().toolTip(), QStringLiteral("IndexPrint auf das Format 12 x 12 anpassen"));

    dialog.show();
    QApplication::processEvents();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("index_print_dialog.png")));
}

// Keeps what a popup was told. It lives outside the popup because the popup is handed over as a
// unique_ptr and may be gone by the time a test looks at the results.
struct PopupLog
{
    QString title;
    QStringList texts;
    std::vector<int> progress;
    std::function<void()> cancel;
};

// Records titles, texts and progress instead of showing a window. It holds only a reference, so
// the log must outlive each popup.
class FakePopup : public IStatusWindow
{
public:
    explicit FakePopup(PopupLog& log) : m_log(log) {}
    void SetTitle(const QString& title) override { m_log.title = title; }
    void SetStatusText(const QString& text) override { m_log.texts << text; }
    void SetProgress(int percent) override { m_log.progress.push_back(percent); }
    void Show() override {}
    void Hide() override {}
    void SetOnCancel(std::function<void()> onCancel) override { m_log.cancel = std::move(onCancel); }

private:
    PopupLog& m_log;
};

class IndexControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The factory is global and captures this fixture, which is why TearDown has to replace
        // it; otherwise a later popup would write to a destroyed log.
        SetStatusWindowFactory([this] { return std::make_unique<FakePopup>(popup); });
        temp = dir.filePath(QStringLiteral("temp"));
        artikel.SetNumber(QStringLiteral("IDX"));
        artikel.SetWidth(15);
        artikel.SetHeight(10);
        QDir().mkpath(dir.filePath(QStringLiteral("photos")));
        for (int i = 0; i < 7; ++i) {
            QImage image(60, 40, QImage::Format_RGB32);
            // Hues from 0 to 240 in steps of 40 give each of the seven pictures its own colour.
            image.fill(QColor::fromHsv(i * 40, 200, 200));
            const QString name = dir.filePath(QStringLiteral("photos/p%1.jpg").arg(i));
            ASSERT_TRUE(image.save(name, "JPEG"));
            selection.folderAll << name;
        }
        // The counter holds the last number used, so the first sheet becomes number 11.
        counter.SetValue(10);
    }
    void TearDown() override { SetStatusWindowFactory({}); }

    /// The step's adding: a position of the sheet's own name at the end of the order.
    TAuftragCustomIndexController::AddImageFile Adder()
    {
        return [this](const QString& directory, const QString& name) {
            auto position = std::make_unique<TAuftragPositionBild>();
            position->SetDirectory(directory);
            position->SetFilename(name);
            auftrag.Positionen().Add(std::move(position));
        };
    }

    QTemporaryDir dir;
    QString temp;
    PopupLog popup;
    TArtikel artikel;
    TAuftrag auftrag;
    TAuftragFilenameNummernkreis counter;
    TIndexPrintSelection selection;
};

// Format 0 puts 2 x 2 pictures on a sheet, so seven pictures need two sheets, the second with
// three. They take the numbers 11 and 12, while the index in the name starts at 1.
TEST_F(IndexControllerTest, EverySheetBecomesASystemPositionUnderItsNumberedName)
{
    TAuftragCustomIndexController controller(temp, 100, 90);
    controller.SetOptionsDialog([](TIndexPrintSelection& s, Source source) {
        s.SelectSource(source);
        s.SetFormat(0);
        return true;
    });
    controller.Execute(selection, Source::Folder, artikel, auftrag, counter, Adder());

    ASSERT_EQ(auftrag.Positionen().Count(), 2);
    const auto images = auftrag.GetBildPositionen();
    EXPECT_EQ(images[0]->Filename(), QStringLiteral("11-Index1.jpg"));
    EXPECT_EQ(images[1]->Filename(), QStringLiteral("12-Index2.jpg"));
    for (const auto& position : images) {
        EXPECT_EQ(position->FileState(), TAuftragPositionFileState::fsCreated);
        EXPECT_TRUE(position->SystemPosition());
        // The article's 10 and 15 cm at 100 pixels per inch give 393.7 and 590.6, rounded to 394
        // and 591. The sheet stands upright although the article is wider than high.
        EXPECT_EQ(QImage(position->GetFullFileName()).size(), QSize(394, 591));
    }
    EXPECT_EQ(QDir(temp).entryList(QDir::Files),
              (QStringList{QStringLiteral("11-Index1.jpg"), QStringLiteral("12-Index2.jpg")}));
    EXPECT_EQ(popup.title, QStringLiteral("Index Print berechnen"));
    // The status text is the bare file name without its folder; p6.jpg is the seventh and last
    // picture.
    EXPECT_EQ(popup.texts.back(), QStringLiteral("p6.jpg"));
    EXPECT_EQ(popup.progress.back(), 100);
}

// Covers both ways out: the options dialog returning false, and the popup's cancel during drawing.
// Both end in SilentAbort, and afterwards order, temp folder and counter must be as before.
TEST_F(IndexControllerTest, CancellingTheQuestionOrTheDrawingLeavesNothing)
{
    TAuftragCustomIndexController controller(temp, 100, 90);
    controller.SetOptionsDialog([](TIndexPrintSelection&, Source) { return false; });
    EXPECT_THROW(controller.Execute(selection, Source::Folder, artikel, auftrag, counter, Adder()),
                 SilentAbort);

    // The popup's cancel arrives while the first sheet is drawn; its four pictures are done, the fifth not.
    controller.SetOptionsDialog([](TIndexPrintSelection& s, Source source) {
        s.SelectSource(source);
        s.SetFormat(0);
        return true;
    });
    // Declared outside the popup, so the count belongs to the test and not to a single window.
    std::atomic_int calls{0};
    SetStatusWindowFactory([this, &calls] {
        struct Cancelling : FakePopup
        {
            Cancelling(PopupLog& log, std::atomic_int& calls) : FakePopup(log), m_calls(calls) {}
            void SetProgress(int percent) override
            {
                FakePopup::SetProgress(percent);
                // Fires exactly once, on the third progress report, and only if a cancel callback
                // has been registered by then.
                if (++m_calls == 3 && popupCancel)
                    popupCancel();
            }
            void SetOnCancel(std::function<void()> onCancel) override
            {
                // The copy has to be taken before the next line moves the callback on to the base
                // class.
                popupCancel = onCancel;
                FakePopup::SetOnCancel(std::move(onCancel));
            }
            std::atomic_int& m_calls;
            std::function<void()> popupCancel;
        };
        return std::make_unique<Cancelling>(popup, calls);
    });
    EXPECT_THROW(controller.Execute(selection, Source::Folder, artikel, auftrag, counter, Adder()),
                 SilentAbort);
    EXPECT_TRUE(auftrag.Positionen().IsEmpty());
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A cancelled run must not use up numbers, so the next sheet would again be number 11.
    EXPECT_EQ(counter.Value(), 10);
}

TEST_F(IndexControllerTest, NoPicturesGiveTheMessageAndAnArticleWithoutSizeIsRefused)
{
    test::ScriptedPrompter prompter;
    TAuftragCustomIndexController controller(temp, 100, 90);
    // The dialog switches from the folder to the cart, whose lists are empty in this fixture, so
    // the folder's seven pictures do not count.
    controller.SetOptionsDialog([](TIndexPrintSelection& s, Source) {
        s.SelectSource(Source::Cart);
        return true;
    });
    // An empty source is no error: the message is shown and Execute returns normally.
    controller.Execute(selection, Source::Folder, artikel, auftrag, counter, Adder());
    EXPECT_EQ(prompter.Texts(),
              QStringList{QStringLiteral("Es wurden keine Positionen für den IndexPrint gefunden.")});

    artikel.SetWidth(0);
    // The source is still empty, so the exception shows that the article's size is checked before
    // the empty source would end the call with its message.
    EXPECT_THROW(controller.Execute(selection, Source::Folder, artikel, auftrag, counter, Adder()),
                 Exception);
    EXPECT_TRUE(auftrag.Positionen().IsEmpty());
}

} // namespace
} // namespace kvr
