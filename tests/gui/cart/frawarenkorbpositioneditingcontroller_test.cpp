// The cart's in-place editor: what it shows of the first selected position, when it refuses to open or
// to save, a system position edited alone, and the real image size question before an article change.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QValidator>

#include <gtest/gtest.h>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/articlechoice/articlecatalogue.h"
#include "gui/articlechoice/artikelbrowsermodel.h"
#include "gui/articlechoice/fraartikelauspraegungauswahl.h"
#include "gui/articlechoice/fraartikelbrowser.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/frawarenkorbpositioneditingcontroller.h"
#include "gui/cart/imagelistview.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguipaintbox.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

using A = IPrompter::Answer;

// Builds the cart step by hand, with plain widgets and skin controls under the names the
// controller is tested with, and connects a controller to it. Each test fills the order and the
// tile list through Add, opens the editor with BeginEdit, changes the widgets as a user would and
// closes with SaveEdit or EndEdit. Results are read from the positions themselves and from two
// counters fed by the controller's callbacks.
class PositionEditingTest : public testing::Test
{
protected:
    PositionEditingTest()
    {
        // m_editor already exists at this point, because members are initialised before the
        // constructor body runs. The object names therefore have to be set before
        // ConnectToUiElements below, which is the call that throws when a required control is not
        // available.
        m_list->setObjectName(QStringLiteral("sbPreview"));
        m_anzahl->setObjectName(QStringLiteral("edtPositionAktuellAnzahl"));
        m_browser->setObjectName(QStringLiteral("FraPositionAktuellArtikelBrowser"));
        m_options->setObjectName(QStringLiteral("FraPositionAktuellArtikelAuspraegung"));
        for (const char* name : {"btnPositionAktuellEdit", "btnPositionAktuellSave", "lblPositionAktuell",
                                 "lblPositionAktuellArtikel", "lblPositionAktuellAnzahl"}) {
            auto button = std::make_shared<TSkinGuiButton>();
            button->SetName(QString::fromLatin1(name));
            m_paintBox->AddControl(button);
        }
        m_browser->SetKatalog(m_katalog);
        m_browser->SetAuftrag(&m_auftrag);
        m_editor.SetAuftrag(&m_auftrag);
        // Stands in for the real price check and only counts its calls, so a test can tell how
        // often a save asked for one.
        m_editor.SetPriceCheck([this](TAuftrag&) { ++m_priceChecks; });
        m_editor.SetSizeThresholds(TImageThresholds{100, 50, 80});
        m_editor.SetOnChanged([this] { ++m_changes; });
        m_editor.ConnectToUiElements(*m_paintBox);
    }

    /// A position of `nr` on a real picture of that size, with a selected tile.
    TAuftragPositionBild& Add(const char* nr, QSize size = {1200, 800}, bool system = false,
                              const char* codes = "")
    {
        // The count is read before the position is added, so the files are named 0.jpg, 1.jpg and
        // so on. After the positions are cleared the numbering starts again and the old files are
        // overwritten.
        const QString name = QStringLiteral("%1.jpg").arg(m_auftrag.Positionen().Count());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(m_files.filePath(name), "JPG");
        auto position = std::make_unique<TAuftragPositionBild>();
        // The result is dereferenced without a check, so `nr` has to be an article of the test
        // catalogue.
        const TArtikel* artikel = m_katalog->FindArtikel(QString::fromLatin1(nr));
        position->AssignArtikel(*artikel);
        position->SetAnzahl(2);
        position->SetSystemPosition(system);
        position->SetAuspraegungCodes(QString::fromLatin1(codes));
        position->SetDirectory(m_files.path() + '/');
        position->SetFilename(name);
        // The order takes ownership here. The tile below gets only a plain pointer to the
        // position, so a test that empties both must drop the tiles before the positions.
        TAuftragPositionBild& added = m_auftrag.Positionen().Add(std::move(position));
        m_list->AddPosition(std::make_unique<TFraAuftragPosition>(QImage(), &added));
        // The list owns the tile once it is added, so it is fetched again as the last entry to
        // select it. Every added position starts out selected; tests that need another state
        // deselect it themselves.
        dynamic_cast<TFraAuftragPosition*>(m_list->Positions().last())->SetSelected(true);
        return added;
    }

    bool Visible(const char* name) const
    {
        // The skin controls are looked up in the paint box by name. The result is not checked for
        // null, so only names registered in the fixture's constructor may be passed.
        return m_paintBox->FindControl(QString::fromLatin1(name))->Visible();
    }

