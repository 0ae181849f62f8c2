#pragma once

// The window that shows one picture.

#include <memory>

#include <QDialog>
#include <QImage>

#include "business/image/imagerect.h"
#include "gui/editor/imageeditdocument.h"

class QAction;
class QLabel;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolBar;

namespace kvr {

class TImageViewerPaintBox;

/// Shows a picture file modally, fitted into the window, with its resolution, file size and zoom in
/// the status bar; it changes nothing.
class TFrmImageViewer : public QDialog
{
public:
    explicit TFrmImageViewer(QWidget* parent = nullptr);
    ~TFrmImageViewer() override;

    /// Where an Adobe RGB picture is converted to sRGB first (empty: no conversion).
    void SetSrgbConversion(bool active, const QString& tempDir);

    /// Loads, fits and shows the file modally; the modal result. Raises when the file is no picture.
    int ShowImage(const QString& fileName, int angle);
    /// The first half of ShowImage: the file loaded and fitted, the window not yet shown.
    void OpenImage(const QString& fileName, int angle);

    int Zoom() const { return m_zoom; }
    /// The text of status panel 0..3.
    QString StatusText(int panel) const;
    const TImageEditDocument& Document() const { return m_document; }
    /// Where the display picture sits in the paint box.
    const TImageRect& ImageRect() const { return m_imageRect; }
    const QImage& DisplayBitmap() const { return m_display; }
    TImageViewerPaintBox* PaintBox() const { return m_paintBox; }
    /// The file actually shown: the converted copy when an Adobe RGB picture was converted.
    const QString& LoadedFileName() const { return m_loadedFileName; }

    /// `fileName`, or its sRGB copy in the temp folder when it carries an Adobe RGB profile and the
    /// conversion is active.
    QString ConvertToSrgbIfNeeded(const QString& fileName) const;

protected:
    virtual void PaintOverlay(QPainter& painter);
    /// After each fit; `replaced` when the picture itself changed.
    virtual void ImageRescaled(bool replaced);

    void SetZoomValue(int zoom) { m_zoom = zoom; }
    void SetZoom();
    void FitImage();
    void PaintImage(bool full);
    void Rescale(bool replaced);
    void UpdateStatusBar();
    void SetStatusPanel(int panel, const QString& text);
    void ExitSizeMove();
    void resizeEvent(QResizeEvent* event) override;

    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* CloseAction() const { return m_btnClose; }
    QScrollArea* ScrollBox() const { return m_scbMain; }
    TImageEditDocument& EditDocument() { return m_document; }
    QImage& Display() { return m_display; }
    /// Image pixels of a paint-box point on the horizontal or vertical axis.
    int ToImageX(int x) const;
    int ToImageY(int y) const;

    QString m_srgbTempDir;
    bool m_srgbActive = false;

private:
    void Paint(QPainter& painter);

    QToolBar* m_toolBar = nullptr;
    QAction* m_btnClose = nullptr;
    QScrollArea* m_scbMain = nullptr;
    TImageViewerPaintBox* m_paintBox = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_panels[4] = {};
    QTimer* m_resizeTimer = nullptr;
    QSize m_fittedBox;
    int m_zoom = 100;
    TImageEditDocument m_document;
    QString m_loadedFileName;
    QImage m_display;
    TImageRect m_imageRect;
};

} // namespace kvr
