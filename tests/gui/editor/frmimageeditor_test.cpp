// The image editor on real JPEG files: the saved picture against the image core's own operations, the
// start frame, zoom bounds, the size check of a crop, refused effects, brightness, reset, the area tools
// driven by the mouse, and the screenshots of the crop frame and of an effect.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <Magick++.h>

#include "business/catalogue/artikel.h"
#include "business/image/imagefilter.h"
#include "business/image/magickimageio.h"
#include "gui/editor/frmimageeditor.h"
#include "gui/editor/frmimageeditorbrightness.h"
#include "gui/editor/frmimageeditorredeye.h"
#include "gui/editor/frmimageeditortextinput.h"
#include "gui/editor/imageeditorbrightnesscontroller.h"
#include "gui/editor/imageeditorredeyeinputcontroller.h"
#include "gui/editor/imageeditortextinputcontroller.h"
#include "gui/editor/imageviewerpaintbox.h"
#include "support/photojpeg.h"
#include "support/scriptedprompter.h"
#include "support/sendmouse.h"

namespace kvr {
namespace {

// Gives each test its own temporary folder for the pictures, plus helpers that open an editor,
// drag with the mouse and name screenshots.
class FrmImageEditorTest : public testing::Test
{
protected:
    // Without the folder no picture could be written, so the test stops here and its body does not
    // run.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Writes a generated picture and returns its path. A failure is reported with EXPECT because
    // ASSERT can only be used in functions that return void.
    QString Jpeg(const QString& name, int width, int height, int orientation = 0)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(test::WriteJpeg(path, test::PhotoLike(width, height), orientation));
        return path;
    }

    /// An editor of a fixed size, shown, with the pointer left alone.
    std::unique_ptr<TFrmImageEditor> Editor(const QString& file, int angle = 0,
                                            const TArtikel* artikel = nullptr)
    {
        auto editor = std::make_unique<TFrmImageEditor>();
        editor->SetCursorControl(m_cursor);
        // The size is set before the file is opened, so each test has its picture laid out for the
        // same window and display coordinates stay comparable.
        editor->resize(1000, 700);
        editor->OpenForEdit(file, angle, artikel);
        editor->show();
        return editor;
    }

    // Sends a press, a move to the midpoint, a move to the end and a release there. From (0,0) to
    // (100,60) the moves go to (50,30) and (100,60), so the tool sees a drag in steps and the
    // release adds no further distance.
    static void Drag(QWidget* box, QPoint from, QPoint to)
    {
        test::SendMouse(box, QEvent::MouseButtonPress, from);
        test::SendMouse(box, QEvent::MouseMove, (from + to) / 2);
        test::SendMouse(box, QEvent::MouseMove, to);
        test::SendMouse(box, QEvent::MouseButtonRelease, to);
    }

    // Returns the path for a picture in the build folder, not in the temporary one, so the
    // screenshots outlive the test. The folder is created on demand; mkpath also succeeds when it
    // already exists.
    static QString Screenshot(const QString& name)
    {
        const QString folder = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
        QDir().mkpath(folder);
        return folder + name;
    }

