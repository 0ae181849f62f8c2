#pragma once

// The picture shown while the mouse rests on a file of the file list.

#include <functional>
#include <memory>

#include <QColor>
#include <QString>
#include <QWidget>

class QAbstractItemView;
class QModelIndex;
class QTimer;

namespace kvr {

/// A tooltip window of its own that shows the hovered file: first at once from the camera's EXIF
/// thumbnail, two seconds later sharp from the decoded file; it closes after five seconds. Shown only
/// when the customer asked for it and the skin gave it a size.
class TExplorerOverlayImagePreview : public QWidget
{
public:
    using PathOf = std::function<QString(const QModelIndex& index)>;

    static constexpr int DisplayTime = 5000;
    static constexpr int RepaintDelay = 2000;

    explicit TExplorerOverlayImagePreview(QWidget* parent = nullptr);
    ~TExplorerOverlayImagePreview() override;

    /// Shows previews for the items of `view`; `pathOf` names the file of an item (empty for none).
    void Attach(QAbstractItemView& view, PathOf pathOf);
    void SetPreviewOnHover(bool value) { m_previewOnHover = value; }
    /// An invalid colour keeps the tooltip colour.
    void SetBackgroundColor(const QColor& colour) { m_background = colour; }
    void SetPreviewSize(int width, int height);
    int PreviewWidth() const { return m_previewWidth; }
    int PreviewHeight() const { return m_previewHeight; }
    const QColor& BackgroundColor() const { return m_background; }

    /// Whether a preview of `path` may be shown.
    bool AllowsPreview(const QString& path) const;
    /// Shows `path` at `globalPos` when allowed; returns whether it did.
    bool ShowPreview(const QString& path, const QPoint& globalPos);
    const QString& File() const { return m_file; }
    /// The file whose sharp picture is due (empty when none).
    const QString& WaitingFile() const { return m_waiting; }
    void RequestRepaint(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void RepaintTimer();
    QColor HintColour() const;

    bool m_previewOnHover = false;
    QColor m_background;
    int m_previewWidth = 0;
    int m_previewHeight = 0;
    QString m_file;
    QString m_waiting;
    std::unique_ptr<QTimer> m_repaintTimer;
    std::unique_ptr<QTimer> m_hideTimer;
    std::vector<std::pair<QAbstractItemView*, PathOf>> m_views;
};

} // namespace kvr
