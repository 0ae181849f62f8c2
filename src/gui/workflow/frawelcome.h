#pragma once

// The first screen of the program.

#include <memory>

#include <QObject>

#include "gui/workflow/fraauftragtask.h"

class QTimer;

namespace kvr {

/// The welcome page shown while no order is being assembled: its next button starts a new order, and
/// an autostart timer the skin may switch on does the same unless the user clicks first.
class TFraWelcome : public TFraAuftragTask
{
    Q_OBJECT

public:
    explicit TFraWelcome(QWidget* parent = nullptr);
    ~TFraWelcome() override;

    QString ClassName() const override { return QStringLiteral("TFraWelcome"); }

    void CreateSkinControls() override;
    /// The base's show, then the click hook and the autostart timer.
    void ShowTask() override;
    std::function<void()> PublishedHandler(const QString& name) override;

    /// Starts the autostart timer when the skin gives it the property start=onshow.
    void StartAutostartTimer();
    /// Starts a new order unless a previous click is still running.
    void btnNextClick();

    /// The autostart timer; null when the program runs under Wine.
    QTimer* AutostartTimer() const { return m_tmAutostart; }

    NotifyEvent OnNewAuftrag;

protected:
    /// A left mouse press anywhere in the program while the page is shown stops the autostart timer;
    /// the event is never consumed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* m_tmAutostart = nullptr;
    bool m_busy = false;
    bool m_filterInstalled = false;
};

} // namespace kvr