    QTemporaryDir m_dir;
    // A member of the fixture, so it outlives the editors, which are locals of the tests.
    TImageEditorNoCursorControl m_cursor;
};

// Runs the same operations twice, once through the editor and once directly on the file, and
// compares the pixels. The editor inverts before the crop and the reference after it, which gives
// the same picture because inverting treats each pixel on its own.
TEST_F(FrmImageEditorTest, SavedPictureEqualsTheImageCoresOperationsOnTheFullFile)
{
    const QString file = Jpeg(QStringLiteral("foto.jpg"), 1200, 800);
    auto editor = Editor(file);
    editor->Rotate();
    editor->ApplyColourFilter(TImageEditColourFilter::Invert);
    const TImageRect& image = editor->ImageRect();
    // The four margins differ, so mixing up two sides would change the crop.
    editor->SetCropFrame({image.left + 30, image.top + 40, image.right - 50, image.bottom - 20});
    // Read before Save(), which crops the document; afterwards the rectangle would no longer refer
    // to the uncropped picture.
    const TImageRect crop = editor->CropRectInImage();
    editor->Save();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_TRUE(editor->EffectsApplied());
    const QImage result = editor->Result();

    Magick::Image expected;
    TMagickImageIo::Read(expected, file);
    expected.rotate(90);
    expected.crop(Magick::Geometry(crop.Width(), crop.Height(), crop.left, crop.top));
    // A crop leaves the old canvas and offset in the image; repage() drops them, so the reference
    // is a plain picture of the crop's size.
    expected.repage();
    TImageFilter filter;
    filter.Invert(expected);
    const QImage reference = TMagickImageIo::ToQImage(expected, QImage::Format_RGB888);
    ASSERT_EQ(result.size(), reference.size());
    // The turn makes 1200x800 into 800x1200. The window is only 700 high, so a crop of more than
    // 1000 rows shows that the rectangle counts picture pixels and not display pixels.
    EXPECT_GT(crop.Width(), 600);
    EXPECT_GT(crop.Height(), 1000);
    // Exact equality leaves no room for a lossy step or for work on a reduced copy.
    EXPECT_TRUE(result == reference);
}

TEST_F(FrmImageEditorTest, LargePictureIsShownReducedAndSavedAtFullSize)
{
    const QString file = Jpeg(QStringLiteral("gross.jpg"), 4000, 3000);
    auto editor = Editor(file);
    // The reference follows the editor's document, so the sizes asked for after Save() are those
    // of the cropped picture.
    const TImageEditDocument& document = editor->Document();
    EXPECT_EQ(document.Size(), QSize(4000, 3000));
    EXPECT_LT(document.Preview().width(), 4000);
    // The preview lies between the two sizes: smaller than the file, but not narrower than what is
    // displayed.
    EXPECT_GE(document.Preview().width(), editor->DisplayBitmap().width());
    editor->ApplyColourFilter(TImageEditColourFilter::Grayscale);
    const TImageRect& image = editor->ImageRect();
    // A frame of 200x100 in display pixels, which CropRectInImage() translates into a larger area
    // of the full picture.
    editor->SetCropFrame({image.left + 10, image.top + 10, image.left + 210, image.top + 110});
    const TImageRect crop = editor->CropRectInImage();
    editor->Save();
    EXPECT_EQ(document.Size(), QSize(crop.Width(), crop.Height()));
    // Even the cropped picture is wider than its preview, so a result taken from the preview could
    // not match the reference.
    EXPECT_LT(document.Preview().width(), crop.Width());
    const QImage result = editor->Result();
    Magick::Image expected;
    TMagickImageIo::Read(expected, file);
    expected.crop(Magick::Geometry(crop.Width(), crop.Height(), crop.left, crop.top));
    expected.repage();
    TImageFilter filter;
    filter.Grayscale(expected);
    EXPECT_TRUE(result == TMagickImageIo::ToQImage(expected, QImage::Format_RGB888));
}

TEST_F(FrmImageEditorTest, ExifOrientationIsAppliedAndNotCarriedOver)
{
    QImage halves(300, 200, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    // The left half becomes red and the right half stays blue, so the direction of the turn can be
    // read from the colours.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 150; ++x)
            halves.setPixel(x, y, qRgb(255, 0, 0));
    const QString file = m_dir.filePath(QStringLiteral("gedreht.jpg"));
    ASSERT_TRUE(test::WriteJpeg(file, halves, 6));
    auto editor = Editor(file);
    EXPECT_EQ(editor->Document().Size(), QSize(200, 300));
    EXPECT_EQ(editor->AspectRatio().GetMode(), TImageEditorAspectRatioController::Portrait);
    // An empty frame means no crop: Save() then keeps the whole picture, as the size below
    // confirms.
    editor->SetCropFrame({});
    editor->Save();
    const QImage result = editor->Result();
    // Applying the orientation a second time would lead back to 300x200.
    ASSERT_EQ(result.size(), QSize(200, 300));
    // Orientation 6 turns the picture clockwise: the left (red) half is on top now.
    EXPECT_GT(result.pixelColor(100, 40).red(), 200);
    // Both samples lie far from the seam at row 150, where JPEG mixes the colours. The bound of
    // 200 instead of 255 allows for the compression.
    EXPECT_GT(result.pixelColor(100, 260).blue(), 200);
}

TEST_F(FrmImageEditorTest, StartFrameFollowsThePicture)
{
    // 3000x2000 already has the ratio 3:2, so the start frame can cover the whole picture.
    auto wide = Editor(Jpeg(QStringLiteral("wide.jpg"), 3000, 2000));
    EXPECT_EQ(wide->AspectRatio().GetMode(), TImageEditorAspectRatioController::Landscape);
    // The whole displayed picture, up to the pixel that the display's rounding costs.
    const TImageRect whole = wide->CropFrame();
    EXPECT_EQ(whole.left, wide->ImageRect().left);
    EXPECT_EQ(whole.top, wide->ImageRect().top);
    EXPECT_NEAR(whole.right, wide->ImageRect().right, 1);
    EXPECT_NEAR(whole.bottom, wide->ImageRect().bottom, 1);
    EXPECT_EQ(wide->StatusText(0), QStringLiteral("Auflösung 3000x2000"));
    EXPECT_EQ(wide->StatusText(2), QStringLiteral("Zoom 100 %"));

    // Slightly taller than wide, so it counts as portrait. The 2:3 frame keeps the full height and
    // has to give up about a third of the width.
    auto almostSquare = Editor(Jpeg(QStringLiteral("square.jpg"), 1000, 1010));
    EXPECT_EQ(almostSquare->AspectRatio().GetMode(), TImageEditorAspectRatioController::Portrait);
    EXPECT_TRUE(almostSquare->AspectRatio().Is2To3());
    const TImageRect frame = almostSquare->CropFrame();
    EXPECT_EQ(frame.Height(), almostSquare->ImageRect().Height());
    // For a 2:3 frame, width times 3 divided by height is 2: 400x600 gives 1200 / 600. One pixel
    // of rounding in the width shifts that by 0.005, well within the tolerance.
    EXPECT_NEAR(frame.Width() * 3.0 / frame.Height(), 2.0, 0.02);
    EXPECT_TRUE(almostSquare->Action(QStringLiteral("btn2vs3"))->isChecked());
}

TEST_F(FrmImageEditorTest, ZoomStaysWithin100And300AndScalesTheFrame)
{
    auto editor = Editor(Jpeg(QStringLiteral("zoom.jpg"), 900, 600));
    // Zooming out at 100 is no error; the value simply stays at the lower bound.
    editor->ZoomOut();
    EXPECT_EQ(editor->Zoom(), 100);
    const TImageRect before = editor->CropFrame();
    editor->ZoomIn();
    EXPECT_EQ(editor->Zoom(), 120);
    // The frame is kept in display coordinates, so its edges grow with the zoom. A right edge at
    // 833 goes to 999.6 and is rounded to 1000.
    EXPECT_EQ(editor->CropFrame().right, static_cast<int>(std::nearbyint(before.right * 1.2)));
    // From 120 in steps of 20, nine calls reach 300; the other six must change nothing.
    for (int i = 0; i < 15; ++i)
        editor->ZoomIn();
    EXPECT_EQ(editor->Zoom(), 300);
    EXPECT_EQ(editor->StatusText(2), QStringLiteral("Zoom 300 %"));
    // Qt reports 120 per wheel notch, so -240 is two notches downwards, each taking 20 off: 300
    // becomes 260.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->PaintBox(), &down);
    EXPECT_EQ(editor->Zoom(), 260);
}

// No frame is set by hand in either run, so Save() has to use the one the editor made on opening.
// The first run is stopped by the size check, the second passes it.
TEST_F(FrmImageEditorTest, SavingRightAfterOpeningCropsToTheStartFrameWithTheSizeCheck)
{
    const QString file = Jpeg(QStringLiteral("klein.jpg"), 1000, 1010);
    TArtikel artikel;
    artikel.SetName(QStringLiteral("Poster 20x30"));
    artikel.SetWidth(20);
    artikel.SetHeight(30);
    {
        // The block ends the first prompter and editor before the second pair is created.
        test::ScriptedPrompter prompter({IPrompter::Answer::Ok});
        auto editor = Editor(file, 0, &artikel);
        // With these thresholds the crop of about 673x1010 is too small for 20x30; the second run
        // leaves them as they are and the same crop is accepted.
        editor->SetSizeThresholds(TImageThresholds{300, 100, 100});
        editor->Save();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_TRUE(prompter.shown[0].text.startsWith(
            QStringLiteral("Der gewählte Ausschnitt ist für das Format Poster 20x30 zu klein.")));
        // After the warning the dialog is not accepted and the document is still uncropped.
        EXPECT_NE(editor->result(), QDialog::Accepted);
        EXPECT_FALSE(editor->Document().IsChanged());
    }
    // No answer is scripted, since the run must not ask; the check at the end confirms it.
    test::ScriptedPrompter prompter;
    auto editor = Editor(file, 0, &artikel);
    editor->Save();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    const QImage result = editor->Result();
    EXPECT_EQ(result.height(), 1010);
    // Two thirds of 1010 is 673.3. The tolerance covers the rounding between display and picture
    // coordinates.
    EXPECT_NEAR(result.width(), 673, 2);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(FrmImageEditorTest, GroupWithoutSpecialEffectsRefusesFiltersOnly)
{
    TArtikel artikel;
    TArtikelGruppe gruppe;
    gruppe.SetName(QStringLiteral("Fotobuch"));
    // This switch alone blocks the filters, so the article needs nothing but its group here.
    gruppe.SetSpecialEffects(false);
    artikel.SetGruppe(gruppe);
    test::ScriptedPrompter prompter;
    auto editor = Editor(Jpeg(QStringLiteral("effekt.jpg"), 600, 400), 0, &artikel);
    // The tools are started through their actions, as a user would. Each refusal prompts once,
    // which gives the three messages.
    for (const char* name : {"mnuToolsColorInvert", "mnuToolsSharpen", "mnuToolsColorBrightness"})
        editor->Action(QString::fromLatin1(name))->trigger();
    ASSERT_EQ(prompter.shown.size(), 3);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(
        QStringLiteral("Für Artikel der Gruppe 'Fotobuch' ist die Nachbearbeitung mit Spezialeffekten")));
    EXPECT_FALSE(editor->Document().IsChanged());
    EXPECT_FALSE(editor->EffectsApplied());
    // Turning is not a special effect and goes through. The checks for an untouched document
    // therefore have to come before it.
    editor->Action(QStringLiteral("btnRotate"))->trigger();
    EXPECT_TRUE(editor->Document().IsChanged());
    // The red-eye tool is allowed too: it waits for an area, and the number of messages stays at
    // 3.
    editor->Action(QStringLiteral("Redeye1"))->trigger();
    EXPECT_TRUE(editor->AwaitingToolArea());
    EXPECT_EQ(prompter.shown.size(), 3);
}

TEST_F(FrmImageEditorTest, BrightnessCancelledStillCountsAsAnEffectButLeavesThePicture)
{
    auto editor = Editor(Jpeg(QStringLiteral("hell.jpg"), 600, 400));
    const QImage before = editor->DisplayBitmap();
    // The checks follow directly after Brightness(), so the window must be operated while that
    // call runs. The hook queues a zero timer for it, and having the window as its context drops
    // the call if the window is gone first.
    editor->BrightnessTool().OnWindowCreated = [](TFrmImageEditorBrightness& window) {
        QTimer::singleShot(0, &window, [&window] {
            // The offset is set before cancelling, so a preview that leaked into the picture would
            // show in the comparison.
            window.SetOffset(120);
            window.CancelButton()->click();
        });
    };
    editor->Brightness();
    EXPECT_TRUE(editor->EffectsApplied());
    EXPECT_FALSE(editor->Document().IsChanged());
    EXPECT_TRUE(editor->DisplayBitmap() == before);

    editor->BrightnessTool().OnWindowCreated = [](TFrmImageEditorBrightness& window) {
        QTimer::singleShot(0, &window, [&window] {
            window.SetOffset(40);
            window.ApplyButton()->click();
        });
    };
    editor->Brightness();
    EXPECT_TRUE(editor->Document().IsChanged());
    // Asks for a rise of more than 20 grey levels, half the offset of 40, so the check does not
    // depend on how exactly the filter lightens this pixel.
    EXPECT_GT(qGray(editor->DisplayBitmap().pixel(300, 200)), qGray(before.pixel(300, 200)) + 20);
}

// The size tells the angle: 600x400 opened at 90 degrees is 400x600, Rotate() makes it 600x400,
// and Reset() must return to 400x600 rather than to the file's own shape. The start angle does not
// count as a change.
TEST_F(FrmImageEditorTest, ResetTurnsThePictureByTheStartAngleAgain)
{
    auto editor = Editor(Jpeg(QStringLiteral("winkel.jpg"), 600, 400), 90);
    EXPECT_EQ(editor->Document().Size(), QSize(400, 600));
    editor->Rotate();
    editor->ApplyColourFilter(TImageEditColourFilter::Sepia);
    EXPECT_EQ(editor->Document().Size(), QSize(600, 400));
    editor->Reset();
    EXPECT_EQ(editor->Document().Size(), QSize(400, 600));
    EXPECT_FALSE(editor->Document().IsChanged());
    EXPECT_EQ(editor->Zoom(), 100);
}

TEST_F(FrmImageEditorTest, CutWithoutFrameAsksForAnArea)
{
    test::ScriptedPrompter prompter;
    auto editor = Editor(Jpeg(QStringLiteral("frei.jpg"), 600, 400));
    editor->ChooseAspect(TImageEditorAspectRatioController::Free);
    // Free mode begins without a frame, which is the state this test needs.
    EXPECT_EQ(editor->CropFrame(), TImageRect{});
    // Cut() refuses an empty frame, whereas Save() takes it as the whole picture.
    EXPECT_FALSE(editor->Cut());
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Bitte wählen Sie einen Bereich.")});
    EXPECT_FALSE(editor->Document().IsChanged());
}

TEST_F(FrmImageEditorTest, RedEyeToolDrawnWithTheMouseChangesOnlyItsArea)
{
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(110, 110, 110));
    // A red square of 100x100 in the middle of a grey picture.
    for (int y = 150; y < 250; ++y)
        for (int x = 250; x < 350; ++x)
            picture.setPixel(x, y, qRgb(230, 40, 40));
    const QString file = m_dir.filePath(QStringLiteral("augen.jpg"));
    ASSERT_TRUE(test::WriteJpeg(file, picture, 0, 98));
    auto editor = Editor(file);
    // Decoded from the written file and not taken from the picture in memory, so the JPEG loss is
    // in both sides of the comparison.
    const QImage original = TImageEditDocument::ReadUpright(file);
    editor->SelectTool(TFrmImageEditor::ToolClass::RedEye);
    EXPECT_EQ(editor->AspectRatio().GetMode(), TImageEditorAspectRatioController::Free);
    const TImageRect& image = editor->ImageRect();
    // Converts picture coordinates to display coordinates. With a display 900 wide, x = 240 lies
    // 240 * 900 / 600 = 360 from the left edge. Multiplying first keeps the integer division from
    // cutting the scale to a whole number.
    const auto at = [&](int x, int y) {
        return QPoint(image.left + x * image.Width() / 600, image.top + y * image.Height() / 400);
    };
    // The area leaves about 10 pixels around the red square.
    Drag(editor->PaintBox(), at(240, 140), at(360, 260));
    auto* tool = dynamic_cast<TImageEditorRedEyeInputController*>(editor->ActiveTool());
    ASSERT_NE(tool, nullptr);
    // Copied, because Apply ends the tool while the pixel loop below still needs the area.
    const TImageRect area = tool->Area();
    EXPECT_EQ(tool->Window().Level(), 60);

    // Each level is previewed from the untouched area.
    tool->Window().SetLevel(30);
    const QImage atThirty = tool->WorkingBitmap();
    tool->Window().SetLevel(110);
    tool->Window().SetLevel(30);
    EXPECT_TRUE(tool->WorkingBitmap() == atThirty);

    tool->Window().ApplyButton()->click();
    EXPECT_EQ(editor->ActiveTool(), nullptr);
    EXPECT_TRUE(editor->Document().IsChanged());
    // Like turning, the red-eye correction does not count as a special effect.
    EXPECT_FALSE(editor->EffectsApplied());
    // Back in its landscape mode with its frame.
    EXPECT_EQ(editor->AspectRatio().GetMode(), TImageEditorAspectRatioController::Landscape);
    // The restored frame is removed, so Save() does not crop and the result can be compared pixel
    // by pixel with the original.
    editor->SetCropFrame({});
    editor->Save();
    const QImage result = editor->Result();
    ASSERT_EQ(result.size(), original.size());
    int changedOutside = 0;
    int changedInside = 0;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            // The right and bottom edges are exclusive, so a pixel at area.right already counts as
            // outside.
            const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            // The conditional picks the counter itself, so the increment goes to one of the two.
            if (result.pixel(x, y) != original.pixel(x, y))
                ++(inside ? changedInside : changedOutside);
        }
    EXPECT_EQ(changedOutside, 0);
    // 5000 is half of the square's 10000 pixels.
    EXPECT_GT(changedInside, 5000);
    // The centre of the square, where red was about 230 before.
    EXPECT_LT(result.pixelColor(300, 200).red(), 150);
}

