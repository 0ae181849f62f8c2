/*
 * Runs the transfer of an order as a thin page around TFinishUploadController. ShowTask gives the
 * controller the order and lets it start; the controller reports through the callbacks set in the
 * constructor, which fire the page's events, refresh the buttons or call the virtual steps for
 * cart backup and history. The buttons and the close query go back to the controller, which holds
 * the whole state of the transfer.
 */
#include "app/kvr/gui/finish/fraauftragfinishupload.h"

#include "gui/finish/finishsender.h"
#include "gui/finish/finishuploadcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "gui/skin/skinguibitmap.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skinloader/skincontroller.h"
#include "system/exception.h"

namespace kvr {

// The factory and the grid are declared before the controller because it takes references to both.
TFraAuftragFinishUpload::TFraAuftragFinishUpload(QWidget* parent, const QString& name,
                                                 const QString& className, const QString& skinFile,
                                                 const QString& title, int buttons)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons), m_pageTitle(title),
      m_factory(std::make_unique<TFinishSenderFactory>()),
      m_grid(new TFraStatusGrid(this, TFinishUploadController::kDescriptionWidth)),
      m_controller(std::make_unique<TFinishUploadController>(*m_grid, *m_factory))
{
    m_grid->setObjectName(QStringLiteral("grdStatus"));
    m_controller->SetPicture(&m_picture);
    // The lambdas call virtual methods, but only later, when the controller needs them, so the
    // overrides of a derived page are reached.
    m_controller->SaveCartBackup = [this] { SaveCartBackup(); };
    m_controller->RemoveCartBackup = [this] { RemoveCartBackup(); };
    m_controller->UpdateHistory = [this] { UpdateHistory(); };
    m_controller->OnNext = [this] { Fire(OnNext); };
    m_controller->OnPrevious = [this] { Fire(OnPrevious); };
    m_controller->OnStateChanged = [this] { Fire(OnStateChanged); };
    m_controller->OnButtonsChanged = [this] { UpdateButtons(); };
}

// m_picture is declared after m_controller and would be destroyed first, while the controller
// still holds its address; the explicit reset prevents that.
TFraAuftragFinishUpload::~TFraAuftragFinishUpload()
{
    // The transfer reports to this page until it is gone.
    m_controller.reset();
}

void TFraAuftragFinishUpload::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), m_pageTitle, true, taLeftJustify);
    m_btnNext = AddSkinButton(QStringLiteral("btnNext"), [this] { GuardEntry([this] { btnNextClick(); }); });
    m_btnPrevious =
        AddSkinButton(QStringLiteral("btnPrevious"), [this] { GuardEntry([this] { btnPreviousClick(); }); });
    m_btnCancel =
        AddSkinButton(QStringLiteral("btnCancel"), [this] { GuardEntry([this] { btnCancelClick(); }); });
    m_thumbnail = AddSkinBitmap(QStringLiteral("imgProgressThumbnail"));
    m_picture.SetBitmap(m_thumbnail);
    // The new buttons take over the controller's state at once instead of waiting for its next
    // report.
    UpdateButtons();
}

void TFraAuftragFinishUpload::ShowTask()
{
    TFraAuftragPlainStep::ShowTask();
    if (TSkinController* controller = SkinController())
        m_grid->LoadSkinImages(*controller);
    // Hides a picture left over from an earlier showing.
    if (m_thumbnail)
        m_thumbnail->SetVisible(false);
    // A null order is passed on too, so that no earlier order stays in the controller.
    m_controller->SetAuftrag(Auftrag());
    // Without an order (a frame still being set up) the page only shows.
    if (!Auftrag())
        return;
    m_controller->Show();
}

// The controller sees the flag after the task has answered and can still change it.
void TFraAuftragFinishUpload::CloseQuery(bool closing, bool& canClose)
{
    TFraAuftragTask::CloseQuery(closing, canClose);
    m_controller->CloseQuery(canClose);
}

void TFraAuftragFinishUpload::SetRegisteredSender(const TAuftragSender* sender)
{
    m_controller->SetRegisteredSender(sender);
}

void TFraAuftragFinishUpload::SetSenderFactory(std::unique_ptr<IFinishSenderFactory> factory)
{
    // The controller must be switched to the new factory first: the assignment below destroys the
    // old one, to which it would otherwise still refer.
    m_controller->SetFactory(*factory);
    m_factory = std::move(factory);
}

bool TFraAuftragFinishUpload::IsUploadActive() const
{
    return m_controller->IsUploadActive();
}

bool TFraAuftragFinishUpload::IsCancelEnabled() const
{
    return m_controller->IsCancelEnabled();
}

void TFraAuftragFinishUpload::btnNextClick()
{
    m_controller->StartUpload();
}

void TFraAuftragFinishUpload::btnCancelClick()
{
    m_controller->Cancel();
}

void TFraAuftragFinishUpload::btnPreviousClick()
{
    m_controller->Previous();
}

void TFraAuftragFinishUpload::UpdateButtons()
{
    // During the destructor's reset the pointer is already null, so a late report ends here.
    if (!m_controller)
        return;
    const TFinishUploadController::TButtons buttons = m_controller->Buttons();
    if (m_btnNext) {
        // A hidden button is disabled as well, so visibility and enabled state go together.
        // Previous below only changes its enabled state.
        m_btnNext->SetVisible(buttons.NextVisible);
        m_btnNext->SetEnabled(buttons.NextVisible);
    }
    if (m_btnCancel) {
        m_btnCancel->SetVisible(buttons.CancelVisible);
        m_btnCancel->SetEnabled(buttons.CancelVisible);
    }
    if (m_btnPrevious)
        m_btnPrevious->SetEnabled(buttons.PreviousEnabled);
    // Cancel is visible while a transfer runs, so its flag also serves as the sign of a running
    // job.
    SetJobRunning(buttons.CancelVisible);
}

} // namespace kvr
