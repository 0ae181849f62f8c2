#pragma once

// The window in which the customer edits the picture of a position.

#include <memory>
#include <optional>
#include <vector>

#include "business/image/imagevalidator.h"
#include "gui/editor/frmimageviewer.h"
#include "gui/editor/imageeditoraspectratiocontroller.h"
#include "gui/editor/imageeditorcursorcontrol.h"

class QMenu;
class QMouseEvent;
class QToolButton;

namespace kvr {

class TArtikel;
class TImageEditMode;
class TImageEditOperation;
class TImageEditorEffectInputController;
class TImageEditorBrightnessController;

/// The image viewer with editing: a crop frame with aspect modes, rotation, zoom, filters, brightness,
/// text and red-eye. It writes no file: after OK the caller takes Result().
class TFrmImageEditor : public TFrmImageViewer
{
public:
    /// The tools drawn as an area first.
    enum class ToolClass
    {
        None,
        Text,
        RedEye,
    };

    explicit TFrmImageEditor(QWidget* parent = nullptr);
    ~TFrmImageEditor() override;

    /// The print resolution and size limits for the check of a crop; without them crops are not checked.
    void SetSizeThresholds(const std::optional<TImageThresholds>& thresholds) { m_thresholds = thresholds; }
    /// Replaces the pointer mover (tests use the no-op one); not owned.
    void SetCursorControl(IImageEditorCursorControl& cursor) { m_cursor = &cursor; }

    /// Loads, fits and shows the file modally for `artikel` (may be null); QDialog::Accepted means the
    /// caller is to save Result(). Raises when the file is no picture.
    int EditImage(const QString& fileName, int angle, const TArtikel* artikel);
    /// The first half of EditImage: loaded, fitted, the start frame placed, the window not shown.
    void OpenForEdit(const QString& fileName, int angle, const TArtikel* artikel);

    /// The full picture with every change.
    QImage Result() const;
    bool EffectsApplied() const { return m_effectsApplied; }

    // The editor's commands, as its buttons and menus run them.
    void ZoomIn();
    void ZoomOut();
    void Rotate();
    /// Crops to the frame; false when there is no frame or the size check refused it.
    bool Cut();
    void Save();
    void Cancel();
    void Reset();
    void ApplyMagickEffect(int kind);
    void ApplyColourFilter(int kind);
    void Swirl();
    void Brightness();
    void SelectTool(ToolClass tool);
    void ChooseAspect(int mode);
    void Toggle2To3();

    const TImageRect& CropFrame() const { return m_cropFrame; }
    void SetCropFrame(const TImageRect& frame);
    /// The frame in pixels of the full picture (the rectangle Cut keeps).
    TImageRect CropRectInImage() const;
    const TImageEditorAspectRatioController& AspectRatio() const { return m_aspect; }
    bool AwaitingToolArea() const { return m_awaitingToolArea; }
    TImageEditorEffectInputController* ActiveTool() const { return m_tool.get(); }
    /// Lets a test reach the brightness window while it is shown modally.
    TImageEditorBrightnessController& BrightnessTool() { return *m_brightness; }

    QAction* Action(const QString& objectName) const;

protected:
    void PaintOverlay(QPainter& painter) override;
    void ImageRescaled(bool replaced) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildToolBar();
    QAction* AddAction(const QString& name, const QString& caption, const QString& hint);
    /// Runs a command with the wait cursor inside the guard of a Qt entry point.
    void Command(const std::function<void()>& body);
    void CheckEffectsAllowed() const;
    void ApplyEffect(const QString& status, std::unique_ptr<TImageEditOperation> operation);
    void ApplyAspectRatio(QAction* selector, bool refit);
    void ScaleFrame(double factor);
    /// Zooms to `zoom` (one of the zoom steps) with the crop frame scaled along; the same zoom does nothing.
    void ZoomTo(int zoom);
    void StartTool(Qt::MouseButton button);
    void SetToolArea();
    void EndTool(int kind, bool free);
    void FinishTool(bool free);
    void ShowHelp();

    void MouseDown(QMouseEvent& event);
    void MouseMove(QMouseEvent& event);
    void MouseUp(QMouseEvent& event);
    void Wheel(int steps);
    void UpdatePointerStatus(int x, int y);
    bool HasFrame() const;

    const TArtikel* m_artikel = nullptr;
    std::optional<TImageThresholds> m_thresholds;
    TImageRect m_cropFrame;
    std::unique_ptr<TImageEditMode> m_mode;
    TImageEditorAspectRatioController m_aspect;
    TImageEditorAspectRatioController m_savedAspect;
    ToolClass m_toolClass = ToolClass::None;
    bool m_awaitingToolArea = false;
    std::unique_ptr<TImageEditorEffectInputController> m_tool;
    std::vector<std::unique_ptr<TImageEditorEffectInputController>> m_finishedTools;
    std::unique_ptr<TImageEditorBrightnessController> m_brightness;
    bool m_effectsApplied = false;
    int m_startAngle = 0;
    std::unique_ptr<IImageEditorCursorControl> m_pointer;
    IImageEditorCursorControl* m_cursor = nullptr;

    QToolButton* m_btnAspectRatio = nullptr;
    QAction* m_btn2vs3 = nullptr;
    QMenu* m_mnuTools = nullptr;
    QMenu* m_mnuAspectRatio = nullptr;
    QAction* m_aspectItems[4] = {};
};

} // namespace kvr
