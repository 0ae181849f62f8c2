/*
 * Blocks user input through an event filter on the application object, which sees events before
 * their receivers do. Block and Unblock are not counted, so one Unblock ends any number of Block
 * calls, and the destructor unblocks as well.
 */
#include "platform/desktop/inputblocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace kvr {

TInputBlocker::~TInputBlocker()
{
    Unblock();
}

void TInputBlocker::Block()
{
    // Without an application the flag stays false, so a later call can still install the filter.
    if (m_installed || QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void TInputBlocker::Unblock()
{
    if (!m_installed)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
}

bool TInputBlocker::IsInputEvent(int type)
{
    switch (static_cast<QEvent::Type>(type)) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool TInputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event's delivery here.
    if (IsInputEvent(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace kvr
