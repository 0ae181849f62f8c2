// The cart step on the default skin: a dozen positions as tiles, the count and total, and the way on
// refused while the order holds no picture.
#include <cmath>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/kvr/gui/cart/frawarenkorbkvr.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/order/iauftragstatistikrechner.h"
#include "business/plugins/pluginrunsettings.h"
#include "gui/articlechoice/articlecatalogue.h"
#include "gui/articlechoice/fraartikelauspraegungauswahl.h"
#include "gui/articlechoice/fraartikelbrowser.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/frawarenkorbcontroller.h"
#include "gui/cart/frawarenkorbpluginpanel.h"
#include "gui/cart/frawarenkorbpositioneditingcontroller.h"
#include "gui/cart/imagelistview.h"
#include "gui/cart/positionimageeditor.h"
#include "gui/skin/skinguicontrol.h"
#include "gui/skin/skinguipaintbox.h"
#include "settings/application/applicationsettings.h"
#include "settings/plugins/plugininfocrawler.h"
#include "support/auftraghomefixture.h"
#include "support/plainrechner.h"
#include "support/preisfixture.h"
#include "support/scriptedprompter.h"
#include "support/skinclick.h"
#include "system/exception.h"

namespace kvr {
namespace {

using test::PlainRechner;

// Exercises the cart step on the real skin, from the positions of an order to the tiles, the
// editing in place and the pictures a plugin brings in. Tests fill an order, show the step, act
// through its list and its skin controls, and then read the result back from the order. The first
// fixture needs just generated pictures, while the plugin fixture runs on a prepared home and
// makes its step after that home exists. Both replace the process-wide default calculator and put
// the earlier one back. Thumbnails arrive in the background, so tests wait for them before they
// take a screenshot.
class WarenkorbStepTest : public testing::Test
{
protected:
    WarenkorbStepTest()
        : step(nullptr, QStringLiteral("FraAuftragWarenkorb"), QStringLiteral("TFraAuftragWarenkorbKvr"),
               QStringLiteral("layout_warenkorb.xml"), QStringLiteral("Warenkorb"), 0)
    {
        step.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        step.resize(1024, 700);
        step.SetAuftrag(&auftrag);
        // m_earlier was filled by its member initializer before this body runs, so it still holds
        // the calculator that is replaced here.
        IAuftragStatistikRechner::SetDefault(std::make_shared<PlainRechner>());
    }
    // The default is shared by the whole process, so a test that left its own behind would change
    // the sums of later tests.
    ~WarenkorbStepTest() override { IAuftragStatistikRechner::SetDefault(m_earlier); }

    std::shared_ptr<const IAuftragStatistikRechner> m_earlier = IAuftragStatistikRechner::Default();

public:
    /// A landscape picture of 600x400 or 400x600 that differs with `seed`.
    static QImage Picture(int seed)
    {
        // Even seeds give 600x400 and odd seeds 400x600, so a row of seeds mixes both
        // orientations. The plugin fixture calls this from outside the class, which is why it is
        // public and static.
        return Landscape(seed % 2 == 0 ? 600 : 400, seed % 2 == 0 ? 400 : 600, seed);
    }

protected:
    /// A landscape of sky, sun, hills and water that differs with `seed`.
    static QImage Landscape(int width, int height, int seed)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // Turns the colour circle by 47 degrees per seed: seed 1 gives 47, seed 8 gives 376 % 360
        // = 16. As 47 and 360 share no divisor, a hue comes back only after 360 seeds.
        const int hue = (seed * 47) % 360;
        QLinearGradient sky(0, 0, 0, height * 0.6);
        sky.setColorAt(0, QColor::fromHsv((hue + 200) % 360, 150, 230));
        sky.setColorAt(1, QColor::fromHsv((hue + 20) % 360, 90, 255));
        painter.fillRect(picture.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 230, 140));
        // The sun wanders from 0.2 to 0.7 of the width and starts over after six seeds.
        painter.drawEllipse(QPointF(width * (0.2 + 0.1 * (seed % 6)), height * 0.25), width * 0.08,
                            width * 0.08);
        // Paints from back to front: the base line sinks from 0.45 over 0.57 to 0.69 of the height
        // while the brightness falls from 150 over 115 to 80, so nearer hills cover farther ones.
        for (int layer = 0; layer < 3; ++layer) {
            QPainterPath hill;
            hill.moveTo(0, height);
            // The step is an integer division, so the width has to be at least 12 or x would stand
            // still. A width of 400 gives steps of 33 and a last point at 396.
            for (int x = 0; x <= width; x += width / 12)
                hill.lineTo(x, height * (0.45 + 0.12 * layer) +
                                   height * 0.08 * std::sin((x + seed * 60 + layer * 90) / (width / 4.0)));
            // Closes the gap that the rounded step can leave at the right edge before the outline
            // returns to the start.
            hill.lineTo(width, height);
            painter.setBrush(
                QColor::fromHsv((hue + 90 + layer * 15) % 360, 120 + layer * 30, 150 - layer * 35));
            painter.drawPath(hill);
        }
        // The water is painted last and partly transparent (alpha 200), so the feet of the hills
        // shimmer through the lowest 18 percent.
        painter.setBrush(QColor::fromHsv((hue + 190) % 360, 110, 170, 200));
        painter.drawRect(QRectF(0, height * 0.82, width, height * 0.18));
        return picture;
    }

