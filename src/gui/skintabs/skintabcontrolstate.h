#pragma once

// One state of a skin tab control: its button and the controls it shows.

#include <functional>
#include <memory>
#include <vector>

#include <QDomElement>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "gui/skin/skinguicontrolfacade.h"
#include "gui/skin/skinguipaintbox.h"

namespace kvr {

class TSkinGuiButton;
class TSkinGuiControl;

/// Which events of its button a state reacts to.
enum class TSkinTabButtonEventListening
{
    /// "true": the click activates the state and opens the toolbar, resting the mouse opens it.
    ClickAndHover = 0,
    /// "false": neither.
    Off = 1,
    /// "mouseover": only resting the mouse.
    HoverOnly = 2,
};

/// One control a state shows, named as in the skin.
struct TSkinTabControlStateControl
{
    QString name;
    /// A click on this control closes the open toolbar unless it is pinned.
    bool closeOnClick = false;

    void Load(const QDomElement& node);
};

/// A state of a tab control: activating it checks its button and shows its controls; the tab
/// control hides the controls of its other states. Its button's click and hover are handed to the tab
/// control and its toolbar.
class TSkinTabControlState
{
public:
    using StateEvent = std::function<void(TSkinTabControlState& state)>;
    using BeforeShowControlEvent =
        std::function<void(TSkinTabControlState& state, TSkinGuiControlFacade& control, bool& visible)>;
    using ButtonEvent = std::function<void(TSkinTabControlState& state, TSkinGuiButton* button)>;

    TSkinTabControlState(QWidget* host, TSkinGuiPaintbox* paintBox);
    /// Gives the button its own handlers back and leaves the paint box's mouse-down listeners.
    ~TSkinTabControlState();
    TSkinTabControlState(const TSkinTabControlState&) = delete;
    TSkinTabControlState& operator=(const TSkinTabControlState&) = delete;

    static QString ClassName() { return QStringLiteral("TSkinTabControlState"); }

    /// Attributes `id`, `button`, `buttonEventListening`; the `controls` children.
    void Load(const QDomElement& node);
    /// Resolves the button and the controls and wires the button's events by the listening mode.
    /// Raises "Control <name> not found" for a control neither the paint box nor the host has, wrapped
    /// with "TSkinTabControlState.ConnectControls(state=<id>)".
    void ConnectControls();
    /// The skin button of the button name; null without a name. Raises "Control <name> does not exist."
    /// or "Control is of unsupported class type <class>", wrapped with "TSkinTabControlState.GetButton".
    std::shared_ptr<TSkinGuiButton> GetButton() const;

    /// The button's click: the button-click event, then Activate, in one update of the paint box.
    void ButtonClick();
    /// Only when inactive: before-activate (which may abort), then the controls are shown and the
    /// activated event follows.
    void Activate();
    void Deactivate();
    /// Checks or unchecks the button and shows or hides every control (OnBeforeShowControl may keep
    /// one hidden); shown controls come to the front.
    void ToggleStateVisibility(bool visible);
    bool IsStateButton(const TSkinGuiButton* button) const;
    /// A mouse-down on `control` fires the close request when the first entry of that name closes
    /// on click.
    void ControlMouseDown(const TSkinGuiControl* control);

    const QString& Id() const { return m_id; }
    const QString& ButtonName() const { return m_buttonName; }
    TSkinTabButtonEventListening Listening() const { return m_listening; }
    const std::vector<TSkinTabControlStateControl>& Controls() const { return m_controls; }
    /// The resolved button; null without one or before ConnectControls.
    std::shared_ptr<TSkinGuiButton> Button() const { return m_button.lock(); }
    bool Active() const { return m_active; }

    // Set by the owning tab control and its toolbar.
    StateEvent OnBeforeActivate;
    StateEvent OnActivated;
    BeforeShowControlEvent OnBeforeShowControl;
    StateEvent OnButtonClick;
    StateEvent OnCloseRequest;
    ButtonEvent OnMouseEnter;
    StateEvent OnMouseLeave;

private:
    void MouseDownListener(void* sender);
    void UnwireButton();

    QPointer<QWidget> m_host;
    QPointer<TSkinGuiPaintbox> m_paintBox;
    QString m_id;
    QString m_buttonName;
    TSkinTabButtonEventListening m_listening = TSkinTabButtonEventListening::ClickAndHover;
    std::vector<TSkinTabControlStateControl> m_controls;
    std::vector<TSkinGuiControlFacade> m_resolvedControls;
    std::weak_ptr<TSkinGuiButton> m_button;
    bool m_buttonWired = false;
    // The button's own handlers, given back when the state lets go of it.
    std::function<void(TSkinGuiControl&)> m_previousClick;
    std::function<void(TSkinGuiControl&)> m_previousMouseEnter;
    std::function<void(TSkinGuiControl&)> m_previousMouseLeave;
    bool m_active = false;
    bool m_mouseDownRegistered = false;
};

} // namespace kvr
