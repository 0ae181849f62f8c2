/*
 * Renders a list of window-less controls bottom to top into m_buffer and paints the widget and its
 * overlay viewports from there. SwapIn must create the buffer first, since CanDraw blocks drawing
 * without it. Control callbacks lead to ControlDraw or ControlRestoreBackground, which render the
 * changed rectangle or, between BeginUpdate and EndUpdate, queue the work. Mouse events of the box
 * and its viewports meet in MouseDown, MouseMove and MouseUp; ControlAtPos finds the target and
 * SetHoverControl tracks the hover. The order of m_controls drives drawing and hit testing,
 * background group first.
 */
#include "gui/skin/skinguipaintbox.h"

#include <algorithm>
#include <chrono>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include "business/image/graphictools.h"
#include "gui/skin/cursorsetter.h"
#include "gui/skin/skinguicontrol.h"
#include "gui/skin/skinguioverlayviewport.h"
#include "gui/skin/skinguistylepanel.h"
#include "system/exception.h"
#include "system/inputdevicetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

const QString kViewportPrefix = QStringLiteral("viewport_");
constexpr qint64 kClickPauseMs = 100;

qint64 SteadyTick()
{
    using namespace std::chrono;
    // The steady clock never runs backwards, so a change of the system time cannot stretch or cut
    // the click pause.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Shared by every paint box of the process: a click anywhere within the pause after another is ignored.
qint64 g_lastMouseDownTick = 0;
TSkinGuiPaintbox::TickSource g_tickSource;

qint64 CurrentTick()
{
    return g_tickSource ? g_tickSource() : SteadyTick();
}

QString Context(const char* routine)
{
    return TSkinGuiPaintbox::ClassName() + QLatin1Char('.') + QLatin1String(routine);
}

} // namespace

TSkinGuiPaintbox::TSkinGuiPaintbox(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the widget before painting, so paintEvent has to cover the whole exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(false);
    if (parent != nullptr)
        lower();
}

TSkinGuiPaintbox::~TSkinGuiPaintbox()
{
    // The viewports are children of the host, not of the box, so they can outlive it, while their
    // buffer pointer and handlers lead into this object.
    for (const auto& viewport : m_viewportList) {
        if (viewport.isNull())
            continue;
        viewport->SetBackgroundBuffer(nullptr);
        viewport->OnMouseDown = nullptr;
        viewport->OnMouseMove = nullptr;
        viewport->OnMouseUp = nullptr;
    }
    // Other holders may keep controls alive; none may call back into a box that is gone.
    for (const auto& control : m_controls)
        Unwire(*control);
}

void TSkinGuiPaintbox::SetBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    // The fills use Source mode, which would write a translucent colour into the buffer together
    // with its alpha.
    m_backgroundColor.setAlpha(255);
}

QList<TSkinGuiOverlayViewport*> TSkinGuiPaintbox::ViewportList() const
{
    QList<TSkinGuiOverlayViewport*> result;
    for (const auto& viewport : m_viewportList) {
        if (!viewport.isNull())
            result.append(viewport.data());
    }
    return result;
}

// ---------------------------------------------------------------- controls

int TSkinGuiPaintbox::IndexOf(const TSkinGuiControl& control) const
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].get() == &control)
            return int(i);
    }
    return -1;
}

std::shared_ptr<TSkinGuiControl> TSkinGuiPaintbox::SharedOf(const TSkinGuiControl* control) const
{
    // Callers hold the returned pointer while they run handlers that may take the control out of
    // the box. A control that is not in the list gives null.
    if (control == nullptr)
        return nullptr;
    const int index = IndexOf(*control);
    return index < 0 ? nullptr : m_controls[std::size_t(index)];
}

