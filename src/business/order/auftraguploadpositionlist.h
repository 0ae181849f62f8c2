#pragma once

// The upload positions of one transfer.

#include <memory>
#include <vector>

#include "business/order/auftraguploadposition.h"

namespace kvr {

/// The files a transfer job sends or exports, in order; the job owns them.
using TAuftragUploadPositionList = std::vector<std::unique_ptr<TAuftragUploadPosition>>;

} // namespace kvr