TEST_F(FrmImageEditorTest, TextToolWritesTheAcceptedTextIntoItsArea)
{
    // The remembered settings are shared by all editors in the process; they are emptied here and
    // at the end, so this test neither takes them over nor passes them on.
    TImageEditorTextSettings::Remembered() = {};
    const QString file = Jpeg(QStringLiteral("text.jpg"), 900, 600);
    auto editor = Editor(file);
    const QImage before = editor->DisplayBitmap();
    editor->Action(QStringLiteral("mnuToolsText"))->trigger();
    const TImageRect& image = editor->ImageRect();
    const QPoint from(image.left + 40, image.top + 30);
    const QPoint to(image.left + 400, image.top + 160);
    Drag(editor->PaintBox(), from, to);
    auto* tool = dynamic_cast<TImageEditorTextInputController*>(editor->ActiveTool());
    ASSERT_NE(tool, nullptr);
    tool->Window().Memo()->setPlainText(QStringLiteral("Grüße\naus Kalvaro"));
    // Called directly, so the preview checked next belongs to the new text.
    tool->Changed();
    EXPECT_FALSE(tool->PreviewBitmap().isNull());

    // Moving the frame keeps the preview; resizing renders it anew.
    const QImage preview = tool->PreviewBitmap();
    QWidget* box = editor->PaintBox();
    // The press lies inside the frame, 100 and 50 pixels from its corner, so the drag moves the
    // frame by (20,10) without changing its size.
    test::SendMouse(box, QEvent::MouseButtonPress, QPoint(from.x() + 100, from.y() + 50));
    test::SendMouse(box, QEvent::MouseMove, QPoint(from.x() + 120, from.y() + 60));
    EXPECT_TRUE(tool->PreviewBitmap() == preview);
    // Checked before the release: the tool's area has to follow the frame during the drag.
    EXPECT_EQ(tool->Area().left, editor->CropRectInImage().left);
    test::SendMouse(box, QEvent::MouseButtonRelease, QPoint(from.x() + 120, from.y() + 60));
    // Read again after the move, since the frame's lower right corner has shifted; a press there
    // resizes instead of moving.
    const QPoint corner(editor->CropFrame().right, editor->CropFrame().bottom);
    test::SendMouse(box, QEvent::MouseButtonPress, corner);
    test::SendMouse(box, QEvent::MouseMove, corner + QPoint(60, 40));
    EXPECT_NE(tool->PreviewBitmap().size(), preview.size());
    test::SendMouse(box, QEvent::MouseButtonRelease, corner + QPoint(60, 40));
    tool->Window().ApplyButton()->click();
    EXPECT_EQ(editor->ActiveTool(), nullptr);
    EXPECT_TRUE(editor->Document().IsChanged());
    // Applying stores the settings for the next use, starting from the empty ones set above.
    EXPECT_FALSE(TImageEditorTextSettings::Remembered().fontName.isEmpty());
    TImageEditorTextSettings::Remembered() = {};
    EXPECT_FALSE(editor->DisplayBitmap() == before);
}