void TSkinGuiPaintbox::AddControl(const std::shared_ptr<TSkinGuiControl>& control, bool background)
{
    if (!control)
        return;
    control->SetContainer(this);
    // The four callbacks set here capture the box, so Unwire has to clear the same four.
    control->OnInvalidate = [this](TSkinGuiControl& sender, bool fullRedraw) {
        ControlDraw(sender, fullRedraw);
    };
    control->OnHideQuery = [this](TSkinGuiControl& sender, bool& handled) {
        ControlRestoreBackground(sender, handled);
    };
    control->OnAfterChange = [this](TSkinGuiControl& sender) { RefreshHoverControl(&sender); };
    control->OnBeforeChange = [this](TSkinGuiControl& sender) { ControlSynchViewport(sender); };
    if (background) {
        // m_backgroundGroupEnd is the index of the last background control. With it at 1 and five
        // controls in the list, a new background control gets index 2, above the other background
        // ones and below the foreground.
        ++m_backgroundGroupEnd;
        if (std::size_t(m_backgroundGroupEnd) >= m_controls.size())
            m_controls.push_back(control);
        else
            m_controls.insert(m_controls.begin() + m_backgroundGroupEnd, control);
    } else {
        m_controls.push_back(control);
    }
}

void TSkinGuiPaintbox::Unwire(TSkinGuiControl& control)
{
    control.SetContainer(nullptr);
    control.OnInvalidate = nullptr;
    control.OnHideQuery = nullptr;
    control.OnAfterChange = nullptr;
    control.OnBeforeChange = nullptr;
}

void TSkinGuiPaintbox::RemoveControl(TSkinGuiControl& control)
{
    const int index = IndexOf(control);
    // The list may hold the last reference to the control, so this copy keeps it alive until the
    // method ends.
    const std::shared_ptr<TSkinGuiControl> keep = index < 0 ? nullptr : m_controls[std::size_t(index)];
    Unwire(control);
    if (m_hoverControl == &control)
        ForgetHover();
    // The overlap list and the update queue hold raw pointers, so their entries must go before the
    // control can be destroyed.
    m_overlapList.erase(std::remove(m_overlapList.begin(), m_overlapList.end(), &control),
                        m_overlapList.end());
    m_updateQueue.erase(
        std::remove_if(m_updateQueue.begin(), m_updateQueue.end(),
                       [&](const TSkinGuiPaintBoxUpdateCommand& c) { return c.Control == &control; }),
        m_updateQueue.end());
    if (index < 0)
        return;
    // With the group's last index at 2, removing control 0 leaves the group at 0 to 1.
    if (index <= m_backgroundGroupEnd)
        --m_backgroundGroupEnd;
    m_controls.erase(m_controls.begin() + index);
}

std::shared_ptr<TSkinGuiControl> TSkinGuiPaintbox::FindControl(const QString& name) const
{
    for (const auto& control : m_controls) {
        if (control->Name().compare(name, Qt::CaseInsensitive) == 0)
            return control;
    }
    return nullptr;
}

void TSkinGuiPaintbox::MoveControl(int from, int to)
{
    if (from < 0 || from == to)
        return;
    auto control = m_controls[std::size_t(from)];
    m_controls.erase(m_controls.begin() + from);
    // The target is an index in the shortened list: moving 1 to 3 in A B C D leaves A C D and then
    // gives A C D B.
    m_controls.insert(m_controls.begin() + to, control);
}

void TSkinGuiPaintbox::BringToFront(TSkinGuiControl& control)
{
    const int index = IndexOf(control);
    if (index < 0)
        return;
    // A control moves only within its own group: a background control goes to the group's last
    // index and stays below the foreground, another one goes to the end of the list.
    MoveControl(index, index <= m_backgroundGroupEnd ? m_backgroundGroupEnd : int(m_controls.size()) - 1);
    if (auto* viewport = GetViewportForControl(control))
        viewport->raise();
}

