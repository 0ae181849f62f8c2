/*
 * Base for a step of the order workflow whose surface is drawn from a skin. The first ShowTask
 * builds a paint box with its controls and then a controller that loads the skin; later calls only
 * swap the skin in again, and HideTask swaps it out. Clicks in the skin travel from the controller
 * through SkinCommand to the registered dispatchers. The step also listens to its order and to the
 * article catalogue, and its destructor ends both.
 */
#include "gui/workflow/fraauftragtask.h"

#include <algorithm>

#include <QPalette>

#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "gui/skin/skinguibitmap.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skincommands/fracommanddispatcher.h"
#include "gui/skinloader/skincontroller.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

TFraAuftragTask::TFraAuftragTask(QWidget* parent) : QWidget(parent)
{
    // The paint box alone draws the area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    try {
        TArtikelRepository::Instance().Changed().Attach(
            TNotifyEvent::Bind(this, &TFraAuftragTask::ArtikelRepositoryChanged));
        // Set only after Attach has succeeded, so that the destructor detaches nothing that was
        // never attached.
        m_catalogueAttached = true;
    } catch (const std::exception& e) {
        // Without a catalogue the step simply hears of no reload.
        TLogFile::Instance().Log(QStringLiteral("No catalogue for step: ") + ExceptionMessage(e),
                                 TLogLevel::Warning);
    }
}

TFraAuftragTask::~TFraAuftragTask()
{
    // Guarded, because an exception leaving a destructor would end the program. The skin is
    // unloaded while the step and its paint box still exist.
    GuardEntry([this] {
        SetAuftrag(nullptr);
        if (m_catalogueAttached)
            TArtikelRepository::Instance().Changed().Detach(
                TNotifyEvent::Bind(this, &TFraAuftragTask::ArtikelRepositoryChanged));
        if (m_controller)
            m_controller->UnloadSkin();
        m_controller.reset();
    });
}

void TFraAuftragTask::SetAuftrag(TAuftrag* auftrag)
{
    // Setting the same order again changes nothing, so the handler is not attached a second time.
    if (auftrag == m_auftrag)
        return;
    const TNotifyEvent event = TNotifyEvent::Bind(this, &TFraAuftragTask::AuftragChanged);
    // The old order is left before the new one is joined; afterwards only the current order
    // reports to this step. Null just detaches.
    if (m_auftrag)
        m_auftrag->Changed().Detach(event);
    m_auftrag = auftrag;
    if (m_auftrag)
        m_auftrag->Changed().Attach(event);
}

void TFraAuftragTask::AuftragChanged(void*) {}

void TFraAuftragTask::ArtikelRepositoryChanged(void*) {}

void TFraAuftragTask::CreateSkinControls() {}

void TFraAuftragTask::InitializeTask() {}

void TFraAuftragTask::ShowTask()
{
    // The skin is loaded on the first show, not in the constructor, so skin file and folder can be
    // set in between.
    if (!m_controller)
        BuildSkin();
    ApplySkinColor();
    // BuildSkin shows its errors instead of passing them on, so the controller can still be
    // missing here.
    if (m_controller)
        m_controller->SwapIn();
    if (m_paintBox)
        m_paintBox->update();
    show();
    TLogFile::Instance().Log(QStringLiteral("Show frame %1").arg(objectName()), TLogLevel::Information);
}

void TFraAuftragTask::HideTask()
{
    // The reverse order of ShowTask: hidden first, then swapped out, so the step is not visible
    // without its skin.
    hide();
    if (m_controller)
        m_controller->SwapOut();
}

void TFraAuftragTask::CancelAction() {}

void TFraAuftragTask::CloseQuery(bool, bool&) {}

void TFraAuftragTask::HandleShortCut(const QKeySequence&, bool&) {}

void TFraAuftragTask::CreatePaintBox()
{
    // Assigned before CreateSkinControls runs. The AddSkin methods called from there test
    // m_paintBox and would otherwise enter this method again without end.
    m_paintBox = new TSkinGuiPaintbox(this);
    m_paintBox->setObjectName(QStringLiteral("pbxSkinGui"));
    m_paintBox->setGeometry(rect());
    // Placed below the other child widgets, so that it does not cover them.
    m_paintBox->lower();
    CreateSkinControls();
}

void TFraAuftragTask::BuildSkin()
{
    try {
        // The paint box and its controls come first, so that they exist when LoadSkin is handed
        // this step.
        if (!m_paintBox)
            CreatePaintBox();
        if (!m_controller) {
            auto controller = std::make_unique<TSkinController>();
            if (!m_skinFolder.isEmpty())
                controller->SetSkinFolder(m_skinFolder);
            controller->SetOnCommand(
                [this](TSkinControlCommandRepository&, const QString& name, const QStringList& parameters) {
                    SkinCommand(name, parameters);
                });
            // The member is set before loading, so methods that go through m_controller already
            // work while the skin loads.
            m_controller = std::move(controller);
            m_controller->LoadSkin(*this, m_skinFile);
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("Fehler beim Laden von Frame ") + ClassName() + QStringLiteral(":\n") +
                  ExceptionMessage(e));
    }
}

