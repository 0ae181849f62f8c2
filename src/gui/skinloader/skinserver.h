#pragma once

// The process-wide list of skinned frames.

#include <vector>

#include "system/notifyeventlist.h"

namespace kvr {

class ISkinTask;

/// Knows every skinned frame, so that new skin files (after an online update) reach all of them.
class TSkinServer
{
public:
    /// Created on first use; lives to the end of the process.
    static TSkinServer& Instance();

    void RegisterTask(ISkinTask& task);
    void UnregisterTask(ISkinTask& task);
    const std::vector<ISkinTask*>& Tasks() const { return m_tasks; }

    /// Reloads every frame's skin in registration order, shows again the frames that were visible,
    /// then tells the listeners.
    void ReloadSkins();
    TNotifyEventList& ChangeListeners() { return m_listeners; }

private:
    TSkinServer() = default;

    std::vector<ISkinTask*> m_tasks;
    TNotifyEventList m_listeners;
};

} // namespace kvr
