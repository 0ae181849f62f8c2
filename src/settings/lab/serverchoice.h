#pragma once

// The random fallback among the lab's servers.

#include <functional>

namespace kvr {

/// The one rule by which every transfer picks its next server at random: an index over all
/// candidates but the last, so that the last one is tried only when it is alone.
class TServerChoice
{
public:
    /// Draws an index 0..bound-1 (bound >= 1).
    using RandomIndex = std::function<int(int bound)>;

    TServerChoice() = delete;

    /// The index of the candidate to try among `count` (>= 1); `random` empty draws from the global
    /// generator.
    static int DrawIndex(int count, const RandomIndex& random = {});
};

} // namespace kvr
