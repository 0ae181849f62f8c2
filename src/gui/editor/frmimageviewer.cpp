#include "gui/editor/frmimageviewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "business/image/imagefilecolorspaceconverter.h"
#include "gui/editor/imageviewerbusycursor.h"
#include "gui/editor/imageviewergeometry.h"
#include "gui/editor/imageviewerpaintbox.h"
#include "gui/editor/imageviewertoolicon.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

constexpr int kPanelWidths[4] = {125, 90, 70, 100};

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1920, 1080);
}

} // namespace

TFrmImageViewer::TFrmImageViewer(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Bildbetrachtung"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btnClose =
        m_toolBar->addAction(TImageViewerToolIcon::Make(QStringLiteral("window-close"), QStringLiteral("✕")),
                             QStringLiteral("Schließen"));
    connect(m_btnClose, &QAction::triggered, this, &QDialog::accept);

    m_scbMain = new QScrollArea(this);
    m_scbMain->setFrameShape(QFrame::NoFrame);
    m_scbMain->setAlignment(Qt::AlignCenter);
    m_paintBox = new TImageViewerPaintBox;
    m_paintBox->OnPaint = [this](QPainter& painter) { Paint(painter); };
    m_scbMain->setWidget(m_paintBox);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(m_statusBar);
        m_panels[i]->setMinimumWidth(kPanelWidths[i]);
        m_statusBar->addWidget(m_panels[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scbMain, 1);
    layout->addWidget(m_statusBar);

    // A resize ends once the window has kept its size for a moment.
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(150);
    connect(m_resizeTimer, &QTimer::timeout, this, [this] { GuardEntry([this] { ExitSizeMove(); }); });

    const QSize screen = ScreenSize();
    resize(screen.width() * 9 / 10, screen.height() * 9 / 10);
}

TFrmImageViewer::~TFrmImageViewer() = default;

void TFrmImageViewer::SetSrgbConversion(bool active, const QString& tempDir)
{
    m_srgbActive = active;
    m_srgbTempDir = tempDir;
}

QString TFrmImageViewer::ConvertToSrgbIfNeeded(const QString& fileName) const
{
    if (!m_srgbActive || m_srgbTempDir.isEmpty())
        return fileName;
    if (TFileTools::FindInFile(fileName, QByteArrayLiteral("Adobe RGB (1998)"), true) < 0)
        return fileName;
    if (!TImageFileColorspaceConverter::IsConverterAvailable(fileName))
        return fileName;
    TLogFile::Instance().Log(QStringLiteral("Konvertieren des ICC Farbprofils in SRGB"), TLogLevel::Debug);
    const QString suffix = QFileInfo(fileName).suffix();
    const QString target =
        QDir(m_srgbTempDir)
            .filePath(QStringLiteral("imageedit_srgb") + (suffix.isEmpty() ? QString() : "." + suffix));
    TImageFileColorspaceConverter().Execute(fileName, target);
    return target;
}

void TFrmImageViewer::OpenImage(const QString& fileName, int angle)
{
    m_zoom = 100;
    layout()->activate();
    SetZoom();
    m_loadedFileName = ConvertToSrgbIfNeeded(fileName);
    m_document.Load(m_loadedFileName, angle, ScreenSize());
    FitImage();
}

int TFrmImageViewer::ShowImage(const QString& fileName, int angle)
{
    OpenImage(fileName, angle);
    return exec();
}

QString TFrmImageViewer::StatusText(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

void TFrmImageViewer::SetStatusPanel(int panel, const QString& text)
{
    if (panel >= 0 && panel < 4)
        m_panels[panel]->setText(text);
}

void TFrmImageViewer::SetZoom()
{
    m_paintBox->resize(TImageViewerGeometry::PaintBoxSize(m_zoom, m_scbMain->size()));
    // Qt's scroll range already excludes the visible extent.
    for (QScrollBar* bar : {m_scbMain->horizontalScrollBar(), m_scbMain->verticalScrollBar()})
        bar->setValue(bar->maximum() / 2);
}

void TFrmImageViewer::FitImage()
{
    const QSize box = m_scbMain->size();
    m_fittedBox = box;
    const QSize displaySize = TImageViewerGeometry::DisplaySize(m_zoom, m_document.Size(), box);
    const QImage& preview = m_document.Preview();
    m_display = preview.isNull()
                    ? QImage()
                    : preview.scaled(displaySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB888);
    m_imageRect = TImageViewerGeometry::ImageRect(m_paintBox->size(), displaySize);
    UpdateStatusBar();
}

void TFrmImageViewer::Paint(QPainter& painter)
{
    painter.fillRect(m_paintBox->rect(), palette().color(QPalette::Button));
    if (m_display.isNull())
        return;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_imageRect.left - 1, m_imageRect.top - 1, m_imageRect.Width() + 1,
                     m_imageRect.Height() + 1);
    painter.drawImage(m_imageRect.left, m_imageRect.top, m_display);
    PaintOverlay(painter);
}

void TFrmImageViewer::PaintImage(bool full)
{
    if (full)
        m_paintBox->update();
    else
        m_paintBox->update(m_imageRect.left - 1, m_imageRect.top - 1, m_imageRect.Width() + 2,
                           m_imageRect.Height() + 2);
}

void TFrmImageViewer::Rescale(bool replaced)
{
    FitImage();
    ImageRescaled(replaced);
    PaintImage(true);
}

void TFrmImageViewer::UpdateStatusBar()
{
    SetStatusPanel(0, TImageViewerGeometry::ResolutionText(m_document.Width(), m_document.Height()));
    SetStatusPanel(1, TImageViewerGeometry::SizeText(m_document.FileSize()));
    SetStatusPanel(2, TImageViewerGeometry::ZoomText(m_zoom));
}

void TFrmImageViewer::PaintOverlay(QPainter&) {}

void TFrmImageViewer::ImageRescaled(bool) {}

void TFrmImageViewer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        m_resizeTimer->start();
}

void TFrmImageViewer::ExitSizeMove()
{
    if (m_scbMain->size() == m_fittedBox)
        return;
    const TImageViewerBusyCursor busy;
    m_zoom = 100;
    SetZoom();
    Rescale(true);
    UpdateStatusBar();
}

int TFrmImageViewer::ToImageX(int x) const
{
    return TImageViewerGeometry::ToImage(m_document.Width(), m_display.width(), x - m_imageRect.left);
}

int TFrmImageViewer::ToImageY(int y) const
{
    return TImageViewerGeometry::ToImage(m_document.Height(), m_display.height(), y - m_imageRect.top);
}

} // namespace kvr
