/*
 * Turns the image viewer into a modal editor. Commands apply operations to the edit document and
 * then rescale the view, while mouse drags shape one crop frame kept in paint box coordinates. A
 * press creates an edit mode that draws, moves or resizes the frame and lives until the release.
 * The text and red-eye tools need two steps: SelectTool waits for an area, and the next release
 * starts the tool, which reports back through EndTool. Meanwhile the format is free, and
 * FinishTool restores the one saved before.
 */
#include "gui/editor/frmimageeditor.h"

#include <cstdlib>

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include "business/catalogue/artikel.h"
#include "business/image/imagesizecheckerdlg.h"
#include "gui/dialogs/frmhelp.h"
#include "gui/dialogs/frmstatus.h"
#include "gui/editor/imageeditmodedrawrectangle.h"
#include "gui/editor/imageeditmodepanningrectangle.h"
#include "gui/editor/imageeditmoderesizerectangle.h"
#include "gui/editor/imageeditorbrightnesscontroller.h"
#include "gui/editor/imageeditorredeyeinputcontroller.h"
#include "gui/editor/imageeditortextinputcontroller.h"
#include "gui/editor/imageviewerbusycursor.h"
#include "gui/editor/imageviewergeometry.h"
#include "gui/editor/imageviewerpaintbox.h"
#include "gui/editor/imageviewertoolicon.h"
#include "gui/skin/urlopener.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

/// Moves the real pointer over the paint box; confining is left to the clamping of the edit modes.
class TPaintBoxPointer : public IImageEditorCursorControl
{
public:
    explicit TPaintBoxPointer(QWidget& paintBox) : m_paintBox(paintBox) {}
    void Confine(const TImageRect&) override {}
    void Release() override {}
    // QCursor::setPos takes screen coordinates, while the caller's are relative to the paint box.
    void MoveTo(int x, int y) override { QCursor::setPos(m_paintBox.mapToGlobal(QPoint(x, y))); }

private:
    QWidget& m_paintBox;
};

// The position has a fixed meaning here, in the tables of BuildToolBar and in m_aspectItems: 0
// free, 1 square, 2 portrait, 3 landscape. Other methods use these numbers directly, so the order
// must change everywhere or nowhere.
const char* const kAspectNames[4] = {"mnuAspectRatioEigenerAusschnitt", "mnuAspectRatioQuadratisch",
                                     "mnuAspectRatioPortrait", "mnuAspectRatioLandscape"};

} // namespace

TFrmImageEditor::TFrmImageEditor(QWidget* parent)
    : TFrmImageViewer(parent), m_brightness(std::make_unique<TImageEditorBrightnessController>())
{
    setWindowTitle(QStringLiteral("Bearbeitung"));
    setMinimumSize(870, 100);
    // m_pointer owns the object; m_cursor is the plain pointer through which the edit modes
    // receive it.
    m_pointer = std::make_unique<TPaintBoxPointer>(*PaintBox());
    m_cursor = m_pointer.get();
    BuildToolBar();

    TImageViewerPaintBox* box = PaintBox();
    box->setCursor(Qt::CrossCursor);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens the same menu as the button "Werkzeuge".
    connect(box, &QWidget::customContextMenuRequested, this,
            [this, box](const QPoint& point) { m_mnuTools->popup(box->mapToGlobal(point)); });
    box->OnMouseDown = [this](QMouseEvent& event) { MouseDown(event); };
    box->OnMouseMove = [this](QMouseEvent& event) { MouseMove(event); };
    box->OnMouseUp = [this](QMouseEvent& event) { MouseUp(event); };
    box->OnWheel = [this](int steps) { Wheel(steps); };
}

// A running tool is cancelled with its callbacks removed first, as they would call into an editor
// that is already being destroyed.
TFrmImageEditor::~TFrmImageEditor()
{
    if (m_tool) {
        m_tool->OnFinish = nullptr;
        m_tool->OnRepaint = nullptr;
        m_tool->Cancel();
    }
}

// The editor is the parent, so Qt deletes the action with it and Action() can find it by its
// object name.
QAction* TFrmImageEditor::AddAction(const QString& name, const QString& caption, const QString& hint)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

// Gives null for an unknown name. btnTools and btnAspectRatioFree are tool buttons, not actions,
// and are not found here.
QAction* TFrmImageEditor::Action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

// The common way in for the commands of buttons and menus. The busy cursor lives inside the
// guarded function, so it ends when `body` returns and also when it throws, before the exception
// reaches GuardEntry.
void TFrmImageEditor::Command(const std::function<void()>& body)
{
    GuardEntry([&] {
        const TImageViewerBusyCursor busy;
        body();
    });
}

