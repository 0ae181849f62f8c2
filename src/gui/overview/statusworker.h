#pragma once

// Work that runs on a worker thread while the caller's window stays alive.

#include <functional>

class QWidget;

namespace kvr {

class IStatusWindow;

/// Runs a piece of work on a worker thread and waits for its end in a local event loop, so that the
/// windows repaint meanwhile; `blocked` (may be null) takes no input during the work. An error of the
/// work is raised again on the caller's thread.
class TStatusWorker
{
public:
    TStatusWorker() = delete;
    static void Run(const std::function<void()>& work, QWidget* blocked = nullptr);
};

} // namespace kvr
