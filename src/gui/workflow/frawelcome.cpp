/*
 * Drives the welcome page, whose outcome is the OnNewAuftrag event. ShowTask lets the base build
 * the skin first, because the autostart settings are read from the skin controller, then hooks the
 * application's events and starts the timer if the skin asks for it. btnNextClick is where the
 * event is fired; it stops the timer, as does a left mouse press seen by the event filter.
 */
#include "gui/workflow/frawelcome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "gui/skinloader/skincontroller.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"

namespace kvr {

TFraWelcome::TFraWelcome(QWidget* parent) : TFraAuftragTask(parent)
{
    setObjectName(QStringLiteral("FraWelcome"));
    SetSkinFile(QStringLiteral("layout_welcome.xml"));
    // Without installed settings the timer is created too. Under Wine it stays null, so later uses
    // test the pointer.
    if (!TApplicationSettings::HasInstance() || !TApplicationSettings::Instance().IsWine()) {
        m_tmAutostart = new QTimer(this);
        m_tmAutostart->setObjectName(QStringLiteral("tmAutostart"));
    }
}

TFraWelcome::~TFraWelcome()
{
    if (m_filterInstalled && qApp)
        qApp->removeEventFilter(this);
}

void TFraWelcome::CreateSkinControls()
{
    AddSkinButton(QStringLiteral("btnNext"), [this] { btnNextClick(); });
}

void TFraWelcome::ShowTask()
{
    TFraAuftragTask::ShowTask();
    // The page can be shown repeatedly, but the filter is installed once and stays until the
    // destructor.
    if (!m_filterInstalled && qApp) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    StartAutostartTimer();
}

std::function<void()> TFraWelcome::PublishedHandler(const QString& name)
{
    if (name.compare(QStringLiteral("btnNextClick"), Qt::CaseInsensitive) == 0)
        return [this] { btnNextClick(); };
    return {};
}

void TFraWelcome::StartAutostartTimer()
{
    if (!m_tmAutostart || !SkinController())
        return;
    for (const QString& line : SkinController()->GetControlProperties(m_tmAutostart)) {
        // Splits at the first equals sign: "start=onshow" gives "start" and "onshow".
        const QString name = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (name.compare(QStringLiteral("start"), Qt::CaseInsensitive) == 0 &&
            value.compare(QStringLiteral("onshow"), Qt::CaseInsensitive) == 0)
            m_tmAutostart->start();
    }
}

void TFraWelcome::btnNextClick()
{
    if (m_busy)
        return;
    m_busy = true;
    // Clears the flag even when the handler throws; otherwise later clicks would be ignored.
    struct BusyReset
    {
        bool& flag;
        ~BusyReset() { flag = false; }
    } reset{m_busy};
    if (m_tmAutostart)
        m_tmAutostart->stop();
    if (IsTaskVisible() && OnNewAuftrag)
        OnNewAuftrag(*this);
}

bool TFraWelcome::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_tmAutostart && m_tmAutostart->isActive() &&
        IsTaskVisible() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_tmAutostart->stop();
    return TFraAuftragTask::eventFilter(watched, event);
}

} // namespace kvr
