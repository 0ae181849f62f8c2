/*
 * Connects a burn controller to an order page. Clicks and the showing of the page go to the
 * controller; its events come back through the lambdas set in the constructor, which fire the
 * page's own events, call its virtual hooks or refresh the buttons. The controller is handed the
 * current order before both Show and Start.
 */
#include "app/kvr/gui/finish/fraauftragfinishburncd.h"

#include <QApplication>

#include "gui/finish/finishburncdcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skinloader/skincontroller.h"
#include "platform/disc/isodiscburner.h"
#include "system/exception.h"

namespace kvr {

namespace {

/// The hourglass while the page works on the GUI thread.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// The controller takes references to the writer and the grid, so both members must stay declared
// before it: members are initialized in declaration order, whatever the order written here.
TFraAuftragFinishBurnCd::TFraAuftragFinishBurnCd(QWidget* parent, const QString& name,
                                                 const QString& className, const QString& skinFile,
                                                 const QString& title, int buttons,
                                                 std::unique_ptr<IDiscBurner> burner)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons), m_pageTitle(title),
      m_burner(burner ? std::move(burner) : CreateProgramBurner()),
      m_grid(new TFraStatusGrid(this, TFinishBurnCdController::kDescriptionWidth)),
      m_controller(std::make_unique<TFinishBurnCdController>(*m_grid, *m_burner))
{
    m_grid->setObjectName(QStringLiteral("grdStatus"));
    // These three lambdas call virtual methods, and they do so only when the controller invokes
    // them, so a derived page's overrides are reached although the wiring happens in the base
    // constructor.
    m_controller->InitBurnerStep = [this] { InitBurner(); };
    m_controller->UpdateHistory = [this] { UpdateHistory(); };
    m_controller->BeforePrevious = [this] { BeforePrevious(); };
    m_controller->OnNext = [this] { Fire(OnNext); };
    m_controller->OnPrevious = [this] { Fire(OnPrevious); };
    m_controller->OnStateChanged = [this] { Fire(OnStateChanged); };
    m_controller->OnButtonsChanged = [this] { UpdateButtons(); };
}

TFraAuftragFinishBurnCd::~TFraAuftragFinishBurnCd()
{
    // The controller's timers and events point into this page and its writer.
    m_controller.reset();
}

std::unique_ptr<IDiscBurner> TFraAuftragFinishBurnCd::CreateProgramBurner()
{
    // Empty parts are dropped: "stdio:a;;stdio:b" gives two addresses, and an unset variable gives
    // an empty list rather than one empty address.
    const QString extra = qEnvironmentVariable("KVR_DISC_DEVICES");
    return std::make_unique<TIsoDiscBurner>(extra.split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

void TFraAuftragFinishBurnCd::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), m_pageTitle, true, taLeftJustify);
    m_btnNext = AddSkinButton(QStringLiteral("btnNext"), [this] { GuardEntry([this] { btnNextClick(); }); });
    m_btnPrevious =
        AddSkinButton(QStringLiteral("btnPrevious"), [this] { GuardEntry([this] { btnPreviousClick(); }); });
    UpdateButtons();
}

void TFraAuftragFinishBurnCd::ShowTask()
{
    const WaitCursor wait;
    TFraAuftragPlainStep::ShowTask();
    if (TSkinController* controller = SkinController())
        m_grid->LoadSkinImages(*controller);
    m_controller->SetAuftrag(Auftrag());
    GuardEntry([this] { m_controller->Show(); });
    // Sets the buttons from the state Show left behind, whether or not the controller reported a
    // change.
    UpdateButtons();
}

void TFraAuftragFinishBurnCd::InitBurner()
{
    m_controller->InitBurner();
}

bool TFraAuftragFinishBurnCd::IsBusy() const
{
    return m_controller->IsBusy();
}

void TFraAuftragFinishBurnCd::btnNextClick()
{
    const WaitCursor wait;
    // Taken again because the page's order is read at the click, not remembered from ShowTask.
    m_controller->SetAuftrag(Auftrag());
    m_controller->Start();
}

void TFraAuftragFinishBurnCd::btnPreviousClick()
{
    m_controller->Previous();
}

void TFraAuftragFinishBurnCd::UpdateButtons()
{
    // The destructor's reset() nulls the pointer before deleting the controller, so an event
    // raised during that deletion ends here.
    if (!m_controller)
        return;
    const bool enabled = !m_controller->IsBusy();
    if (m_btnNext)
        m_btnNext->SetEnabled(enabled);
    if (m_btnPrevious)
        m_btnPrevious->SetEnabled(enabled);
    // The job flag is the exact opposite of the button state: a busy controller gives enabled =
    // false and a running job. Setting both from one value keeps them from drifting apart.
    SetJobRunning(!enabled);
}

} // namespace kvr
