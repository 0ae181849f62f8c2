/*
 * Remembers whether widgets and skin controls were shown at the time of backup and puts that
 * visibility back on request. Both kinds share one list, searched by address, and its entries stay
 * after a restore.
 */
#include "gui/skinloader/skincontrolorigdatarepository.h"

#include <algorithm>

#include "gui/skin/skinguicontrol.h"
#include "system/exception.h"

namespace kvr {

namespace {

[[noreturn]] void RaiseBackedUp(const QString& name)
{
    throw Exception(
        QStringLiteral("TSkinControlOrigDataRepository.Backup: Control %1 already backupped").arg(name));
}

} // namespace

void TSkinControlOrigDataRepository::BackupVclControl(QWidget* control)
{
    // A second backup could record a state changed since the first, so it raises and the first
    // entry stands.
    if (IsVclBackedUp(control))
        RaiseBackedUp(control->objectName());
    // isHidden() ignores the parents: a widget shown inside a hidden window is recorded as
    // visible, where isVisible() would give false.
    m_entries.push_back(Entry{!control->isHidden(), control, {}, control});
}

void TSkinControlOrigDataRepository::BackupSkinControl(const std::shared_ptr<TSkinGuiControl>& control)
{
    if (IsSkinBackedUp(control.get()))
        RaiseBackedUp(control->Name());
    m_entries.push_back(Entry{control->Visible(), nullptr, control, control.get()});
}

bool TSkinControlOrigDataRepository::IsVclBackedUp(const QWidget* control) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == control; });
}

bool TSkinControlOrigDataRepository::IsSkinBackedUp(const TSkinGuiControl* control) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == control; });
}

void TSkinControlOrigDataRepository::RestoreAll()
{
    for (const Entry& entry : m_entries) {
        // A skin control destroyed since its backup no longer locks and is skipped.
        if (entry.widget)
            entry.widget->setVisible(entry.visible);
        else if (const auto control = entry.skinControl.lock())
            control->SetVisible(entry.visible);
    }
}

} // namespace kvr
