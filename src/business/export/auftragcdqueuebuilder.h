#pragma once

// Splits an order into orders that each fit on one disc.

#include <cstdint>
#include <memory>
#include <vector>

namespace kvr {

class TAuftrag;

/// Splits an order into disc orders in position order: a new disc starts when the next file would
/// bring the disc to its capacity. The first disc keeps the voucher and the adjustment position.
class TAuftragCdQueueBuilder
{
public:
    using AuftragList = std::vector<std::unique_ptr<TAuftrag>>;

    /// Empties `list` and fills it with the disc orders of `auftrag` for discs of `capacityMb`
    /// megabytes. Image positions count, extra disc files only for a disc-only order. A missing file
    /// raises "Die Datei %s ist nicht vorhanden."; the list then holds the disc orders made so far.
    void Build(const TAuftrag& auftrag, AuftragList& list, std::int64_t capacityMb);
};

} // namespace kvr