// Keeps the controller, and with it the skin folder and the command handler; only the skin's
// content is read again. Before the first BuildSkin there is nothing to do.
void TFraAuftragTask::ReloadSkin()
{
    if (!m_controller)
        return;
    m_controller->UnloadSkin();
    m_controller->LoadSkin(*this, m_skinFile);
}

void TFraAuftragTask::ResizeSkin()
{
    if (m_controller)
        m_controller->AdjustSize(m_skinFile);
    if (m_paintBox) {
        m_paintBox->setGeometry(rect());
        m_paintBox->SwapIn();
        // A hidden step is only brought to the new size; it is drawn when ShowTask asks for it.
        if (IsTaskVisible())
            m_paintBox->Draw();
    }
}

// Colours the parent's background to match the skin. The palette is copied and one role changed,
// so the parent's other colours stay; without autoFillBackground the colour might not be painted.
void TFraAuftragTask::ApplySkinColor()
{
    if (!m_controller || !parentWidget())
        return;
    QPalette palette = parentWidget()->palette();
    palette.setColor(QPalette::Window, m_controller->BackgroundColor());
    parentWidget()->setPalette(palette);
    parentWidget()->setAutoFillBackground(true);
}

std::shared_ptr<TSkinGuiButton> TFraAuftragTask::AddSkinButton(const QString& name,
                                                               std::function<void()> onClick)
{
    // Made on demand, so a control can be added before the skin is built. CreateSkinControls then
    // runs first, and its controls precede this one.
    if (!m_paintBox)
        CreatePaintBox();
    auto button = std::make_shared<TSkinGuiButton>();
    button->SetName(name);
    // Wrapped only when there is a handler, since calling an empty std::function raises an
    // exception.
    if (onClick)
        button->OnClick = [onClick = std::move(onClick)](TSkinGuiControl&) { onClick(); };
    m_paintBox->AddControl(button);
    return button;
}

std::shared_ptr<TSkinGuiButton> TFraAuftragTask::AddSkinPlainButton(const QString& name)
{
    auto button = AddSkinButton(name, {});
    button->SetShowHighlightFrame(false);
    return button;
}

std::shared_ptr<TSkinGuiLabel> TFraAuftragTask::AddSkinLabel(const QString& name, const QString& caption,
                                                             bool transparent, TAlignment alignment)
{
    if (!m_paintBox)
        CreatePaintBox();
    auto label = std::make_shared<TSkinGuiLabel>();
    label->SetName(name);
    label->SetCaption(caption);
    label->SetTransparent(transparent);
    label->SetAlignment(alignment);
    m_paintBox->AddControl(label);
    return label;
}

std::shared_ptr<TSkinGuiBitmap> TFraAuftragTask::AddSkinBitmap(const QString& name)
{
    if (!m_paintBox)
        CreatePaintBox();
    auto bitmap = std::make_shared<TSkinGuiBitmap>();
    bitmap->SetName(name);
    m_paintBox->AddControl(bitmap);
    return bitmap;
}

void TFraAuftragTask::AddCommandDispatcher(TFraCommandDispatcher& dispatcher)
{
    // A dispatcher registered twice is kept once, so a click reaches it once. Only its address is
    // stored: the owner must remove it before it is destroyed.
    if (std::find(m_dispatchers.begin(), m_dispatchers.end(), &dispatcher) == m_dispatchers.end())
        m_dispatchers.push_back(&dispatcher);
}

void TFraAuftragTask::RemoveCommandDispatcher(TFraCommandDispatcher& dispatcher)
{
    m_dispatchers.erase(std::remove(m_dispatchers.begin(), m_dispatchers.end(), &dispatcher),
                        m_dispatchers.end());
}

void TFraAuftragTask::SetSkinCommandState(const QString& name, const QStringList& parameters,
                                          const QString& customId, TSkinCommandState state)
{
    // Without a controller the state is dropped, not remembered for later; GetSkinCommandState
    // answers csNormal meanwhile.
    if (m_controller)
        m_controller->SetCommandState(name, parameters, customId, state);
}

TSkinCommandState TFraAuftragTask::GetSkinCommandState(const QString& name,
                                                       const QStringList& parameters) const
{
    return m_controller ? m_controller->GetCommandState(name, parameters) : csNormal;
}

std::vector<const TSkinCommand*> TFraAuftragTask::GetSkinCommands(const QString& prefix) const
{
    return m_controller ? m_controller->FindCommands(prefix) : std::vector<const TSkinCommand*>();
}

void TFraAuftragTask::SkinCommand(const QString& name, const QStringList& parameters)
{
    // A dispatcher may unregister this step while handling the click.
    const std::vector<TFraCommandDispatcher*> dispatchers = m_dispatchers;
    // Each dispatcher gets the command in the order of registration, along with the step it came
    // from.
    for (TFraCommandDispatcher* dispatcher : dispatchers)
        dispatcher->CommandClick(*this, name, parameters);
}

void TFraAuftragTask::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt calls this from its event loop, which exceptions must not pass through, so errors stop at
    // the guard.
    GuardEntry([this] { ResizeSkin(); });
}

void TFraAuftragTask::Fire(const NotifyEvent& event)
{
    // An event without a handler is passed over.
    if (event)
        event(*this);
}

} // namespace kvr