// Builds the tool bar, the tools menu and the format menu in one pass. The local helpers `add` and
// `item` create an action and tie it to Command, so that new entries get the guard and the busy
// cursor without further work.
void TFrmImageEditor::BuildToolBar()
{
    QToolBar* bar = ToolBar();
    // Captions under the pictures keep all the buttons in the editor's minimum width.
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* save = CloseAction();
    // The action comes from the viewer with its own connection to this window; left in place, it
    // would run in addition to Save.
    save->disconnect(this);
    save->setObjectName(QStringLiteral("btnClose"));
    save->setText(QStringLiteral("Speichern"));
    save->setToolTip(QStringLiteral("Änderungen übernehmen und zurück zum Warenkorb"));
    save->setIcon(TImageViewerToolIcon::Make(QStringLiteral("document-save"), QStringLiteral("✓")));
    connect(save, &QAction::triggered, this, [this] { Command([this] { Save(); }); });

    const auto add = [this, bar](const char* name, const QString& caption, const QString& hint,
                                 const QIcon& icon, std::function<void()> body) {
        QAction* action = AddAction(QString::fromLatin1(name), caption, hint);
        action->setIcon(icon);
        // `body` is captured by value, because the connection outlives this method.
        connect(action, &QAction::triggered, this, [this, body] { Command(body); });
        bar->addAction(action);
        return action;
    };
    add("btnCancel", QStringLiteral("Abbrechen"),
        QStringLiteral("Änderungen verwerfen und zurück zum Warenkorb"),
        TImageViewerToolIcon::Make(QStringLiteral("dialog-cancel"), QStringLiteral("✗")),
        [this] { Cancel(); });
    add("btnReset", QStringLiteral("Zurücksetzen"), QStringLiteral("Änderungen rückgängig machen"),
        TImageViewerToolIcon::Make(QStringLiteral("edit-undo"), QStringLiteral("↶")), [this] { Reset(); });
    QAction* help = add("btnHilfe", QStringLiteral("Hilfe"), QString(),
                        TImageViewerToolIcon::Make(QStringLiteral("help-contents"), QStringLiteral("?")),
                        [this] { ShowHelp(); });
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 works wherever the focus is within this window.
    help->setShortcutContext(Qt::WindowShortcut);
    bar->addSeparator();
    add("btnZoomIn", QStringLiteral("Zoom"), QStringLiteral("Ansicht vergrößern"),
        TImageViewerToolIcon::Make(QStringLiteral("zoom-in"), QStringLiteral("+")), [this] { ZoomIn(); });
    add("btnZoomOut", QStringLiteral("Zoom"), QStringLiteral("Ansicht verkleinern"),
        TImageViewerToolIcon::Make(QStringLiteral("zoom-out"), QStringLiteral("−")), [this] { ZoomOut(); });
    bar->addSeparator();
    add("btnRotate", QStringLiteral("Drehen"), QStringLiteral("Bild um 90° im Uhrzeigersinn drehen"),
        TImageViewerToolIcon::Make(QStringLiteral("object-rotate-right"), QStringLiteral("↻")),
        [this] { Rotate(); });

    m_mnuTools = new QMenu(this);
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             std::function<void()> body) {
        QAction* action = AddAction(QString::fromLatin1(name), caption, QString());
        connect(action, &QAction::triggered, this, [this, body] { Command(body); });
        menu->addAction(action);
    };
    QMenu* colour = m_mnuTools->addMenu(QStringLiteral("&Farbe"));
    item(colour, "mnuToolsColorBrightness", QStringLiteral("Helligkeit"), [this] { Brightness(); });
    item(colour, "mnuToolsColorInvert", QStringLiteral("Invertieren"),
         [this] { ApplyColourFilter(TImageEditColourFilter::Invert); });
    item(colour, "mnuToolsColorSepia", QStringLiteral("Sepia"),
         [this] { ApplyColourFilter(TImageEditColourFilter::Sepia); });
    item(colour, "mnuToolsColorBlackWhite", QStringLiteral("Schwarz/Weiss"),
         [this] { ApplyColourFilter(TImageEditColourFilter::Grayscale); });
    QMenu* sharpness = m_mnuTools->addMenu(QStringLiteral("Schärfe"));
    item(sharpness, "mnuToolsSoften", QStringLiteral("Weichzeichnen"),
         [this] { ApplyMagickEffect(TImageEditMagickEffect::Soften); });
    item(sharpness, "mnuToolsSharpen", QStringLiteral("Scharfzeichnen"),
         [this] { ApplyMagickEffect(TImageEditMagickEffect::Sharpen); });
    QMenu* painting = m_mnuTools->addMenu(QStringLiteral("Zeichenfilter"));
    item(painting, "mnuToolsPaintOil", QStringLiteral("Öl"),
         [this] { ApplyMagickEffect(TImageEditMagickEffect::OilPaint); });
    item(painting, "mnuToolsPaintCharcoal", QStringLiteral("Kohleumsetzung"),
         [this] { ApplyMagickEffect(TImageEditMagickEffect::Charcoal); });
    item(painting, "mnuToolsColorSwirl", QStringLiteral("Wirbel"), [this] { Swirl(); });
    item(m_mnuTools, "mnuToolsText", QStringLiteral("Text"), [this] { SelectTool(ToolClass::Text); });
    item(m_mnuTools, "Redeye1", QStringLiteral("Rote Augen"), [this] { SelectTool(ToolClass::RedEye); });

    auto* tools = new QToolButton(bar);
    tools->setObjectName(QStringLiteral("btnTools"));
    tools->setText(QStringLiteral("Werkzeuge"));
    tools->setToolTip(QStringLiteral("Bearbeitungsfunktionen und Filter"));
    tools->setIcon(TImageViewerToolIcon::Make(QStringLiteral("tools"), QStringLiteral("✎")));
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The menu opens 3 pixels below the lower left corner of the button; popup returns at once and
    // does not wait for a choice.
    connect(tools, &QToolButton::clicked, this,
            [this, tools] { m_mnuTools->popup(tools->mapToGlobal(QPoint(0, tools->height() + 3))); });
    bar->addWidget(tools);
    add("btnCut", QStringLiteral("Ausschneiden"), QStringLiteral("Ausschnitt anwenden"),
        TImageViewerToolIcon::Make(QStringLiteral("transform-crop"), QStringLiteral("✂")), [this] { Cut(); });
    bar->addSeparator();

    m_mnuAspectRatio = new QMenu(this);
    // An action group is exclusive by default, so checking one format unchecks the other three.
    auto* group = new QActionGroup(this);
    const QString captions[4] = {QStringLiteral("Format Frei"), QStringLiteral("Format 1:1"),
                                 QStringLiteral("Hochformat"), QStringLiteral("Querformat")};
    const QString hints[4] = {
        QStringLiteral("Ausschnitt frei wählen"), QStringLiteral("Ausschnitt auf Format 1:1 fixieren"),
        QStringLiteral("Ausschnitt im Hochformat wählen"), QStringLiteral("Ausschnitt im Querformat wählen")};
    const QString glyphs[4] = {QStringLiteral("⬚"), QStringLiteral("□"), QStringLiteral("▯"),
                               QStringLiteral("▭")};
    const int modes[4] = {TImageEditorAspectRatioController::Free, TImageEditorAspectRatioController::Square,
                          TImageEditorAspectRatioController::Portrait,
                          TImageEditorAspectRatioController::Landscape};
    for (int i = 0; i < 4; ++i) {
        QAction* action = AddAction(QString::fromLatin1(kAspectNames[i]), captions[i], hints[i]);
        action->setCheckable(true);
        action->setIcon(TImageViewerToolIcon::Make(QString(), glyphs[i]));
        group->addAction(action);
        m_mnuAspectRatio->addAction(action);
        // Copied into a local, so that each lambda keeps the mode of its own entry.
        const int mode = modes[i];
        connect(action, &QAction::triggered, this,
                [this, mode] { Command([this, mode] { ChooseAspect(mode); }); });
        m_aspectItems[i] = action;
    }
    m_btnAspectRatio = new QToolButton(bar);
    m_btnAspectRatio->setObjectName(QStringLiteral("btnAspectRatioFree"));
    m_btnAspectRatio->setMenu(m_mnuAspectRatio);
    m_btnAspectRatio->setPopupMode(QToolButton::MenuButtonPopup);
    m_btnAspectRatio->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button starts with the look of the free format until ApplyAspectRatio gives it that of
    // the chosen one.
    m_btnAspectRatio->setText(captions[0]);
    m_btnAspectRatio->setToolTip(hints[0]);
    m_btnAspectRatio->setIcon(m_aspectItems[0]->icon());
    bar->addWidget(m_btnAspectRatio);
    m_btn2vs3 = add("btn2vs3", QStringLiteral("Format 2:3"), QString(),
                    TImageViewerToolIcon::Make(QString(), QStringLiteral("⅔")), [this] { Toggle2To3(); });
    m_btn2vs3->setCheckable(true);
}