    void AddPositions(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString file = folder.filePath(QStringLiteral("bild%1.jpg").arg(i));
            // The pictures are written as real files, because the thumbnails and the editor work
            // from the position's folder and file name.
            Landscape(i % 2 == 0 ? 600 : 400, i % 2 == 0 ? 400 : 600, i).save(file, "JPG", 90);
            auto position = std::make_unique<TAuftragPositionBild>();
            position->SetArtikelNr(QStringLiteral("1015"));
            position->SetBezeichnung(i % 3 == 0 ? QStringLiteral("Foto 10x15 matt")
                                                : QStringLiteral("Poster 20x30"));
            position->SetDirectory(folder.path());
            position->SetFilename(QFileInfo(file).fileName());
            // Position i gets i + 1 copies, so the quantities tell the positions apart and a
            // change to the wrong one is noticed.
            position->SetAnzahl(1 + i);
            position->SetPreis(i % 3 == 0 ? 0.19 : 4.99);
            // Ownership passes to the order here; the local pointer is empty afterwards.
            auftrag.Positionen().Add(std::move(position));
        }
    }

    // The order of these members matters: the step holds a pointer to the order and shows files
    // from the folder, so it is declared last and destroyed first.
    QTemporaryDir folder;
    TAuftrag auftrag;
    TFraAuftragWarenkorbKvr step;
};

TEST_F(WarenkorbStepTest, ShowsTheOrdersPositionsInLinesOfTheSkinsCount)
{
    AddPositions(12);
    step.ShowTask();
    // Loading runs beside the test; waiting here puts the finished pictures into the screenshot
    // below.
    step.Controller()->WaitForThumbnails();
    const TImageListView& list = step.Preview();
    ASSERT_EQ(list.Positions().size(), 12);
    EXPECT_EQ(list.Positioning().Count, 4);
    // With four tiles to a line, indexes 0 to 3 fill the first one and index 4 opens the second,
    // back at the left margin.
    EXPECT_EQ(list.Positions()[4]->pos(), QPoint(7, 100));
    // The rectangle follows from the skin's layout and the 1024x700 given in the constructor;
    // changing either one changes these numbers.
    EXPECT_EQ(list.geometry(), QRect(56, 104, 784, 480));
    // A plain click selects the tile, and the selection is what brings up the edit button.
    step.Preview().ClickPosition(*list.Positions()[5], Qt::NoModifier);
    EXPECT_TRUE(step.PaintBox()->FindControl(QStringLiteral("btnPositionAktuellEdit"))->Visible());

    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    // Saving does not create folders, so the path has to exist before the image is written.
    QDir().mkpath(screenshots);
    EXPECT_TRUE(step.grab().save(screenshots + QStringLiteral("cart.png")));
}

TEST_F(WarenkorbStepTest, GoesOnOnlyWithAPicture)
{
    int nexts = 0;
    step.OnNext = [&nexts](TFraAuftragTask&) { ++nexts; };
    step.ShowTask();
    // Has to be in place before NextClick, so that the refusal lands in its list of texts and can
    // be compared.
    test::ScriptedPrompter prompter;
    // The refusal may leave NextClick by SilentAbort or by a plain return; both are accepted, as
    // the count of calls to OnNext decides.
    try {
        step.NextClick();
    } catch (const SilentAbort&) {
    }
    EXPECT_EQ(nexts, 0);
    EXPECT_EQ(prompter.Texts(),
              QStringList{QStringLiteral("Bitte wählen Sie die gewünschten Produkte aus.")});
    // The order is filled without showing the step again, so the second click must look at the
    // order as it is then.
    AddPositions(1);
    step.NextClick();
    EXPECT_EQ(nexts, 1);
}

