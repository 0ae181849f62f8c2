#pragma once

// The tasks of an online update and the states of their rows.

#include <initializer_list>

#include <QString>

namespace kvr {

/// A set of online-update tasks, one bit per task.
using TOnlineUpdateTasks = unsigned;

/// The tasks in the order they run; each is one bit of a TOnlineUpdateTasks.
namespace OnlineUpdateTask {
constexpr TOnlineUpdateTasks Connect = 1;
constexpr TOnlineUpdateTasks Check = 2;
constexpr TOnlineUpdateTasks System = 4;
constexpr TOnlineUpdateTasks Dealers = 16;
constexpr TOnlineUpdateTasks Articles = 32;
constexpr TOnlineUpdateTasks Filebase = 64;
constexpr TOnlineUpdateTasks UserData = 128;

/// Every task, in ascending order (the order of the rows).
constexpr std::initializer_list<TOnlineUpdateTasks> All = {Connect,  Check,    System,  Dealers,
                                                           Articles, Filebase, UserData};

/// The row label of `task` ("Verbindung aufbauen", ...); empty for an unknown bit.
QString Label(TOnlineUpdateTasks task);
} // namespace OnlineUpdateTask

/// The state a task's row shows.
enum class TOnlineUpdateStatus
{
    Pending = 0,
    Running = 1,
    UpToDate = 2,
    Done = 3,
    Failed = 4,
};

} // namespace kvr
