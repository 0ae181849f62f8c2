/*
 * Ties one button and a list of controls to a state that is shown or hidden as a whole. Load keeps
 * only names; ConnectControls resolves them, saves the button's handlers and puts its own in their
 * place, and UnwireButton gives the saved ones back. A click goes through OnButtonClick and then
 * Activate, where a listener may stop the change by throwing. A mouse press on a control marked
 * closeOnClick goes out as OnCloseRequest.
 */
#include "gui/skintabs/skintabcontrolstate.h"

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguicontrol.h"
#include "gui/skinlayout/skinxml.h"
#include "gui/skintabs/withinupdate.h"
#include "system/exception.h"

namespace kvr {

void TSkinTabControlStateControl::Load(const QDomElement& node)
{
    name = node.attribute(QStringLiteral("name"));
    closeOnClick = TSkinXml::BoolAttribute(node, QStringLiteral("closeOnClick"), false);
}

TSkinTabControlState::TSkinTabControlState(QWidget* host, TSkinGuiPaintbox* paintBox)
    : m_host(host), m_paintBox(paintBox)
{
}

TSkinTabControlState::~TSkinTabControlState()
{
    // The button is held weakly and can outlive the state, while the wired handlers capture this.
    UnwireButton();
    if (m_mouseDownRegistered && m_paintBox) {
        // A destructor is noexcept by default, so an exception leaving it would end the process.
        try {
            m_paintBox->RemoveMouseDownListener(
                TNotifyEvent::Bind(this, &TSkinTabControlState::MouseDownListener));
        } catch (...) {
            // Registered once by ConnectControls, so it is there to be removed.
        }
    }
}

void TSkinTabControlState::Load(const QDomElement& node)
{
    m_id = node.attribute(QStringLiteral("id"));
    m_buttonName = node.attribute(QStringLiteral("button"));
    const QString listening = node.attribute(QStringLiteral("buttonEventListening"));
    // Any other value, and a missing attribute, keeps the mode as it is.
    if (listening.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        m_listening = TSkinTabButtonEventListening::Off;
    else if (listening.compare(QLatin1String("mouseover"), Qt::CaseInsensitive) == 0)
        m_listening = TSkinTabButtonEventListening::HoverOnly;
    else if (listening.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        m_listening = TSkinTabButtonEventListening::ClickAndHover;
    m_controls.clear();
    for (const QDomElement& child :
         TSkinXml::Children(TSkinXml::Child(node, QStringLiteral("controls")), QString())) {
        TSkinTabControlStateControl control;
        control.Load(child);
        m_controls.push_back(control);
    }
}

std::shared_ptr<TSkinGuiButton> TSkinTabControlState::GetButton() const
{
    if (m_buttonName.isEmpty())
        return nullptr;
    return Guarded(QStringLiteral("%1.GetButton").arg(ClassName()), [&] {
        const std::shared_ptr<TSkinGuiControl> control =
            m_paintBox ? m_paintBox->FindControl(m_buttonName) : nullptr;
        if (!control)
            throw Exception(QStringLiteral("Control %1 does not exist.").arg(m_buttonName));
        auto button = std::dynamic_pointer_cast<TSkinGuiButton>(control);
        if (!button)
            throw Exception(
                QStringLiteral("Control is of unsupported class type %1").arg(control->ClassName()));
        return button;
    });
}

void TSkinTabControlState::ConnectControls()
{
    Guarded(QStringLiteral("%1.ConnectControls(state=%2)").arg(ClassName(), m_id), [&] {
        // Has to come first: on a second call the button still holds this state's own handlers,
        // and saving those would later put back callbacks to a dead state.
        UnwireButton();
        const std::shared_ptr<TSkinGuiButton> button = GetButton();
        m_button = button;
        if (button) {
            // All three are saved even when the mode replaces fewer, since UnwireButton puts all
            // three back. If states A and B share a button, B saves A's handlers, so B must be
            // undone before A.
            m_previousClick = button->OnClick;
            m_previousMouseEnter = button->OnMouseEnter;
            m_previousMouseLeave = button->OnMouseLeave;
            // The former handler is replaced, not chained: it does not run while the click is
            // wired to this state.
            if (m_listening == TSkinTabButtonEventListening::ClickAndHover)
                button->OnClick = [this](TSkinGuiControl&) { GuardEntry([this] { ButtonClick(); }); };
            if (m_listening != TSkinTabButtonEventListening::Off) {
                button->OnMouseEnter = [this](TSkinGuiControl& sender) {
                    GuardEntry([this, &sender] {
                        if (OnMouseEnter)
                            OnMouseEnter(*this, dynamic_cast<TSkinGuiButton*>(&sender));
                    });
                };
                button->OnMouseLeave = [this](TSkinGuiControl&) {
                    GuardEntry([this] {
                        if (OnMouseLeave)
                            OnMouseLeave(*this);
                    });
                };
            }
            m_buttonWired = true;
        }
        m_resolvedControls.clear();
        for (const TSkinTabControlStateControl& control : m_controls) {
            TSkinGuiControlFacade facade = TSkinGuiControlFacade::ForName(control.name, m_host, m_paintBox);
            if (!facade.HasControl())
                throw Exception(QStringLiteral("Control %1 not found").arg(control.name));
            m_resolvedControls.push_back(facade);
            // One listener serves all entries; a second one would send each close request twice.
            if (control.closeOnClick && !m_mouseDownRegistered && m_paintBox) {
                m_paintBox->AddMouseDownListener(
                    TNotifyEvent::Bind(this, &TSkinTabControlState::MouseDownListener));
                m_mouseDownRegistered = true;
            }
        }
    });
}

void TSkinTabControlState::UnwireButton()
{
    const std::shared_ptr<TSkinGuiButton> button = m_button.lock();
    if (m_buttonWired && button) {
        button->OnClick = m_previousClick;
        button->OnMouseEnter = m_previousMouseEnter;
        button->OnMouseLeave = m_previousMouseLeave;
    }
    m_buttonWired = false;
    m_previousClick = nullptr;
    m_previousMouseEnter = nullptr;
    m_previousMouseLeave = nullptr;
}

void TSkinTabControlState::ButtonClick()
{
    WithinUpdate(m_paintBox, [this] {
        // Sent before Activate so that the tab control can still compare this state with the
        // former one, and sent for an active state too, where Activate does nothing.
        if (OnButtonClick)
            OnButtonClick(*this);
        Activate();
    });
}

void TSkinTabControlState::Activate()
{
    if (m_active)
        return;
    WithinUpdate(m_paintBox, [this] {
        if (OnBeforeActivate)
            OnBeforeActivate(*this);
        m_active = true;
        ToggleStateVisibility(true);
        if (OnActivated)
            OnActivated(*this);
    });
}

void TSkinTabControlState::Deactivate()
{
    // No early return: an inactive state has to hide its controls as well when another one is
    // activated first.
    m_active = false;
    ToggleStateVisibility(false);
}

void TSkinTabControlState::ToggleStateVisibility(bool visible)
{
    // Tells in the error text how far it got: 0 for the button, 1 for the controls.
    int step = 0;
    try {
        if (const std::shared_ptr<TSkinGuiButton> button = Button())
            button->SetChecked(visible);
        step = 1;
        for (TSkinGuiControlFacade& control : m_resolvedControls) {
            if (!control.HasControl())
                continue;
            // Listeners are asked only when showing. One that clears the flag gets the control
            // hidden, not left as it was.
            bool show = visible;
            if (show && OnBeforeShowControl)
                OnBeforeShowControl(*this, control, show);
            control.SetVisible(show);
            // Raised in list order, so the last control listed ends on top.
            if (show)
                control.BringToFront();
        }
    } catch (...) {
        RethrowWrapped(
            QStringLiteral("%1.ToggleStateVisibility(DebugFortschritt %2)").arg(ClassName()).arg(step));
    }
}

bool TSkinTabControlState::IsStateButton(const TSkinGuiButton* button) const
{
    // Without the null test, a null argument would match a state that has no button.
    return button != nullptr && Button().get() == button;
}

void TSkinTabControlState::ControlMouseDown(const TSkinGuiControl* control)
{
    if (control == nullptr)
        return;
    for (const TSkinTabControlStateControl& entry : m_controls) {
        if (entry.name.compare(control->Name(), Qt::CaseInsensitive) != 0)
            continue;
        if (entry.closeOnClick && OnCloseRequest)
            OnCloseRequest(*this);
        return;
    }
}

void TSkinTabControlState::MouseDownListener(void* sender)
{
    // Presses on controls outside this state are sorted out by name in ControlMouseDown. The cast
    // from void is right only if the sender was passed as a TSkinGuiControl pointer.
    GuardEntry([this, sender] { ControlMouseDown(static_cast<const TSkinGuiControl*>(sender)); });
}

} // namespace kvr