// The image must be opened before the format is chosen, because the format depends on the
// document's size. `artikel` may be null; it is kept as a plain pointer and read again by Cut and
// CheckEffectsAllowed, so it must outlive the editing.
void TFrmImageEditor::OpenForEdit(const QString& fileName, int angle, const TArtikel* artikel)
{
    m_artikel = artikel;
    m_effectsApplied = false;
    OpenImage(fileName, angle);
    m_startAngle = angle;
    const TImageEditDocument& document = Document();
    // A 3000 x 2000 picture starts in landscape, a 2000 x 3000 one in portrait; a square one takes
    // the portrait branch too. Note that the setters take the height before the width.
    if (document.Width() > document.Height()) {
        m_aspect.SetLandscape(document.Height(), document.Width(), m_aspectItems[3]);
        m_aspectItems[3]->setChecked(true);
    } else {
        m_aspect.SetPortrait(document.Height(), document.Width(), m_aspectItems[2]);
        m_aspectItems[2]->setChecked(true);
    }
    ApplyAspectRatio(m_aspect.GetSelector(), true);
}

// Returns Accepted after Save and Rejected after Cancel; the edited picture is then fetched with
// Result().
int TFrmImageEditor::EditImage(const QString& fileName, int angle, const TArtikel* artikel)
{
    OpenForEdit(fileName, angle, artikel);
    return exec();
}

