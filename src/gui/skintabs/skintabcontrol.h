#pragma once

// A skin's tab control: states bound to buttons, with an optional sliding toolbar.

#include <functional>
#include <memory>
#include <vector>

#include <QDomElement>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "gui/skin/skinguicontrolfacade.h"
#include "gui/skin/skinguipaintbox.h"
#include "settings/application/screenresolution.h"

namespace kvr {

class TSkinTabControlState;
class TSkinTabControlTransition;

/// How a tab control's toolbar starts: "sticky" opens it pinned; anything else closes it.
enum class TSkinToolbarMode
{
    Closed = 0,
    Sticky = 2,
};

/// The `tabControl` element of a skin: activating one of its states (by its button) shows that
/// state's controls and hides those of the others. With a `transition` it also owns a toolbar of
/// skin elements that a click on a state button opens and pins, and that resting the mouse on a state
/// button opens for a while.
class TSkinTabControl
{
public:
    using ToolbarActiveEvent = std::function<void(TSkinTabControl& sender, bool active)>;
    using BeforeStateChangeEvent =
        std::function<void(TSkinTabControl& sender, const QString& stateId, bool& allow)>;
    using StateEvent = std::function<void(TSkinTabControl& sender, const QString& stateId)>;
    using BeforeShowControlEvent =
        std::function<void(TSkinTabControlState& state, TSkinGuiControlFacade& control, bool& visible)>;
    using NotifyEvent = std::function<void(TSkinTabControl& sender)>;

    TSkinTabControl(QWidget* host, TSkinGuiPaintbox* paintBox);
    /// Lets go of the buttons in the reverse order of wiring.
    ~TSkinTabControl();
    TSkinTabControl(const TSkinTabControl&) = delete;
    TSkinTabControl& operator=(const TSkinTabControl&) = delete;

    static QString ClassName() { return QStringLiteral("TSkinTabControl"); }

    /// The element's attributes, its `transition` (distances for `screen`) and its `states`. Errors are
    /// wrapped with "TSkinTabControl.Load tabControl <name>".
    void Load(const QDomElement& node, const TScreenResolution& screen);
    /// Resolves the states' buttons and controls and the sticky button, which is checked exactly when
    /// the toolbar starts sticky. Errors are wrapped with "TSkinTabControl.ConnectControls(tabControl
    /// <name>)".
    void ConnectControls();
    /// Activates the initial state, when one is set. Errors are wrapped with
    /// "TSkinTabControl.InitializeState(tabControl <name>)".
    void InitializeState();
    /// The first state of that id ignoring case; raises "State <id> does not exist in tabControl <name>".
    TSkinTabControlState& FindState(const QString& id) const;

    /// Opens a closed toolbar in one update of the paint box, after OnToolbarActive(true).
    void Open();
    void Close();
    /// The toolbar is pinned by its checked sticky button.
    bool IsSticky() const;
    /// Re-reads the toolbar's distances for `screen` from the tab control's element `node`; raises
    /// "TSkinTabControl.ReloadResolutionDependencies: transition not contained anymore" without a
    /// `transition` child.
    void ReloadResolutionDependencies(const QDomElement& node, const TScreenResolution& screen);
    /// After the elements were placed again: a closed toolbar moves them out of view once more.
    void SwapOutClosedToolbar();

    const QString& Name() const { return m_name; }
    const QString& InitialState() const { return m_initialState; }
    TSkinToolbarMode InitialToolbarMode() const { return m_initialToolbarMode; }
    const QString& ToolbarGroup() const { return m_toolbarGroup; }
    const std::vector<std::unique_ptr<TSkinTabControlState>>& States() const { return m_states; }
    /// The last activated state; null before the first.
    TSkinTabControlState* CurrentState() const { return m_currentState; }
    TSkinTabControlTransition& Transition() const { return *m_transition; }

    ToolbarActiveEvent OnToolbarActive;
    BeforeStateChangeEvent OnBeforeStateChange;
    StateEvent OnStateChange;
    StateEvent OnStateActivated;
    BeforeShowControlEvent OnBeforeShowControl;
    NotifyEvent OnBeforeOpen;

private:
    void WireState(TSkinTabControlState& state);
    void StateBeforeActivate(TSkinTabControlState& state);
    void StateActivated(TSkinTabControlState& state);
    void StateButtonClick(TSkinTabControlState& state);
    void StateCloseRequest();

    QPointer<QWidget> m_host;
    QPointer<TSkinGuiPaintbox> m_paintBox;
    QString m_name;
    QString m_initialState;
    TSkinToolbarMode m_initialToolbarMode = TSkinToolbarMode::Closed;
    QString m_toolbarGroup;
    std::vector<std::unique_ptr<TSkinTabControlState>> m_states;
    TSkinTabControlState* m_currentState = nullptr;
    std::unique_ptr<TSkinTabControlTransition> m_transition;
};

} // namespace kvr
