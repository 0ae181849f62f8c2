#pragma once

// Files dragged from a file manager onto a window.

#include <QStringList>

class QEvent;

namespace kvr {

/// What a drag from a file manager (text/uri-list) carries and how a window takes it: the local files
/// only, always as a copy, so that nothing the customer owns is moved.
class TFileDrop
{
public:
    /// A drag entering or moving over the window with local files: accepted as a copy, true. Anything
    /// else is left alone, false.
    static bool AcceptDrag(QEvent* event);
    /// A drop of local files: accepted as a copy, their paths. Anything else is left alone, none.
    static QStringList TakeDrop(QEvent* event);
    /// The local files of a drag or drop event, as paths.
    static QStringList LocalFiles(const QEvent* event);
};

} // namespace kvr
