#pragma once

// Running a piece of work with the repaints of a paint box held back.

#include "gui/skin/skincontrolcontainer.h"

namespace kvr {

/// Runs `body` between BeginUpdate and EndUpdate of `container` (just `body` without one), so that
/// everything it moves is painted once at the end; the bracket is closed also when `body` raises.
template <class F> void WithinUpdate(ISkinControlContainer* container, F&& body)
{
    if (container == nullptr) {
        body();
        return;
    }
    container->BeginUpdate();
    try {
        body();
    } catch (...) {
        try {
            container->EndUpdate();
        } catch (...) {
            // The first error is the one worth reporting.
        }
        throw;
    }
    container->EndUpdate();
}

} // namespace kvr