void TSkinGuiPaintbox::SendToBack(TSkinGuiControl& control)
{
    const int index = IndexOf(control);
    if (index < 0)
        return;
    MoveControl(index, index <= m_backgroundGroupEnd ? 0 : m_backgroundGroupEnd + 1);
    if (auto* viewport = GetViewportForControl(control)) {
        // The box itself stays the lowest sibling, so the viewport remains visible over it.
        viewport->lower();
        lower();
    }
}

// ---------------------------------------------------------------- coordinates

QPoint TSkinGuiPaintbox::ControlToScreen(int x, int y, const TSkinGuiControl& control) const
{
    return mapToGlobal(QPoint(x + control.Left(), y + control.Top()));
}

QPoint TSkinGuiPaintbox::ClientToControl(int x, int y, const TSkinGuiControl& control) const
{
    // The point is in the coordinates of the box's parent, so the box position comes off too: with
    // the box at (10, 20) and the control at (30, 40), the point (50, 70) becomes (10, 10).
    return QPoint(x - this->x() - control.Left(), y - this->y() - control.Top());
}

QPoint TSkinGuiPaintbox::ScreenToControl(int x, int y, const TSkinGuiControl& control) const
{
    return mapFromGlobal(QPoint(x, y)) - QPoint(control.Left(), control.Top());
}

// ---------------------------------------------------------------- updates

void TSkinGuiPaintbox::BeginUpdate()
{
    // While the count is above 0, control redraws are queued and hover refreshes are skipped, so
    // each call needs its EndUpdate.
    ++m_updateCount;
}

void TSkinGuiPaintbox::EndUpdate()
{
    Guarded(Context("EndUpdate"), [&] {
        // Only the outermost call goes on: a count of 2 drops to 1 and returns. A call at count 0
        // also passes and works off what is queued.
        if (m_updateCount > 0) {
            --m_updateCount;
            if (m_updateCount >= 1)
                return;
        }
        // Leaving here keeps the queue for a later EndUpdate.
        if (!CanDraw())
            return;
        // The queue is moved out first, so commands added during the work below land in a new
        // queue and not in the one being walked.
        const std::vector<TSkinGuiPaintBoxUpdateCommand> queue = std::move(m_updateQueue);
        m_updateQueue.clear();
        const bool full = std::any_of(queue.begin(), queue.end(),
                                      [](const TSkinGuiPaintBoxUpdateCommand& c) { return c.FullRedraw; });
        // A full draw covers the other commands too, so one such command replaces the whole queue
        // with a single Draw.
        if (full) {
            Draw();
        } else {
            for (const auto& command : queue) {
                if (IndexOf(*command.Control) < 0)
                    continue; // removed by an earlier command's work
                if (!command.RestoreBackground) {
                    ControlDraw(*command.Control, false);
                    continue;
                }
                bool handled = true;
                ControlRestoreBackground(*command.Control, handled);
                // A showing control lies below this rectangle. The full Draw also covers the
                // commands still waiting, hence the break.
                if (!handled) {
                    Draw();
                    break;
                }
            }
        }
        // Hover refreshes did nothing during the update, so the control under the cursor is
        // determined once now.
        RefreshHoverControl(nullptr);
    });
}

// ---------------------------------------------------------------- painting

bool TSkinGuiPaintbox::CanDraw() const
{
    const QWidget* parent = parentWidget();
    return !m_buffer.isNull() && m_buffer.width() > 0 && parent != nullptr &&
           (parent->isWindow() || parent->parentWidget() != nullptr);
}

