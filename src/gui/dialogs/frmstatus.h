#pragma once

// The borderless progress popup of long operations.

#include <QWidget>

#include "business/cart/istatuswindow.h"
#include "gui/dialogs/statusimagechoice.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kvr {

/// A framed popup centred on the screen with a title, a status line and, once used, a progress bar and
/// a picture box; it grows downwards as they appear.
class TFrmStatus : public QWidget, public IStatusWindow
{
public:
    TFrmStatus();

    /// Makes every popup the program's subsystems ask for one of these.
    static void InstallFactory();

    void SetTitle(const QString& title) override;
    void SetStatusText(const QString& text) override;
    void SetProgress(int percent) override;
    void Show() override;
    void Hide() override { hide(); }
    /// Shows "Abbrechen" below the progress; a click runs `onCancel` once and disables the button.
    void SetOnCancel(std::function<void()> onCancel) override;

    /// Shows the picture of `fileName`, else `graphic` (may be null), fitted on white; with neither the
    /// box turns white and, with `hideWhenEmpty`, disappears. The same file is drawn only once.
    void ChangeImage(const QString& fileName, const QImage* graphic, bool hideWhenEmpty);
    /// Height = bottom of the lowest visible of progress bar and picture box plus 5.
    void AdjustHeight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblStatus = nullptr;
    QProgressBar* m_pbStatus = nullptr;
    QLabel* m_sbImgProgress = nullptr;
    QPushButton* m_btnCancel = nullptr;
    std::function<void()> m_onCancel;
    TStatusImageChoice m_image;
};

} // namespace kvr
