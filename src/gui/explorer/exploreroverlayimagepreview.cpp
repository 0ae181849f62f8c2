/*
 * Watches the viewports of the attached views and shows a preview window for the item a tooltip is
 * asked for. eventFilter finds the path, ShowPreview places the window, and paintEvent draws a
 * quick picture and calls RequestRepaint, whose timer leads to a second, sharp paint. m_file names
 * the picture shown and m_waiting the one due to be sharp; paintEvent makes the sharp one when
 * they match. Another timer hides the window.
 */
#include "gui/explorer/exploreroverlayimagepreview.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "business/image/imagethumbnailer.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

TExplorerOverlayImagePreview::TExplorerOverlayImagePreview(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_hideTimer(std::make_unique<QTimer>())
{
    // paintEvent fills the background itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(DisplayTime);
    QObject::connect(m_hideTimer.get(), &QTimer::timeout, this, [this] { hide(); });
}

TExplorerOverlayImagePreview::~TExplorerOverlayImagePreview()
{
    for (const auto& view : m_views)
        view.first->viewport()->removeEventFilter(this);
}

void TExplorerOverlayImagePreview::Attach(QAbstractItemView& view, PathOf pathOf)
{
    view.viewport()->installEventFilter(this);
    // The list holds bare pointers, so the entry must go when its view dies; the destructor and
    // eventFilter rely on this.
    QObject::connect(&view, &QObject::destroyed, this, [this, &view] {
        std::erase_if(m_views, [&view](const auto& entry) { return entry.first == &view; });
    });
    m_views.emplace_back(&view, std::move(pathOf));
}

void TExplorerOverlayImagePreview::SetPreviewSize(int width, int height)
{
    m_previewWidth = width;
    m_previewHeight = height;
}

bool TExplorerOverlayImagePreview::AllowsPreview(const QString& path) const
{
    return m_previewOnHover && !path.isEmpty() && m_previewWidth != 0 && m_previewHeight != 0;
}

bool TExplorerOverlayImagePreview::ShowPreview(const QString& path, const QPoint& globalPos)
{
    if (!AllowsPreview(path))
        return false;
    m_file = path;
    // Five pixels less than the set height, but at least one: 200 gives 195. paintEvent asks for
    // the picture in the same height.
    resize(m_previewWidth, std::max(1, m_previewHeight - 5));
    QPoint position = globalPos + QPoint(16, 16);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // Past the right edge the window moves to the left of the mouse: with the edge at 1919,
        // the mouse at 1800 and a width of 300, 1816 + 300 is too far, so x becomes 1800 - 300 - 4
        // = 1496.
        if (position.x() + width() > area.right())
            position.setX(std::max(area.left(), globalPos.x() - width() - 4));
        if (position.y() + height() > area.bottom())
            position.setY(std::max(area.top(), globalPos.y() - height() - 4));
    }
    move(position);
    show();
    update();
    // Starting a running timer restarts it, so each new preview gets its full display time.
    m_hideTimer->start();
    return true;
}

void TExplorerOverlayImagePreview::RequestRepaint(const QString& fileName)
{
    if (!m_repaintTimer) {
        m_repaintTimer = std::make_unique<QTimer>();
        m_repaintTimer->setSingleShot(true);
        m_repaintTimer->setInterval(RepaintDelay);
        QObject::connect(m_repaintTimer.get(), &QTimer::timeout, this,
                         [this] { GuardEntry([this] { RepaintTimer(); }); });
    }
    // A new request replaces the one before and starts the delay afresh.
    m_repaintTimer->stop();
    m_waiting = fileName;
    m_repaintTimer->start();
}

void TExplorerOverlayImagePreview::RepaintTimer()
{
    m_repaintTimer->stop();
    // repaint() paints at once, while m_waiting still names the file; update() would paint after
    // the clear below and give the quick picture again.
    if (isVisible())
        repaint();
    m_waiting.clear();
}

QColor TExplorerOverlayImagePreview::HintColour() const
{
    return m_background.isValid() ? m_background : palette().color(QPalette::ToolTipBase);
}

bool TExplorerOverlayImagePreview::eventFilter(QObject* watched, QEvent* event)
{
    for (const auto& [view, pathOf] : m_views) {
        if (watched != view->viewport())
            continue;
        switch (event->type()) {
        case QEvent::ToolTip: {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = view->indexAt(help->pos());
            const QString path = index.isValid() ? pathOf(index) : QString();
            bool shown = false;
            GuardEntry([&] { shown = ShowPreview(path, help->globalPos()); });
            if (!shown)
                hide();
            // True keeps the event from the view; false lets the view handle the tooltip itself.
            return shown;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TExplorerOverlayImagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = HintColour();
    painter.fillRect(0, 0, m_previewWidth, m_previewHeight, colour);
    int step = 0;
    // Qt does not support exceptions leaving an event handler, so standard ones end here; step
    // tells the log how far the drawing came.
    try {
        step = 1;
        const bool sharp = !m_waiting.isEmpty() && m_waiting == m_file;
        QImage picture;
        int imageWidth = 0;
        int imageHeight = 0;
        step = 2;
        if (TImageThumbnailer().MakeThumbFromFile(m_file, &picture, m_previewWidth,
                                                  std::max(1, m_previewHeight - 5), true, colour, false, true,
                                                  !sharp, imageWidth, imageHeight)) {
            step = 3;
            painter.drawImage(0, 0, picture);
        }
        step = 4;
        // Only a quick paint asks for another, so the sharp one does not start the delay again. An
        // exception above skips the request.
        if (!sharp)
            RequestRepaint(m_file);
    } catch (const std::exception& e) {
        TLogFile::Instance().Log(
            QStringLiteral("TExplorerOverlayImagePreview.lstFilesHintCustomDraw (DebugFortschritt %1)")
                .arg(step),
            TLogLevel::Error);
        for (const QString& line : ExceptionDump(e))
            TLogFile::Instance().Log(line, TLogLevel::Error);
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Fehler beim Anzeigen des Bildes."));
    }
}

} // namespace kvr