void TSkinGuiPaintbox::RenderArea(QImage& target, const QRect& area, int& step) const
{
    // Drawing is limited to this rectangle, so the rest of the target keeps its pixels even when a
    // control reaches beyond it.
    const QRect clip = area.intersected(target.rect());
    if (clip.isEmpty())
        return;
    QPainter painter(&target);
    painter.setClipRect(clip);
    // Source mode replaces the old pixels, alpha included, so nothing of the former contents shows
    // through. SourceOver below then blends the controls onto the new ground.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(clip, m_backgroundColor);
    // The caller gets the progress by reference, and RenderBitmap puts it into its error text: 1
    // means the fill was done, 2 that the background picture was done too and the controls were
    // next.
    step = 1;
    // The clip serves as both source and destination, so the picture lies unscaled at the box's
    // origin and a partial redraw lines up with a full one.
    if (m_backgroundBitmap.width() > 0)
        painter.drawImage(clip.topLeft(), m_backgroundBitmap, clip);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    step = 2;
    const QRect box = rect();
    for (const auto& control : m_controls) {
        if (!control->IsShowing())
            continue;
        const QRect bounds = control->BoundsRect();
        if (TGraphicTools::RectsIntersect(bounds, box) && TGraphicTools::RectsIntersect(bounds, clip))
            control->Draw(painter);
    }
}

void TSkinGuiPaintbox::RenderBitmap(QImage& target)
{
    int step = 0;
    try {
        ++m_fullRenderCount;
        RenderArea(target, target.rect(), step);
    } catch (...) {
        RethrowWrapped(QStringLiteral("%1.RenderBitmap(DebugFortschritt %2)").arg(ClassName()).arg(step));
    }
}

void TSkinGuiPaintbox::Draw()
{
    Guarded(Context("Draw"), [&] {
        if (!CanDraw())
            return;
        RenderBitmap(m_buffer);
        // The all-zero rectangle stands for everything, both here and in the viewports' PaintRect.
        RefreshViewports(QRect(0, 0, 0, 0));
        update();
    });
}

void TSkinGuiPaintbox::CopyToScreen(const QRect& rect)
{
    // Touching edges count as meeting, so the copy takes one pixel more on the far sides.
    const QRect area = rect.adjusted(0, 0, 1, 1).intersected(this->rect());
    if (!area.isEmpty())
        update(area);
}

void TSkinGuiPaintbox::RefreshViewports(const QRect& rect)
{
    const bool everything = TGraphicTools::IsEmptyRect(rect);
    for (const auto& viewport : m_viewportList) {
        if (viewport.isNull())
            continue;
        const QRect bounds = viewport->geometry();
        if ((everything || TGraphicTools::RectsIntersect(rect, bounds)) &&
            TGraphicTools::RectsIntersect(bounds, this->rect()))
            viewport->PaintRect(rect);
    }
}

void TSkinGuiPaintbox::ControlDraw(TSkinGuiControl& control, bool fullRedraw)
{
    Guarded(Context("ControlDraw"), [&] {
        if (!CanDraw())
            return;
        if (m_updateCount > 0) {
            m_updateQueue.push_back({&control, fullRedraw, false});
            return;
        }
        // A control that is hidden or no longer in the list cannot be brought up to date by its
        // own rectangle alone here, so the whole box is rendered.
        if (fullRedraw || !control.Visible() || IndexOf(control) < 0) {
            Draw();
            return;
        }
        // The changed rectangle is rendered again from the bottom rather than painted over, so that
        // pixels with alpha (text, pictures) never pile up on what the buffer held before.
        const QRect bounds = control.BoundsRect();
        int step = 0;
        RenderArea(m_buffer, bounds, step);
        RefreshViewports(bounds);
        CopyToScreen(bounds);
    });
}

void TSkinGuiPaintbox::ControlRestoreBackground(TSkinGuiControl& control, bool& handled)
{
    Guarded(Context("ControlRestoreBackground"), [&] {
        handled = true;
        if (!CanDraw())
            return;
        const int index = IndexOf(control);
        const QRect bounds = control.BoundsRect();
        // Only controls with a lower index lie beneath this one. If one of them shows in the
        // rectangle, handled becomes false and nothing is drawn or queued; EndUpdate answers that
        // with a full Draw. The test runs again when a queued command is worked off.
        for (int i = 0; i < index; ++i) {
            const auto& below = m_controls[std::size_t(i)];
            if (below->IsShowing() && TGraphicTools::RectsIntersect(below->BoundsRect(), bounds)) {
                handled = false;
                return;
            }
        }
        if (m_updateCount > 0) {
            m_updateQueue.push_back({&control, false, true});
            return;
        }
        TLogFile::Instance().Log(QStringLiteral("Restoring background"), TLogLevel::Debug);
        // Nothing below is showing here: the background and the controls above make up the rectangle.
        int step = 0;
        RenderArea(m_buffer, bounds, step);
        RefreshViewports(bounds);
        CopyToScreen(bounds);
    });
}

