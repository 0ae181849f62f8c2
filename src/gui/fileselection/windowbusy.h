#pragma once

// Keeping a window from input while work runs.

#include "business/cart/cancelablestatuswork.h"

class QWidget;

namespace kvr {

/// Disables a window while work runs and enables it again afterwards when it was enabled before.
class TWindowBusy
{
public:
    TWindowBusy() = delete;
    /// The busy event for `window` (may be null: then nothing happens).
    static TCancelableStatusWork::BusyEvent For(QWidget* window);
};

} // namespace kvr