/// Keeps which pictures were opened and cancels every edit.
class CancellingEditor : public IPositionImageEditor
{
public:
    std::optional<TResult> Edit(const QString& fileName, const TArtikel*) override
    {
        // Notes the bare file name, which keeps the expected list independent of the temporary
        // folder.
        opened << QStringLiteral("edit ") + QFileInfo(fileName).fileName();
        return std::nullopt;
    }
    void View(const QString& fileName) override
    {
        opened << QStringLiteral("view ") + QFileInfo(fileName).fileName();
    }

    QStringList opened;
};

TEST_F(WarenkorbStepTest, ADoubleClickOrTheEditButtonOpensThePictureAndASystemPositionIsOnlyViewed)
{
    AddPositions(3);
    // Position 2 becomes a system position, so its double click has to end in View while its
    // neighbours go to Edit.
    auftrag.GetBildPositionen()[2]->SetSystemPosition(true);
    CancellingEditor editor;
    step.SetImageEditor(&editor);
    step.ShowTask();
    step.Controller()->WaitForThumbnails();
    TImageListView& list = step.Preview();
    list.PositionDblClick(*list.Positions()[0]);
    list.PositionDblClick(*list.Positions()[2]);
    // The edit button works on the selection, so tile 1 is chosen first; a position opened by an
    // earlier double click would show up as a wrong name in the list.
    list.ClickPosition(*list.Positions()[1], Qt::NoModifier);
    step.PaintBox()->FindControl(QStringLiteral("btnEdit"))->Click();
    EXPECT_EQ(editor.opened, (QStringList{QStringLiteral("edit bild0.jpg"), QStringLiteral("view bild2.jpg"),
                                          QStringLiteral("edit bild1.jpg")}));
    // An edit that returns no result must leave the position with its old file.
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->Filename(), QStringLiteral("bild0.jpg"));
}

TEST_F(WarenkorbStepTest, TheSelectedPositionsAreChangedInPlace)
{
    const auto katalog = test::ArticleChoiceCatalogue();
    step.SetKatalog(katalog);
    AddPositions(6);
    // The six positions start with the same article P1, so that afterwards a differing article can
    // come only from the edit.
    for (const auto& position : auftrag.GetBildPositionen())
        position->AssignArtikel(*katalog->FindArtikel(QStringLiteral("P1")));
    step.ShowTask();
    step.Controller()->WaitForThumbnails();
    TImageListView& list = step.Preview();
    const auto control = [this](const char* name) {
        return step.PaintBox()->FindControl(QString::fromLatin1(name));
    };
    EXPECT_FALSE(control("btnPositionAktuellEdit")->Visible()) << "nothing is selected";
    list.ClickPosition(*list.Positions()[1], Qt::NoModifier);
    // The control key adds to the selection instead of replacing it, so positions 1 and 2 are now
    // edited together.
    list.ClickPosition(*list.Positions()[2], Qt::ControlModifier);
    EXPECT_TRUE(control("btnPositionAktuellEdit")->Visible());

    control("btnPositionAktuellEdit")->Click();
    ASSERT_TRUE(step.PositionEditor()->Editing());
    EXPECT_TRUE(list.isHidden());
    // The selected positions hold 2 and 3 copies; the field starts with the 2 of position 1.
    EXPECT_EQ(step.AnzahlEdit().text(), QStringLiteral("2"));
    EXPECT_EQ(step.ArtikelBrowser().ArtikelNr(), QStringLiteral("P1"));
    // Position 2 already has 3 copies, so the new quantity is visible at position 1, while the
    // article and the codes prove the change at both.
    step.AnzahlEdit().setText(QStringLiteral("3"));
    step.ArtikelBrowser().SelectArtikel(QStringLiteral("POSTER-2030-GLANZ-XXL"));
    ASSERT_TRUE(step.AuspraegungAuswahl().HasArtikel());
    EXPECT_FALSE(step.AuspraegungAuswahl().isHidden());
    // Row 1 is the second choice of the new article. Row 0 keeps its default, which is why the
    // saved codes read "R0 AK".
    QComboBox& korrektur = step.AuspraegungAuswahl().ValueBox(1);
    korrektur.setCurrentIndex(korrektur.findText(QStringLiteral("Autokorrektur")));

    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(step.grab().save(screenshots + QStringLiteral("cart-position.png")));

    control("btnPositionAktuellSave")->Click();
    EXPECT_FALSE(step.PositionEditor()->Editing());
    EXPECT_FALSE(list.isHidden());
    const auto positions = auftrag.GetBildPositionen();
    // Walks over the unselected positions too: they must keep i + 1 copies, the article P1 and
    // empty codes.
    for (int i = 0; i < 6; ++i) {
        const bool changed = i == 1 || i == 2;
        EXPECT_EQ(positions[i]->Anzahl(), changed ? 3 : i + 1) << i;
        EXPECT_EQ(positions[i]->ArtikelNr(), QString::fromLatin1(changed ? "POSTER-2030-GLANZ-XXL" : "P1"))
            << i;
        EXPECT_EQ(positions[i]->AuspraegungCodes(), QString::fromLatin1(changed ? "R0 AK" : "")) << i;
    }
}

} // namespace
} // namespace kvr