void TSkinGuiPaintbox::SwapIn()
{
    if (!m_buffer.isNull() && m_buffer.width() == width() && m_buffer.height() == height())
        return;
    // The viewports let go of the buffer while it is replaced and get it back afterwards. The new
    // buffer holds just the background colour until something draws the controls.
    UpdateOverlayViewportBackground(nullptr);
    m_buffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (!m_buffer.isNull())
        m_buffer.fill(m_backgroundColor);
    UpdateOverlayViewportBackground(&m_buffer);
}

void TSkinGuiPaintbox::SwapOut()
{
    Guarded(Context("SwapOut"), [&] {
        for (const auto& control : m_controls)
            control->SwapOut();
        m_backgroundBitmap = QImage();
        // Viewports still point to m_buffer, but they test it for null and fill themselves with
        // the window colour until SwapIn makes a new one.
        m_buffer = QImage();
    });
}

void TSkinGuiPaintbox::UpdateOverlayViewportBackground(const QImage* buffer)
{
    Guarded(Context("UpdateOverlayViewportBackground"), [&] {
        for (const auto& viewport : m_viewportList) {
            if (!viewport.isNull())
                viewport->SetBackgroundBuffer(buffer);
        }
    });
}

void TSkinGuiPaintbox::UpdateOverlayViewportHint(const QString& text)
{
    Guarded(Context("UpdateOverlayViewportHint"), [&] {
        for (const auto& viewport : m_viewportList) {
            if (!viewport.isNull())
                viewport->setToolTip(text);
        }
    });
}

void TSkinGuiPaintbox::paintEvent(QPaintEvent* event)
{
    GuardEntry([&] {
        QPainter painter(this);
        const QRect area = event->rect();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (m_buffer.isNull()) {
            painter.fillRect(area, m_backgroundColor);
            return;
        }
        painter.drawImage(area, m_buffer, area);
        // The box may have grown since SwapIn: with a buffer 300 pixels wide and a box of 320, the
        // last 20 columns are filled with the background colour.
        const QRect outside = area.intersected(m_buffer.rect());
        if (outside != area) {
            const QRegion rest = QRegion(area).subtracted(QRegion(m_buffer.rect()));
            for (const QRect& r : rest)
                painter.fillRect(r, m_backgroundColor);
        }
    });
}

// ---------------------------------------------------------------- viewports

TSkinGuiOverlayViewport* TSkinGuiPaintbox::CreateOverlayViewport(TSkinGuiStylePanel& panel)
{
    QWidget* host = parentWidget();
    if (host == nullptr)
        throw Exception(
            QStringLiteral("%1.CreateOverlayViewport: the paint box has no parent").arg(ClassName()));
    auto* viewport = new TSkinGuiOverlayViewport(host);
    viewport->setObjectName(kViewportPrefix + panel.Name());
    viewport->setGeometry(panel.BoundsRect());
    // m_buffer keeps its address when SwapIn assigns a new image to it, so this pointer holds as
    // long as the box lives.
    viewport->SetBackgroundBuffer(&m_buffer);
    viewport->setToolTip(toolTip());
    viewport->OnMouseDown = [this](Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint& p) {
        MouseDown(button, buttons, p.x(), p.y());
    };
    viewport->OnMouseMove = [this](Qt::MouseButton, Qt::MouseButtons buttons, const QPoint& p) {
        MouseMove(buttons, p.x(), p.y());
    };
    viewport->OnMouseUp = [this](Qt::MouseButton button, Qt::MouseButtons, const QPoint& p) {
        MouseUp(button, p.x(), p.y());
    };
    viewport->setVisible(panel.Visible());
    viewport->raise();
    m_viewportList.append(viewport);
    return viewport;
}

