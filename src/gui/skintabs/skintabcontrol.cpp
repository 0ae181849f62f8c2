/*
 * Switches between groups of controls and drives an optional toolbar. Load builds the states and
 * hooks their callbacks to this class, ConnectControls then resolves names to controls, and
 * InitializeState activates the initial state, in that order. A button click reaches
 * StateButtonClick first and only then activates the state, which calls back StateBeforeActivate
 * and StateActivated. Clicks open and pin the toolbar, while resting the mouse opens it through
 * the transition's timer without pinning.
 */
#include "gui/skintabs/skintabcontrol.h"

#include "gui/skinlayout/skinxml.h"
#include "gui/skintabs/skintabcontrolstate.h"
#include "gui/skintabs/skintabcontroltransition.h"
#include "gui/skintabs/withinupdate.h"
#include "system/exception.h"

namespace kvr {

// A vector of unique_ptr cannot be copied, so the transition gets m_states itself and not a
// snapshot; it is declared before m_transition and therefore already constructed.
TSkinTabControl::TSkinTabControl(QWidget* host, TSkinGuiPaintbox* paintBox)
    : m_host(host), m_paintBox(paintBox),
      m_transition(std::make_unique<TSkinTabControlTransition>(host, paintBox, m_states))
{
}

TSkinTabControl::~TSkinTabControl()
{
    // Last wired first, so that a button shared by several of them gets its own handlers back.
    m_transition.reset();
    // Popped one by one because the order in which a vector destroys its elements is not
    // specified.
    while (!m_states.empty())
        m_states.pop_back();
}

void TSkinTabControl::Load(const QDomElement& node, const TScreenResolution& screen)
{
    // Read outside the guard, whose error text needs the name.
    m_name = node.attribute(QStringLiteral("name"));
    Guarded(QStringLiteral("%1.Load tabControl %2").arg(ClassName(), m_name), [&] {
        m_initialState = node.attribute(QStringLiteral("initialState"));
        m_initialToolbarMode = node.attribute(QStringLiteral("initialToolbarMode"))
                                           .compare(QLatin1String("sticky"), Qt::CaseInsensitive) == 0
                                   ? TSkinToolbarMode::Sticky
                                   : TSkinToolbarMode::Closed;
        m_toolbarGroup = node.attribute(QStringLiteral("toolbarGroup"));
        const QDomElement transition = TSkinXml::Child(node, QStringLiteral("transition"));
        if (!transition.isNull())
            m_transition->Load(transition, screen);
        // Points into m_states, so it has to be reset before the states go.
        m_currentState = nullptr;
        m_states.clear();
        for (const QDomElement& child :
             TSkinXml::Children(TSkinXml::Child(node, QStringLiteral("states")), QString())) {
            auto state = std::make_unique<TSkinTabControlState>(m_host, m_paintBox);
            state->Load(child);
            // The state lives on the heap, so its address, which m_currentState later holds,
            // survives the move of its pointer into the vector.
            WireState(*state);
            m_states.push_back(std::move(state));
        }
        m_transition->OnActivationTimer = [this] { Open(); };
        m_transition->OnClosed = [this] {
            if (OnToolbarActive)
                OnToolbarActive(*this, false);
        };
    });
}

void TSkinTabControl::WireState(TSkinTabControlState& state)
{
    state.OnBeforeActivate = [this](TSkinTabControlState& sender) { StateBeforeActivate(sender); };
    state.OnActivated = [this](TSkinTabControlState& sender) { StateActivated(sender); };
    state.OnBeforeShowControl = [this](TSkinTabControlState& sender, TSkinGuiControlFacade& control,
                                       bool& visible) {
        if (OnBeforeShowControl)
            OnBeforeShowControl(sender, control, visible);
    };
    state.OnButtonClick = [this](TSkinTabControlState& sender) { StateButtonClick(sender); };
    state.OnCloseRequest = [this](TSkinTabControlState&) { StateCloseRequest(); };
    state.OnMouseEnter = [this](TSkinTabControlState&, TSkinGuiButton* button) {
        m_transition->StartActivation(button);
    };
    state.OnMouseLeave = [this](TSkinTabControlState&) { m_transition->StopActivation(); };
}

void TSkinTabControl::ConnectControls()
{
    Guarded(QStringLiteral("%1.ConnectControls(tabControl %2)").arg(ClassName(), m_name), [&] {
        for (const auto& state : m_states)
            state->ConnectControls();
        if (m_transition->Loaded())
            m_transition->ConnectControls(m_initialToolbarMode == TSkinToolbarMode::Sticky);
    });
}

void TSkinTabControl::InitializeState()
{
    Guarded(QStringLiteral("%1.InitializeState(tabControl %2)").arg(ClassName(), m_name), [&] {
        if (!m_initialState.isEmpty())
            FindState(m_initialState).Activate();
    });
}

TSkinTabControlState& TSkinTabControl::FindState(const QString& id) const
{
    for (const auto& state : m_states) {
        if (state->Id().compare(id, Qt::CaseInsensitive) == 0)
            return *state;
    }
    throw Exception(QStringLiteral("State %1 does not exist in tabControl %2").arg(id, m_name));
}

void TSkinTabControl::Open()
{
    // Returning for an open toolbar also keeps OnToolbarActive from being raised a second time.
    if (!m_transition->Loaded() || m_transition->IsOpen())
        return;
    WithinUpdate(m_paintBox, [this] {
        // Announced first, so that the other toolbars of the group are told to close before this
        // one opens.
        if (OnToolbarActive)
            OnToolbarActive(*this, true);
        if (OnBeforeOpen)
            OnBeforeOpen(*this);
        m_transition->Open();
    });
}

void TSkinTabControl::Close()
{
    if (m_transition->Loaded() && m_transition->IsOpen())
        m_transition->Close();
}

bool TSkinTabControl::IsSticky() const
{
    return m_transition->IsSticky();
}

void TSkinTabControl::ReloadResolutionDependencies(const QDomElement& node, const TScreenResolution& screen)
{
    // A tab control that never had a toolbar returns before the element is looked at; only one
    // that had it can raise below.
    if (!m_transition->Loaded())
        return;
    const QDomElement transition = TSkinXml::Child(node, QStringLiteral("transition"));
    if (transition.isNull())
        throw Exception(QStringLiteral("%1.ReloadResolutionDependencies: transition not contained anymore")
                            .arg(ClassName()));
    m_transition->ReloadResolutionDependencies(transition, screen);
}

void TSkinTabControl::SwapOutClosedToolbar()
{
    if (!m_transition->Loaded() || m_transition->IsOpen())
        return;
    WithinUpdate(m_paintBox, [this] { m_transition->SwapControls(-1); });
}

void TSkinTabControl::StateBeforeActivate(TSkinTabControlState& state)
{
    // A refusal throws out of the state's Activate before it marks itself active, so the former
    // state stays shown.
    if (OnBeforeStateChange) {
        bool allow = true;
        OnBeforeStateChange(*this, state.Id(), allow);
        if (!allow)
            throw SilentAbort(QStringLiteral("state changing aborted"));
    }
    // Every other state is hidden, the inactive ones too, before the new one shows its controls. A
    // control listed in both A and B is thus hidden by A and then shown by B; the reverse order
    // would leave it hidden.
    for (const auto& other : m_states) {
        if (other.get() != &state)
            other->Deactivate();
    }
    if (OnStateChange)
        OnStateChange(*this, state.Id());
}

void TSkinTabControl::StateActivated(TSkinTabControlState& state)
{
    m_currentState = &state;
    if (OnStateActivated)
        OnStateActivated(*this, state.Id());
    if (m_transition->Loaded() && !m_transition->IsOpen())
        m_transition->UncheckActiveStateButtons();
}

void TSkinTabControl::StateButtonClick(TSkinTabControlState& state)
{
    if (!m_transition->Loaded())
        return;
    // The click arrives before Activate, so m_currentState is still the former state. With A
    // current and pinned, a click on B returns here and B is then activated with the toolbar open;
    // a click on A unpins and closes it, and Activate finds A active and does nothing.
    if (m_transition->IsOpen() && m_transition->IsSticky()) {
        // A click on another state's button only switches the state.
        if (&state == m_currentState) {
            m_transition->ReleaseSticky();
            m_transition->Close();
        }
        return;
    }
    // Does nothing when hovering has opened the toolbar already; the click then just pins it.
    Open();
    m_transition->MakeSticky();
}

void TSkinTabControl::StateCloseRequest()
{
    if (m_transition->Loaded() && m_transition->IsOpen() && !m_transition->IsSticky())
        m_transition->Close();
}

} // namespace kvr