TEST_F(FrmImageEditorTest, SwirlAsksForItsDegrees)
{
    // An answer to the dialog, whether the swirl must then be applied, and how many warnings it
    // brings.
    struct Case
    {
        const char* answer;
        bool applied;
        int warnings;
    };
    // An empty answer gives up silently, a word brings one warning, and only the number changes
    // the picture.
    for (const Case& c : {Case{"", false, 0}, Case{"viel", false, 1}, Case{"45", true, 0}}) {
        // A new prompter for each case, so the count starts at zero.
        test::ScriptedPrompter prompter;
        auto editor = Editor(Jpeg(QStringLiteral("wirbel.jpg"), 300, 200));
        const QString answer = QString::fromLatin1(c.answer);
        // Queued before Swirl(), which blocks in its input dialog; the timer fires in the dialog's
        // event loop and finds it as the active modal widget.
        QTimer::singleShot(0, editor.get(), [answer] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->windowTitle(), QStringLiteral("Wirbel"));
            EXPECT_EQ(input->labelText(), QStringLiteral("Verwirbelungs-Grad"));
            input->setTextValue(answer);
            input->accept();
        });
        editor->Swirl();
        EXPECT_EQ(editor->Document().IsChanged(), c.applied) << c.answer;
        EXPECT_EQ(editor->EffectsApplied(), c.applied) << c.answer;
        EXPECT_EQ(prompter.shown.size(), c.warnings) << c.answer;
        if (c.warnings) {
            EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Bitte geben Sie eine gültige Gradanzahl ein."));
        }
    }
}