TSkinGuiOverlayViewport* TSkinGuiPaintbox::GetViewportForControl(const TSkinGuiControl& control) const
{
    return Guarded(Context("GetViewportForControl"), [&]() -> TSkinGuiOverlayViewport* {
        if (dynamic_cast<const TSkinGuiStylePanel*>(&control) == nullptr || parentWidget() == nullptr)
            return nullptr;
        // The viewport is found by the object name that CreateOverlayViewport gave it, so the
        // panel must still have the name it had then.
        const QString name = kViewportPrefix + control.Name();
        const auto children = parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return qobject_cast<TSkinGuiOverlayViewport*>(child);
        }
        return nullptr;
    });
}

void TSkinGuiPaintbox::ControlSynchViewport(TSkinGuiControl& control)
{
    Guarded(Context("ControlSynchViewport"), [&] {
        TSkinGuiOverlayViewport* viewport = GetViewportForControl(control);
        if (viewport == nullptr)
            return;
        if (viewport->geometry() != control.BoundsRect())
            viewport->setGeometry(control.BoundsRect());
        // isHidden tells the widget's own state even while the host is not shown, when isVisible
        // would be false. Equal values mean that the two disagree: hidden but wanted, or shown but
        // unwanted.
        if (viewport->isHidden() == control.Visible())
            viewport->setVisible(control.Visible());
    });
}

void TSkinGuiPaintbox::RemoveOverlayViewport(TSkinGuiOverlayViewport* viewport)
{
    if (viewport == nullptr)
        return;
    viewport->OnMouseDown = nullptr;
    viewport->OnMouseMove = nullptr;
    viewport->OnMouseUp = nullptr;
    // Entries whose viewport was already destroyed are dropped as well. The widget itself is not
    // deleted here.
    m_viewportList.removeIf(
        [viewport](const QPointer<TSkinGuiOverlayViewport>& v) { return v.isNull() || v == viewport; });
}

// ---------------------------------------------------------------- listeners

void TSkinGuiPaintbox::AddMouseDownListener(const TNotifyEvent& event)
{
    m_mouseDownListeners.Attach(event);
}

void TSkinGuiPaintbox::RemoveMouseDownListener(const TNotifyEvent& event)
{
    m_mouseDownListeners.Detach(event);
}

// ---------------------------------------------------------------- hit test and hover

TSkinGuiControl* TSkinGuiPaintbox::ControlAtPos(int x, int y) const
{
    return Guarded(Context("ControlAtPos"), [&]() -> TSkinGuiControl* {
        // While the point stays inside the hovered control, only the controls collected in
        // m_overlapList are tested against it, which saves a search through the whole list on each
        // mouse move.
        if (m_hoverControl != nullptr && TGraphicTools::PointInRect(x, y, m_hoverControl->BoundsRect()) &&
            m_hoverControl->IsShowing()) {
            for (TSkinGuiControl* above : m_overlapList) {
                if (above->IsShowing() && TGraphicTools::PointInRect(x, y, above->BoundsRect()))
                    return above;
            }
            return m_hoverControl;
        }
        // Later controls are drawn over earlier ones, so the search runs from the end to find the
        // topmost.
        for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
            if ((*it)->IsShowing() && TGraphicTools::PointInRect(x, y, (*it)->BoundsRect()))
                return it->get();
        }
        return nullptr;
    });
}

void TSkinGuiPaintbox::ForgetHover()
{
    m_hoverControl = nullptr;
    m_overlapList.clear();
    ApplyHoverCursor();
}

