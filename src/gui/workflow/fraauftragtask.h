#pragma once

// The base of the full-window steps of the order workflow.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

#include "gui/skin/skinguilabel.h"
#include "gui/skincommands/commandtarget.h"
#include "gui/skinloader/skinhost.h"

class QKeySequence;

namespace kvr {

class TAuftrag;
class TFraCommandDispatcher;
class TSkinController;
class TSkinGuiBitmap;
class TSkinGuiButton;
class TSkinGuiPaintbox;

/// A step frame of the order workflow that hosts one skin, hands the skin's command clicks to its
/// dispatchers and answers the operations through which the order frame drives it.
class TFraAuftragTask : public QWidget, public ISkinHost, public ISkinTask, public ICommandTarget
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TFraAuftragTask& sender)>;
    using ParameterEvent = std::function<void(TFraAuftragTask& sender, const QString& parameter)>;

    explicit TFraAuftragTask(QWidget* parent = nullptr);
    ~TFraAuftragTask() override;

    virtual QString ClassName() const { return QStringLiteral("TFraAuftragTask"); }

    /// The skin file's name under the program's skin folder, set by each step in its constructor.
    const QString& SkinFile() const { return m_skinFile; }
    void SetSkinFile(const QString& file) { m_skinFile = file; }
    /// The folder the skin file is read from; the program's skin folder unless set.
    void SetSkinFolder(const QString& folder) { m_skinFolder = folder; }

    TAuftrag* Auftrag() const { return m_auftrag; }
    /// Moves the change registration from the old order to `auftrag` (not owned; may be null).
    void SetAuftrag(TAuftrag* auftrag);

    // The operations the order frame drives a step with; the base does nothing unless said.
    virtual void AuftragChanged(void* sender);
    virtual void ArtikelRepositoryChanged(void* sender);
    /// Creates the step's named skin controls on the paint box before the skin is loaded.
    virtual void CreateSkinControls();
    virtual void InitializeTask();
    /// Builds the skin on the first call, swaps its pictures in and shows the frame.
    void ShowTask() override;
    /// Hides the frame and swaps its skin pictures out.
    virtual void HideTask();
    virtual void CancelAction();
    virtual bool CanCancelAction() const { return false; }
    /// `closing` is true when the program closes, false when a new order replaces this one.
    virtual void CloseQuery(bool closing, bool& canClose);
    virtual void HandleShortCut(const QKeySequence& shortCut, bool& handled);

    /// Creates the paint box and its controls, then the controller with the skin file. A failure is
    /// shown to the user and leaves the step without a usable skin.
    void BuildSkin();
    void ReloadSkin() override;
    void ResizeSkin();
    /// Gives the parent widget the skin's background colour.
    void ApplySkinColor();
    bool IsTaskVisible() const override { return !isHidden(); }

    // Skin controls on the paint box, owned by it.
    std::shared_ptr<TSkinGuiButton> AddSkinButton(const QString& name, std::function<void()> onClick);
    /// A button without click and without the active button's frame, used as a caption.
    std::shared_ptr<TSkinGuiButton> AddSkinPlainButton(const QString& name);
    std::shared_ptr<TSkinGuiLabel> AddSkinLabel(const QString& name, const QString& caption, bool transparent,
                                                TAlignment alignment);
    std::shared_ptr<TSkinGuiBitmap> AddSkinBitmap(const QString& name);

    // ISkinHost
    QWidget* SkinWidget() override { return this; }

    // ICommandTarget
    void AddCommandDispatcher(TFraCommandDispatcher& dispatcher) override;
    void RemoveCommandDispatcher(TFraCommandDispatcher& dispatcher) override;
    void SetSkinCommandState(const QString& name, const QStringList& parameters, const QString& customId,
                             TSkinCommandState state) override;
    TSkinCommandState GetSkinCommandState(const QString& name, const QStringList& parameters) const override;
    std::vector<const TSkinCommand*> GetSkinCommands(const QString& prefix) const override;
    /// A skin command clicked on this step: every registered dispatcher in registration order.
    void SkinCommand(const QString& name, const QStringList& parameters);

    TSkinController* SkinController() const { return m_controller.get(); }
    TSkinGuiPaintbox* PaintBox() const { return m_paintBox; }

    // The step's events; a step fires only those it has.
    NotifyEvent OnNext;
    NotifyEvent OnPrevious;
    NotifyEvent OnDone;
    NotifyEvent OnStateChanged;
    ParameterEvent OnAddFiles;

protected:
    void resizeEvent(QResizeEvent* event) override;
    /// Fires `event` with this step as sender when it is set.
    void Fire(const NotifyEvent& event);

private:
    void CreatePaintBox();

    QString m_skinFile;
    QString m_skinFolder;
    TAuftrag* m_auftrag = nullptr;
    TSkinGuiPaintbox* m_paintBox = nullptr;
    std::unique_ptr<TSkinController> m_controller;
    std::vector<TFraCommandDispatcher*> m_dispatchers;
    bool m_catalogueAttached = false;
};

} // namespace kvr
