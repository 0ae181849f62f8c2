#pragma once

// The visibility of controls as they were before a skin styled them.

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

namespace kvr {

class TSkinGuiControl;

/// Remembers, for every control a skin styles, its visibility before the first styling, so that
/// unloading the skin gives the host its controls back as designed.
class TSkinControlOrigDataRepository
{
public:
    /// Raises "TSkinControlOrigDataRepository.Backup: Control %s already backupped" for a control
    /// remembered already.
    void BackupVclControl(QWidget* control);
    void BackupSkinControl(const std::shared_ptr<TSkinGuiControl>& control);
    bool IsVclBackedUp(const QWidget* control) const;
    bool IsSkinBackedUp(const TSkinGuiControl* control) const;
    /// Sets every remembered control's visibility back, in the order they were remembered.
    void RestoreAll();
    void Clear() { m_entries.clear(); }

private:
    struct Entry
    {
        bool visible = true;
        QPointer<QWidget> widget;
        std::weak_ptr<TSkinGuiControl> skinControl;
        const void* key = nullptr;
    };

    std::vector<Entry> m_entries;
};

} // namespace kvr