void TSkinGuiPaintbox::ApplyHoverCursor()
{
    // The cursor belongs to the box (and its viewports), never to the screen, so it follows the hover
    // and cannot outlive a control that goes away.
    const bool own = m_hoverControl != nullptr && m_hoverControl->Cursor() != 0;
    const QCursor cursor(own ? CursorShapeForId(m_hoverControl->Cursor()) : Qt::ArrowCursor);
    if (own)
        setCursor(cursor);
    else
        unsetCursor();
    // The viewports are siblings of the box and do not inherit its cursor, so each one is set
    // separately.
    for (const auto& viewport : m_viewportList) {
        if (viewport.isNull())
            continue;
        if (own)
            viewport->setCursor(cursor);
        else
            viewport->unsetCursor();
    }
}

void TSkinGuiPaintbox::SetHoverControl(TSkinGuiControl* control)
{
    if (control == m_hoverControl)
        return;
    // The enter and leave handlers may remove controls from the box; these copies keep both alive
    // until the method ends.
    const std::shared_ptr<TSkinGuiControl> keepNew = SharedOf(control);
    const std::shared_ptr<TSkinGuiControl> keepOld = SharedOf(m_hoverControl);
    if (m_hoverControl != nullptr)
        m_hoverControl->MouseLeave();
    // A leave handler may have taken the new control out of the box.
    if (control != nullptr && IndexOf(*control) < 0)
        control = nullptr;
    setToolTip(QString());
    QToolTip::hideText();
    QString hint;
    if (control != nullptr) {
        control->MouseEnter();
        hint = control->Hint();
        setToolTip(hint);
    }
    UpdateOverlayViewportHint(hint);
    m_overlapList.clear();
    // The enter handler may have removed the control too, so it becomes the hover only if it is
    // still in the list.
    m_hoverControl = control != nullptr && IndexOf(*control) >= 0 ? control : nullptr;
    if (m_hoverControl != nullptr) {
        const QRect bounds = m_hoverControl->BoundsRect();
        // Only controls later in the list can cover the hovered one. Those not showing are
        // collected as well, because ControlAtPos checks IsShowing at the time of each query.
        for (std::size_t i = std::size_t(IndexOf(*m_hoverControl)) + 1; i < m_controls.size(); ++i) {
            if (TGraphicTools::RectsIntersect(m_controls[i]->BoundsRect(), bounds))
                m_overlapList.push_back(m_controls[i].get());
        }
    }
    ApplyHoverCursor();
}

void TSkinGuiPaintbox::RefreshHoverControl(TSkinGuiControl* control)
{
    if (!CanDraw() || m_updateCount > 0)
        return;
    if (control != nullptr) {
        // The sender may have moved or changed its visibility, so the remembered hover and
        // overlaps no longer count. Clearing them makes ControlAtPos search the whole list.
        m_hoverControl = nullptr;
        m_overlapList.clear();
    }
    const QPoint global = m_cursorPos ? m_cursorPos() : TInputDeviceTools::GetCursorPos();
    const QPoint local = mapFromGlobal(global);
    SetHoverControl(ControlAtPos(local.x(), local.y()));
}

// ---------------------------------------------------------------- mouse

void TSkinGuiPaintbox::MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y)
{
    const qint64 now = CurrentTick();
    // With the last tick at 1000, a press at 1100 is dropped and one at 1101 goes through; 0 means
    // there was no press yet. A dropped press leaves the tick alone, so it does not prolong the
    // pause.
    if (g_lastMouseDownTick != 0 && now - g_lastMouseDownTick <= kClickPauseMs)
        return;
    if (!isVisible() || parentWidget() == nullptr || !parentWidget()->isVisible())
        TLogFile::Instance().Log(QStringLiteral("MouseDown event though not visible"), TLogLevel::Warning);
    m_mousePressed = true;
    if (parentWidget() != nullptr)
        parentWidget()->setFocus();
    // Listeners and the click handler may remove the control, so a shared pointer holds it through
    // both calls.
    const std::shared_ptr<TSkinGuiControl> hit = SharedOf(ControlAtPos(x, y));
    if (hit && (buttons & Qt::LeftButton)) {
        m_mouseDownListeners.NotifySender(hit.get());
        hit->Click();
    }
    // The click may have moved, hidden or removed controls, so the position is looked up again
    // instead of reusing the hit.
    SetHoverControl(ControlAtPos(x, y));
    // The tick is read again after the handlers, so the pause counts from their end and a slow
    // click does not use it up.
    g_lastMouseDownTick = CurrentTick();
}