// Renders the document with the operations applied to it. A frame that has been drawn but not cut
// is no part of it, which is why Save cuts first.
QImage TFrmImageEditor::Result() const
{
    return Document().Render();
}

// A frame squeezed to a line has no area and does not count here, although PaintOverlay still
// draws it. Only the all-zero rectangle means that there is no frame whatsoever.
bool TFrmImageEditor::HasFrame() const
{
    return m_cropFrame.Width() != 0 && m_cropFrame.Height() != 0;
}

// `frame` is in paint box coordinates, not in pixels of the image.
void TFrmImageEditor::SetCropFrame(const TImageRect& frame)
{
    m_cropFrame = frame;
    PaintImage(false);
}

// Converts each edge separately from the zoomed view to image pixels, so the result does not
// depend on the zoom the frame was drawn at beyond rounding.
TImageRect TFrmImageEditor::CropRectInImage() const
{
    const int x = ToImageX(m_cropFrame.left);
    const int y = ToImageY(m_cropFrame.top);
    return {x, y, ToImageX(m_cropFrame.right), ToImageY(m_cropFrame.bottom)};
}

// Brings buttons and frame in line with m_aspect, which the caller must have changed beforehand.
// Without a selector the format button keeps its look.
void TFrmImageEditor::ApplyAspectRatio(QAction* selector, bool refit)
{
    if (selector) {
        m_btnAspectRatio->setText(selector->text());
        m_btnAspectRatio->setToolTip(selector->toolTip());
        m_btnAspectRatio->setIcon(selector->icon());
        // setChecked does not emit triggered, so marking the entry here does not lead back into
        // ChooseAspect.
        selector->setChecked(true);
    }
    // A click has already flipped this checkable button; its state is set again from m_aspect,
    // which has the final word.
    m_btn2vs3->setChecked(m_aspect.Is2To3());
    m_btn2vs3->setEnabled(m_aspect.CanToggle2To3());
    // When FitFrame answers true the frame is dropped; without `refit` it is left untouched.
    if (refit && m_aspect.FitFrame(ImageRect(), m_cropFrame))
        m_cropFrame = {};
    PaintImage(true);
}

void TFrmImageEditor::ChooseAspect(int mode)
{
    const TImageEditDocument& document = Document();
    switch (mode) {
    case TImageEditorAspectRatioController::Free:
        m_aspect.SetFree(m_aspectItems[0]);
        break;
    case TImageEditorAspectRatioController::Square:
        m_aspect.SetSquare(m_aspectItems[1]);
        break;
    case TImageEditorAspectRatioController::Portrait:
        m_aspect.SetPortrait(document.Height(), document.Width(), m_aspectItems[2]);
        break;
    // Landscape has no case of its own and shares this branch with any unknown mode.
    default:
        m_aspect.SetLandscape(document.Height(), document.Width(), m_aspectItems[3]);
        break;
    }
    ApplyAspectRatio(m_aspect.GetSelector(), true);
}

void TFrmImageEditor::Toggle2To3()
{
    m_aspect.Toggle2To3(Document().Height(), Document().Width());
    ApplyAspectRatio(m_aspect.GetSelector(), true);
}

// Going from zoom 100 to 150 gives the factor 1.5, so an edge at 40 moves to 60. Halves round to
// the even neighbour in the default rounding mode: 4.5 becomes 4.
void TFrmImageEditor::ScaleFrame(double factor)
{
    const auto scale = [factor](int value) { return static_cast<int>(std::nearbyint(factor * value)); };
    m_cropFrame = {scale(m_cropFrame.left), scale(m_cropFrame.top), scale(m_cropFrame.right),
                   scale(m_cropFrame.bottom)};
}

void TFrmImageEditor::ZoomIn()
{
    ZoomTo(TImageViewerGeometry::ZoomIn(Zoom()));
}

void TFrmImageEditor::ZoomOut()
{
    ZoomTo(TImageViewerGeometry::ZoomOut(Zoom()));
}

