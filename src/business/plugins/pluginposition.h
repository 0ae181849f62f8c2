#pragma once

// One image position a plugin made, before the cart hands it to the order.

#include <memory>

#include <QString>

#include "business/order/auftragpositionbild.h"

namespace kvr {

/// A position a plugin returned and the thumbnail file it named for its tile (may be empty). Owns the
/// position until the cart takes it into the order.
struct TPluginPosition
{
    std::unique_ptr<TAuftragPositionBild> position;
    QString thumbnailFileName;
};

} // namespace kvr
