/*
 * Forwards position, size, visibility and stacking calls to one of two targets, a skin control or
 * a widget. The factories fill the facade, and each operation first calls ForceAnyControl and then
 * tries to lock the skin control, so the widget is used only when that lock fails. Both targets
 * are held weakly, so a facade that worked before starts to throw once its target is destroyed.
 */
#include "gui/skin/skinguicontrolfacade.h"

#include "gui/skin/skincontrolcontainer.h"
#include "gui/skin/skinguicontrol.h"
#include "system/exception.h"

namespace kvr {

namespace {

const QString kFacadeClass = QStringLiteral("TSkinGuiControlFacade");

QWidget* FindWidgetByName(QWidget* host, const QString& name)
{
    // An empty name must stop here, because widgets without an object name have an empty one and
    // would match it.
    if (host == nullptr || name.isEmpty())
        return nullptr;
    // The search covers all levels below the host but not the host itself; the first match wins
    // when names repeat.
    const auto widgets = host->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return widget;
    }
    return nullptr;
}

} // namespace

TSkinGuiControlFacade TSkinGuiControlFacade::ForName(const QString& name, QWidget* host,
                                                     const ISkinControlContainer* container)
{
    TSkinGuiControlFacade facade;
    facade.m_name = name;
    if (container != nullptr)
        facade.m_skinControl = container->FindControl(name);
    // The widget is looked up only when the container is null or has no such control, so a skin
    // control hides a widget of the same name.
    if (facade.m_skinControl.expired())
        facade.m_widget = FindWidgetByName(host, name);
    return facade;
}

TSkinGuiControlFacade TSkinGuiControlFacade::ForInstance(const std::shared_ptr<TSkinGuiControl>& control)
{
    TSkinGuiControlFacade facade;
    facade.m_skinControl = control;
    // A null control gives an empty facade without an exception here; its operations throw later.
    if (control)
        facade.m_name = control->Name();
    return facade;
}

TSkinGuiControlFacade TSkinGuiControlFacade::ForInstance(QObject* object)
{
    // The cast also yields null for a null object, which the message reports as "nil"; a QTimer
    // would be reported as QTimer.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        throw Exception(QStringLiteral("%1.ForInstance: Control %2 is not supported by facade")
                            .arg(kFacadeClass, object != nullptr
                                                   ? QString::fromLatin1(object->metaObject()->className())
                                                   : QStringLiteral("nil")));
    TSkinGuiControlFacade facade;
    facade.m_widget = widget;
    facade.m_name = widget->objectName();
    return facade;
}

bool TSkinGuiControlFacade::HasControl() const
{
    return !m_skinControl.expired() || !m_widget.isNull();
}

QWidget* TSkinGuiControlFacade::GetControl() const
{
    // Passing this check does not promise a widget: with a skin control wrapped the result is
    // null.
    ForceAnyControl();
    return m_widget.data();
}

void TSkinGuiControlFacade::ForceAnyControl() const
{
    if (!HasControl())
        throw Exception(QStringLiteral("%1.ForceAnyControl: %2 does not exist").arg(kFacadeClass, m_name));
}

int TSkinGuiControlFacade::GetLeft() const
{
    ForceAnyControl();
    if (auto control = m_skinControl.lock())
        return control->Left();
    return m_widget->x();
}

int TSkinGuiControlFacade::GetTop() const
{
    ForceAnyControl();
    if (auto control = m_skinControl.lock())
        return control->Top();
    return m_widget->y();
}

int TSkinGuiControlFacade::GetWidth() const
{
    ForceAnyControl();
    if (auto control = m_skinControl.lock())
        return control->Width();
    return m_widget->width();
}

int TSkinGuiControlFacade::GetHeight() const
{
    ForceAnyControl();
    if (auto control = m_skinControl.lock())
        return control->Height();
    return m_widget->height();
}

void TSkinGuiControlFacade::SetBounds(int left, int top, int width, int height)
{
    ForceAnyControl();
    if (auto control = m_skinControl.lock())
        control->SetBounds(left, top, width, height);
    else
        m_widget->setGeometry(left, top, width, height);
}

void TSkinGuiControlFacade::SetVisible(bool value)
{
    ForceAnyControl();
    if (auto control = m_skinControl.lock())
        control->SetVisible(value);
    else
        m_widget->setVisible(value);
}

void TSkinGuiControlFacade::BringToFront()
{
    ForceAnyControl();
    if (auto control = m_skinControl.lock())
        control->BringToFront();
    else
        m_widget->raise();
}

} // namespace kvr
