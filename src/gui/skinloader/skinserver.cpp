#include "gui/skinloader/skinserver.h"

#include <algorithm>

#include "gui/skinloader/skinhost.h"

namespace kvr {

TSkinServer& TSkinServer::Instance()
{
    // Never freed: frames may unregister from destructors that run at the very end of the process.
    static TSkinServer* server = new TSkinServer();
    return *server;
}

void TSkinServer::RegisterTask(ISkinTask& task)
{
    if (std::find(m_tasks.begin(), m_tasks.end(), &task) == m_tasks.end())
        m_tasks.push_back(&task);
}

void TSkinServer::UnregisterTask(ISkinTask& task)
{
    m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), &task), m_tasks.end());
}

void TSkinServer::ReloadSkins()
{
    // A reload may register or unregister frames; walk a copy.
    const std::vector<ISkinTask*> tasks = m_tasks;
    for (ISkinTask* task : tasks) {
        const bool visible = task->IsTaskVisible();
        task->ReloadSkin();
        if (visible)
            task->ShowTask();
    }
    m_listeners.NotifySender(this);
}

} // namespace kvr