// The frame is in view coordinates, so it has to grow or shrink with the zoom to stay on the same
// part of the picture.
void TFrmImageEditor::ZoomTo(int zoom)
{
    // Read before SetZoomValue replaces it, since the factor for the frame needs the old value.
    const int old = Zoom();
    if (zoom == old)
        return;
    SetZoomValue(zoom);
    SetZoom();
    ScaleFrame(static_cast<double>(zoom) / old);
    // The false says that the picture itself is the same, for which ImageRescaled keeps the frame
    // just scaled.
    Rescale(false);
}

// The sign of `steps` gives the direction and its size the number of zoom steps: -2 zooms out
// twice. All steps run in one Command and share a single busy cursor.
void TFrmImageEditor::Wheel(int steps)
{
    Command([this, steps] {
        for (int i = 0; i < std::abs(steps); ++i) {
            if (steps > 0)
                ZoomIn();
            else
                ZoomOut();
        }
    });
}

void TFrmImageEditor::Rotate()
{
    // Each call adds another quarter turn to the document; the true below drops the frame, which
    // belonged to the unturned picture.
    EditDocument().Apply(std::make_unique<TImageEditRotate>(90));
    Rescale(true);
}

// Returns true only when the crop was applied. Save relies on this to keep the window open when no
// area is chosen or the size check is not passed.
bool TFrmImageEditor::Cut()
{
    if (!HasFrame()) {
        ShowInformation(QStringLiteral("Bitte wählen Sie einen Bereich."));
        return false;
    }
    TImageRect rect = CropRectInImage();
    // The size check needs both an article and thresholds; without either one the crop goes ahead
    // unchecked. It runs before Apply, so a refusal leaves the document unchanged.
    if (m_artikel && m_thresholds) {
        const TImageSizeArticle article{m_artikel->Name(), m_artikel->Width(), m_artikel->Height()};
        if (TImageSizeCheckerDlg::Check(rect.Width(), rect.Height(), article, TImageSizeCheckerDlg::CutOut,
                                        QString(), *m_thresholds) != TImageSizeCheckerDlg::GoOn) {
            TLogFile::Instance().Log(QStringLiteral("Cancelled due size limitations"), TLogLevel::Debug);
            return false;
        }
    }
    EditDocument().Apply(std::make_unique<TImageEditCrop>(rect));
    // The cropped picture is smaller, so the view starts again at 100 percent.
    SetZoomValue(100);
    SetZoom();
    Rescale(true);
    return true;
}

// A running tool is dropped, and its area is not taken for a crop. Otherwise an open frame is cut
// first, and the window closes only if that succeeded.
void TFrmImageEditor::Save()
{
    if (m_tool)
        EndTool(TImageEditorEffectInputController::Dropped, true);
    else if (HasFrame() && !Cut())
        return;
    accept();
}

void TFrmImageEditor::Cancel()
{
    // Without a tool this merely clears the frame; with one it is cancelled before the dialog
    // closes.
    EndTool(TImageEditorEffectInputController::Dropped, true);
    reject();
}

void TFrmImageEditor::Reset()
{
    EditDocument().Reset();
    // A tool that was selected but has no area yet is no longer started by the next release.
    m_awaitingToolArea = false;
    SetZoomValue(100);
    SetZoom();
    Rescale(true);
}

// Without an article every effect is allowed. The method returns nothing, so a refusal can stop
// the callers only by an exception out of the validator.
void TFrmImageEditor::CheckEffectsAllowed() const
{
    if (!m_artikel)
        return;
    TGuiValidator::Check(
        m_artikel->Group().SpecialEffects(), nullptr, IPrompter::Kind::Information,
        QStringLiteral("Für Artikel der Gruppe '%1' ist die Nachbearbeitung mit Spezialeffekten "
                       "nicht zulässig,\r\nda diese in Kombination mit der automatischen "
                       "Bildverbesserung die Bildqualität beeinträchtigen.")
            .arg(m_artikel->Group().Name()));
}

// Takes over the operation and applies it while a popup shows `status`. The permission is checked
// first, before the popup appears or the document changes.
void TFrmImageEditor::ApplyEffect(const QString& status, std::unique_ptr<TImageEditOperation> operation)
{
    CheckEffectsAllowed();
    {
        // The inner block removes the popup before the view is rescaled, and also when Apply
        // throws.
        TFrmStatus popup;
        popup.SetTitle(QStringLiteral("Bild berechnen"));
        popup.SetStatusText(status);
        popup.Show();
        popup.repaint();
        // Lets the popup reach the screen before the long calculation. User input stays queued, so
        // no click can start another command in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        EditDocument().Apply(std::move(operation));
    }
    Rescale(true);
    m_effectsApplied = true;
}