    std::shared_ptr<const TArtikelKatalog> m_katalog = test::ArticleChoiceCatalogue();
    QTemporaryDir m_files;
    TAuftrag m_auftrag;
    // Parent of all the widgets below, which it deletes. It is declared after m_auftrag and is
    // therefore destroyed first, so the widgets are gone before the order they point to.
    QWidget m_step;
    TImageListView* m_list = new TImageListView(&m_step);
    QLineEdit* m_anzahl = new QLineEdit(&m_step);
    TFraArtikelBrowser* m_browser = new TFraArtikelBrowser(&m_step);
    TFraArtikelAuspraegungAuswahl* m_options = new TFraArtikelAuspraegungAuswahl(&m_step);
    TSkinGuiPaintbox* m_paintBox = new TSkinGuiPaintbox(&m_step);
    // Declared after the widgets, so it is built when they exist and destroyed while they still
    // do.
    TFraAuftragWarenkorbPositionEditingController m_editor{m_step};
    int m_priceChecks = 0;
    int m_changes = 0;
};

TEST_F(PositionEditingTest, AMissingControlIsReported)
{
    // The paint box is the only child of this widget and holds no controls, so neither the list
    // and input widgets nor the skin buttons can be found.
    QWidget bare;
    TSkinGuiPaintbox box(&bare);
    TFraAuftragWarenkorbPositionEditingController editor(bare);
    try {
        editor.ConnectToUiElements(box);
        FAIL() << "connected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TFraAuftragWarenkorbPositionEditingController.ConnectToUiElements "
                                 "failed cause one of the required controls was not available"));
    }
}

TEST_F(PositionEditingTest, OpeningShowsTheFirstSelectedPositionInPlaceOfTheList)
{
    // The two codes stand for the two options in order: RW is read back below as "weißer Rand" at
    // index 0, KK as "keine Korrektur" at index 1.
    Add("POSTER-2030-GLANZ-XXL", {1200, 800}, false, "RW KK");
    // A second selected position with a different article, so that the checks below prove the
    // editor shows the first one and not the last.
    Add("P1");
    m_editor.UpdateControls();
    EXPECT_TRUE(Visible("btnPositionAktuellEdit"));
    EXPECT_FALSE(Visible("btnPositionAktuellSave"));

    m_editor.BeginEdit();
    EXPECT_TRUE(m_editor.Editing());
    EXPECT_FALSE(m_editor.SystemMode());
    EXPECT_EQ(m_anzahl->text(), QStringLiteral("2"));
    EXPECT_EQ(m_browser->ArtikelNr(), QStringLiteral("POSTER-2030-GLANZ-XXL"));
    ASSERT_TRUE(m_options->HasArtikel());
    EXPECT_EQ(m_options->ValueText(0), QStringLiteral("weißer Rand"));
    EXPECT_EQ(m_options->ValueText(1), QStringLiteral("keine Korrektur"));
    // The step is never shown, so isVisible() would be false for its children whatever the
    // controller did. isHidden() gives each widget's own state and can tell the two apart.
    EXPECT_TRUE(m_list->isHidden());
    EXPECT_FALSE(m_anzahl->isHidden());
    EXPECT_FALSE(m_browser->isHidden());
    EXPECT_FALSE(m_options->isHidden());
    EXPECT_FALSE(m_browser->IsReadOnly());
    EXPECT_FALSE(Visible("btnPositionAktuellEdit"));
    for (const char* name : {"btnPositionAktuellSave", "lblPositionAktuell", "lblPositionAktuellArtikel",
                             "lblPositionAktuellAnzahl"})
        EXPECT_TRUE(Visible(name)) << name;

    // Another article shows its own options, or none.
    m_browser->SelectArtikel(QStringLiteral("P2"));
    EXPECT_FALSE(m_options->HasArtikel());
    EXPECT_TRUE(m_options->isHidden());

    m_editor.EndEdit();
    EXPECT_FALSE(m_list->isHidden());
    EXPECT_TRUE(m_anzahl->isHidden());
    EXPECT_FALSE(Visible("lblPositionAktuell"));
}

TEST_F(PositionEditingTest, TheQuantityTakesOneToThreeDigits)
{
    Add("P1");
    m_editor.BeginEdit();
    int at = 0;
    for (const auto& [text, accepted] : std::vector<std::pair<QString, bool>>{
             {"1", true}, {"999", true}, {"1000", false}, {"1a", false}, {"-1", false}}) {
        // validate() takes the text and the cursor position by non-const reference, so it needs a
        // copy it may change.
        QString input = text;
        // Only Acceptable counts as taken; a text the validator calls Intermediate is expected to
        // be as unfit as an Invalid one.
        EXPECT_EQ(m_anzahl->validator()->validate(input, at) == QValidator::Acceptable, accepted)
            << text.toStdString();
    }
}

