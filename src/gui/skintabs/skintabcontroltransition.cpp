#include "gui/skintabs/skintabcontroltransition.h"

#include <algorithm>

#include <QApplication>
#include <QTimer>

#include "gui/skin/cursorsetter.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguicontrolfacade.h"
#include "gui/skinlayout/skinposition.h"
#include "gui/skinlayout/skinxml.h"
#include "gui/skintabs/skintabcontrolstate.h"
#include "gui/skintabs/withinupdate.h"
#include "system/exception.h"
#include "system/inputdevicetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

/// Left, top, right and bottom edges growing into the union of rectangles.
struct Edges
{
    bool empty = true;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    void Add(const QRect& rect)
    {
        const int r = rect.x() + rect.width();
        const int b = rect.y() + rect.height();
        if (empty) {
            left = rect.x();
            top = rect.y();
            right = r;
            bottom = b;
            empty = false;
            return;
        }
        left = std::min(left, rect.x());
        top = std::min(top, rect.y());
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    QRect Rect() const { return QRect(left, top, right - left, bottom - top); }
    /// The borders count as inside.
    bool Contains(const QPoint& point) const
    {
        return !empty && point.x() >= left && point.x() <= right && point.y() >= top && point.y() <= bottom;
    }
};

} // namespace

TSkinTabControlTransition::TSkinTabControlTransition(
    QWidget* host, TSkinGuiPaintbox* paintBox,
    const std::vector<std::unique_ptr<TSkinTabControlState>>& states)
    : m_host(host), m_paintBox(paintBox), m_states(states)
{
}

TSkinTabControlTransition::~TSkinTabControlTransition()
{
    if (const std::shared_ptr<TSkinGuiButton> button = m_stickyButton.lock())
        button->OnClick = m_previousStickyClick;
}

void TSkinTabControlTransition::Load(const QDomElement& node, const TScreenResolution& screen)
{
    Guarded(QStringLiteral("%1.Load").arg(ClassName()), [&] {
        const QDomElement timer = TSkinXml::Child(node, QStringLiteral("timer"));
        const QDomElement activation = TSkinXml::Child(timer, QStringLiteral("activation"));
        m_activationEnabled =
            TSkinXml::BoolAttribute(activation, QStringLiteral("enabled"), m_activationEnabled);
        m_activationChangesState =
            TSkinXml::BoolAttribute(activation, QStringLiteral("stateChange"), m_activationChangesState);
        if (const QString text = activation.text().trimmed(); !text.isEmpty())
            m_activationInterval = TSkinXml::ParseInt(text);
        const QDomElement deactivation = TSkinXml::Child(timer, QStringLiteral("deactivation"));
        if (const QString text = deactivation.text().trimmed(); !text.isEmpty())
            m_deactivationInterval = TSkinXml::ParseInt(text);
        if (deactivation.hasAttribute(QStringLiteral("mouseCaptureArea"))) {
            const QString area = deactivation.attribute(QStringLiteral("mouseCaptureArea"));
            if (area.compare(QLatin1String("stateButtonRect"), Qt::CaseInsensitive) == 0)
                m_mouseCaptureStateButtonRect = true;
            else if (area.compare(QLatin1String("elementeRect"), Qt::CaseInsensitive) == 0)
                m_mouseCaptureStateButtonRect = false;
            else
                throw Exception(QStringLiteral("Unsupported value for mousecapturearea ") + area);
        }

        m_elementNames.clear();
        for (const QDomElement& element :
             TSkinXml::Children(TSkinXml::Child(node, QStringLiteral("elements")), QString()))
            m_elementNames << element.attribute(QStringLiteral("name"));

        const QDomElement sticky = TSkinXml::Child(node, QStringLiteral("stickyButton"));
        m_immediateCloseOnClick =
            TSkinXml::BoolAttribute(sticky, QStringLiteral("immediateCloseOnClick"), false);
        m_stickyButtonName = sticky.text().trimmed();
        if (m_immediateCloseOnClick)
            // Skins may rely on it, but it closes the toolbar at the first tick whatever the mouse does.
            TLogFile::Instance().Log(
                QStringLiteral(
                    "Skin %1: toolbar with immediateCloseOnClick closes at its first deactivation tick")
                    .arg(m_host ? m_host->objectName() : QString()),
                TLogLevel::Information);

        ReloadResolutionDependencies(node, screen);
        m_loaded = true;
    });
}

void TSkinTabControlTransition::ReloadResolutionDependencies(const QDomElement& node,
                                                             const TScreenResolution& screen)
{
    Guarded(QStringLiteral("%1ReloadResolutionDependencies").arg(ClassName()), [&] {
        const QDomElement delta = TSkinXml::FindResolutionNode(QStringLiteral("delta"), node, true, screen);
        if (!delta.isNull()) {
            m_buttonX = TSkinXml::IntAttribute(delta, QStringLiteral("buttonX"), m_buttonX);
            m_buttonY = TSkinXml::IntAttribute(delta, QStringLiteral("buttonY"), m_buttonY);
            m_elementX = TSkinXml::IntAttribute(delta, QStringLiteral("elementX"), m_elementX);
            m_elementY = TSkinXml::IntAttribute(delta, QStringLiteral("elementY"), m_elementY);
        }
        const std::optional<QRect> rect = GetElementRect(node.parentNode().parentNode().toElement(), screen);
        if (!rect || rect->x() + rect->width() < 0)
            throw Exception(QStringLiteral("SwapOutX could not be determined"));
        m_swapOutDistance = rect->x() + rect->width() + 100;
    });
}

