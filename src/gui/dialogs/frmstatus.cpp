/*
 * Lays out a fixed-width popup by absolute coordinates and lets it grow downwards as the progress
 * bar, the picture box and the cancel button appear. Each part starts hidden; SetProgress,
 * ChangeImage and SetOnCancel change its visibility and then call AdjustHeight, which works out
 * the window height from what is not hidden. The setters repaint at once instead of scheduling an
 * update, because the caller may be busy in a long operation that does not return to the event
 * loop. Which picture to draw is decided by m_image, and this class only carries the decision out.
 */
#include "gui/dialogs/frmstatus.h"

#include <algorithm>

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "business/image/imagethumbnailer.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

constexpr int Width = 420;
constexpr int DesignHeight = 84;
constexpr int Margin = 16;

// The label spans the window less both margins, 420 - 2 * 16 = 388 pixels; `top` and `height` must
// fit the fixed positions of the other parts.
QLabel* MakeLabel(QWidget* parent, const QString& name, int pointSize, bool bold, int top, int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(Margin, top, Width - 2 * Margin, height);
    return label;
}

} // namespace

TFrmStatus::TFrmStatus() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmStatus"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFixedWidth(Width);
    resize(Width, DesignHeight);
    m_lblTitle = MakeLabel(this, QStringLiteral("lblTitle"), 14, true, 14, 30);
    m_lblStatus = MakeLabel(this, QStringLiteral("lblStatus"), 10, false, 48, 22);
    m_pbStatus = new QProgressBar(this);
    m_pbStatus->setObjectName(QStringLiteral("pbStatus"));
    m_pbStatus->setRange(0, 100);
    m_pbStatus->setTextVisible(false);
    // The bar reaches from 80 to 94 and so lies partly below the initial height of 84;
    // AdjustHeight makes the room when it is shown.
    m_pbStatus->setGeometry(Margin, 80, Width - 2 * Margin, 14);
    m_pbStatus->hide();
    m_sbImgProgress = new QLabel(this);
    m_sbImgProgress->setObjectName(QStringLiteral("sbImgProgress"));
    m_sbImgProgress->setAlignment(Qt::AlignCenter);
    m_sbImgProgress->setGeometry(Margin, 104, Width - 2 * Margin, 240);
    m_sbImgProgress->hide();
    m_btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->hide();
    connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        // Disabled before the callback runs, so a second click cannot ask for the cancel again.
        m_btnCancel->setEnabled(false);
        if (m_onCancel)
            m_onCancel();
    });
}

// An empty function hides the button. A new one enables it again after an earlier click had
// disabled it.
void TFrmStatus::SetOnCancel(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    m_btnCancel->setVisible(bool(m_onCancel));
    m_btnCancel->setEnabled(true);
    AdjustHeight();
}

void TFrmStatus::InstallFactory()
{
    SetStatusWindowFactory([] { return std::make_unique<TFrmStatus>(); });
}

void TFrmStatus::SetTitle(const QString& title)
{
    m_lblTitle->setText(title);
    m_lblTitle->repaint();
}

void TFrmStatus::SetStatusText(const QString& text)
{
    m_lblStatus->setText(text);
    m_lblStatus->repaint();
}

void TFrmStatus::SetProgress(int percent)
{
    // isHidden tells whether the part itself was hidden, whereas isVisible would also be false
    // while the popup is not on screen yet. Progress set before Show() therefore counts too.
    if (m_pbStatus->isHidden()) {
        m_pbStatus->show();
        AdjustHeight();
    }
    m_pbStatus->setValue(percent);
    m_pbStatus->repaint();
}

void TFrmStatus::Show()
{
    // On a free area of 1920 x 1040 the centre is (959, 519) and that of a 420 x 84 popup (209,
    // 41), so it moves to (750, 478). Without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
}

// m_image picks the action, the picture is drawn on a white canvas of the box's size, and only
// then is the box shown or hidden. A Keep answer leaves everything as it is, including the
// visibility.
void TFrmStatus::ChangeImage(const QString& fileName, const QImage* graphic, bool hideWhenEmpty)
{
    const QSize box = m_sbImgProgress->size();
    const auto action = m_image.Next(fileName, graphic != nullptr, QFileInfo::exists(fileName),
                                     static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()));
    if (action == TStatusImageChoice::Action::Keep)
        return;
    QImage picture(box, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A picture that cannot be drawn is logged and must not stop the operation the popup reports
    // on.
    try {
        const TImageThumbnailer thumbnailer;
        if (action == TStatusImageChoice::Action::DrawFile) {
            int width = 0;
            int height = 0;
            thumbnailer.MakeThumbFromFile(fileName, &picture, box.width(), box.height(), true, Qt::white,
                                          false, true, true, width, height);
        } else if (action == TStatusImageChoice::Action::DrawGraphic) {
            thumbnailer.MakeThumbFromGraphic(*graphic, &picture, box.width(), box.height(), true, Qt::white,
                                             false, true);
        }
    } catch (const std::exception& e) {
        TLogFile::Instance().Log(
            QStringLiteral("error in TFrmStatus.ChangeImage: %1").arg(ExceptionMessage(e)), TLogLevel::Error);
    }
    m_sbImgProgress->setPixmap(QPixmap::fromImage(picture));

    // A name counts as given even when its file does not exist; the box then appears white.
    const bool given = !fileName.isEmpty() || graphic != nullptr;
    if (m_sbImgProgress->isHidden() && given) {
        m_sbImgProgress->show();
        AdjustHeight();
    } else if (!m_sbImgProgress->isHidden() && !given && hideWhenEmpty) {
        m_sbImgProgress->hide();
        AdjustHeight();
    }
    if (!m_sbImgProgress->isHidden())
        m_sbImgProgress->repaint();
}

// With the bar alone the lowest edge is 80 + 14 = 94 and the window gets 99; with the picture it
// is 104 + 240 = 344 and the window gets 349. With none of the three parts showing, the height
// stays as it is.
void TFrmStatus::AdjustHeight()
{
    int bottom = -1;
    if (!m_sbImgProgress->isHidden())
        bottom = m_sbImgProgress->geometry().bottom() + 1;
    else if (!m_pbStatus->isHidden())
        bottom = m_pbStatus->geometry().bottom() + 1;
    if (!m_btnCancel->isHidden()) {
        // The button goes 8 pixels under the lowest part, at 94 + 8 = 102 below the bar, or at 70
        // + 8 = 78 when there is only the status line.
        const int top = std::max(bottom, m_lblStatus->geometry().bottom() + 1) + 8;
        const QSize size = m_btnCancel->sizeHint();
        m_btnCancel->setGeometry((Width - size.width()) / 2, top, size.width(), size.height());
        bottom = m_btnCancel->geometry().bottom() + 5;
    }
    if (bottom < 0 || height() == bottom + 5)
        return;
    resize(width(), bottom + 5);
    repaint();
}

void TFrmStatus::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Mid), 2));
    // A pen 2 wide reaches one pixel to each side of its line, so the rectangle is drawn one pixel
    // in to keep the whole frame inside the window.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace kvr
