#pragma once

// Driving skinned windows from tests as a customer would: a mouse click on a skin control named in the
// layout, and waiting with a running event loop until the window reached a state.

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

#include "gui/skin/skinguicontrol.h"
#include "gui/skin/skinguipaintbox.h"

namespace kvr::test {

/// The skin control `name` that a customer sees inside `root`: visible and enabled on a shown paint
/// box, and not covered there by another page or window; with its box.
inline std::pair<TSkinGuiPaintbox*, std::shared_ptr<TSkinGuiControl>>
FindShownSkinControl(QWidget& root, const QString& name)
{
    for (TSkinGuiPaintbox* box : root.findChildren<TSkinGuiPaintbox*>()) {
        if (!box->isVisible())
            continue;
        auto control = box->FindControl(name);
        if (!control || !control->Visible() || !control->Enabled())
            continue;
        QWidget* window = box->window();
        QWidget* top = window->childAt(box->mapTo(window, control->BoundsRect().center()));
        if (top == box || box->isAncestorOf(top))
            return {box, control};
    }
    return {nullptr, nullptr};
}

/// Moves the mouse onto the skin control `name` and clicks it with the left button; false when no
/// shown window inside `root` has such a control visible and enabled.
inline bool ClickSkinControl(QWidget& root, const QString& name)
{
    const auto [box, control] = FindShownSkinControl(root, name);
    if (!box)
        return false;
    // A second press within a tenth of a second counts as a bounce of the first; no hand clicks faster.
    static QElapsedTimer lastClick;
    if (lastClick.isValid() && lastClick.elapsed() < 250)
        QThread::msleep(static_cast<unsigned long>(250 - lastClick.elapsed()));
    lastClick.start();
    const QPointF at = QRectF(control->BoundsRect()).center();
    const QPointF global = box->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    return true;
}

/// Runs the event loop until `reached` holds or `milliseconds` passed; whether it holds.
inline bool WaitUntil(const std::function<bool()>& reached, int milliseconds = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!reached()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace kvr::test