namespace kvr {
namespace {

// Article 2020 is the default of the single category and the one the plugin's positions are
// expected to carry. 9000 serves as the system article for CD, base fee and delivery.
std::shared_ptr<const TArtikelKatalog> PluginCatalogue()
{
    static const char* const xml = R"(<artikelstamm version="1">
  <systemarticles><cd>9000</cd><basefee>9000</basefee><delivery>9000</delivery></systemarticles>
  <categories><category id="A" name="Abzüge" defaultartikel="2020"/></categories>
  <groups><group id="1" name="Abzüge"/></groups>
  <articles>
    <article number="2020" name="Fotoabzug 10x15 glänzend" dsc="2020" category="A" active="True"><group>1</group>
      <preis>0,19</preis><plugintitle>True</plugintitle><width>15</width><height>10</height></article>
    <article number="9000" name="System" dsc="9000" active="True" system="True"><group>1</group></article>
  </articles>
</artikelstamm>)";
    return test::LoadKatalog(QByteArray(xml));
}

/// The cart of the staged program with its sample plugin, over the shipped settings.
class WarenkorbPluginTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the home that the settings come from, so it runs before the step
        // is made. That is also why the step is a pointer here and not a plain member as in the
        // first fixture.
        AuftragHomeTest::SetUp();
        IAuftragStatistikRechner::SetDefault(std::make_shared<PlainRechner>());
        ASSERT_TRUE(pictures.isValid());
        for (int i = 0; i < 3; ++i) {
            const QString file = pictures.filePath(QStringLiteral("urlaub%1.jpg").arg(i + 1));
            ASSERT_TRUE(WarenkorbStepTest::Picture(i).save(file, "JPG", 90));
        }
        step = std::make_unique<TFraAuftragWarenkorbKvr>(
            nullptr, QStringLiteral("FraAuftragWarenkorb"), QStringLiteral("TFraAuftragWarenkorbKvr"),
            QStringLiteral("layout_warenkorb.xml"), QStringLiteral("Warenkorb"), 0);
        step->SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        step->resize(1024, 700);
        step->SetAuftrag(&auftrag);
        step->SetKatalog(PluginCatalogue());
        // The staged program folder is needed twice: here for the panel that finds the plugins,
        // and in the run settings below for starting one.
        step->PluginPanel().SetAppDir(QStringLiteral(KVR_PROGRAM_DIR));
        step->SetPluginRunSettings([](const TPluginInfo& plugin) {
            TPluginRunSettings settings = TPluginRunSettings::FromApplication(plugin);
            settings.appDir = QStringLiteral(KVR_PROGRAM_DIR);
            return settings;
        });
        // The sample plugin offers the pictures of this folder, so its window has to list the
        // three files written above.
        step->BrowseDirectory = pictures.path();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the step goes while the order and the home still exist, and the
        // base class clears the home last.
        step.reset();
        IAuftragStatistikRechner::SetDefault(m_earlier);
        AuftragHomeTest::TearDown();
    }

    QString Md5(const QString& file) const
    {
        // Upper-case hex digits, because the result is compared as text with the position's
        // Checksum.
        return QString::fromLatin1(
            QCryptographicHash::hash(test::ReadAll(file), QCryptographicHash::Md5).toHex().toUpper());
    }

    std::shared_ptr<const IAuftragStatistikRechner> m_earlier = IAuftragStatistikRechner::Default();
    QTemporaryDir pictures;
    TAuftrag auftrag;
    std::unique_ptr<TFraAuftragWarenkorbKvr> step;
};

