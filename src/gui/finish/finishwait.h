#pragma once

// The pauses of the finish pages: the window keeps running while they wait.

#include <functional>

namespace kvr {

/// How a finish page waits: `replacement` when set (tests pass one that returns at once), else for `ms`
/// milliseconds in a local event loop, so that the window repaints and its Cancel stays live.
void FinishWait(int ms, const std::function<void(int)>& replacement);

} // namespace kvr