// `kind` indexes kStatus and is cast to the operation's enum, so the texts must stand in the order
// of that enum and `kind` must be from 0 to 4.
void TFrmImageEditor::ApplyMagickEffect(int kind)
{
    static const QString kStatus[] = {QStringLiteral("Scharfzeichnen"), QStringLiteral("Weichzeichnen"),
                                      QStringLiteral("Öl-Gemälde"), QStringLiteral("Kohleumsetzung"),
                                      QStringLiteral("Wirbel")};
    ApplyEffect(kStatus[kind],
                std::make_unique<TImageEditMagickEffect>(static_cast<TImageEditMagickEffect::Kind>(kind)));
}

// The same rule holds here with four texts: their order must follow the filter's enum, and `kind`
// must be from 0 to 3.
void TFrmImageEditor::ApplyColourFilter(int kind)
{
    static const QString kStatus[] = {QStringLiteral("Invertieren"), QStringLiteral("Sepia"),
                                      QStringLiteral("Schwarz/Weiss"), QStringLiteral("Helligkeit")};
    ApplyEffect(kStatus[kind],
                std::make_unique<TImageEditColourFilter>(static_cast<TImageEditColourFilter::Kind>(kind)));
}

void TFrmImageEditor::Swirl()
{
    // ApplyEffect checks again; asking here as well spares the user typing a number for an effect
    // that is then refused.
    CheckEffectsAllowed();
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Wirbel"), QStringLiteral("Verwirbelungs-Grad"));
    // getText returns an empty string on cancel, so cancelling and confirming an empty field both
    // end here without a message.
    if (text.isEmpty())
        return;
    bool ok = false;
    // Reads the number by the rules of the default locale, so under a German one "12,5" gives
    // 12.5.
    const double degrees = QLocale().toDouble(text, &ok);
    if (!ok) {
        ShowWarning(QStringLiteral("Bitte geben Sie eine gültige Gradanzahl ein."));
        return;
    }
    repaint();
    ApplyEffect(QStringLiteral("Wirbel"),
                std::make_unique<TImageEditMagickEffect>(TImageEditMagickEffect::Swirl, degrees));
}

// The controller works on the document directly and reaches the view through the two callbacks,
// which are set anew on each call before Execute.
void TFrmImageEditor::Brightness()
{
    CheckEffectsAllowed();
    m_brightness->OnRepaint = [this](bool full) { PaintImage(full); };
    m_brightness->OnRescale = [this](bool replaced) { Rescale(replaced); };
    m_brightness->Execute(this, EditDocument(), Display());
    m_effectsApplied = true;
}

// Only prepares a tool: nothing is created until the user has drawn an area and MouseUp calls
// StartTool.
void TFrmImageEditor::SelectTool(ToolClass tool)
{
    if (m_tool)
        EndTool(TImageEditorEffectInputController::Dropped, true);
    m_cropFrame = {};
    PaintImage(false);
    // The user's format must be saved before SetFree overwrites it; FinishTool copies it back.
    m_savedAspect.Assign(m_aspect);
    m_aspect.SetFree(m_aspectItems[0]);
    ApplyAspectRatio(m_aspectItems[0], true);
    m_toolClass = tool;
    m_awaitingToolArea = true;
}

// Called for the first release after SelectTool, which ends the waiting whatever comes of it. A
// tool is created only for the left button and a frame with an area.
void TFrmImageEditor::StartTool(Qt::MouseButton button)
{
    m_awaitingToolArea = false;
    if (!HasFrame() || button != Qt::LeftButton)
        return;
    if (m_tool)
        throw Exception(QStringLiteral("InputCtl must not be created"));
    try {
        if (m_toolClass == ToolClass::Text)
            m_tool = std::make_unique<TImageEditorTextInputController>();
        else if (m_toolClass == ToolClass::RedEye)
            m_tool = std::make_unique<TImageEditorRedEyeInputController>();
        else
            return;
        // Needs m_tool to be set already. The area and both callbacks are in place before Start,
        // so the tool can use them from its beginning.
        SetToolArea();
        m_tool->OnRepaint = [this](bool full) { PaintImage(full); };
        m_tool->OnFinish = [this](int kind, bool free) { EndTool(kind, free); };
        m_tool->Start(this, EditDocument());
    } catch (...) {
        // Removes the half-started tool and restores the format before the error goes on to the
        // caller.
        EndTool(TImageEditorEffectInputController::Dropped, true);
        throw;
    }
}