TEST_F(FrmImageEditorTest, ScreenshotsOfTheCropFrameAndOfAnEffect)
{
    auto editor = Editor(Jpeg(QStringLiteral("bild.jpg"), 1600, 1200));
    editor->Toggle2To3();
    ASSERT_TRUE(editor->AspectRatio().Is2To3());
    const TImageRect& image = editor->ImageRect();
    // A move without a button puts the pointer inside the picture before the shot, without
    // dragging the frame.
    test::SendMouse(editor->PaintBox(), QEvent::MouseMove, QPoint(image.left + 100, image.top + 100));
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    // Only the saving is checked; how the picture looks is left to whoever opens it.
    EXPECT_TRUE(editor->grab().save(Screenshot(QStringLiteral("editor_crop.png"))));
    editor->ApplyColourFilter(TImageEditColourFilter::Sepia);
    editor->ChooseAspect(TImageEditorAspectRatioController::Square);
    QApplication::processEvents();
    EXPECT_TRUE(editor->grab().save(Screenshot(QStringLiteral("editor_effect.png"))));
}

TEST_F(FrmImageEditorTest, ScreenshotsOfTheToolWindows)
{
    // Empties the remembered text settings, so the screenshot does not depend on tests that ran
    // earlier.
    TImageEditorTextSettings::Remembered() = {};
    auto editor = Editor(Jpeg(QStringLiteral("werkzeug.jpg"), 1500, 1000));
    editor->SelectTool(TFrmImageEditor::ToolClass::Text);
    const TImageRect& image = editor->ImageRect();
    Drag(editor->PaintBox(), QPoint(image.left + 60, image.top + 300),
         QPoint(image.left + 560, image.top + 450));
    auto* text = dynamic_cast<TImageEditorTextInputController*>(editor->ActiveTool());
    ASSERT_NE(text, nullptr);
    text->Window().Memo()->setPlainText(QStringLiteral("Sommer 2026\nam See"));
    text->Changed();
    QApplication::processEvents();
    EXPECT_TRUE(editor->grab().save(Screenshot(QStringLiteral("editor_text.png"))));
    EXPECT_TRUE(text->Window().grab().save(Screenshot(QStringLiteral("editor_textinput.png"))));
    // The text tool has to end first, so the active tool fetched below is the red-eye one.
    text->Window().CancelButton()->click();
    EXPECT_EQ(editor->ActiveTool(), nullptr);

    editor->SelectTool(TFrmImageEditor::ToolClass::RedEye);
    Drag(editor->PaintBox(), QPoint(image.left + 300, image.top + 200),
         QPoint(image.left + 380, image.top + 260));
    auto* redEye = dynamic_cast<TImageEditorRedEyeInputController*>(editor->ActiveTool());
    ASSERT_NE(redEye, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(redEye->Window().grab().save(Screenshot(QStringLiteral("editor_redeye.png"))));
    redEye->Window().CancelButton()->click();

    // This window is opened by itself with show(), which does not block, so no timer is needed to
    // operate it.
    TFrmImageEditorBrightness brightness;
    brightness.show();
    QApplication::processEvents();
    EXPECT_TRUE(brightness.grab().save(Screenshot(QStringLiteral("editor_brightness.png"))));
    TImageEditorTextSettings::Remembered() = {};
}

TEST_F(FrmImageEditorTest, ScreenshotOfTheViewer)
{
    TFrmImageViewer viewer;
    viewer.resize(900, 650);
    // An upright picture in a wide window, loaded before the viewer is shown.
    viewer.OpenImage(Jpeg(QStringLiteral("ansicht.jpg"), 1200, 1600), 0);
    viewer.show();
    QApplication::processEvents();
    EXPECT_TRUE(viewer.grab().save(Screenshot(QStringLiteral("viewer.png"))));
}

} // namespace
} // namespace kvr