// With `positions` 0 the test still adds one position and then deselects it, so the refusal comes
// from the empty selection and not from an empty list.
struct RefusalCase
{
    const char* name;
    bool withSystem;
    int positions;
    const char* message;
};

class PositionEditingRefusalTest : public PositionEditingTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PositionEditingRefusalTest, OpeningIsRefused)
{
    const RefusalCase& c = GetParam();
    // Only the second position (i == 1) can be a system position. The first selected one is then
    // ordinary, so the refusal requires BeginEdit to look past the position it would show.
    for (int i = 0; i < c.positions; ++i)
        Add("P1", {1200, 800}, c.withSystem && i == 1);
    if (c.positions == 0)
        Add("P1");
    if (c.positions == 0)
        dynamic_cast<TFraAuftragPosition*>(m_list->Positions().first())->SetSelected(false);
    test::ScriptedPrompter prompter;
    // The user sees exactly one message, and SilentAbort then carries the refusal to the caller.
    EXPECT_THROW(m_editor.BeginEdit(), SilentAbort);
    EXPECT_EQ(prompter.Texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(m_editor.Editing());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionEditingRefusalTest,
    testing::Values(
        RefusalCase{"NothingSelected", false, 0, "Bitte wählen Sie die zu bearbeitenden Positionen aus."},
        RefusalCase{"SystemAmongOthers", true, 2,
                    "Systempositionen dürfen nicht gleichzeitig mit anderen Positionen bearbeitet werden."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Each row spoils one input of an otherwise valid edit: the quantity text, the chosen article or
// the value of the second option.
struct SaveRefusalCase
{
    const char* name;
    const char* anzahl;
    bool clearArtikel;
    bool clearOption;
    const char* message;
};

class PositionSaveRefusalTest : public PositionEditingTest,
                                public testing::WithParamInterface<SaveRefusalCase>
{
};

TEST_P(PositionSaveRefusalTest, SavingIsRefusedAndNothingChanges)
{
    const SaveRefusalCase& c = GetParam();
    TAuftragPositionBild& position = Add("POSTER-2030-GLANZ-XXL", {1200, 800}, false, "RW AK");
    m_editor.BeginEdit();
    // setText() is not held back by the line edit's validator, so even "" and "0" get through to
    // SaveEdit and its own checks.
    m_anzahl->setText(QString::fromLatin1(c.anzahl));
    if (c.clearOption)
        m_options->ValueBox(1).setCurrentIndex(-1);
    // ARTGRP10 is a row of the browser's model but does not count as an article, so with it
    // current SaveEdit reports that none was chosen.
    if (c.clearArtikel)
        m_browser->Combo().setCurrentIndex(m_browser->Model().FindRow(QStringLiteral("ARTGRP10")));
    test::ScriptedPrompter prompter;
    EXPECT_THROW(m_editor.SaveEdit(), SilentAbort);
    EXPECT_EQ(prompter.Texts(), QStringList{QString::fromUtf8(c.message)});
    // The editor stays open after a refusal, so the input can be corrected and saved again.
    EXPECT_TRUE(m_editor.Editing());
    // In the article and option cases the quantity "3" is valid by itself, yet the position keeps
    // 2. All inputs must therefore be checked before the first one is written.
    EXPECT_EQ(position.Anzahl(), 2);
    EXPECT_EQ(position.ArtikelNr(), QStringLiteral("POSTER-2030-GLANZ-XXL"));
    EXPECT_EQ(position.AuspraegungCodes(), QStringLiteral("RW AK"));
    EXPECT_EQ(m_changes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionSaveRefusalTest,
    testing::Values(SaveRefusalCase{"NoQuantity", "", false, false, "Es wurde keine Anzahl eingegeben."},
                    SaveRefusalCase{"ZeroQuantity", "0", false, false,
                                    "Bitte geben Sie einen Wert größer 0 ein."},
                    SaveRefusalCase{"NoArticle", "3", true, false, "Es wurde kein Artikel ausgewählt."},
                    SaveRefusalCase{"OptionWithoutValue", "3", false, true, "Bitte wählen Sie eine Option."}),
    [](const testing::TestParamInfo<SaveRefusalCase>& info) { return std::string(info.param.name); });

TEST_F(PositionEditingTest, SavingWritesQuantityArticleAndOptionsIntoEverySelectedPosition)
{
    TAuftragPositionBild& first = Add("POSTER-2030-GLANZ-XXL", {1200, 800}, false, "RW AK");
    TAuftragPositionBild& second = Add("P1");
    m_editor.BeginEdit();
    m_anzahl->setText(QStringLiteral("5"));
    // Only the first option changes, so RW becomes R0 and the untouched AK is written back with
    // it: "R0 AK".
    m_options->ValueBox(0).setCurrentIndex(m_options->ValueBox(0).findText(QStringLiteral("ohne Rand")));
    m_editor.SaveEdit();
    EXPECT_FALSE(m_editor.Editing());
    EXPECT_EQ(m_changes, 1);
    // The second position started as P1 and takes over article and options too, not just the
    // quantity.
    for (const TAuftragPositionBild* position : {&first, &second}) {
        EXPECT_EQ(position->Anzahl(), 5);
        EXPECT_EQ(position->ArtikelNr(), QStringLiteral("POSTER-2030-GLANZ-XXL"));
        EXPECT_EQ(position->AuspraegungCodes(), QStringLiteral("R0 AK"));
    }
    // Two price checks for the two saved positions, whereas the change callback above ran once for
    // the whole save.
    EXPECT_EQ(m_priceChecks, 2);
}

TEST_F(PositionEditingTest, ATooSmallPictureIsAskedAboutAndSkippedOrStopsTheRest)
{
    for (const auto& [answer, secondChanged] :
         std::vector<std::pair<A, bool>>{{A::Ok, true}, {A::Cancel, false}}) {
        // Tiles go first, because they point to the positions that the next line destroys. Both
        // rounds share one fixture, so each has to start from an empty list.
        m_list->ClearPositions();
        m_auftrag.Positionen().Clear();
        // The small picture has to come first: only then does Cancel at its question leave the
        // large one still to be saved, and so able to show that the rest was stopped.
        TAuftragPositionBild& small = Add("P1", {100, 80});
        TAuftragPositionBild& large = Add("P1", {1600, 1100});
        m_editor.BeginEdit();
        m_anzahl->setText(QStringLiteral("4"));
        ASSERT_TRUE(m_browser->SelectArtikel(QStringLiteral("P2")));
        test::ScriptedPrompter prompter({answer});
        // Returns normally for both answers. Unlike a refused input, Cancel does not throw here,
        // and an exception would fail the test.
        m_editor.SaveEdit();
        // One question for two pictures: the 1600x1100 one is large enough and passes unasked.
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_TRUE(
            prompter.shown[0].text.contains(QStringLiteral("ist für das Format Poster 20x30 zu klein.")))
            << prompter.shown[0].text.toStdString();
        // The skipped or stopped picture keeps everything, its quantity included.
        EXPECT_EQ(small.ArtikelNr(), QStringLiteral("P1"));
        EXPECT_EQ(small.Anzahl(), 2);
        EXPECT_EQ(large.ArtikelNr(), QString::fromLatin1(secondChanged ? "P2" : "P1"));
        // With Ok the small picture is skipped and the large one gets P2 and quantity 4; with
        // Cancel it stays at P1 and 2, as it was.
        EXPECT_EQ(large.Anzahl(), secondChanged ? 4 : 2);
    }
}

TEST_F(PositionEditingTest, ASystemPositionIsEditedAloneAndKeepsItsArticle)
{
    TAuftragPositionBild& system = Add("S1", {1200, 800}, true);
    m_editor.BeginEdit();
    EXPECT_TRUE(m_editor.SystemMode());
    EXPECT_TRUE(m_browser->IsReadOnly());
    EXPECT_EQ(m_browser->ReadOnlyEdit().text(), QStringLiteral("System"));

    // Add also selects the new tile, so the selection grows while the editor is open. SaveEdit
    // must look at the selection again and not rely on what BeginEdit accepted.
    TAuftragPositionBild& other = Add("P1");
    {
        test::ScriptedPrompter prompter;
        EXPECT_THROW(m_editor.SaveEdit(), SilentAbort);
        EXPECT_EQ(prompter.Texts(),
                  QStringList{QStringLiteral(
                      "Die Systemposition kann nicht auf andere Positionen übernommen werden.")});
    }
    // The refused save left the editor open, so the same edit goes on once the system position is
    // again the only one selected.
    dynamic_cast<TFraAuftragPosition*>(m_list->Positions().last())->SetSelected(false);
    m_anzahl->setText(QStringLiteral("7"));
    m_editor.SaveEdit();
    EXPECT_EQ(system.Anzahl(), 7);
    EXPECT_EQ(system.ArtikelNr(), QStringLiteral("S1"));
    EXPECT_EQ(other.Anzahl(), 2);
    EXPECT_FALSE(m_editor.Editing());
}

} // namespace
} // namespace kvr
