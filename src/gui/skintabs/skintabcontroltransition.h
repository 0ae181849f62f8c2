#pragma once

// The sliding toolbar of a skin tab control.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDomElement>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "gui/skin/skinguipaintbox.h"
#include "settings/application/screenresolution.h"

class QTimer;

namespace kvr {

class TSkinGuiButton;
class TSkinGuiControl;
class TSkinTabControlState;

/// A set of skin elements that lie slid out to the left of the host while the toolbar is closed and
/// are moved in by the swap-out distance (their right edge + 100) when it opens: after the mouse rested
/// on a state button for the activation interval, or on a click. While open and not pinned by its
/// sticky button, a deactivation timer closes it once nothing keeps it (focus, mouse, a highlighted
/// state button). Moving is instant, in one update of the paint box.
class TSkinTabControlTransition
{
public:
    using NotifyEvent = std::function<void()>;
    using CursorPosProvider = std::function<QPoint()>;

    static constexpr int kDefaultActivationInterval = 700;
    static constexpr int kDefaultDeactivationInterval = 1000;

    /// `states` are the owning tab control's states, read when the buttons are moved.
    TSkinTabControlTransition(QWidget* host, TSkinGuiPaintbox* paintBox,
                              const std::vector<std::unique_ptr<TSkinTabControlState>>& states);
    /// Gives the sticky button its own click handler back.
    ~TSkinTabControlTransition();
    TSkinTabControlTransition(const TSkinTabControlTransition&) = delete;
    TSkinTabControlTransition& operator=(const TSkinTabControlTransition&) = delete;

    static QString ClassName() { return QStringLiteral("TSkinTabControlTransition"); }

    /// The `transition` node of a tab control: timers, element names, sticky button, then the
    /// resolution-dependent distances for `screen`. Errors are wrapped with "TSkinTabControlTransition.Load".
    void Load(const QDomElement& node, const TScreenResolution& screen);
    /// Re-reads the `delta` variant for `screen` and the swap-out distance from the elements' positions
    /// (the `elements` node holding the tab control). Raises "SwapOutX could not be determined" when no
    /// toolbar element has a position.
    void ReloadResolutionDependencies(const QDomElement& node, const TScreenResolution& screen);
    /// The union of the positions `elements` gives the toolbar's elements for `screen` on the host;
    /// nothing when none has one.
    std::optional<QRect> GetElementRect(const QDomElement& elements, const TScreenResolution& screen) const;
    /// Resolves the sticky button, checks it or not, and takes over its click. Raises
    /// "Sticky Button '<name>' not found", wrapped with "TSkinTabControlTransition.ConnectControls".
    void ConnectControls(bool checked);

    /// Moves the elements in and, unless pinned, starts the deactivation timer.
    void Open();
    /// Moves the elements out and fires OnClosed.
    void Close();
    /// +1 moves the elements that lie slid out (left below 0) into view, -1 those in view out; the sticky
    /// button goes with them and the state buttons move by their own deltas, each control at most once.
    void SwapControls(int direction);
    /// The mouse entered a state button: starts the activation timer when the toolbar is closed.
    void StartActivation(TSkinGuiButton* button);
    void StopActivation();
    /// The activation interval elapsed: activates the hovered state when so configured, then fires
    /// OnActivationTimer.
    void ActivationTimer();
    /// A tick of the open toolbar: closes it unless an element has the focus, the mouse is within the
    /// elements (capture area "elementeRect") or a state button is highlighted.
    void DeactivationTimer();
    void StickyButtonClick();
    /// The sticky button exists and is checked.
    bool IsSticky() const;
    void MakeSticky();
    void ReleaseSticky();
    /// While closed, the active state's button is shown unchecked.
    void UncheckActiveStateButtons();

    /// The cursor position in screen coordinates (TInputDeviceTools unless a test replaces it).
    void SetCursorPosProvider(CursorPosProvider provider) { m_cursorPos = std::move(provider); }

    bool Loaded() const { return m_loaded; }
    bool IsOpen() const { return m_open; }
    bool ActivationEnabled() const { return m_activationEnabled; }
    bool ActivationChangesState() const { return m_activationChangesState; }
    int ActivationInterval() const { return m_activationInterval; }
    int DeactivationInterval() const { return m_deactivationInterval; }
    /// True for "stateButtonRect": the mouse over the elements does not keep the toolbar open.
    bool MouseCaptureStateButtonRect() const { return m_mouseCaptureStateButtonRect; }
    const QStringList& ElementNames() const { return m_elementNames; }
    const QString& StickyButtonName() const { return m_stickyButtonName; }
    std::shared_ptr<TSkinGuiButton> StickyButton() const { return m_stickyButton.lock(); }
    bool ImmediateCloseOnClick() const { return m_immediateCloseOnClick; }
    int ButtonX() const { return m_buttonX; }
    int ButtonY() const { return m_buttonY; }
    int ElementX() const { return m_elementX; }
    int ElementY() const { return m_elementY; }
    int SwapOutDistance() const { return m_swapOutDistance; }
    bool ActivationTimerActive() const;
    bool DeactivationTimerActive() const;
    /// The state button whose hover started the activation timer.
    TSkinGuiButton* HoveredButton() const { return m_hoveredButton; }

    // Set by the owning tab control.
    NotifyEvent OnActivationTimer;
    NotifyEvent OnClosed;

private:
    QTimer& EnsureActivationTimer();
    QTimer& EnsureDeactivationTimer();
    void StartDeactivation();
    void StopDeactivation();
    QPoint CursorInHost() const;

    QPointer<QWidget> m_host;
    QPointer<TSkinGuiPaintbox> m_paintBox;
    const std::vector<std::unique_ptr<TSkinTabControlState>>& m_states;
    bool m_activationEnabled = true;
    bool m_activationChangesState = false;
    int m_activationInterval = kDefaultActivationInterval;
    int m_deactivationInterval = kDefaultDeactivationInterval;
    bool m_mouseCaptureStateButtonRect = false;
    QStringList m_elementNames;
    QString m_stickyButtonName;
    std::weak_ptr<TSkinGuiButton> m_stickyButton;
    std::function<void(TSkinGuiControl&)> m_previousStickyClick;
    bool m_immediateCloseOnClick = false;
    int m_buttonX = 0;
    int m_buttonY = 0;
    int m_elementX = 0;
    int m_elementY = 0;
    int m_swapOutDistance = 0;
    bool m_open = true;
    bool m_loaded = false;
    std::unique_ptr<QTimer> m_activationTimer;
    std::unique_ptr<QTimer> m_deactivationTimer;
    TSkinGuiButton* m_hoveredButton = nullptr;
    CursorPosProvider m_cursorPos;
};

} // namespace kvr