TEST_F(WarenkorbPluginTest, TheSamplePluginsPicturesEnterTheCart)
{
    step->ShowTask();
    // The window must really be visible, since the test follows how it hides for the plugin and
    // comes back.
    step->show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    ASSERT_EQ(step->PluginPanel().Crawler().Count(), 1);
    ASSERT_TRUE(test::FindShownSkinControl(*step, QStringLiteral("cmdPluginBeispiel")).second)
        << "the installed plugin's run button is shown";
    EXPECT_FALSE(test::FindShownSkinControl(*step, QStringLiteral("cmdPluginBeispielInstall")).second);

    // The customer checks two of the three pictures in the plugin's window and takes them over.
    bool hideTimerRunning = false;
    // Noted from inside the timer and checked after the click, because the click returns only when
    // the plugin's window is closed.
    bool dialogSeen = false;
    QTimer driver;
    // The click further down blocks in the window's own event loop, so the customer's part is
    // played by a timer that ticks within that loop and must be started beforehand.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // As long as no modal window, or another one, is active the tick does nothing and the next
        // one looks again 20 ms later.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != QStringLiteral("BeispielDialog"))
            return;
        // Stopped before anything is touched, so that a later tick cannot operate the window a
        // second time.
        driver.stop();
        dialogSeen = true;
        hideTimerRunning = step->PluginHideTimer().isActive();
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        // Checks the first and third item and skips the middle one, so taking over the first two
        // or the whole list would be noticed.
        list->item(0)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);
        // One quantity for the whole selection; both positions are expected to carry this 2.
        dialog->findChild<QSpinBox*>()->setValue(2);
        dialog->adjustSize();
        EXPECT_TRUE(dialog->grab().save(screenshots + QStringLiteral("plugin_sample.png")));
        // Closes the plugin's window, which lets the blocked click return and the import run.
        dialog->findChild<QPushButton*>(QStringLiteral("btnUebernehmen"))->click();
    });
    driver.start(20);

    ASSERT_TRUE(test::ClickSkinControl(*step, QStringLiteral("cmdPluginBeispiel")));

    // Without this, a click that returned at once, with no window opened, would be harder to tell
    // from a failed import.
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(hideTimerRunning) << "the main window hides while the plugin's window stays up";
    EXPECT_FALSE(step->PluginHideTimer().isActive());
    EXPECT_TRUE(step->isVisible());
    const auto positions = auftrag.GetBildPositionen();
    ASSERT_EQ(positions.size(), 2u);
    const QString originals[] = {pictures.filePath(QStringLiteral("urlaub1.jpg")),
                                 pictures.filePath(QStringLiteral("urlaub3.jpg"))};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(positions[i]->ArtikelNr(), QStringLiteral("2020"));
        EXPECT_EQ(positions[i]->Text(), QFileInfo(originals[i]).completeBaseName());
        EXPECT_EQ(positions[i]->Anzahl(), 2);
        EXPECT_TRUE(positions[i]->SystemPosition());
        // The checksum must match the customer's file, and so must the bytes of the working copy
        // compared below.
        EXPECT_EQ(positions[i]->Checksum(), Md5(originals[i]));
        // Copied into the order's working folder before the plugin's own copies were cleared.
        EXPECT_EQ(positions[i]->FileState(), TAuftragPositionFileState::fsCopied);
        EXPECT_EQ(Md5(positions[i]->GetFullFileName()), Md5(originals[i]));
    }
    // The plugin's own temporary folder is emptied once its pictures have been taken over.
    EXPECT_TRUE(QDir(TApplicationSettings::HomeDir() + QStringLiteral("/plugins/beispiel/temp")).isEmpty());
    EXPECT_EQ(step->BrowseDirectory, pictures.path());
    step->Controller()->WaitForThumbnails();
    EXPECT_EQ(step->Preview().Positions().size(), 2);
    EXPECT_TRUE(step->grab().save(screenshots + QStringLiteral("plugin_cart.png")));
}

} // namespace
} // namespace kvr

namespace kvr {
namespace {

TEST_F(WarenkorbPluginTest, APluginTooOldIsNotRun)
{
    step->SetPluginRunSettings([](const TPluginInfo& plugin) {
        TPluginRunSettings settings = TPluginRunSettings::FromApplication(plugin);
        settings.appDir = QStringLiteral(KVR_PROGRAM_DIR);
        // Demands version 2.0 of the sample plugin, which the installed one does not reach, so the
        // click ends in a message.
        settings.pluginVersions = {
            TSystemSettingsPlugin{"beispiel", "Beispiel-Assistent", "", "2.0", "2.0", ""}};
        return settings;
    });
    step->ShowTask();
    step->show();
    test::ScriptedPrompter prompter;

    // No timer drives a window here, because none may open: a plugin that ran would block in this
    // call.
    ASSERT_TRUE(test::ClickSkinControl(*step, QStringLiteral("cmdPluginBeispiel")));

    EXPECT_EQ(prompter.Texts(),
              QStringList{"Die installierte Version von Beispiel-Assistent ist zu alt. Bitte "
                          "installieren Sie eine aktuelle Version."});
    EXPECT_TRUE(auftrag.Positionen().IsEmpty());
    EXPECT_FALSE(step->PluginHideTimer().isActive());
}

} // namespace
} // namespace kvr
