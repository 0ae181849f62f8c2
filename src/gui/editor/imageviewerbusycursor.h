#pragma once

// The hourglass while the viewer or editor works.

#include <QApplication>

namespace kvr {

/// Shows the wait cursor for its lifetime.
class TImageViewerBusyCursor
{
public:
    TImageViewerBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TImageViewerBusyCursor() { QApplication::restoreOverrideCursor(); }
    TImageViewerBusyCursor(const TImageViewerBusyCursor&) = delete;
    TImageViewerBusyCursor& operator=(const TImageViewerBusyCursor&) = delete;
};

} // namespace kvr