std::optional<QRect> TSkinTabControlTransition::GetElementRect(const QDomElement& elements,
                                                               const TScreenResolution& screen) const
{
    return Guarded(QStringLiteral("%1.GetElementRect(AElementsNode)").arg(ClassName()), [&] {
        const QSize client = m_host ? m_host->size() : QSize();
        Edges edges;
        for (const QDomElement& element : TSkinXml::Children(elements, QString())) {
            if (!m_elementNames.contains(element.attribute(QStringLiteral("name")), Qt::CaseInsensitive))
                continue;
            const QDomElement position =
                TSkinXml::FindResolutionNode(QStringLiteral("position"), element, true, screen);
            if (!position.isNull())
                edges.Add(TSkinPosition(position).GetRect(client));
        }
        return edges.empty ? std::optional<QRect>() : std::optional<QRect>(edges.Rect());
    });
}

void TSkinTabControlTransition::ConnectControls(bool checked)
{
    Guarded(QStringLiteral("%1.ConnectControls").arg(ClassName()), [&] {
        if (m_stickyButtonName.isEmpty())
            return;
        const auto button = std::dynamic_pointer_cast<TSkinGuiButton>(
            m_paintBox ? m_paintBox->FindControl(m_stickyButtonName) : nullptr);
        if (!button)
            throw Exception(QStringLiteral("Sticky Button '%1' not found").arg(m_stickyButtonName));
        m_stickyButton = button;
        m_previousStickyClick = button->OnClick;
        button->OnClick = [this](TSkinGuiControl&) { GuardEntry([this] { StickyButtonClick(); }); };
        button->SetChecked(checked);
        button->BringToFront();
    });
}

void TSkinTabControlTransition::Open()
{
    StopActivation();
    if (m_open)
        return;
    WithinUpdate(m_paintBox, [this] {
        SwapControls(+1);
        m_open = true;
        if (!IsSticky())
            StartDeactivation();
    });
}

void TSkinTabControlTransition::Close()
{
    if (!m_open)
        return;
    StopDeactivation();
    WithinUpdate(m_paintBox, [this] {
        SwapControls(-1);
        m_open = false;
        if (OnClosed)
            OnClosed();
    });
}

void TSkinTabControlTransition::SwapControls(int direction)
{
    Guarded(QStringLiteral("%1.SwapControls").arg(ClassName()), [&] {
        const int elementDx = (m_swapOutDistance + m_elementX) * direction;
        const int elementDy = m_elementY * direction;
        // A control is moved at most once, whichever roles it has.
        QStringList handled;
        for (const QString& name : m_elementNames) {
            TSkinGuiControlFacade element = TSkinGuiControlFacade::ForName(name, m_host, m_paintBox);
            if (!element.HasControl() || handled.contains(name, Qt::CaseInsensitive))
                continue;
            handled << name;
            const int left = element.GetLeft();
            if (direction > 0 ? left >= 0 : left < 0)
                continue;
            element.SetBounds(left + elementDx, element.GetTop() + elementDy, element.GetWidth(),
                              element.GetHeight());
            if (direction > 0)
                element.BringToFront();
        }
        const auto moveButton = [&](const std::shared_ptr<TSkinGuiButton>& button, int dx, int dy,
                                    bool onlyFromTheOtherSide) {
            if (!button || handled.contains(button->Name(), Qt::CaseInsensitive))
                return;
            handled << button->Name();
            if ((dx == 0 && dy == 0) ||
                (onlyFromTheOtherSide && (direction > 0 ? button->Left() >= 0 : button->Left() < 0)))
                return;
            TSkinGuiControlFacade facade = TSkinGuiControlFacade::ForInstance(button);
            facade.SetBounds(button->Left() + dx, button->Top() + dy, button->Width(), button->Height());
            if (button->Left() > 0 || (button->Top() > 0 && button->Visible()))
                facade.BringToFront();
        };
        // The sticky button travels with the elements; the state buttons stay in view, shifted by their
        // delta.
        moveButton(StickyButton(), elementDx, elementDy, true);
        for (const auto& state : m_states) {
            if (state->ButtonName().isEmpty())
                continue;
            const std::shared_ptr<TSkinGuiButton> button = state->Button();
            moveButton(button, m_buttonX * direction, m_buttonY * direction, false);
            if (button && state->Active())
                button->SetChecked(direction > 0);
        }
    });
}