// Passes the frame on in image pixels, so the tool does not depend on the zoom. Does nothing
// without a tool, which lets the mouse handlers call it freely.
void TFrmImageEditor::SetToolArea()
{
    if (!m_tool)
        return;
    const TImageRect area{ToImageX(m_cropFrame.left), ToImageY(m_cropFrame.top), ToImageX(m_cropFrame.right),
                          ToImageY(m_cropFrame.bottom)};
    // A frame squeezed to a line while it is dragged has no area to work on yet.
    if (area.Width() == 0 || area.Height() == 0)
        return;
    // Tells the tool whether the frame is merely being moved; once MouseUp has reset m_mode this
    // is false.
    const bool panning = dynamic_cast<TImageEditModePanningRectangle*>(m_mode.get()) != nullptr;
    m_tool->SetArea(area, panning);
}

// Reached from the tool's OnFinish and from the editor itself. An applied result changes the
// picture and needs a rescale; for a dropped one it is enough to clear the frame. If the rescale
// has already ended the tool through ImageRescaled, FinishTool finds none and returns.
void TFrmImageEditor::EndTool(int kind, bool free)
{
    const TImageViewerBusyCursor busy;
    if (kind == TImageEditorEffectInputController::Applied) {
        Rescale(true);
    } else {
        m_cropFrame = {};
        PaintBox()->update();
    }
    FinishTool(free);
}

// Does nothing without a running tool, so m_toolClass of a tool that still waits for its area
// survives. `free` tells whether the object may be destroyed here.
void TFrmImageEditor::FinishTool(bool free)
{
    if (!m_tool)
        return;
    // Moved out first, so that m_tool is already null if Cancel leads back into the editor.
    // OnFinish is cleared for the same reason: Cancel must not report a second end.
    std::unique_ptr<TImageEditorEffectInputController> tool = std::move(m_tool);
    tool->OnFinish = nullptr;
    tool->Cancel();
    // A tool that reported from its own window's close is still running that handler: keep it.
    if (!free)
        m_finishedTools.push_back(std::move(tool));
    m_toolClass = ToolClass::None;
    // Undoes the switch to the free format made by SelectTool.
    m_aspect.Assign(m_savedAspect);
    ApplyAspectRatio(m_aspect.GetSelector(), true);
}

// After a change of the picture the frame no longer fits and goes; after a mere zoom ZoomTo has
// scaled it and it stays. A running tool ends in both cases, and it is kept in m_finishedTools
// because it may be the one that caused the rescale.
void TFrmImageEditor::ImageRescaled(bool replaced)
{
    if (replaced)
        m_cropFrame = {};
    FinishTool(false);
}

// Draws in paint box coordinates over the picture: the red frame, for red eyes an ellipse in it
// with a black rectangle, and last the tool's own preview.
void TFrmImageEditor::PaintOverlay(QPainter& painter)
{
    if (m_cropFrame == TImageRect{})
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::red);
    // A frame may be dragged to the left or upwards, hence normalized. From 10 to 20 QRect counts
    // 11 pixels, and drawRect paints one more than the width; taken back by one, the outline runs
    // exactly from 10 to 20.
    const QRect frame =
        QRect(QPoint(m_cropFrame.left, m_cropFrame.top), QPoint(m_cropFrame.right, m_cropFrame.bottom))
            .normalized()
            .adjusted(0, 0, -1, -1);
    if (m_toolClass == ToolClass::RedEye) {
        painter.drawEllipse(frame);
        painter.setPen(Qt::black);
    }
    painter.drawRect(frame);
    // A light line inside the red one keeps the frame visible on red and dark pictures.
    if (!m_tool && frame.width() > 2 && frame.height() > 2) {
        painter.setPen(QColor(255, 255, 255, 160));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
    }
    if (m_tool) {
        // One pixel in on each side, so that the preview does not paint over the frame.
        const TImageRect inner{m_cropFrame.left + 1, m_cropFrame.top + 1, m_cropFrame.right - 1,
                               m_cropFrame.bottom - 1};
        m_tool->PaintPreview(inner, painter);
    }
}

void TFrmImageEditor::keyPressEvent(QKeyEvent* event)
{
    // Escape has to go through Cancel, which ends a running tool before the dialog is rejected.
    if (event->key() == Qt::Key_Escape) {
        Command([this] { Cancel(); });
        return;
    }
    TFrmImageViewer::keyPressEvent(event);
}

void TFrmImageEditor::ShowHelp()
{
    // Declared before the window, which holds a reference to it, and therefore destroyed after it.
    TDesktopUrlOpener opener;
    TFrmHelp help(TApplicationSettings::GetAppDir(), opener, this);
    help.ShowHelp(THelpContext::hcEditImage);
}

