/*
 * Picks the local files out of drag and drop events and accepts such events as copies. A window
 * passes its drag events to AcceptDrag and the final drop to TakeDrop; both rely on LocalFiles.
 */
#include "gui/workflow/filedrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace kvr {

QStringList TFileDrop::LocalFiles(const QEvent* event)
{
    QStringList files;
    const auto type = event->type();
    // The type is checked before the cast; drag enter and move events derive from QDropEvent, so
    // one cast fits all three.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return files;
    const QMimeData* data = static_cast<const QDropEvent*>(event)->mimeData();
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

bool TFileDrop::AcceptDrag(QEvent* event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove)
        return false;
    // Web links alone leave the list empty, and the event stays unaccepted.
    if (LocalFiles(event).isEmpty())
        return false;
    auto* drag = static_cast<QDragMoveEvent*>(event);
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    return true;
}

QStringList TFileDrop::TakeDrop(QEvent* event)
{
    if (event->type() != QEvent::Drop)
        return {};
    const QStringList files = LocalFiles(event);
    if (files.isEmpty())
        return files;
    auto* drop = static_cast<QDropEvent*>(event);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    return files;
}

} // namespace kvr