void TSkinTabControlTransition::StartActivation(TSkinGuiButton* button)
{
    if (!m_loaded || ActivationTimerActive() || !m_activationEnabled || m_open)
        return;
    EnsureActivationTimer().start(m_activationInterval);
    m_hoveredButton = button;
}

void TSkinTabControlTransition::StopActivation()
{
    m_hoveredButton = nullptr;
    if (m_activationTimer)
        m_activationTimer->stop();
}

void TSkinTabControlTransition::ActivationTimer()
{
    const TCursorSetter busy(crHourGlass);
    if (m_activationChangesState && m_hoveredButton != nullptr) {
        for (const auto& state : m_states) {
            if (state->IsStateButton(m_hoveredButton)) {
                state->Activate();
                break;
            }
        }
    }
    if (OnActivationTimer)
        OnActivationTimer();
}

void TSkinTabControlTransition::DeactivationTimer()
{
    bool keep = false;
    Edges bounds;
    const QWidget* focused = QApplication::focusWidget();
    for (const QString& name : m_elementNames) {
        const TSkinGuiControlFacade element = TSkinGuiControlFacade::ForName(name, m_host, m_paintBox);
        if (!element.HasControl())
            continue;
        if (const QWidget* widget = element.GetControl())
            keep = keep || widget->hasFocus() || (focused != nullptr && widget->isAncestorOf(focused));
        bounds.Add(QRect(element.GetLeft(), element.GetTop(), element.GetWidth(), element.GetHeight()));
    }
    if (!m_mouseCaptureStateButtonRect)
        keep = keep || bounds.Contains(CursorInHost());
    if (!keep) {
        keep = std::any_of(m_states.begin(), m_states.end(), [](const auto& state) {
            const std::shared_ptr<TSkinGuiButton> button = state->Button();
            return button && button->Highlighted();
        });
    }
    if (!keep || m_immediateCloseOnClick)
        Close();
}

void TSkinTabControlTransition::StickyButtonClick()
{
    const std::shared_ptr<TSkinGuiButton> button = StickyButton();
    if (!button)
        return;
    if (button->Checked()) {
        StartDeactivation();
        button->SetChecked(false);
        if (m_immediateCloseOnClick)
            DeactivationTimer();
    } else {
        StopDeactivation();
        button->SetChecked(true);
    }
}

bool TSkinTabControlTransition::IsSticky() const
{
    const std::shared_ptr<TSkinGuiButton> button = StickyButton();
    return button && button->Checked();
}

void TSkinTabControlTransition::MakeSticky()
{
    const std::shared_ptr<TSkinGuiButton> button = StickyButton();
    if (!button || button->Checked())
        return;
    StopDeactivation();
    button->SetChecked(true);
}

void TSkinTabControlTransition::ReleaseSticky()
{
    const std::shared_ptr<TSkinGuiButton> button = StickyButton();
    if (!button || !button->Checked())
        return;
    StartDeactivation();
    button->SetChecked(false);
}

void TSkinTabControlTransition::UncheckActiveStateButtons()
{
    if (m_open)
        return;
    for (const auto& state : m_states) {
        const std::shared_ptr<TSkinGuiButton> button = state->Button();
        if (state->Active() && button && button->Checked())
            button->SetChecked(false);
    }
}

bool TSkinTabControlTransition::ActivationTimerActive() const
{
    return m_activationTimer && m_activationTimer->isActive();
}

bool TSkinTabControlTransition::DeactivationTimerActive() const
{
    return m_deactivationTimer && m_deactivationTimer->isActive();
}

QTimer& TSkinTabControlTransition::EnsureActivationTimer()
{
    if (!m_activationTimer) {
        m_activationTimer = std::make_unique<QTimer>();
        m_activationTimer->setSingleShot(true);
        QObject::connect(m_activationTimer.get(), &QTimer::timeout, m_activationTimer.get(),
                         [this] { GuardEntry([this] { ActivationTimer(); }); });
    }
    return *m_activationTimer;
}

QTimer& TSkinTabControlTransition::EnsureDeactivationTimer()
{
    if (!m_deactivationTimer) {
        m_deactivationTimer = std::make_unique<QTimer>();
        QObject::connect(m_deactivationTimer.get(), &QTimer::timeout, m_deactivationTimer.get(),
                         [this] { GuardEntry([this] { DeactivationTimer(); }); });
    }
    return *m_deactivationTimer;
}

void TSkinTabControlTransition::StartDeactivation()
{
    // A closed toolbar has nothing to close; the timer would only tick on.
    if (m_open)
        EnsureDeactivationTimer().start(m_deactivationInterval);
}

void TSkinTabControlTransition::StopDeactivation()
{
    if (m_deactivationTimer)
        m_deactivationTimer->stop();
}

QPoint TSkinTabControlTransition::CursorInHost() const
{
    const QPoint screen = m_cursorPos ? m_cursorPos() : TInputDeviceTools::GetCursorPos();
    return m_host ? m_host->mapFromGlobal(screen) : screen;
}

} // namespace kvr