// Chooses the edit mode from where the press lands: on an edge or corner it resizes, strictly
// inside it moves, elsewhere it draws a new frame. The edges are tested first, since a handle may
// reach into the inside. Presses outside the picture are ignored.
void TFrmImageEditor::MouseDown(QMouseEvent& event)
{
    const QPoint point = event.position().toPoint();
    const TImageRect& bounds = ImageRect();
    if (event.button() != Qt::LeftButton || point.x() < bounds.left || point.x() > bounds.right ||
        point.y() < bounds.top || point.y() > bounds.bottom)
        return;
    // Without a frame there are no edges to hit, so the zero rectangle is not tested at all.
    const int zone = m_cropFrame == TImageRect{}
                         ? 0
                         : TImageEditModeResizeRectangle::HitTest(m_cropFrame, point.x(), point.y());
    if (zone != 0) {
        m_mode = std::make_unique<TImageEditModeResizeRectangle>(
            bounds, m_cropFrame, *m_cursor, m_aspect.GetMode(), zone, m_aspect.RatioFactor());
    } else if (point.x() > m_cropFrame.left && point.x() < m_cropFrame.right && point.y() > m_cropFrame.top &&
               point.y() < m_cropFrame.bottom) {
        m_mode = std::make_unique<TImageEditModePanningRectangle>(bounds, m_cropFrame, *m_cursor);
    } else {
        // A new frame ends the running tool and clears the old frame. A tool that is only selected
        // is not affected, because FinishTool returns early when m_tool is null.
        EndTool(TImageEditorEffectInputController::Dropped, true);
        m_mode = std::make_unique<TImageEditModeDrawRectangle>(bounds, m_cropFrame, *m_cursor,
                                                               m_aspect.GetMode(), m_aspect.RatioFactor());
    }
    m_mode->MouseDown(point.x(), point.y());
    // Comes after the mode has handled the press, so the tool gets the frame as it is now.
    SetToolArea();
    PaintImage(false);
}

// During a drag the mode moves the frame and a running tool follows it; otherwise only the pointer
// shape changes to show what a press here would do.
void TFrmImageEditor::MouseMove(QMouseEvent& event)
{
    const QPoint point = event.position().toPoint();
    if (m_mode) {
        m_mode->MouseMove(point.x(), point.y());
        SetToolArea();
        PaintImage(false);
    } else {
        Qt::CursorShape shape = Qt::CrossCursor;
        switch (m_cropFrame == TImageRect{}
                    ? 0
                    : TImageEditModeResizeRectangle::HitTest(m_cropFrame, point.x(), point.y())) {
        case TImageEditModeResizeRectangle::Left:
        case TImageEditModeResizeRectangle::Right:
            shape = Qt::SizeHorCursor;
            break;
        case TImageEditModeResizeRectangle::Top:
        case TImageEditModeResizeRectangle::Bottom:
            shape = Qt::SizeVerCursor;
            break;
        case TImageEditModeResizeRectangle::TopLeft:
        case TImageEditModeResizeRectangle::BottomRight:
            shape = Qt::SizeFDiagCursor;
            break;
        case TImageEditModeResizeRectangle::TopRight:
        case TImageEditModeResizeRectangle::BottomLeft:
            shape = Qt::SizeBDiagCursor;
            break;
        default:
            // The same strict test as in MouseDown, so the move cursor appears just where a press
            // would move the frame.
            if (point.x() > m_cropFrame.left && point.x() < m_cropFrame.right &&
                point.y() > m_cropFrame.top && point.y() < m_cropFrame.bottom)
                shape = Qt::SizeAllCursor;
            break;
        }
        PaintBox()->setCursor(shape);
    }
    UpdatePointerStatus(point.x(), point.y());
}

// Shows the position in image pixels, or during a drag the frame's corner and size. Outside the
// picture the panel is emptied.
void TFrmImageEditor::UpdatePointerStatus(int x, int y)
{
    const TImageRect& bounds = ImageRect();
    QString text;
    if (x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom) {
        if (m_mode) {
            const TImageRect frame = CropRectInImage();
            text = QStringLiteral("%1,%2 %3x%4")
                       .arg(frame.left)
                       .arg(frame.top)
                       .arg(std::abs(frame.Width()))
                       .arg(std::abs(frame.Height()));
        } else {
            text = QStringLiteral("%1,%2").arg(ToImageX(x)).arg(ToImageY(y));
        }
    }
    SetStatusPanel(3, text);
}

void TFrmImageEditor::MouseUp(QMouseEvent& event)
{
    const QPoint point = event.position().toPoint();
    if (m_mode) {
        m_mode->MouseUp(point.x(), point.y());
        // The mode ends before a tool is started or updated below, so SetToolArea no longer
        // reports panning.
        m_mode.reset();
    }
    if (m_awaitingToolArea)
        StartTool(event.button());
    if (m_tool) {
        // Also reached by a tool that StartTool has created just above, not only by one whose area
        // was dragged again.
        m_tool->Changed();
        SetToolArea();
    }
    PaintImage(false);
}

} // namespace kvr