void TSkinGuiPaintbox::MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    Guarded(Context("MouseMove"), [&] {
        if (x != m_lastMouseX || y != m_lastMouseY ||
            (m_hoverControl != nullptr && m_hoverControl->Visible())) {
            // The hover stays where it was while the left button is held.
            if (!(buttons & Qt::LeftButton))
                SetHoverControl(ControlAtPos(x, y));
        }
        m_lastMouseX = x;
        m_lastMouseY = y;
    });
}

void TSkinGuiPaintbox::MouseUp(Qt::MouseButton, int, int)
{
    m_mousePressed = false;
}

void TSkinGuiPaintbox::MouseLeaveBox()
{
    // A leave during a press keeps the hover.
    if (!m_mousePressed)
        SetHoverControl(nullptr);
}

void TSkinGuiPaintbox::DblClick()
{
    const QPoint global = m_cursorPos ? m_cursorPos() : TInputDeviceTools::GetCursorPos();
    const QPoint local = mapFromGlobal(global);
    if (const auto hit = SharedOf(ControlAtPos(local.x(), local.y()))) {
        // The control's handler gets the point relative to its own top left corner.
        const QPoint inControl = local - QPoint(hit->Left(), hit->Top());
        hit->DblClick(inControl.x(), inControl.y());
    }
}

void TSkinGuiPaintbox::mousePressEvent(QMouseEvent* event)
{
    GuardEntry([&] {
        const QPoint p = event->position().toPoint();
        MouseDown(event->button(), event->buttons(), p.x(), p.y());
    });
}

void TSkinGuiPaintbox::mouseDoubleClickEvent(QMouseEvent* event)
{
    GuardEntry([&] {
        const QPoint p = event->position().toPoint();
        MouseDown(event->button(), event->buttons(), p.x(), p.y());
        // This runs even when MouseDown dropped the press because of the click pause.
        DblClick();
    });
}

void TSkinGuiPaintbox::mouseMoveEvent(QMouseEvent* event)
{
    GuardEntry([&] {
        const QPoint p = event->position().toPoint();
        MouseMove(event->buttons(), p.x(), p.y());
    });
}

void TSkinGuiPaintbox::mouseReleaseEvent(QMouseEvent* event)
{
    GuardEntry([&] {
        const QPoint p = event->position().toPoint();
        MouseUp(event->button(), p.x(), p.y());
    });
}

void TSkinGuiPaintbox::leaveEvent(QEvent*)
{
    GuardEntry([&] { MouseLeaveBox(); });
}

// ---------------------------------------------------------------- seams

void TSkinGuiPaintbox::SetCursorPosProvider(CursorPosProvider provider)
{
    // An empty provider brings back the system's cursor position.
    m_cursorPos = std::move(provider);
}

void TSkinGuiPaintbox::SetTickSource(TickSource source)
{
    // The source applies to all paint boxes of the process; an empty one brings back the steady
    // clock.
    g_tickSource = std::move(source);
}

qint64 TSkinGuiPaintbox::LastMouseDownTick()
{
    return g_lastMouseDownTick;
}

void TSkinGuiPaintbox::SetLastMouseDownTick(qint64 tick)
{
    // Setting 0 lets the next press through whatever the time.
    g_lastMouseDownTick = tick;
}

} // namespace kvr
